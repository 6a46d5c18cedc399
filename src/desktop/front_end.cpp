/*
 * Keeps one FormView per ui::Form in a process-wide map and wires each form's View, ViewRaise and
 * ViewDestroyed callbacks to it, so the form layer drives its window without touching Qt. FrontEnd
 * installs the Qt host and chart renderer, attaches the forms alive at that moment and installs an
 * attacher that hooks up forms made later. Run names the main form, whose hiding ends the event
 * loop. A window with no position of its own is placed by one shared cascade just before it first
 * shows. Shutdown unhooks every form before the views go.
 */
#include "desktop/front_end.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QWidget>
#include <map>
#include <memory>
#include <vector>

#include "desktop/chart_view.h"
#include "desktop/form_view.h"
#include "desktop/qt_convert.h"
#include "desktop/user_action.h"
#include "ui/chart_picture.h"
#include "ui/form_attach.h"
#include "ui/window_placement.h"

namespace desktop {

namespace {

// Shared by every function here through state(); views owns each FormView keyed by the form it
// shows, and mainForm stays null until SetMainForm or Run names it.
struct State {
  std::map<const ui::Form*, std::unique_ptr<FormView>> views;
  ui::Form* mainForm = nullptr;
  ui::WindowCascade cascade;
};

// A function-local static, built on first use rather than at load time.
State& state() {
  static State s;
  return s;
}

FormView* ViewOf(const ui::Form* form) {
  auto it = state().views.find(form);
  return it == state().views.end() ? nullptr : it->second.get();
}

// Called from a form's ViewDestroyed. The view leaves the map before FormDestroyed runs, so ViewOf
// no longer finds it. Outside a user action the unique_ptr deletes it when this returns.
void Forget(ui::Form* form) {
  auto it = state().views.find(form);
  if (it == state().views.end()) return;
  std::unique_ptr<FormView> view = std::move(it->second);
  state().views.erase(it);
  if (state().mainForm == form) state().mainForm = nullptr;
  view->FormDestroyed();
  // A handler of this very form may still be on the stack.
  if (InUserAction())
    view.release()->deleteLater();
}

ui::ScreenRect Rect(const QRect& r) { return {r.x(), r.y(), r.width(), r.height()}; }

// The screen rectangles of the controls that shown windows keep in view.
std::vector<ui::ScreenRect> KeptInView() {
  std::vector<ui::ScreenRect> rects;
  for (const auto& [form, view] : state().views) {
    if (!form->Visible()) continue;
    for (const ui::Control* control : form->KeepInView) {
      const QWidget* w = view->WidgetOf(*control);
      if (w && w->isVisible()) rects.push_back(Rect(QRect(w->mapToGlobal(QPoint(0, 0)), w->size())));
    }
  }
  return rects;
}

// A window that nothing places opens cascaded from the last one so placed, on the screen
// of the main window, clear of what the shown windows keep in view.
void PlaceNewWindow(ui::Form& form, QWidget& window) {
  // Before Run names it, the main window is the first created.
  ui::Form* mainForm = state().mainForm ? state().mainForm : ui::Form::All().front();
  // The main window keeps its place, and so does any form that gives its own position or asks to
  // be centred.
  if (&form == mainForm || !ui::OpensWithoutPosition(form.Left, form.Top, form.CenterOnShow)) return;
  const QWidget* main = WindowOf(*mainForm);
  const bool mainShown = main && main->isVisible();
  const QScreen* screen = mainShown && main->screen() ? main->screen() : QGuiApplication::primaryScreen();
  if (!screen) return;
  // The frame the window manager adds, as the main window has it.
  const QSize frame = mainShown ? main->frameGeometry().size() - main->size() : QSize(0, 0);
  QSize size(form.Width, form.Height);
  // A form without a size takes the window's size hint, and neither dimension may fall below the
  // minimum size hint.
  if (size.width() <= 0 || size.height() <= 0) size = window.sizeHint();
  size = size.expandedTo(window.minimumSizeHint());
  const ui::ScreenRect origin = mainShown ? Rect(main->frameGeometry()) : ui::ScreenRect{};
  // The cascade works in frame sizes: with a frame of 16 by 39 and a form of 400 by 300 it is
  // asked for 416 by 339, and the width and height written back are 400 and 300 again.
  const ui::ScreenRect placed = state().cascade.Place(size.width() + frame.width(), size.height() + frame.height(),
                                                      Rect(screen->availableGeometry()), origin, KeptInView());
  form.Left = placed.left;
  form.Top = placed.top;
  form.Width = placed.width - frame.width();
  form.Height = placed.height - frame.height();
}

}  // namespace

// Keeps the replaced host for the destructor; forms alive now are attached here, and the attacher
// covers the ones made later.
FrontEnd::FrontEnd() : previous_(&ui::host()) {
  ui::SetHost(&host_);
  ui::SetChartRenderer(EncodeChart);
  AttachForms();
  ui::SetFormAttacher([](ui::Form& form) { Attach(form); });
}

FrontEnd::~FrontEnd() {
  // The attacher goes first, so nothing Shutdown sets off can attach a form again; the previous
  // host comes back last.
  ui::SetFormAttacher(nullptr);
  Shutdown();
  ui::SetChartRenderer(nullptr);
  ui::SetHost(previous_);
}

void Attach(ui::Form& form) {
  // Attaching twice does nothing, so Run, ShowForm and WindowOf may all attach.
  if (ViewOf(&form)) return;
  auto view = std::make_unique<FormView>(form);
  FormView* v = view.get();
  state().views[&form] = std::move(view);
  // Only the main form's hiding ends the loop; Run turns off Qt's quit on the last closed window
  // so that this decides.
  v->OnHidden = [&form] {
    if (&form == state().mainForm) QCoreApplication::exit(0);
  };
  v->BeforeFirstShow = [&form](QWidget& window) { PlaceNewWindow(form, window); };
  // These lambdas hold the raw view pointer; Shutdown clears them before it destroys the views.
  form.View = [v] { v->SyncForm(); };
  form.ViewRaise = [v] { v->Raise(); };
  ui::Form* f = &form;
  form.ViewDestroyed = [f] { Forget(f); };
  // A form that is already visible gets its window now rather than at its next change.
  if (form.Visible()) v->SyncForm();
}

void AttachForms() {
  for (ui::Form* f : ui::Form::All()) Attach(*f);
}

void ShowForm(ui::Form& form) {
  Attach(form);
  form.Show();
}

void SetMainForm(ui::Form& form) { state().mainForm = &form; }

int Run(ui::Form& mainForm) {
  AttachForms();
  SetMainForm(mainForm);
  // The main form decides when the program ends, not the last window.
  QApplication::setQuitOnLastWindowClosed(false);
  mainForm.Show();
  return QApplication::exec();
}

void Shutdown() {
  for (auto& [form, view] : state().views) {
    // The map key is const for lookups; the form itself is changed here to drop callbacks that
    // would point at destroyed views.
    auto* f = const_cast<ui::Form*>(form);
    f->View = nullptr;
    f->ViewRaise = nullptr;
    f->ViewDestroyed = nullptr;
  }
  state().views.clear();
  state().mainForm = nullptr;
  // Restarting the cascade makes windows of a later run start again from its first position.
  state().cascade.Restart();
}

QWidget* WindowOf(ui::Form& form, bool build) {
  FormView* v = ViewOf(&form);
  if (!v && build) {
    Attach(form);
    v = ViewOf(&form);
  }
  if (!v) return nullptr;
  // Without build, a form whose window was never built yields nullptr instead of being built.
  return build ? v->Window() : v->BuiltWindow();
}

QWidget* WidgetOf(const ui::Control& control) {
  FormView* v = ViewOf(control.OwnerForm());
  return v ? v->WidgetOf(control) : nullptr;
}

QAction* ActionOf(const ui::MenuItem& item) {
  FormView* v = ViewOf(item.OwnerForm());
  return v ? v->ActionOf(item) : nullptr;
}

QTimer* TimerOf(const ui::Timer& timer) {
  FormView* v = ViewOf(timer.OwnerForm());
  return v ? v->TimerOf(timer) : nullptr;
}

bool GrabWindow(ui::Form& form, const std::string& path) {
  QWidget* w = WindowOf(form, true);
  if (!w) return false;
  QDir().mkpath(QFileInfo(Q(path)).absolutePath());
  // A hidden window is laid out by showing it where no screen sees it.
  bool hidden = !w->isVisible();
  if (hidden) {
    w->setAttribute(Qt::WA_DontShowOnScreen, true);
    w->show();
  }
  // Pending layout and paint events run first, so the grab shows the window as it is laid out now.
  QCoreApplication::processEvents();
  QPixmap shot = w->grab();
  if (hidden) {
    w->hide();
    w->setAttribute(Qt::WA_DontShowOnScreen, false);
  }
  return shot.save(Q(path), "PNG");
}

}  // namespace desktop
