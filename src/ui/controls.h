// The control layer: windows (forms) hold named controls in a tree that the desktop
// front end draws and tests drive directly. Events fire as the desktop toolkits of this
// kind fire them: a check box or radio button set from code fires its click when its
// state changes, setting an edit's text fires its change, checking one radio button
// unchecks the others of its parent.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "ui/strings.h"

namespace ui {

class Form;

using Event = std::function<void()>;
using Color = uint32_t;  // 0x00BBGGRR, as the stored colour values of the program
constexpr Color clBlack = 0x000000, clWhite = 0xFFFFFF, clRed = 0x0000FF, clLime = 0x00FF00,
                clBlue = 0xFF0000, clYellow = 0x00FFFF, clAqua = 0xFFFF00, clFuchsia = 0xFF00FF,
                clGreen = 0x008000, clNavy = 0x800000, clMaroon = 0x000080, clOlive = 0x008080,
                clPurple = 0x800080, clTeal = 0x808000, clGray = 0x808080, clSilver = 0xC0C0C0,
                clNone = 0x1FFFFFFF, clDefault = 0x20000000;

enum class Align { None, Top, Bottom, Left, Right, Client };

// Moves with every state change of an input control (edit text, memo lines, check box,
// radio button, list items and selection, combo and radio group choice, track bar, grid
// cell and selection, menu check) and with every window made or destroyed. Code that
// keeps values read from the windows reads them again once it has moved.
namespace detail {
inline uint64_t settingsGeneration = 0;
}
inline uint64_t SettingsGeneration() { return detail::settingsGeneration; }
inline void BumpSettingsGeneration() { ++detail::settingsGeneration; }

// How long a control's hint stays up, in milliseconds, for the whole program (0: the
// platform's own pause).
inline int HintHidePause = 0;

// Keys the windows react to (key handlers get the key and the modifier state).
struct KeyEvent {
  int key = 0;  // upper-case letter or one of the Key* codes
  bool ctrl = false, shift = false, alt = false;
  bool handled = false;  // set by a handler to consume the key
};
constexpr int KeyDelete = 0x2E, KeyReturn = 0x0D, KeyEscape = 0x1B, KeyUp = 0x26, KeyDown = 0x28,
              KeyLeft = 0x25, KeyRight = 0x27;

class Control {
 public:
  Control(Control* parent, std::string name, std::string caption = {});
  virtual ~Control();
  Control(const Control&) = delete;
  Control& operator=(const Control&) = delete;

  const std::string& Name() const { return name_; }
  Control* Parent() const { return parent_; }
  Form* OwnerForm() const;
  const std::vector<Control*>& Children() const { return children_; }

  const std::string& Caption() const { return caption_; }
  void SetCaption(const std::string& c);
  bool Visible() const { return visible_; }
  virtual void SetVisible(bool v);
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool e);
  const std::string& Hint() const { return hint_; }
  void SetHint(const std::string& h) { hint_ = h; }
  Color BackColor() const { return color_; }
  void SetColor(Color c);
  Color FontColor() const { return fontColor_; }
  void SetFontColor(Color c);

  int Left = 0, Top = 0, Width = 0, Height = 0;
  Align Alignment = Align::None;
  int Tag = 0;

  // Depth-first search of this subtree by name; nullptr when absent.
  Control* Find(const std::string& name);

  // The desktop front end refreshes its widget from here after any state change.
  std::function<void()> View;
  void Changed() {
    if (View) View();
  }

 private:
  void AddChild(Control* c) { children_.push_back(c); }
  void RemoveChild(Control* c);

  std::string name_;
  Control* parent_;
  std::vector<Control*> children_;
  std::string caption_;
  std::string hint_;
  bool visible_ = true;
  bool enabled_ = true;
  Color color_ = clDefault;
  Color fontColor_ = clDefault;
};

class Label : public Control {
 public:
  Label(Control* parent, std::string name, std::string caption) : Control(parent, std::move(name), std::move(caption)) {}
  Event OnClick;
};

// A one-line edit; its caption is the label drawn beside it.
class Edit : public Control {
 public:
  Edit(Control* parent, std::string name, std::string label, std::string text = {})
      : Control(parent, std::move(name), std::move(label)), text_(std::move(text)) {}
  const std::string& Label() const { return Caption(); }
  const std::string& Text() const { return text_; }
  void SetText(const std::string& t);  // fires OnChange when the text changes
  bool ReadOnly = false;
  bool NumbersOnly = false;
  Event OnChange;
  Event OnExit;
  std::function<void(KeyEvent&)> OnKeyDown;

