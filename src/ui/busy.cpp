/*
 * Counts nested BusyScope lifetimes in a single file-local counter; Busy and RefusedWhileBusy
 * report whether any run remains.
 */
#include "ui/busy.h"

#include "ui/host.h"

namespace ui {
namespace {
int runsGoing = 0;
}

bool Busy() { return runsGoing > 0; }

BusyScope::BusyScope() { ++runsGoing; }
BusyScope::~BusyScope() { --runsGoing; }

bool RefusedWhileBusy() {
  if (!Busy()) return false;
  host().ShowMessage("Oops! Please wait until the running search or load has finished.");
  return true;
}

}  // namespace ui
