// The Save scans dialog: which scans "OK!" marks, the file it writes, and how it is shown.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "review/form_overscan.h"
#include "scan_sets_fixture.h"
#include "tools/form_save_scans.h"
#include "ui/busy.h"
#include "ui/dispatch.h"

namespace {

// Tests for the Save scans dialog, which marks scans for export and writes them to a file.
// AddResults fills ScanResults and Marked reads back the scans with FlagExport. EvaluateScans
// marks scans from the ticked result kinds and the cut-off. Button1Click marks and writes.
// SaveScans writes the scans already marked to the next name queued in host_->files, and host_
// records the messages, file requests and modal windows so tests can check them.
class SaveScans : public ScanSetTest {
 protected:
  struct Result {
    int scan;
    float score;
    bool crosslink = false;
    std::string modification;
  };
  void AddResults(const std::vector<Result>& results) {
    // Slot 0 of ScanResults is kept unused and ResultCount excludes it, so results are numbered
    // from 1.
    if (ScanResults.empty()) ScanResults.resize(1);
    for (const Result& r : results) {
      TScanResult& x = ScanResults.emplace_back();
      x.ScanID = r.scan;
      x.resultscore = r.score;
      x.Crosslink = r.crosslink;
      x.ModificationDescription = r.modification;
    }
    ResultCount = static_cast<int>(ScanResults.size()) - 1;
  }
  std::vector<int> Marked() const {
    std::vector<int> marked;
    // Scan 0 is the unused slot, so the scan here starts at 1.
    for (size_t s = 1; s < Scans.size(); ++s)
      if (Scans[s].FlagExport) marked.push_back(static_cast<int>(s));
    return marked;
  }
  TFSaveScans& D() { return *FSaveScans; }
};

TEST_F(SaveScans, OKMarksTheScansOfAdmittedResultsReachingTheCutoff) {
  struct Case {
    const char* what;
    std::vector<Result> results;  // all of scan 1
    bool unmodified, modified, xlinks;
    std::string cutoff;
    bool exported;
  };
  // "30.9" admits a score of 30, so only the leading digits are read: 30 >= 30. A scan is exported
  // only when a result of a ticked kind reaches the cut-off. In "only a low admitted result" the
  // cross-link scores 20 and the linear 30 is not admitted, so nothing is marked. Unmodified alone
  // also admits a modified result, but Modified alone does not admit an unmodified one.
  const std::vector<Case> cases = {
      {"defaults, 30", {{1, 30}}, true, true, true, "25", true},
      {"below the cut-off", {{1, 24.9f}}, true, true, true, "25", false},
      {"equal to the cut-off", {{1, 25}}, true, true, true, "25", true},
      {"cut-off by leading digits", {{1, 30}}, true, true, true, "30.9", true},
      {"cross-link admitted, a later linear one is not", {{1, 40, true}, {1, 30}}, false, false, true, "25", true},
      {"linear admitted, a later cross-link is not", {{1, 30}, {1, 40, true}}, true, true, false, "25", true},
      {"only a low admitted result", {{1, 20, true}, {1, 30}}, false, false, true, "25", false},
      {"Unmodified admits a modified result", {{1, 30, false, "Oxidation (M)"}}, true, false, false, "25", true},
      {"Modified alone: unmodified not", {{1, 30}}, false, true, false, "25", false},
      {"Modified alone: modified", {{1, 30, false, "Oxidation (M)"}}, false, true, false, "25", true},
      {"Cross-links alone: linear not", {{1, 30}}, false, false, true, "25", false},
      {"nothing ticked", {{1, 30, true, "x"}}, false, false, false, "25", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ClearGlobalLists();
    AddScan({{300, 10}});
    AddScan({{300, 10}});
    // Scan 2 has no result; its old mark must be gone after EvaluateScans.
    Scans[2].FlagExport = true;  // a mark left from before is cleared
    AddResults(c.results);
    D().CbUnmodified.SetChecked(c.unmodified);
    D().CbModified.SetChecked(c.modified);
    D().CbXlink.SetChecked(c.xlinks);
    D().EMyCutoff.SetText(c.cutoff);
    D().EvaluateScans();
    EXPECT_EQ(Marked(), c.exported ? std::vector<int>{1} : std::vector<int>{});
  }
}

TEST_F(SaveScans, TheFileHoldsTheMarkedScansNumberedByTheirPlaceInIt) {
  for (int s = 1; s <= 6; ++s) AddScan({{300, 10}});
  Scans[2].precursor = 445.12f;
  Scans[2].PrecursorIntensity = 12345.5f;
  Scans[5].mz = {0, 500.1234741f, 500.1f, 700.0f, 0.5f};
  Scans[5].intensity = {0, 2.5f, 3.5f, 0.25f, 1e6f};
  Scans[5].charge = "CHARGE=2+ and 3+";
  Scans[6].PrecursorIntensity = 0;
  // The default cut-off leaves out scan 4 (score 10), so three blocks are written. TITLE keeps the
  // scan number, while SCANS counts 1 to 3 by place in the file.
  AddResults({{2, 50}, {5, 30}, {6, 25}, {4, 10}});
  host_->files.push_back({PathOf("run")});
  D().Button1Click();
  EXPECT_EQ(host_->messages, std::vector<std::string>{PathOf("run.mgf") + " created ok with 3 scans"});
  const std::string text = Slurp(PathOf("run.mgf"));
  const auto blocks = Blocks(text);
  ASSERT_EQ(blocks.size(), 3u);
  // PEPMASS prints the float precursor at full precision: 445.12f is written as 445.119995117188.
  EXPECT_EQ(blocks[0], (std::vector<std::string>{"BEGIN IONS", "TITLE=scan 2", "PEPMASS=445.119995117188 12345.5",
                                                 "CHARGE=2+", "RTINSECONDS=62", "SCANS=1", "300 10", "END IONS"}));
  // m/z is written with up to four decimals and no leading zero (0.5 as ".5"). Intensities are
  // rounded to whole numbers with halves going to the even integer: 2.5 gives 2, 3.5 gives 4 and
  // 0.25 gives 0.
  EXPECT_EQ(blocks[1], (std::vector<std::string>{"BEGIN IONS", "TITLE=scan 5", "PEPMASS=500 1000",
                                                 "CHARGE=2+ and 3+", "RTINSECONDS=65", "SCANS=2", "500.1235 2",
                                                 "500.1 4", "700 0", ".5 1000000", "END IONS"}));
  EXPECT_EQ(blocks[2][2], "PEPMASS=500 0");
  EXPECT_EQ(blocks[2][5], "SCANS=3");
  // Blocks end in CRLF and are separated by one blank line.
  EXPECT_NE(text.find("END IONS\r\n\r\nBEGIN IONS"), std::string::npos);
  EXPECT_FALSE(D().Visible());
}

TEST_F(SaveScans, TheNameGetsMgfOnlyWhenItLacksItAndCancelWritesNothing) {
  AddScan({{300, 10}});
  Scans[1].FlagExport = true;
  // "run" gets ".mgf", while "run.MGF" keeps its name, so the extension check ignores case.
  for (const char* name : {"run", "run.MGF", "other.mgf"}) {
    host_->files.push_back({PathOf(name)});
    D().SaveScans();
  }
  EXPECT_EQ(Files(), (std::vector<std::string>{"other.mgf", "run.MGF", "run.mgf"}));
  host_->messages.clear();

  // Cancelled from the dialog: no file, no message, and the dialog still closes.
  host_->files.push_back({});
  // modalActions run while the dialog is shown modally; here OK is clicked with an empty file
  // choice, which cancels.
  host_->modalActions.push_back([this] { D().Button1.Click(); });
  FormMain->SacescanstonewMGF1.Click();
  EXPECT_EQ(host_->modalWindows, std::vector<std::string>{"Save scans"});
  EXPECT_FALSE(D().Visible());
  EXPECT_TRUE(host_->messages.empty());
  EXPECT_EQ(Files().size(), 3u);
}

TEST_F(SaveScans, NoScanAtTheCutoffWritesNoFileAndSaysWhichWasNotWritten) {
  AddScan({{300, 10}});
  AddResults({{1, 10}});
  host_->files.push_back({PathOf("run")});
  D().Button1Click();
  // The message names the target file, which was not created.
  EXPECT_EQ(host_->messages, std::vector<std::string>{"No scan to export: " + PathOf("run.mgf") + " was not written"});
  EXPECT_TRUE(Files().empty());
}

TEST_F(SaveScans, AnUnwritableFolderLeavesNoFileAndSaysWhich) {
  AddScan({{300, 10}});
  Scans[1].FlagExport = true;
  const std::string target = PathOf("missing/run");
  host_->files.push_back({target});
  D().SaveScans();
  // The error message names the file that could not be written, and no file is left behind.
  EXPECT_FALSE(Exists(target + ".mgf"));
  ASSERT_EQ(host_->messages.size(), 1u);
  EXPECT_NE(host_->messages[0].find(target + ".mgf"), std::string::npos) << host_->messages[0];
  EXPECT_EQ(Files(), std::vector<std::string>{});
}

TEST_F(SaveScans, BothEntriesShowTheDialogModallyAndOKRefusesWhileARunIsOn) {
  AddScan({{300, 10}});
  AddResults({{1, 30}});
  bool shownDuring = false;
  // Runs while the Overscan entry holds the dialog open and records whether it is visible and
  // modal at that point.
  host_->modalActions.push_back([&] {
    shownDuring = D().Visible() && D().Modal();
    host_->files.push_back({PathOf("a")});
    D().Button1.Click();
  });
  FormOverscan->ScanstoMGF1.Click();
  EXPECT_TRUE(shownDuring);
  EXPECT_FALSE(D().Visible());
  EXPECT_FALSE(D().Modal());
  EXPECT_TRUE(Exists(PathOf("a.mgf")));

  host_->messages.clear();
  {
    ui::BusyScope run;
    D().Button1.Click();
  }
  EXPECT_EQ(host_->messages, std::vector<std::string>{"Oops! Please wait until the running search or load has finished."});
  // The busy click stops before asking for a file name, so only the first save's request was made.
  EXPECT_TRUE(host_->fileRequests.size() == 1u);
}

}  // namespace