 private:
  std::string text_;
};

class Memo : public Control {
 public:
  Memo(Control* parent, std::string name, std::string firstLine = {});
  Strings Lines;
  bool ReadOnly = false;
  bool WordWrap = true;
  Event OnChange;
  std::function<void(KeyEvent&)> OnKeyDown;
  // Selection as the front end reports it; SelectAll is what Ctrl+A asks for.
  void SelectAll();
  bool AllSelected() const { return allSelected_; }
  void ClearSelection() { allSelected_ = false; }

 private:
  bool allSelected_ = false;
};

// A rich-text view: text with character ranges in a colour or bold.
class RichEdit : public Control {
 public:
  struct Span {
    int start = 0, length = 0;
    Color color = clDefault;
    bool bold = false;
  };
  RichEdit(Control* parent, std::string name) : Control(parent, std::move(name)) {}
  const std::string& Text() const { return text_; }
  const std::vector<Span>& Spans() const { return spans_; }
  void SetText(const std::string& t);  // clears the spans and the selection
  void Append(const std::string& t, Color color = clDefault, bool bold = false);
  void Format(int start, int length, Color color, bool bold);
  // The colour character i is shown in: that of the last span covering it.
  Color ColorAt(int i) const;

  std::string FontName;  // empty: the view's own font
  int FontSize = 0;      // points; 0: the view's own size
  void SetFont(const std::string& name, int sizePt);

  // The selection, in characters of Text(); the view reports the user's selection here.
  int SelStart() const { return selStart_; }
  int SelLength() const { return selLength_; }
  void Select(int start, int length);  // kept inside the text
  std::string SelText() const { return text_.substr(static_cast<size_t>(selStart_), static_cast<size_t>(selLength_)); }
  // Grows with every change of the text, its colours or the selection.
  uint64_t Revision() const { return revision_; }

 private:
  std::string text_;
  std::vector<Span> spans_;
  int selStart_ = 0, selLength_ = 0;
  uint64_t revision_ = 0;
  void Touch() {
    ++revision_;
    Changed();
  }
};

class CheckBox : public Control {
 public:
  CheckBox(Control* parent, std::string name, std::string caption, bool checked = false)
      : Control(parent, std::move(name), std::move(caption)), checked_(checked) {}
  bool Checked() const { return checked_; }
  void SetChecked(bool c);  // fires OnClick when the state changes
  void Click() { SetChecked(!checked_); }  // a user's click
  Event OnClick;

 private:
  bool checked_;
};

class RadioButton : public Control {
 public:
  RadioButton(Control* parent, std::string name, std::string caption, bool checked = false);
  bool Checked() const { return checked_; }
  // Checking unchecks the other radio buttons of the same parent; fires OnClick when
  // this button becomes checked (unchecked siblings fire nothing).
  void SetChecked(bool c);
  void Click() { SetChecked(true); }
  Event OnClick;

 private:
  bool checked_;
};

class Button : public Control {
 public:
  Button(Control* parent, std::string name, std::string caption) : Control(parent, std::move(name), std::move(caption)) {}
  void Click() {
    if (Enabled() && OnClick) OnClick();
  }
  Event OnClick;
};

class ListBox : public Control {
 public:
  ListBox(Control* parent, std::string name, std::string caption = {}, bool multiSelect = false);
  Strings Items;
  bool MultiSelect;
  bool Sorted = false;
  int ItemIndex() const { return itemIndex_; }
  void SetItemIndex(int i);  // selects only i in a single-selection list
  bool Selected(int i) const;
  void SetSelected(int i, bool s);
  int SelCount() const;
  void ClearSelection();
  void SelectAll();
  void Click() { if (OnClick) OnClick(); }
  Event OnClick;
  Event OnDblClick;
  std::function<void(KeyEvent&)> OnKeyDown;

 protected:
  void Sync();  // keeps the per-item arrays as long as the items
  std::vector<char> selected_;
  int itemIndex_ = -1;
};

class CheckListBox : public ListBox {
 public:
  CheckListBox(Control* parent, std::string name, std::string caption = {})
      : ListBox(parent, std::move(name), std::move(caption)) {}
  bool Checked(int i) const;
  void SetChecked(int i, bool c);  // from code: no event
  void ClickCheck(int i);           // a user's click on the box: toggles and fires OnClickCheck
  void CheckAll(bool c);
  int CheckedCount() const;
  Event OnClickCheck;

