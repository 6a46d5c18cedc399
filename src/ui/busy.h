// The re-entry guard of long runs. A search or a load lets window messages run, so a user
// can pick commands meanwhile; a command that would clear, purge, reload or close the
// shared lists, or write the shared scratch (Current* indices, CidFragment, WorkProtein,
// tolerance globals), asks RefusedWhileBusy first and does nothing while a run is on.
#pragma once

namespace ui {

// True while a search or a load runs.
bool Busy();

// Marks a run for its lifetime; runs may nest (START loads inside its search).
class BusyScope {
 public:
  BusyScope();
  ~BusyScope();
  BusyScope(const BusyScope&) = delete;
  BusyScope& operator=(const BusyScope&) = delete;
};

// While busy: shows "Oops! Please wait until the running search or load has finished."
// and returns true. Otherwise false, with nothing shown.
bool RefusedWhileBusy();

}  // namespace ui
