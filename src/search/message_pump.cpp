/*
 * Rations window-message pumping from long loops through a call counter and a steady clock shared
 * by every caller.
 */
#include "search/message_pump.h"

#include <chrono>

#include "ui/host.h"

void PumpMessagesOnBudget() {
  using Clock = std::chrono::steady_clock;
  static unsigned steps = 0;
  // Starts at first use, so the first pump waits until at least 10 ms after the first call.
  static Clock::time_point lastPump = Clock::now();
  if (++steps % 1024 != 0) return;
  const Clock::time_point now = Clock::now();
  if (now - lastPump < std::chrono::milliseconds(10)) return;
  lastPump = now;
  ui::host().ProcessMessages();
}
