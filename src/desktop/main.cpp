// The program: a Qt application whose windows are the control layer's forms.
#include <QApplication>

#include "desktop/front_end.h"
#include "shell/forms.h"
#include "shell/startup.h"
#include "shell/thread_wait.h"

int main(int argc, char** argv) {
  RestartWithPassiveThreadWait();
  QApplication app(argc, argv);
  QApplication::setApplicationName("Voskel");
  desktop::FrontEnd frontEnd;
  StartProgram();
  int code = desktop::Run(*FormMain);
  EndProgram();
  return code;
}