 private:
  friend class ListBox;
  void SyncChecks();
  std::vector<char> checked_;
};

class ComboBox : public Control {
 public:
  ComboBox(Control* parent, std::string name, std::string label, std::vector<std::string> items = {},
           int itemIndex = -1);
  Strings Items;
  bool DropDownList = true;  // false: the text may be typed freely
  int ItemIndex() const { return itemIndex_; }
  void SetItemIndex(int i);  // fires OnChange when it changes
  std::string Text() const;
  void SetText(const std::string& t);
  Event OnChange;

 private:
  int itemIndex_;
  std::string text_;
};

// A radio group: one choice among its items.
class RadioGroup : public Control {
 public:
  RadioGroup(Control* parent, std::string name, std::string caption, std::vector<std::string> items = {},
             int itemIndex = -1);
  Strings Items;
  int Columns = 1;
  int ItemIndex() const { return itemIndex_; }
  void SetItemIndex(int i);  // fires OnClick when it changes
  Event OnClick;

 private:
  int itemIndex_;
};

class ProgressBar : public Control {
 public:
  ProgressBar(Control* parent, std::string name, std::string caption = {}) : Control(parent, std::move(name), std::move(caption)) {}
  int Min() const { return min_; }
  int Max() const { return max_; }
  int Position() const { return position_; }
  void SetMax(int m);
  void SetMin(int m);
  void SetPosition(int p);

 private:
  int min_ = 0, max_ = 100, position_ = 0;
};

class TrackBar : public Control {
 public:
  TrackBar(Control* parent, std::string name, std::string caption, int min, int max, int position);
  int Min() const { return min_; }
  int Max() const { return max_; }
  int Position() const { return position_; }
  void SetRange(int min, int max);
  void SetPosition(int p);  // fires OnChange when it changes
  Event OnChange;

 private:
  int min_, max_, position_;
};

class GroupBox : public Control {
 public:
  GroupBox(Control* parent, std::string name, std::string caption) : Control(parent, std::move(name), std::move(caption)) {}
};

// The button of a press on a panel or a chart.
enum class MouseButton { Left, Right, Middle };

// A panel. One that Floats stands at Left/Top in its parent, outside the layout, and may
// be moved (MoveTo) and made at run time: its owner creates it under a live parent and
// calls Added() so a front end showing the parent shows it; destroying it takes it away.
// Mouse positions are pixels within the panel.
class Panel : public Control {
 public:
  Panel(Control* parent, std::string name, Align align = Align::None, int size = 0);
  ~Panel() override;
  bool Floats = false;
  void MoveTo(int left, int top);
  void Added();
  std::function<void(MouseButton button, int x, int y)> OnMouseDown;
  std::function<void(int x, int y)> OnMouseMove;
  // What the front end passes on.
  void MouseDown(MouseButton button, int x, int y) {
    if (OnMouseDown) OnMouseDown(button, x, y);
  }
  void MouseMove(int x, int y) {
    if (OnMouseMove) OnMouseMove(x, y);
  }
};

class TabSheet : public Control {
 public:
  TabSheet(Control* pageControl, std::string name, std::string caption)
      : Control(pageControl, std::move(name), std::move(caption)) {}
  bool TabVisible() const { return tabVisible_; }
  void SetTabVisible(bool v);
  Event OnShow;

 private:
  bool tabVisible_ = true;
};

class PageControl : public Control {
 public:
  PageControl(Control* parent, std::string name) : Control(parent, std::move(name)) {}
  std::vector<TabSheet*> Pages() const;
  TabSheet* ActivePage() const { return active_; }
  void SetActivePage(TabSheet* page);  // fires OnChange and the page's OnShow when it changes
  int ActivePageIndex() const;
  Event OnChange;

 private:
  TabSheet* active_ = nullptr;
};

// Menus: a main menu or popup menu holds a tree of items.
class MenuItem : public Control {
 public:
  MenuItem(Control* parent, std::string name, std::string caption, std::string shortcut = {})
      : Control(parent, std::move(name), std::move(caption)), Shortcut(std::move(shortcut)) {}
  std::string Shortcut;  // "Ctrl+S"
  bool Checked() const { return checked_; }
  void SetChecked(bool c);
  bool RadioItem = false;  // checking it unchecks the radio items beside it
  bool AutoCheck = false;
  void Click();
  Event OnClick;

