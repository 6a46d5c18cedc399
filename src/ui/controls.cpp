/*
 * Implements the control tree and its widgets. Each control links itself into its parent's child
 * list when built and unlinks when destroyed. Setters store the new state and call Changed().
 * Setters of values the user edits also bump the settings generation and then fire the control's
 * On... event. List controls keep per-item flag vectors that a watcher on Items resizes. Forms
 * join a static registry, get a view from an installed attacher when first shown, and hand dialogs
 * and modal loops to host().
 */
#include "ui/controls.h"

#include "ui/form_attach.h"
#include "ui/host.h"

#include <algorithm>
#include <stdexcept>

namespace ui {

// ---- Control ----

Control::Control(Control* parent, std::string name, std::string caption)
    : name_(std::move(name)), parent_(parent), caption_(std::move(caption)) {
  // The parent keeps only a raw pointer, so the destructor must take it out again.
  if (parent_) parent_->AddChild(this);
}

Control::~Control() {
  if (parent_) parent_->RemoveChild(this);
  // Children are not deleted here, only detached, so their own destructors do not call RemoveChild
  // on a parent that is gone.
  for (Control* c : children_) c->parent_ = nullptr;
}

void Control::RemoveChild(Control* c) {
  children_.erase(std::remove(children_.begin(), children_.end(), c), children_.end());
}

// Walks to the root; the result is null when the root is not a Form.
Form* Control::OwnerForm() const {
  const Control* c = this;
  while (c->parent_) c = c->parent_;
  return dynamic_cast<Form*>(const_cast<Control*>(c));
}

void Control::SetCaption(const std::string& c) {
  // Setters return early when nothing changes, so Changed() runs only for a real change.
  if (caption_ == c) return;
  caption_ = c;
  Changed();
}

void Control::SetVisible(bool v) {
  if (visible_ == v) return;
  visible_ = v;
  Changed();
}

void Control::SetEnabled(bool e) {
  if (enabled_ == e) return;
  enabled_ = e;
  Changed();
}

void Control::SetColor(Color c) {
  if (color_ == c) return;
  color_ = c;
  Changed();
}

void Control::SetFontColor(Color c) {
  if (fontColor_ == c) return;
  fontColor_ = c;
  Changed();
}

// Depth-first search in child order, this control first; the first match wins.
Control* Control::Find(const std::string& name) {
  if (name_ == name) return this;
  for (Control* c : children_)
    if (Control* hit = c->Find(name)) return hit;
  return nullptr;
}

// ---- Edit, Memo, RichEdit ----

void Edit::SetText(const std::string& t) {
  if (text_ == t) return;
  text_ = t;
  // The generation bump and Changed() come before OnChange, so the handler sees the new text and a
  // current generation.
  BumpSettingsGeneration();
  Changed();
  if (OnChange) OnChange();
}

Memo::Memo(Control* parent, std::string name, std::string firstLine) : Control(parent, std::move(name)) {
  Lines.CountAsInput(&ReadOnly);
  // An empty first line adds no line at all.
  if (!firstLine.empty()) Lines.Add(std::move(firstLine));
}

void Memo::SelectAll() {
  allSelected_ = true;
  Changed();
}

void RichEdit::SetText(const std::string& t) {
  // New text drops all spans and the selection, whose offsets belonged to the old text.
  text_ = t;
  spans_.clear();
  selStart_ = selLength_ = 0;
  Touch();
}

Color RichEdit::ColorAt(int i) const {
  // Spans are searched newest first, so a later colour wins. A span with clDefault (bold only) is
  // skipped, so the colour beneath shows through. With {0,10,red} and {2,3,clDefault,bold},
  // ColorAt(3) is red.
  for (auto span = spans_.rbegin(); span != spans_.rend(); ++span)
    if (i >= span->start && i < span->start + span->length && span->color != clDefault) return span->color;
  return clDefault;
}

void RichEdit::SetFont(const std::string& name, int sizePt) {
  FontName = name;
  FontSize = sizePt;
  Touch();
}

void RichEdit::Select(int start, int length) {
  int size = static_cast<int>(text_.size());
  selStart_ = std::clamp(start, 0, size);
  // The length is clamped to what remains after the start: with 10 characters, Select(8,5) gives
  // start 8 and length 2.
  selLength_ = std::clamp(length, 0, size - selStart_);
  Touch();
}

void RichEdit::Append(const std::string& t, Color color, bool bold) {
  int start = static_cast<int>(text_.size());
  text_ += t;
  // Only styled text needs a span; plain text falls back to clDefault.
  if (color != clDefault || bold) spans_.push_back({start, static_cast<int>(t.size()), color, bold});
  Touch();
}

void RichEdit::Format(int start, int length, Color color, bool bold) {
  int size = static_cast<int>(text_.size());
  start = std::clamp(start, 0, size);
  length = std::clamp(length, 0, size - start);
  // A range that clamps to nothing adds no span but still calls Touch().
  if (length > 0) spans_.push_back({start, length, color, bold});
  Touch();
}

// ---- CheckBox, RadioButton ----

void CheckBox::SetChecked(bool c) {
  if (checked_ == c) return;
  checked_ = c;
  BumpSettingsGeneration();
  Changed();
  // OnClick fires for changes made from code too, but only when the state actually changes.
  if (OnClick) OnClick();
}

RadioButton::RadioButton(Control* parent, std::string name, std::string caption, bool checked)
    : Control(parent, std::move(name), std::move(caption)), checked_(checked) {
  // A new checked button quietly unchecks its RadioButton siblings under the same parent; no
  // Changed() is sent to them.
  if (checked_ && Parent()) {
    for (Control* c : Parent()->Children())
      if (auto* r = dynamic_cast<RadioButton*>(c); r && r != this) r->checked_ = false;
  }
}

void RadioButton::SetChecked(bool c) {
  if (checked_ == c) return;
  checked_ = c;
  BumpSettingsGeneration();
  // Each cleared sibling gets Changed() but not OnClick; OnClick fires only for the button that
  // became checked.
  if (c && Parent()) {
    for (Control* sib : Parent()->Children()) {
      auto* r = dynamic_cast<RadioButton*>(sib);
      if (r && r != this && r->checked_) {
        r->checked_ = false;
        r->Changed();
      }
    }
  }
  Changed();
  if (c && OnClick) OnClick();
}

// ---- ListBox, CheckListBox ----

ListBox::ListBox(Control* parent, std::string name, std::string caption, bool multiSelect)
    : Control(parent, std::move(name), std::move(caption)), MultiSelect(multiSelect) {
  // Any change to Items resizes the flags and checks the index before views are told.
  Items.Watch([this](const LinesChange&) {
    BumpSettingsGeneration();
    Sync();
    Changed();
  });
}

void ListBox::Sync() {
  // Resizing keeps the existing flags by position and adds unselected ones at the end, so flags
  // stay with positions, not with item text.
  if (static_cast<int>(selected_.size()) != Items.Count()) selected_.resize(static_cast<size_t>(Items.Count()), 0);
  if (itemIndex_ >= Items.Count()) itemIndex_ = -1;
  // A CheckListBox's check flags follow the same resize through this cast.
  if (auto* clb = dynamic_cast<CheckListBox*>(this)) clb->SyncChecks();
}

void ListBox::SetItemIndex(int i) {
  // -1 is allowed and means no current item.
  if (i < -1 || i >= Items.Count()) throw std::out_of_range("ListBox::SetItemIndex: index out of range");
  itemIndex_ = i;
  BumpSettingsGeneration();
  // Single select clears every other flag; multi-select adds the item to the selection.
  if (!MultiSelect) std::fill(selected_.begin(), selected_.end(), 0);
  // Direct indexing relies on Sync having kept selected_ as long as Items.
  if (i >= 0) selected_[static_cast<size_t>(i)] = 1;
  Changed();
}

bool ListBox::Selected(int i) const {
  return i >= 0 && i < static_cast<int>(selected_.size()) && selected_[static_cast<size_t>(i)];
}

void ListBox::SetSelected(int i, bool s) {
  if (i < 0 || i >= Items.Count()) throw std::out_of_range("ListBox::SetSelected: index out of range");
  // Selecting in single-select mode goes through SetItemIndex so the other flags clear;
  // deselecting only clears this flag and leaves itemIndex_ as it is.
  if (s && !MultiSelect) {
    SetItemIndex(i);
    return;
  }
  selected_[static_cast<size_t>(i)] = s;
  if (s) itemIndex_ = i;
  BumpSettingsGeneration();
  Changed();
}

int ListBox::SelCount() const {
  // Flags are stored as 0 or 1, so counting the 1s gives the number selected.
  return static_cast<int>(std::count(selected_.begin(), selected_.end(), 1));
}

void ListBox::ClearSelection() {
  BumpSettingsGeneration();
  std::fill(selected_.begin(), selected_.end(), 0);
  itemIndex_ = -1;
  Changed();
}

void ListBox::SelectAll() {
  // A single-select list ignores SelectAll.
  if (!MultiSelect) return;
  BumpSettingsGeneration();
  std::fill(selected_.begin(), selected_.end(), 1);
  Changed();
}

void CheckListBox::SyncChecks() {
  if (static_cast<int>(checked_.size()) != Items.Count()) checked_.resize(static_cast<size_t>(Items.Count()), 0);
}

bool CheckListBox::Checked(int i) const {
  return i >= 0 && i < static_cast<int>(checked_.size()) && checked_[static_cast<size_t>(i)];
}

void CheckListBox::SetChecked(int i, bool c) {
  if (i < 0 || i >= Items.Count()) throw std::out_of_range("CheckListBox::SetChecked: index out of range");
  checked_[static_cast<size_t>(i)] = c;
  BumpSettingsGeneration();
  Changed();
}

void CheckListBox::ClickCheck(int i) {
  SetChecked(i, !Checked(i));
  // The current item moves to the toggled one without changing any selection flag, before
  // OnClickCheck runs.
  itemIndex_ = i;
  if (OnClickCheck) OnClickCheck();
}

void CheckListBox::CheckAll(bool c) {
  BumpSettingsGeneration();
  std::fill(checked_.begin(), checked_.end(), c ? 1 : 0);
  Changed();
}

int CheckListBox::CheckedCount() const {
  return static_cast<int>(std::count(checked_.begin(), checked_.end(), 1));
}

// ---- ComboBox, RadioGroup ----

ComboBox::ComboBox(Control* parent, std::string name, std::string label, std::vector<std::string> items,
                   int itemIndex)
    : Control(parent, std::move(name), std::move(label)), itemIndex_(itemIndex) {
  // Items are filled before the watcher is installed, so the initial list sends no notification.
  Items.Assign(std::move(items));
  Items.Watch([this](const LinesChange&) {
    BumpSettingsGeneration();
    // An index past the end after a change becomes -1.
    if (itemIndex_ >= Items.Count()) itemIndex_ = -1;
    Changed();
  });
}

void ComboBox::SetItemIndex(int i) {
  if (i < -1 || i >= Items.Count()) throw std::out_of_range("ComboBox::SetItemIndex: index out of range");
  // The same index with no typed text is a no-op. The same index while typed text is shown clears
  // that text and fires OnChange.
  if (itemIndex_ == i && text_.empty()) return;
  itemIndex_ = i;
  text_.clear();
  BumpSettingsGeneration();
  Changed();
  if (OnChange) OnChange();
}

std::string ComboBox::Text() const {
  // Typed text, when present, is what the box shows instead of the item.
  if (!text_.empty()) return text_;
  return itemIndex_ >= 0 ? Items[itemIndex_] : std::string{};
}

void ComboBox::SetText(const std::string& t) {
  // Text equal to an item selects that item; a DropDownList silently ignores any other text.
  int i = Items.IndexOf(t);
  if (i >= 0) {
    SetItemIndex(i);
    return;
  }
  if (DropDownList) return;
  itemIndex_ = -1;
  text_ = t;
  BumpSettingsGeneration();
  Changed();
  if (OnChange) OnChange();
}

RadioGroup::RadioGroup(Control* parent, std::string name, std::string caption, std::vector<std::string> items,
                       int itemIndex)
    : Control(parent, std::move(name), std::move(caption)), itemIndex_(itemIndex) {
  Items.Assign(std::move(items));
  Items.Watch([this](const LinesChange&) {
    BumpSettingsGeneration();
    Changed();
  });
}

void RadioGroup::SetItemIndex(int i) {
  if (i < -1 || i >= Items.Count()) throw std::out_of_range("RadioGroup::SetItemIndex: index out of range");
  if (itemIndex_ == i) return;
  itemIndex_ = i;
  BumpSettingsGeneration();
  Changed();
  if (OnClick) OnClick();
}

// ---- ProgressBar, TrackBar ----

void ProgressBar::SetMax(int m) {
  max_ = m;
  // Only the position is pulled into range; min and max are not checked against each other.
  if (position_ > max_) position_ = max_;
  Changed();
}

void ProgressBar::SetMin(int m) {
  min_ = m;
  if (position_ < min_) position_ = min_;
  Changed();
}

void ProgressBar::SetPosition(int p) {
  // std::clamp needs lo <= hi, so an inverted range collapses onto min_: with min 10 and max 5 the
  // position becomes 10.
  p = std::clamp(p, min_, std::max(min_, max_));
  if (p == position_) return;
  position_ = p;
  Changed();
}

TrackBar::TrackBar(Control* parent, std::string name, std::string caption, int min, int max, int position)
    : Control(parent, std::move(name), std::move(caption)), min_(min), max_(max), position_(position) {}

void TrackBar::SetRange(int min, int max) {
  BumpSettingsGeneration();
  min_ = min;
  // The range is forced to max >= min and the position is clamped, but OnChange does not fire.
  max_ = std::max(min, max);
  position_ = std::clamp(position_, min_, max_);
  Changed();
}

void TrackBar::SetPosition(int p) {
  p = std::clamp(p, min_, max_);
  if (p == position_) return;
  position_ = p;
  BumpSettingsGeneration();
  Changed();
  if (OnChange) OnChange();
}

// ---- Panel, pages ----

Panel::Panel(Control* parent, std::string name, Align align, int size) : Control(parent, std::move(name)) {
  Alignment = align;
  // size sets Height for top and bottom panels and Width for left and right ones; other alignments
  // ignore it.
  if (align == Align::Top || align == Align::Bottom) Height = size;
  if (align == Align::Left || align == Align::Right) Width = size;
}

Panel::~Panel() {
  // This runs before the base destructor unlinks the panel, so OwnerForm still reaches the form.
  if (Form* f = OwnerForm(); f && f->ViewPanelGone) f->ViewPanelGone(*this);
}

void Panel::MoveTo(int left, int top) {
  if (Left == left && Top == top) return;
  Left = left;
  Top = top;
  Changed();
}

void Panel::Added() {
  if (Form* f = OwnerForm(); f && f->ViewPanelAdded) f->ViewPanelAdded(*this);
}

void TabSheet::SetTabVisible(bool v) {
  if (tabVisible_ == v) return;
  tabVisible_ = v;
  Changed();
}

std::vector<TabSheet*> PageControl::Pages() const {
  std::vector<TabSheet*> out;
  // Pages are the TabSheet children, in child order; other children are skipped.
  for (Control* c : Children())
    if (auto* t = dynamic_cast<TabSheet*>(c)) out.push_back(t);
  return out;
}

void PageControl::SetActivePage(TabSheet* page) {
  if (page == active_) return;
  // Null is allowed and leaves no page active; a sheet of another control throws.
  if (page && page->Parent() != this) throw std::invalid_argument("PageControl::SetActivePage: not a page of " + Name());
  active_ = page;
  Changed();
  // OnChange runs before the new page's own OnShow.
  if (OnChange) OnChange();
  if (page && page->OnShow) page->OnShow();
}

int PageControl::ActivePageIndex() const {
  auto pages = Pages();
  for (size_t i = 0; i < pages.size(); ++i)
    if (pages[i] == active_) return static_cast<int>(i);
  // -1 when no page is active or the active page is no longer among the children.
  return -1;
}

// ---- Menus, timers, dialogs ----

void MenuItem::SetChecked(bool c) {
  if (checked_ == c) return;
  checked_ = c;
  BumpSettingsGeneration();
  // Only sibling items that are themselves RadioItem are cleared.
  if (c && RadioItem && Parent()) {
    for (Control* sib : Parent()->Children()) {
      auto* m = dynamic_cast<MenuItem*>(sib);
      if (m && m != this && m->RadioItem && m->checked_) {
        m->checked_ = false;
        m->Changed();
      }
    }
  }
  Changed();
}

void MenuItem::Click() {
  // A disabled item ignores the click entirely, including OnClick.
  if (!Enabled()) return;
  // A radio item can only become checked by clicking; other auto-check items toggle.
  if (AutoCheck) SetChecked(RadioItem ? true : !checked_);
  if (OnClick) OnClick();
}

void Shape::SetBrushColor(Color c) {
  if (brush_ == c) return;
  brush_ = c;
  Changed();
}

Timer::Timer(Control* parent, std::string name, int intervalMs, bool enabled)
    : Control(parent, std::move(name)), Interval(intervalMs), active_(enabled) {}

void Timer::SetActive(bool a) {
  if (active_ == a) return;
  active_ = a;
  Changed();
}

namespace {

bool RunFileDialog(OpenDialog& dialog, bool save) {
  FileDialogRequest r;
  r.save = save;
  // Multiple selection is requested only for open dialogs.
  r.multiSelect = !save && dialog.MultiSelect;
  r.title = dialog.Title;
  r.filter = dialog.Filter;
  r.initialDir = dialog.InitialDir;
  r.fileName = dialog.FileName;
  r.defaultExt = dialog.DefaultExt;
  dialog.Files = host().FileDialog(r);
  // An empty result means the user cancelled: Files is emptied and FileName keeps its old value.
  if (dialog.Files.empty()) return false;
  // The first chosen file becomes FileName.
  dialog.FileName = dialog.Files.front();
  return true;
}

}  // namespace

bool OpenDialog::Execute() { return RunFileDialog(*this, false); }

bool SaveDialog::Execute() { return RunFileDialog(*this, true); }

bool ColorDialog::Execute() {
  auto c = host().ColorDialog(SelectedColor);
  // On cancel, SelectedColor keeps its old value.
  if (!c) return false;
  SelectedColor = *c;
  return true;
}

bool PrintDialog::Execute() { return host().PrinterSetup(); }

// ---- Form ----

namespace {
std::vector<Form*>& Registry() {
  // Raw pointers in creation order; each form adds itself on construction and removes itself on
  // destruction.
  static std::vector<Form*> forms;
  return forms;
}
}  // namespace

Form::Form(std::string name, std::string caption, int width, int height)
    : Control(nullptr, std::move(name), std::move(caption)) {
  Width = width;
  Height = height;
  // Forms start hidden through the base setter, so no centring, view attaching or OnShow happens
  // during construction.
  Control::SetVisible(false);
  Registry().push_back(this);
  BumpSettingsGeneration();
}

Form::~Form() {
  // The view hears of the destruction while the form is still registered.
  if (ViewDestroyed) ViewDestroyed();
  auto& r = Registry();
  r.erase(std::remove(r.begin(), r.end(), this), r.end());
  BumpSettingsGeneration();
}

const std::vector<Form*>& Form::All() { return Registry(); }

namespace {
std::function<void(Form&)>& Attacher() {
  static std::function<void(Form&)> attach;
  return attach;
}
}  // namespace

void SetFormAttacher(std::function<void(Form&)> attach) { Attacher() = std::move(attach); }

void AttachFormView(Form& form) {
  // Without an attacher, a form is shown without any view.
  if (Attacher()) Attacher()(form);
}

Form* Form::FindForm(const std::string& name) {
  // The first form in creation order with the name wins.
  for (Form* f : Registry())
    if (f->Name() == name) return f;
  return nullptr;
}

void Form::SetVisible(bool v) {
  bool was = Visible();
  // Centring happens only when a hidden form is shown. CenterOnShowOver is applied after
  // CenterOnShow, so it wins when both are set.
  if (v && !was && CenterOnShow) CenterOnScreen();
  if (v && !was && CenterOnShowOver) CenterOn(CenterOnShowOver);
  // The view is attached on first show and before the visibility changes, so it exists when
  // Changed() reports the new state.
  if (v && !View) AttachFormView(*this);
  Control::SetVisible(v);
  // OnShow fires only on the hidden-to-visible transition, after the form is visible.
  if (v && !was && OnShow) OnShow();
}

void Form::Show() {
  SetVisible(true);
  BringToFront();
}

void Form::ShowModal() {
  // An already visible form is only raised; no second modal loop starts.
  if (Visible()) {
    BringToFront();
    return;
  }
  // The guard clears modal_ when ShowModal leaves, even if RunModal throws.
  struct ModalFlag {
    bool& flag;
    explicit ModalFlag(bool& f) : flag(f) { flag = true; }
    ~ModalFlag() { flag = false; }
  } modal(modal_);
  Show();
  host().RunModal(*this);
}

void Form::Hide() { SetVisible(false); }

void Form::BringToFront() {
  if (ViewRaise) ViewRaise();
}

bool Form::Close() {
  bool canClose = true;
  // OnCloseQuery can veto by clearing canClose; otherwise OnClose runs before the form hides.
  if (OnCloseQuery) OnCloseQuery(canClose);
  if (!canClose) return false;
  if (OnClose) OnClose();
  Hide();
  return true;
}

void Form::CenterOnScreen() {
  // The result is clamped at 0: with a 1920-pixel screen an 800-pixel form goes to 560, and a form
  // wider than the screen goes to 0.
  Left = std::max(0, (host().ScreenWidth() - Width) / 2);
  Top = std::max(0, (host().ScreenHeight() - Height) / 2);
  Changed();
}

void Form::CenterOn(const Form* other) {
  if (!other) {
    CenterOnScreen();
    return;
  }
  // The form is centred over the other form's rectangle, never at a negative position.
  Left = std::max(0, other->Left + (other->Width - Width) / 2);
  Top = std::max(0, other->Top + (other->Height - Height) / 2);
  Changed();
}

}  // namespace ui
