/*
 * Checks that GuardedLoad, given a LoadUndo that recorded a vector's length, plain values, a
 * button's enabled state, memo lines and two grids before the load ran, puts all of them back when
 * the load runs out of memory. Running out is either ChargeLoadMemory refusing under a one-byte
 * LoadMemoryLimitBytes or a thrown std::bad_alloc. GuardedLoad then returns false,
 * LastLoadStoppedForMemory reports it, and the test host gets one message naming the file. A fault
 * of any other kind is no stop: no message is shown, and the load's writes stay.
 */
#include "input/guarded_load.h"

#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "model/search_memory.h"
#include "ui/host.h"

namespace {

struct Window : ui::Form {
  Window() : ui::Form("Window", "Window", 400, 300) {}
  ui::StringGrid rebuilt{this, "rebuilt", 3, 1};
  ui::StringGrid appended{this, "appended", 2, 2};
  ui::Button button{this, "button", "B"};
  ui::Memo memo{this, "memo"};
};

// Flattens a grid into one string per row: the row colour, then each cell's text, colour, font
// colour and any check box state. Two snapshots match only if every one of these matches.
std::vector<std::string> Rows(const ui::StringGrid& g) {
  std::vector<std::string> rows;
  for (int r = 0; r < g.RowCount(); ++r) {
    std::string row = std::to_string(g.RowColor(r)) + ":";
    for (int c = 0; c < g.ColCount(); ++c)
      row += g.Cells(c, r) + "/" + std::to_string(g.CellColor(c, r)) + "/" + std::to_string(g.CellFontColor(c, r)) +
             (g.HasCheckBox(c, r) ? (g.CheckBoxState(c, r) ? "[x]" : "[ ]") : "") + "|";
    rows.push_back(row);
  }
  return rows;
}

// A load that grows lists, rebuilds one grid and appends to another, then runs out of
// memory (the budget's refusal, or the allocator's own): all of it is put back, and only
// running out of memory is taken for it.
TEST(GuardedLoad, WhatALoadChangedIsPutBackWhenItRunsOutOfMemory) {
  ui::ScopedTestHost host;
  Window w;
  w.rebuilt.SetRowCount(3);
  w.rebuilt.SetCell(1, 1, "first");
  w.rebuilt.AddCheckBox(0, 1, false);
  w.rebuilt.AddCheckBox(0, 2, true);
  w.rebuilt.SetCellColor(2, 2, ui::clRed);
  w.rebuilt.SetRowColor(1, ui::clYellow);
  w.appended.SetCell(1, 0, "head");  // its one row below the header is empty
  w.memo.Lines.Add("kept");
  // Taken once before the loop, so each stopping case must bring both grids back to this same
  // state, and the next case starts from it.
  const std::vector<std::string> rebuiltBefore = Rows(w.rebuilt), appendedBefore = Rows(w.appended);

  struct Case {
    const char* name;
    std::function<void()> fail;
    bool stops;
  } const cases[] = {
      {"the budget refuses", [] { ChargeLoadMemory(2); }, true},
      {"the allocator fails", [] { throw std::bad_alloc(); }, true},
      {"a fault that is no lack of memory", [] { throw std::runtime_error("not memory"); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> lines = {"a", "b"};
    // The spare capacity lets the test check that the undo also shrinks the capacity back to 2,
    // not only the size.
    lines.reserve(64);
    int count = 2;
    std::string file = "old";
    w.button.SetEnabled(false);
    host->messages.clear();

    LoadUndo undo;
    undo.KeepLength(lines);
    undo.KeepValue(count);
    undo.KeepValue(file);
    undo.KeepEnabled(w.button);
    undo.KeepLines(w.memo.Lines);
    undo.KeepGrid(w.rebuilt);
    // The appended grid is kept from its last row, RowCount() - 1. The load writes into that row
    // and adds rows below it, yet the whole grid must read back as before.
    undo.KeepGrid(w.appended, w.appended.RowCount() - 1);
    auto load = [&] {
      for (int i = 0; i < 100; ++i) lines.push_back(std::string(40, 'x'));
      count = 102;
      file = "new";
      w.button.SetEnabled(true);
      w.memo.Lines.Clear();
      w.rebuilt.ClearRows(1, w.rebuilt.RowCount() - 1);
      w.rebuilt.SetRowCount(5);
      w.rebuilt.SetCell(1, 4, "half");
      w.appended.SetCell(0, 1, "filled");
      w.appended.SetRowCount(4);
      w.appended.AddCheckBox(1, 3, true);
      c.fail();
    };
    // A one-byte budget makes ChargeLoadMemory(2) refuse in the first case. It is reset right
    // after the call so that later cases and tests do not run under it.
    LoadMemoryLimitBytes = 1;
    bool stopped = false;
    try {
      // GuardedLoad returns false when it stopped the load. The catch takes the runtime_error case
      // if it is let out, so the stop flag is still compared.
      stopped = !GuardedLoad("big.fasta", "Please load a smaller file", undo, load);
    } catch (const std::runtime_error&) {
    }
    LoadMemoryLimitBytes = 0;
    EXPECT_EQ(stopped, c.stops);
    EXPECT_EQ(LastLoadStoppedForMemory(), c.stops);
    if (!c.stops) {
      EXPECT_TRUE(host->messages.empty());
      EXPECT_EQ(file, "new");
      continue;
    }
    EXPECT_EQ(lines, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(lines.capacity(), 2u);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(file, "old");
    EXPECT_FALSE(w.button.Enabled());
    EXPECT_EQ(w.memo.Lines.Items(), std::vector<std::string>{"kept"});
    EXPECT_EQ(Rows(w.rebuilt), rebuiltBefore);
    EXPECT_EQ(Rows(w.appended), appendedBefore);
    ASSERT_EQ(host->messages.size(), 1u);
    EXPECT_EQ(host->messages[0],
              "Oops! There is not enough memory to load big.fasta, so nothing of it was loaded. Please load a smaller "
              "file");
  }
  // Outside a load nothing is refused.
  EXPECT_NO_THROW(ChargeLoadMemory(1 << 20));
}

}  // namespace
