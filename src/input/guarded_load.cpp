/*
 * Runs a load under a memory count and, when the load throws std::bad_alloc, replays the undo
 * notes the caller took before it, then reports the failure. Each LoadUndo note is a closure that
 * holds the object by reference and a copy of its state at the time the note was taken. Undo runs
 * the notes in the order they were added and then empties the list. GuardedLoad sets the file-wide
 * flag that LastLoadStoppedForMemory reads. After a failure it undoes first, then returns the
 * freed memory, and only then builds the report, which may itself fail without a word.
 */
#include "input/guarded_load.h"

#include <algorithm>
#include <new>

#include "input/progress.h"
#include "model/search_memory.h"
#include "ui/host.h"
#include "ui/log.h"

namespace {

// Cleared at the start of each GuardedLoad and set only after a load that threw std::bad_alloc.
bool stoppedForMemory = false;

// One grid cell as KeepGrid found it; hasBox says whether Undo adds a check box back, and checked
// gives that box's state.
struct CellState {
  std::string text;
  ui::Color back = ui::clDefault, font = ui::clDefault;
  bool hasBox = false, checked = false;
};

struct RowState {
  std::vector<CellState> cells;
  ui::Color back = ui::clDefault, font = ui::clDefault;
};

}  // namespace

// The control is captured by reference, so it must outlive this LoadUndo or at least its Undo
// call.
void LoadUndo::KeepEnabled(ui::Control& control) {
  Add([&control, enabled = control.Enabled()] { control.SetEnabled(enabled); });
}

// kept is the item list as it is now; mutable lets the undo move it into Assign instead of copying
// it again.
void LoadUndo::KeepLines(ui::Strings& lines) {
  Add([&lines, kept = lines.Items()]() mutable { lines.Assign(std::move(kept)); });
}

void LoadUndo::KeepGrid(ui::StringGrid& grid, int firstRow) {
  // A negative firstRow means the first row below the fixed ones, and a firstRow past the end is
  // clamped to RowCount. Example: with 1 fixed row, 5 rows and -1, rows 1 to 4 are noted.
  const int first = firstRow < 0 ? grid.FixedRows() : std::min(firstRow, grid.RowCount());
  std::vector<RowState> rows;
  for (int r = first; r < grid.RowCount(); ++r) {
    RowState& row = rows.emplace_back();
    row.back = grid.RowColor(r);
    row.font = grid.RowFontColor(r);
    for (int c = 0; c < grid.ColCount(); ++c)
      row.cells.push_back({grid.Cells(c, r), grid.CellColor(c, r), grid.CellFontColor(c, r), grid.HasCheckBox(c, r),
                           grid.CheckBoxState(c, r)});
  }
  Add([&grid, first, rows = std::move(rows)] {
    grid.BeginUpdate();
    // Cutting the grid to `first` drops the rows the load added, and growing it back restores the
    // noted row count; BeginUpdate/EndUpdate wrap the whole rebuild.
    grid.SetRowCount(first);
    grid.SetRowCount(first + static_cast<int>(rows.size()));
    for (size_t k = 0; k < rows.size(); ++k) {
      const int r = first + static_cast<int>(k);
      grid.SetRowColor(r, rows[k].back);
      grid.SetRowFontColor(r, rows[k].font);
      for (size_t c = 0; c < rows[k].cells.size(); ++c) {
        const CellState& cell = rows[k].cells[c];
        const int col = static_cast<int>(c);
        grid.SetCell(col, r, cell.text);
        grid.SetCellColor(col, r, cell.back);
        grid.SetCellFontColor(col, r, cell.font);
        // A check box is added only to cells that had one when the note was taken.
        if (cell.hasBox) grid.AddCheckBox(col, r, cell.checked);
      }
    }
    grid.EndUpdate();
  });
}

void LoadUndo::Undo() {
  // One note that cannot be put back for want of memory does not keep the others back.
  for (auto& undo : undo_) {
    try {
      undo();
    } catch (const std::bad_alloc&) {
    }
  }
  // Emptied afterwards, so a second Undo does nothing and the copies the notes held are released.
  undo_.clear();
}

bool GuardedLoad(const std::string& what, const std::string& advice, LoadUndo& undo,
                 const std::function<void()>& load, bool several) {
  // A load run inside a count already going (a search's, or another load's) is counted
  // with it.
  struct Budget {
    // Decided before the constructor runs: inside a bounded count that is already going, this load
    // neither begins nor ends a count of its own.
    bool own = !SearchMemoryBounded();
    Budget() {
      if (own) BeginLoadMemory();
    }
    ~Budget() {
      if (own) EndSearchMemory();
    }
  } budget;
  // Reset on entry, so a successful load reads as not stopped even after an earlier one was
  // stopped.
  stoppedForMemory = false;
  try {
    load();
    return true;
  } catch (const std::bad_alloc&) {
  }
  stoppedForMemory = true;
  // The undo shrinks the lists first, so ReturnFreedMemory can hand their room back before the
  // report asks for memory.
  undo.Undo();
  ReturnFreedMemory();
  // The report needs memory too; when even that fails, the program goes on unreported.
  try {
    EndProgress();
    ShowActivity("Idle");
    // With several true the texts read "nothing of them was loaded"; otherwise they read "nothing
    // of it".
    const std::string of = several ? "them" : "it";
    ui::LogError("not enough memory to load " + what + "; nothing of " + of + " was loaded");
    ui::host().ShowMessage("Oops! There is not enough memory to load " + what + ", so nothing of " + of +
                           " was loaded. " + advice);
  } catch (const std::bad_alloc&) {
  }
  return false;
}

bool LastLoadStoppedForMemory() { return stoppedForMemory; }
