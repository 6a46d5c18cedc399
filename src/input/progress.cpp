#include "input/progress.h"

#include "shell/form_main.h"
#include "ui/host.h"

void StartProgress(int maximum) {
  if (!FormMain) return;
  FormMain->PgProgress.SetMax(maximum);
  FormMain->PgProgress.SetPosition(0);
  ui::host().ProcessMessages();
}

void StepProgress(int position) {
  if (!FormMain) return;
  ShowProgress(position);
  ui::host().ProcessMessages();
}

void ShowProgress(int position) {
  if (FormMain) FormMain->PgProgress.SetPosition(position);
}

void EndProgress() {
  if (FormMain) FormMain->PgProgress.SetPosition(0);
}

void ShowActivity(const std::string& text) {
  if (FormMain) FormMain->Lprogress.SetCaption(text);
}
