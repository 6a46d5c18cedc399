// Loads of files that grow the global lists in proportion to the file (proteins, peak
// lists, result files, block libraries). One that runs out of memory gives back what it
// built, leaves the lists, grids and buttons it touched as they were before it, and tells
// the user what to load instead, so that the next load works as in a fresh program.
#pragma once
#include <cstddef>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "ui/controls.h"
#include "ui/grid.h"
#include "ui/strings.h"

// What a load is about to change, noted before it changes it, and put back when the load
// fails. The notes are put back in the order they were taken: note the large lists first,
// so that their room is free before the grids are filled again.
class LoadUndo {
 public:
  // A list the load appends to: cut back to the length it has now, and the room it gained
  // released.
  template <typename T>
  void KeepLength(std::vector<T>& list) {
    const size_t length = list.size();
    Add([&list, length] {
      if (list.size() > length) list.erase(list.begin() + static_cast<std::ptrdiff_t>(length), list.end());
      list.shrink_to_fit();
    });
  }
  // A value the load may change (a count, a file name): put back as it is now.
  template <typename T>
  void KeepValue(T& value) {
    Add([&value, kept = value]() mutable { value = std::move(kept); });
  }
  void KeepEnabled(ui::Control& control);
  void KeepLines(ui::Strings& lines);
  // The rows of the grid from `firstRow` on (every row below the fixed ones when -1): their
  // texts, colours and check boxes, and the row count. A grid the load only appends to
  // keeps its last row alone, which the load may fill.
  void KeepGrid(ui::StringGrid& grid, int firstRow = -1);
  // Anything else, put back by `undo`.
  void Add(std::function<void()> undo) { undo_.push_back(std::move(undo)); }

  void Undo();

 private:
  std::vector<std::function<void()>> undo_;
};

// Runs `load`. When memory runs out in it, or it passes LoadMemoryLimitBytes, the undo
// puts back what was noted, the freed memory goes back to the system, the log says
// "<time of day> - Error: not enough memory to load <what>; nothing of it was loaded" and a message box
// "Oops! There is not enough memory to load <what>, so nothing of it was loaded. <advice>".
// `several`: <what> names several files ("nothing of them"). False when it was stopped.
bool GuardedLoad(const std::string& what, const std::string& advice, LoadUndo& undo,
                 const std::function<void()>& load, bool several = false);

// Whether the last guarded load was stopped for memory: a command that runs a load inside
// its own steps (START reading the peak lists) stops then without a message of its own.
bool LastLoadStoppedForMemory();
