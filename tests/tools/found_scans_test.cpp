// The count a data-mining tool ends with: scans it gave a result or extended a note of.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "data_mining_fixture.h"
#include "shell/form_main.h"
#include "tools/found_scans.h"

namespace {

using FoundScansTest = DataMiningTest;

// FoundScans is taken before the tool runs. Its Count is the number of distinct scans that gained
// a result or whose note was extended. A rewritten note counts for nothing. In the last case,
// scans 3 and 4 plus scan 1's note give 3.
TEST_F(FoundScansTest, CountsEachScanATookAddedToOnce) {
  const struct {
    const char* name;
    std::function<void()> tool;
    int scans;
  } cases[] = {
      {"nothing changed", [] {}, 0},
      {"a new result", [] { AddResult(3, "De-adduct"); }, 1},
      {"two new results of one scan", [] { AddResult(3, "a"); AddResult(3, "b"); }, 1},
      {"a note extended", [] { ScanResults[1].note = std::string(ScanResults[1].note.str()) + " +reporter"; }, 1},
      {"a note rewritten no longer", [] { ScanResults[2].note = "other"; }, 0},
      {"new results of two scans and a note", [] {
         AddResult(3, "x");
         AddResult(4, "y");
         ScanResults[1].note = std::string(ScanResults[1].note.str()) + " + annotations";
       }, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from four scans with one result each on scans 1 and 2, so results and notes
    // already exist before the tool runs.
    ClearGlobalLists();
    for (int s = 0; s < 4; ++s) AddScan({{300.0f}});
    AddResult(1, "first");
    AddResult(2, "again");
    // Constructed before c.tool runs, so it holds the state the later count is compared against.
    const FoundScans found;
    c.tool();
    EXPECT_EQ(found.Count(), c.scans);
  }
}

// A count of 0 is reported as "nothing found", anything else as a number of scans. The same line
// ends up as the last line of the debug memo.
TEST_F(FoundScansTest, TheReportSaysNothingFoundOrTheCount) {
  ReportFound("Ion fist", 0);
  EXPECT_EQ(FormMain->Lprogress.Caption(), "Ion fist: nothing found");
  ReportFound("Ion fist", 12);
  EXPECT_EQ(FormMain->Lprogress.Caption(), "Ion fist: 12 scans");
  EXPECT_EQ(FormDebug->Minfo.Lines[FormDebug->Minfo.Lines.Count() - 1], "Ion fist: 12 scans");
}

}  // namespace