 private:
  bool checked_ = false;
};

class MainMenu : public Control {
 public:
  MainMenu(Control* form, std::string name) : Control(form, std::move(name)) {}
};

class PopupMenu : public Control {
 public:
  PopupMenu(Control* parent, std::string name) : Control(parent, std::move(name)) {}
  Control* PopupComponent = nullptr;
};

// A drawn figure (an indicator light): its shape filled with the brush colour.
class Shape : public Control {
 public:
  enum class Kind { Rectangle, Circle };
  Shape(Control* parent, std::string name, Kind kind, Color brush)
      : Control(parent, std::move(name)), kind_(kind), brush_(brush) {}
  Kind ShapeKind() const { return kind_; }
  Color BrushColor() const { return brush_; }
  void SetBrushColor(Color c);

 private:
  Kind kind_;
  Color brush_;
};

class Timer : public Control {
 public:
  Timer(Control* parent, std::string name, int intervalMs, bool enabled = false);
  int Interval;
  bool Active() const { return active_; }
  void SetActive(bool a);
  void Fire() { if (OnTimer) OnTimer(); }
  Event OnTimer;

 private:
  bool active_;
};

// File dialogs: Execute asks the host and returns false when the user cancelled.
class OpenDialog : public Control {
 public:
  OpenDialog(Control* parent, std::string name, std::string filter = {}, bool multiSelect = false)
      : Control(parent, std::move(name)), Filter(std::move(filter)), MultiSelect(multiSelect) {}
  std::string Filter, InitialDir, FileName, DefaultExt, Title;
  bool MultiSelect;
  std::vector<std::string> Files;
  virtual bool Execute();
};

class SaveDialog : public OpenDialog {
 public:
  SaveDialog(Control* parent, std::string name, std::string filter = {}) : OpenDialog(parent, std::move(name), std::move(filter)) {}
  bool Execute() override;
};

class ColorDialog : public Control {
 public:
  ColorDialog(Control* parent, std::string name) : Control(parent, std::move(name)) {}
  Color SelectedColor = clBlack;
  bool Execute();
};

// The printer dialog: the choice is the printer of the next print.
class PrintDialog : public Control {
 public:
  PrintDialog(Control* parent, std::string name) : Control(parent, std::move(name)) {}
  bool Execute();  // false when cancelled
};

class Form : public Control {
 public:
  Form(std::string name, std::string caption, int width, int height);
  ~Form() override;

  void Show();  // makes the window visible; OnShow runs on every showing
  // Shows the window as a dialog: the other windows take no input until it is hidden
  // again, and the call returns only then (the host runs the window's messages meanwhile).
  // A window already shown is only brought to the front.
  void ShowModal();
  bool Modal() const { return modal_; }
  void Hide();
  void BringToFront();
  // Asks OnCloseQuery; when allowed runs OnClose and hides the window. True when closed.
  bool Close();
  void SetVisible(bool v) override;
  // Centres the window on the screen the host reports.
  void CenterOnScreen();
  bool CenterOnShow = false;
  // Centres the window over another (a dialog over the main window); on the screen when
  // there is none.
  void CenterOn(const Form* other);
  const Form* CenterOnShowOver = nullptr;  // centred over this form at every showing
  // Controls that a window opening without a place of its own must leave in view.
  std::vector<const Control*> KeepInView;
  uint8_t AlphaBlendValue = 255;
  MainMenu* Menu = nullptr;

  Event OnShow;
  std::function<void(bool& canClose)> OnCloseQuery;
  Event OnClose;
  std::function<void(KeyEvent&)> OnKeyDown;

  // Every form alive, in creation order (the front end and layout walk it).
  static const std::vector<Form*>& All();
  static Form* FindForm(const std::string& name);
  // The front end brings a shown form to the screen through this.
  std::function<void()> ViewRaise;
  // The front end shows a panel made at run time (Panel::Added) and drops one destroyed.
  std::function<void(Panel&)> ViewPanelAdded;
  std::function<void(Panel&)> ViewPanelGone;
  // Called first thing in the destructor, so the front end can drop the window; the
  // controls of a derived form are already gone by then.
  std::function<void()> ViewDestroyed;

 private:
  bool modal_ = false;
};

}  // namespace ui
