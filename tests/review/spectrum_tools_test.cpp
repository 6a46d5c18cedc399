// The spectrum window's tools: peak clicks, golden pairs, the scan as MGF text, and the
// scan commands "Unassign scan" and "Purge scan".
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "input/mgf_reader.h"
#include "model/globals.h"
#include "model/settings.h"
#include "review/spectrum_fixture.h"
#include "ui/busy.h"

namespace {

// Adds helpers that read the peaks memo Mpeaks and click points of series 0, the only series
// ClickAt works on.
class SpectrumTools : public SpectrumTest {
 protected:
  static TFormChart& Chart() { return *FormChart; }
  // Returns a copy by value, so later clicks do not change a memo already read into a variable.
  static std::vector<std::string> Memo() { return Chart().Mpeaks.Lines.Items(); }
  // Clicks the point of series 0 at x, adding it when missing.
  static void ClickAt(double x, double y = 50) {
    // The search compares doubles exactly, so a second ClickAt with the same x clicks the point
    // added before instead of adding another; otherwise the index that Add returns is the one
    // clicked.
    ui::ChartSeries& s = Series(kSeriesUndefined);
    for (int i = 0; i < s.Count(); ++i)
      if (s.X(i) == x) return Chart().Chart1ClickSeries(kSeriesUndefined, i);
    Chart().Chart1ClickSeries(kSeriesUndefined, s.Add(x, y));
  }
};

TEST_F(SpectrumTools, AnnotateLogsTheClickedPeak) {
  ClickAt(157.0214, 1234.5678);
  EXPECT_EQ(Memo(), std::vector<std::string>{"Selected: mz: 157.021 intensity: 1234.568"});
  Chart().Chart1ClickSeries(kSeriesUndefined, 7);  // no such point
  Chart().Chart1ClickSeries(99, 0);
  EXPECT_EQ(Memo().size(), 1u);
}

// Each difference is taken without sign, so 214.043 clicked before 100 still gives 114.043, and it
// is matched against residue masses. 114.043 fits both one ASN and two GLY of 57.021 each. A zero
// difference prints no number at all, and 5 fits no residue, so only the blank line closes those
// two cases.
TEST_F(SpectrumTools, TwoClicksReadTheDifferenceAsResidues) {
  // The residue match uses this tolerance, so the window is 0.02 wide.
  ToleranceMS2 = 0.02f;
  Chart().RbCalcMassDiff.Click();
  struct Case {
    double first, second;
    std::vector<std::string> lines;
  };
  const std::vector<Case> cases = {
      {100, 157.021, {"peak 1 clicked: 100", "peak 2 clicked: 157.021", "MZ difference: 57.021", "This could be a GLY +1", ""}},
      {214.043, 100,
       {"peak 1 clicked: 214.043", "peak 2 clicked: 100", "MZ difference: 114.043", "This could be a ASN +1",
        "This could be a GLY +2", ""}},
      // Residues without a mass in the table (J, U) explain no zero difference.
      {100, 100, {"peak 1 clicked: 100", "peak 2 clicked: 100", "MZ difference: ", ""}},
      {100, 105, {"peak 1 clicked: 100", "peak 2 clicked: 105", "MZ difference: 5", ""}},
  };
  for (const Case& c : cases) {
    // Cleared for each case so that each comparison sees only that case's lines.
    Chart().Mpeaks.Lines.Clear();
    ClickAt(c.first);
    // After the first click the flag waits for a second one. After the second, the flag and both
    // stored peaks are back at 0, so one case cannot leak into the next.
    EXPECT_TRUE(Chart().FlagPeakPicked);
    ClickAt(c.second);
    EXPECT_EQ(Memo(), c.lines) << c.first << " " << c.second;
    EXPECT_FALSE(Chart().FlagPeakPicked);
    EXPECT_EQ(Chart().Peak1, 0);
    EXPECT_EQ(Chart().peak2, 0);
  }
}

// The first click is held across a new scan and a switch of the radio buttons.
TEST_F(SpectrumTools, TheFirstClickSurvivesANewScan) {
  ToleranceMS2 = 0.02f;
  Chart().RbCalcMassDiff.Click();
  ClickAt(100);
  // The memo checked below lacks the line for the first click. Yet the difference 157.021 - 100 is
  // still reported, so the picked peak outlives ClearChart and both radio switches.
  Chart().ClearChart();
  Chart().RbAnnotate.Click();
  Chart().RbCalcMassDiff.Click();
  ClickAt(157.021);
  EXPECT_EQ(Memo(), (std::vector<std::string>{"peak 2 clicked: 157.021", "MZ difference: 57.021",
                                              "This could be a GLY +1", ""}));
}

// Builds one scan with three golden pairs, an isotope peak and a current result for GpScan to work
// on.
class GoldenPairs : public SpectrumTools {
 protected:
  void SetUp() override {
    SpectrumTools::SetUp();
    TScan& s = Scans[1];
    s.precursormass = 1000.0f;
    // Each pair sums to the precursor 1000 plus two hydrogen masses: 200 + 802.0157 = 1002.0157,
    // and 501.007825 doubled gives the same. 401.5117 is 802.0157 read at 2+. The peak at 802.1 is
    // marked isotope and appears in no pair.
    SetPeaks(s, {{200.0f, 10, ""},
                 {401.5117f, 10, ""},
                 {501.007825f, 10, ""},
                 {802.0157f, 10, ""},
                 {802.1f, 10, "isotope"}});
    // Index 0 is the unused slot, and the 401.5117 peak at index 2 carries no charge of its own.
    s.peakCharge = {0, 1, 0, 1, 1, 1};
    // GpScan needs a current result and takes its scan from that result.
    CurrentResult = AddResult(1, 20);
    Chart().CbListScanDetails.SetChecked(true);
  }
};

// CurrentScan moves from 3 to the result's scan 1. A pair counts under recognised charges only
// when both of its peaks carry a charge. 200 with 802.016 and 501.008 with itself qualify; 200
// with the uncharged 401.512 does not. The expected text keeps "pair" and "Pair" exactly as the
// output writes them.
TEST_F(GoldenPairs, PairsAreListedAndCountedByCharge) {
  CurrentScan = 3;
  Chart().GpScan();
  EXPECT_EQ(CurrentScan, 1);
  EXPECT_EQ(Memo(), (std::vector<std::string>{"", "Peak at: 200(1+)", "Golden pair at 401.512 2+",  // j uncharged
                                              "", "Peak at: 200(1+)", "Golden Pair at 802.016 1+",
                                              "", "Peak at: 501.008(1+)", "Golden Pair at 501.008 1+",  // itself
                                              "", "Golden pairs in this scan: ", "With recognised charges :2",
                                              "With singletons :1"}));
}

// With peak 1 uncharged it is still printed as 1+, but both of its pairs now count as singletons.
// That leaves only the pair of 501.008 with itself recognised.
TEST_F(GoldenPairs, AnUnchargedPeakIsTakenAsSinglyChargedButCountsAsSingleton) {
  Scans[1].peakCharge[1] = 0;
  Chart().GpScan();
  const std::vector<std::string> memo = Memo();
  ASSERT_GE(memo.size(), 2u);
  EXPECT_EQ(memo[1], "Peak at: 200(1+)");
  EXPECT_EQ(memo.end()[-2], "With recognised charges :1");
  EXPECT_EQ(memo.end()[-1], "With singletons :2");
}

// With details unchecked the memo stays silent but the scan still follows the result. A result of
// 0 leaves both the memo and CurrentScan alone. A result of 99, past the list, writes nothing
// either.
TEST_F(GoldenPairs, QuietWithoutVerboseOutputOrAResult) {
  Chart().CbListScanDetails.SetChecked(false);
  CurrentScan = 3;
  Chart().GpScan();
  EXPECT_TRUE(Memo().empty());
  EXPECT_EQ(CurrentScan, 1);
  Chart().CbListScanDetails.SetChecked(true);
  CurrentResult = 0;
  CurrentScan = 3;
  Chart().GpScan();
  EXPECT_TRUE(Memo().empty());
  EXPECT_EQ(CurrentScan, 3);
  CurrentResult = 99;
  Chart().GpScan();
  EXPECT_TRUE(Memo().empty());
}

// The m/z windows give the plain loop's lines, in its order, on random scans.
TEST_F(GoldenPairs, TheIndexedSearchListsAsThePlainLoop) {
  // A fixed seed makes every round repeatable, so a failing round number can be rerun.
  std::mt19937 rng(40);
  std::uniform_real_distribution<float> mz(100, 1500);
  for (int round = 0; round < 30; ++round) {
    TScan& s = Scans[1];
    // Precursors fall between 1000 and 1999.
    s.precursormass = 1000.0f + static_cast<float>(rng() % 1000);
    s.mz.assign(1, 0);
    s.intensity.assign(1, 0);
    s.peaktype.clear();
    s.peakCharge.clear();
    // Each round has 2 to 121 peaks, pushed in random and unsorted m/z order.
    const int peaks = 2 + static_cast<int>(rng() % 120);
    for (int j = 0; j < peaks; ++j) {
      float x = mz(rng);
      // Complements of earlier peaks, near and exactly at the tolerance edge.
      if (j > 0 && j % 3 == 0) {
        // x works out to precursor + 2H - m + offset, so the pair sums to the precursor plus two
        // hydrogen masses plus 0.2 or 0.05. rng() % j picks one of the j peaks already pushed.
        const float m = s.mz[1 + rng() % static_cast<size_t>(j)];
        x = s.precursormass - (m - HydrogenMass) + HydrogenMass + (rng() % 2 ? 0.2f : 0.05f);
      }
      s.mz.push_back(x);
      s.intensity.push_back(1);
    }
    // Charges 0 to 3, and roughly one peak in seven marked isotope, reach each branch that filters
    // or counts peaks.
    s.peakCharge.assign(s.mz.size(), 0);
    s.peaktype.assign(s.mz.size(), PeakLabel());
    for (size_t j = 1; j < s.mz.size(); ++j) {
      s.peakCharge[j] = static_cast<int>(rng() % 4);
      if (rng() % 7 == 0) s.peaktype[j] = "isotope";
    }
    Chart().Mpeaks.Lines.Clear();
    // The lines of the plain loop are the reference that the indexed GpScan must match line for
    // line.
    Chart().GpScanPlain();
    const std::vector<std::string> plain = Memo();
    Chart().Mpeaks.Lines.Clear();
    Chart().GpScan();
    ASSERT_EQ(Memo(), plain) << "round " << round;
  }
}

// In the expected block 0.5 is written .5. Intensities 12.5, 13.5 and 1000.5 come out as 12, 14
// and 1000. Three entries are left out: the index-0 slot, the peak with intensity 0.49 and the
// last entry with m/z 0. PEPMASS keeps a trailing space while the precursor intensity is 0.
TEST_F(SpectrumTools, TheScanAsMgfText) {
  TScan& s = Scans[2];
  s.title = "TITLE=run 7, scan 2002";
  s.charge = "CHARGE=2+";
  s.precursor = 500.25f;
  s.PrecursorIntensity = 0;
  s.Iretention = 603;
  s.mz = {0, 0.5f, 147.11284f, 175.119f, 262.5f, 0};
  s.intensity = {0, 12.5f, 0.49f, 1000.5f, 13.5f, 40};
  CurrentResult = AddResult(1, 20);
  // SCANS comes from the result's ScanID, so the copied block is the block of scan 2.
  ScanResults[static_cast<size_t>(CurrentResult)].ScanID = 2;
  Chart().CopyPeaksTOClipboard();
  const std::vector<std::string> expected = {"BEGIN IONS",
                                             "TITLE=run 7, scan 2002",
                                             "PEPMASS=500.25 ",
                                             "CHARGE=2+",
                                             "RTINSECONDS=603",
                                             "SCANS=2",
                                             ".5 12",
                                             "175.119 1000",
                                             "262.5 14",
                                             "END IONS"};
  EXPECT_EQ(Chart().MtoClipboard.Lines.Items(), expected);

  // The project's reader takes the block back with the same peaks.
  std::string text;
  for (const std::string& line : expected) text += line + "\r\n";
  // Only the index-0 scan stays, so the one scan the reader reports is Scans.back(). Its peaks
  // keep the 0 at index 0 and the rounded intensities.
  Scans.resize(1);
  ASSERT_EQ(ReadMGFText(text, "copied.mgf", 0), 1);
  const TScan& back = Scans.back();
  EXPECT_EQ(back.mz, (std::vector<float>{0, 0.5f, 175.119f, 262.5f}));
  EXPECT_EQ(back.intensity, (std::vector<float>{0, 12, 1000, 14}));
  EXPECT_EQ(back.precursor, 500.25f);
}

// With neither result set, the old text is cleared and nothing is written. A glyco result's Scan
// picks the scan whose title is copied. A Scan past the end of the list clears the text again.
TEST_F(SpectrumTools, TheMgfTextOfAGlycoResultOrOfNothing) {
  Scans[3].title = "TITLE=glyco";
  Chart().MtoClipboard.Lines.Add("old");
  CurrentResult = 0;
  CurrentGlycoResult = 0;
  Chart().CopyPeaksTOClipboard();
  EXPECT_TRUE(Chart().MtoClipboard.Lines.Items().empty());
  GlycoResults.resize(2);
  GlycoResults[1].Scan = 3;
  CurrentGlycoResult = 1;
  Chart().CopyPeaksTOClipboard();
  ASSERT_GE(Chart().MtoClipboard.Lines.Count(), 2);
  EXPECT_EQ(Chart().MtoClipboard.Lines.Items()[1], "TITLE=glyco");
  GlycoResults[1].Scan = 40;  // gone: nothing
  Chart().CopyPeaksTOClipboard();
  EXPECT_TRUE(Chart().MtoClipboard.Lines.Items().empty());
}

// Scan 1 gets a y1 label, an isotope, a precursor label and filled labelling arrays. Of three
// results, the second is moved to scan 2, so the commands must leave it alone.
class ScanCommands : public SpectrumTools {
 protected:
  void SetUp() override {
    SpectrumTools::SetUp();
    TScan& s = Scans[1];
    SetPeaks(s, {{147.113f, 50, "y1"}, {148.116f, 10, "isotope"}, {262.14f, 30, "Prec (262.14)2+"}});
    s.Iontype[1] = "y";
    s.Ioncount[1] = 1;
    TScanExtra& x = s.MutableExtra();  // a step that writes the labelling arrays sizes them
    x.PeakLabelling.assign(s.mz.size(), 0.0f);
    x.CalcPeakLabelling.assign(s.mz.size(), 0.0f);
    x.PeakLabelling[1] = 0.5f;
    x.CalcPeakLabelling[1] = 0.25f;
    s.PeakError[1] = 0.01f;
    s.matched = 4;
    s.finnegan = "1001";
    first_ = AddResult(1, 12.5f);
    AddResult(1, 30.25f, 1, 2);
    ScanResults.back().ScanID = 2;
    third_ = AddResult(1, 7.125f, 1, 2);
    // Fills the grids so GridsListing shows the first result before a command removes it.
    FormMain->UpdateReport();
    CurrentScan = 1;
    // Giving each series one point shows which series a command empties.
    for (int i = 0; i < kChartSeriesCount; ++i) Series(i).Add(1, 1);
  }
  int first_ = 0, third_ = 0;
};

// Unassign clears every label except the isotope ones, including the precursor label at peak 3. It
// redraws the unlabelled peaks 147.113 and 262.14 in series 0, while the isotope at 148.116 stays
// out. Only the results of scan 1 are ignored, and each is logged by index with its score.
TEST_F(ScanCommands, UnassignClearsTheLabelsButTheIsotopes) {
  ASSERT_NE(GridsListing(first_), "");
  Chart().Unassignscan();
  const TScan& s = Scans[1];
  EXPECT_EQ(s.matched, 0);
  EXPECT_EQ(s.peaktype[1], "");
  EXPECT_EQ(s.Iontype[1], "");
  EXPECT_EQ(s.Ioncount[1], 0);
  EXPECT_EQ(s.Extra().PeakLabelling[1], 0);
  EXPECT_EQ(s.Extra().CalcPeakLabelling[1], 0);
  EXPECT_EQ(s.PeakError[1], 0);
  EXPECT_EQ(s.peaktype[2], "isotope");
  EXPECT_EQ(s.peaktype[3], "");
  EXPECT_EQ(Xs(kSeriesUndefined), (std::vector<double>{147.113f, 262.14f}));
  for (int i : {2, 3, 14, 15, 4, 5, 6, 7}) EXPECT_EQ(Series(i).Count(), 0) << i;
  for (int i : {1, 8, 10, 13}) EXPECT_EQ(Series(i).Count(), 1) << i;
  EXPECT_TRUE(ScanResults[static_cast<size_t>(first_)].ignore);
  EXPECT_FALSE(ScanResults[2].ignore);
  EXPECT_TRUE(ScanResults[static_cast<size_t>(third_)].ignore);
  EXPECT_EQ(Memo(), (std::vector<std::string>{"unassigning scan: 1 finn: 1001", "unassigned result: 1 with a score of 12.5",
                                              "unassigned result: 3 with a score of 7.125"}));
  EXPECT_EQ(GridsListing(first_), "") << "the grids are listed again without it";
}

// Purge flags the scan and ignores its results but, unlike unassign, leaves the peak labels in
// place.
TEST_F(ScanCommands, PurgeFlagsTheScanAndIgnoresItsResults) {
  Chart().PurgeScan();
  EXPECT_TRUE(Scans[1].flagIgnoreScan);
  EXPECT_EQ(Scans[1].peaktype[1], "y1") << "purging keeps the labels";
  EXPECT_TRUE(ScanResults[static_cast<size_t>(first_)].ignore);
  EXPECT_FALSE(ScanResults[2].ignore);
  EXPECT_EQ(Memo(), (std::vector<std::string>{"Purging scan: 1001", "Purged result: 1 with a score of 12.5",
                                              "Purged result: 3 with a score of 7.125"}));
  EXPECT_EQ(GridsListing(first_), "");
}

// Scans 0, -1 and 9 lie outside the list, and the busy scope stands for a running search. Across
// all eight clicks only two messages appear, and no scan, result or memo changes.
TEST_F(ScanCommands, NothingHappensWithoutAScanOrWhileBusy) {
  for (int scan : {0, -1, 9}) {
    CurrentScan = scan;
    Chart().Unassignscan1.Click();
    Chart().Purgescan1.Click();
  }
  CurrentScan = 1;
  {
    ui::BusyScope busy;
    Chart().Unassignscan1.Click();
    Chart().Purgescan1.Click();
  }
  EXPECT_EQ(host_->messages.size(), 2u);
  EXPECT_FALSE(Scans[1].flagIgnoreScan);
  EXPECT_EQ(Scans[1].peaktype[1], "y1");
  EXPECT_FALSE(ScanResults[static_cast<size_t>(first_)].ignore);
  EXPECT_TRUE(Memo().empty());
}

}  // namespace
