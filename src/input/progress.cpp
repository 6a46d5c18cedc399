/*
 * Drives the main window's progress bar and activity label; only StartProgress checks for a main
 * window, and ActivityScope puts back the label text it replaced.
 */
#include "input/progress.h"

#include <algorithm>
#include <climits>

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

// unit_ is the work per bar step: a total of 5,000,000,000 gives unit 3 and a range of
// 1,666,666,666, which fits an int, and Show clamps done_ to total_.
WorkProgress::WorkProgress(int64_t total) : total_(std::max<int64_t>(total, 0)), unit_(total_ / INT_MAX + 1) {
  SetProgressMax(static_cast<int>(total_ / unit_));
  SetProgressPosition(0);
}

void WorkProgress::Show() const { SetProgressPosition(static_cast<int>(std::min(done_, total_) / unit_)); }

ActivityScope::ActivityScope(const std::string& text) : text_(text) {
  if (ui::Label* label = MainWindow().activity) before_ = label->Caption();
  ShowActivity(text);
}

// What was said meanwhile ("Aborting Search", a later step's name) stays.
ActivityScope::~ActivityScope() {
  ui::Label* label = MainWindow().activity;
  if (label && label->Caption() == text_) label->SetCaption(before_);
}
