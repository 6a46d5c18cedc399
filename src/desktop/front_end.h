// The desktop front end: every ui::Form gets a real window when it is first shown (52
// forms exist from start-up, few are ever shown), the form's visibility and geometry
// follow the window and back, and closing the main window ends the event loop.
//
//   QApplication app(argc, argv);
//   desktop::FrontEnd frontEnd;          // the Qt host; forms alive now are attached
//   ... create the forms ...
//   return desktop::Run(*FormMain);      // attaches the rest, shows, runs the loop
#pragma once
#include <string>

#include "desktop/qt_host.h"
#include "ui/controls.h"

class QAction;
class QTimer;
class QWidget;

namespace desktop {

// Installs the QtHost and the chart picture renderer for its lifetime and drops every
// window at the end (before the QApplication goes). Needs a QApplication.
class FrontEnd {
 public:
  FrontEnd();
  ~FrontEnd();
  FrontEnd(const FrontEnd&) = delete;
  FrontEnd& operator=(const FrontEnd&) = delete;
  QtHost& Host() { return host_; }

 private:
  QtHost host_;
  ui::Host* previous_;
};

// Hooks a form up (cheap: its timers start, its window waits for the first showing); a
// form already visible gets its window now. Forms must be attached before code shows them.
void Attach(ui::Form& form);
void AttachForms();  // every form alive
// Attaches and shows (Form::Show).
void ShowForm(ui::Form& form);
// Hiding this form (a user closing it, or Close from code) ends the event loop.
void SetMainForm(ui::Form& form);
// Attaches every form, shows the main one and runs the event loop; the loop's exit code.
int Run(ui::Form& mainForm);
// Unhooks every form and drops every window.
void Shutdown();

// The Qt side of a form, for tests and for code that needs the real widget.
QWidget* WindowOf(ui::Form& form, bool build = false);  // nullptr when not built
QWidget* WidgetOf(const ui::Control& control);           // nullptr before the window exists
QAction* ActionOf(const ui::MenuItem& item);
QTimer* TimerOf(const ui::Timer& timer);

// A PNG of the form's window as it looks now (built if needed, also when hidden).
bool GrabWindow(ui::Form& form, const std::string& path);

}  // namespace desktop
