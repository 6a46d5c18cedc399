#include "input/progress.h"

#include "model/main_window.h"
#include "ui/controls.h"
#include "ui/host.h"

void StartProgress(int maximum) {
  if (!HasMainWindow()) return;
  SetProgressMax(maximum);
  SetProgressPosition(0);
  ui::host().ProcessMessages();
}

void StepProgress(int position) { SetProgressPosition(position); }

void EndProgress() { SetProgressPosition(0); }

void ShowActivity(const std::string& text) {
  if (ui::Label* label = MainWindow().activity) label->SetCaption(text);
}
