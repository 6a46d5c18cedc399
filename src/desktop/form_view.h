// Draws one ui::Form as a real Qt window, built from the form's control tree when it is
// first shown, and keeps both sides in step: a user's edit sets the control through its
// setters (inside RunUserAction, so its events fire as they do from code), and a change
// made from code refreshes the widget without firing anything again.
#pragma once
#include <QObject>
#include <QPalette>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "ui/controls.h"

class QAbstractButton;
class QAction;
class QMenu;
class QTimer;
class QWidget;
class QLabel;
class QKeyEvent;

namespace desktop {

class FormWindow;

class FormView : public QObject {
 public:
  // Cheap: only the form's timers come to life here; widgets wait for the first showing.
  explicit FormView(ui::Form& form);
  ~FormView() override;  // unhooks the controls and drops the window
  FormView(const FormView&) = delete;
  FormView& operator=(const FormView&) = delete;

  ui::Form* Form() const { return form_; }
  QWidget* Window();                                    // builds it when needed
  QWidget* BuiltWindow() const;                          // nullptr before the first showing
  QWidget* WidgetOf(const ui::Control& control) const;  // nullptr for non-visual controls
  QAction* ActionOf(const ui::MenuItem& item) const;
  QTimer* TimerOf(const ui::Timer& timer) const;

  // The form's own state (visible, caption, geometry) onto the window.
  void SyncForm();
  void Raise();
  // The form is being destroyed and its controls are gone: drop everything untouched.
  void FormDestroyed();
  // Runs when the window goes away because the form was hidden.
  std::function<void()> OnHidden;
  // Runs once, when the window is built and about to be shown the first time: the form's
  // geometry may still be set then.
  std::function<void(QWidget& window)> BeforeFirstShow;

  // From the window.
  void WindowCloseRequested();
  void WindowGeometryChanged();
  bool WindowKeyPressed(QKeyEvent* event);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct Binding {
    ui::Control* control = nullptr;
    QWidget* widget = nullptr;  // what the parent's layout holds
    QLabel* caption = nullptr;  // the caption beside (or above) it
    QAction* action = nullptr;  // menu items
    QTimer* timer = nullptr;
    std::function<void()> refresh;  // the kind's own state onto the widget
    std::function<void(bool controlAlive)> release;  // views that watch their control let go
    std::function<void(ui::KeyEvent&)>* onKeyDown = nullptr;
    QPalette basePalette;
    bool coloured = false;
    bool fromUser = false;  // the widget is the source of the change under way
    std::vector<QAbstractButton*> buttons;  // a radio group's items
    std::vector<std::string> shownItems;
    std::vector<char> shownSelected, shownChecked;  // per item, as the list widget shows them
    uint64_t shownRevision = UINT64_MAX;  // of a rich edit
    int shownLines = 0;
    // A memo's lines of a burst beyond the first few wait for one sync when the event loop
    // next runs; stale: lines it shows were replaced meanwhile, so the sync shows them all.
    int burst = 0;
    bool syncQueued = false, stale = false;
  };

  void Build();
  void LayOutChildren(ui::Control& container, QWidget* host);
  // A floating panel stands at its own place on its container's widget, outside the layout.
  void BuildFloatingPanel(ui::Panel& panel, QWidget* host);
  void DropBinding(ui::Control& control);
  void LayOutFlowing(ui::Control& container, QWidget* host, const std::vector<ui::Control*>& kids);
  Binding* BuildControl(ui::Control& control, QWidget* parent);
  Binding& NewBinding(ui::Control& control, QWidget* widget);
  void BuildMenu(QWidget* menu, ui::MenuItem& item);
  void BuildPopup(ui::PopupMenu& popup);
  void BuildTimers(ui::Control& control);
  void ConnectPopups();
  void Refresh(Binding& b);
  // Runs a user's change with refreshes of b held back, then refreshes b once.
  void FromUser(Binding& b, const std::function<void()>& change);
  void ApplyColours(Binding& b);
  void ApplyGeometry();
  void Unhook();
  void DropWidgets(bool later);

  ui::Form* form_;
  bool dead_ = false;  // the form is gone
  bool shownOnce_ = false;
  FormWindow* window_ = nullptr;
  Binding formBinding_;  // the window's colours
  std::vector<std::unique_ptr<Binding>> bindings_;
  std::unordered_map<const ui::Control*, Binding*> byControl_;
  std::unordered_map<const QObject*, Binding*> byObject_;
  std::vector<std::pair<ui::PopupMenu*, QMenu*>> popups_;
  std::unordered_map<const ui::Control*, QWidget*> floatHosts_;  // container -> its widget
  struct Geometry {
    int left = -1, top = -1, width = -1, height = -1;
    bool operator==(const Geometry&) const = default;
  } applied_;
};

}  // namespace desktop
