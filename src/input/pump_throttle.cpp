/*
 * Runs a pump at most every 10 ms and moves the progress bar to `position`.
 */
#include "input/pump_throttle.h"

#include "input/progress.h"

void ThrottledPump::PumpWhenDue(int position) {
  const auto now = std::chrono::steady_clock::now();
  if (now - last_ < std::chrono::milliseconds(10)) return;
  last_ = now;
  StepProgress(position);
}
