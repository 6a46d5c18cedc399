/*
 * Reaches the main window through the source the shell registers. With none registered, every part
 * is null, so the progress calls do nothing.
 */
#include "model/main_window.h"

#include "ui/controls.h"

namespace {
MainWindowParts (*windowSource)() = nullptr;
}

MainWindowParts MainWindow() { return windowSource ? windowSource() : MainWindowParts{}; }

void SetMainWindowSource(MainWindowParts (*source)()) { windowSource = source; }

void SetProgressMax(int maximum) {
  if (ui::ProgressBar* bar = MainWindow().progress) bar->SetMax(maximum);
}

void SetProgressPosition(int position) {
  if (ui::ProgressBar* bar = MainWindow().progress) bar->SetPosition(position);
}

bool HasMainWindow() { return MainWindow().progress != nullptr; }
