/*
 * Creates all windows, shows the main and debug windows, and destroys them at the end.
 */
#include "shell/startup.h"

#include "shell/forms.h"

void StartProgram() {
  CreateForms();
  FormMain->Show();
  FormDebug->Show();
}

void EndProgram() { DestroyForms(); }
