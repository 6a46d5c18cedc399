#include "desktop/front_end.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QPixmap>
#include <QWidget>
#include <map>
#include <memory>

#include "desktop/chart_view.h"
#include "desktop/form_view.h"
#include "desktop/qt_convert.h"
#include "desktop/user_action.h"
#include "ui/chart_picture.h"

namespace desktop {

namespace {

struct State {
  std::map<const ui::Form*, std::unique_ptr<FormView>> views;
  ui::Form* mainForm = nullptr;
};

State& state() {
  static State s;
  return s;
}

FormView* ViewOf(const ui::Form* form) {
  auto it = state().views.find(form);
  return it == state().views.end() ? nullptr : it->second.get();
}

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

}  // namespace

FrontEnd::FrontEnd() : previous_(&ui::host()) {
  ui::SetHost(&host_);
  ui::SetChartRenderer(EncodeChart);
  AttachForms();
}

FrontEnd::~FrontEnd() {
  Shutdown();
  ui::SetChartRenderer(nullptr);
  ui::SetHost(previous_);
}

void Attach(ui::Form& form) {
  if (ViewOf(&form)) return;
  auto view = std::make_unique<FormView>(form);
  FormView* v = view.get();
  state().views[&form] = std::move(view);
  v->OnHidden = [&form] {
    if (&form == state().mainForm) QCoreApplication::exit(0);
  };
  form.View = [v] { v->SyncForm(); };
  form.ViewRaise = [v] { v->Raise(); };
  ui::Form* f = &form;
  form.ViewDestroyed = [f] { Forget(f); };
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
    auto* f = const_cast<ui::Form*>(form);
    f->View = nullptr;
    f->ViewRaise = nullptr;
    f->ViewDestroyed = nullptr;
  }
  state().views.clear();
  state().mainForm = nullptr;
}

QWidget* WindowOf(ui::Form& form, bool build) {
  FormView* v = ViewOf(&form);
  if (!v && build) {
    Attach(form);
    v = ViewOf(&form);
  }
  if (!v) return nullptr;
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
  QCoreApplication::processEvents();
  QPixmap shot = w->grab();
  if (hidden) {
    w->hide();
    w->setAttribute(Qt::WA_DontShowOnScreen, false);
  }
  return shot.save(Q(path), "PNG");
}

}  // namespace desktop
