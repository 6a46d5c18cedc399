// The ranking of promising scans: slice coverage, residue-spaced pairs (against their plain
// loop), the dimethyl a1/b2 check, the listing and the exports.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "denovo/fragment_pairs.h"
#include "denovo_fixture.h"

namespace {

class DenovoRankingTest : public DenovoTest {
 protected:
  void SetUp() override {
    DenovoTest::SetUp();
    // One- and two-residue trio blocks: G and GA.
    Write("DNI13.txt", "G\t" + std::to_string(BlockMass("G")) + "\t0\r\nGA\t" + std::to_string(BlockMass("GA")) + "\t0\r\n");
    F().LoadTrioBlocks();
  }
  // Appends a scan of these peaks (mz, intensity, relative intensity; rank 5).
  static TScan& AddScan(float precursorMass, const std::vector<DenovoPeak>& peaks, float averageIntensity = 100) {
    // Unlike UseScan, this appends, so scans are numbered in the order they are added. Index 0 of
    // each peak array is a placeholder at mz 0.
    TScan& s = Scans.emplace_back();
    s.precursormass = precursorMass;
    s.AverageIntensity = averageIntensity;
    s.mz.assign(1, 0.f);
    s.intensity.assign(1, 0.f);
    for (const auto& p : peaks) {
      s.mz.push_back(p.mz);
      s.intensity.push_back(p.intensity);
    }
    SizePeakAnnotations(s);
    s.RelativeIntensity.assign(s.mz.size(), 0);
    // Peaks start at index 1 because of the placeholder. Loss, ion and conflict flags keep their
    // defaults here.
    for (size_t j = 1; j <= peaks.size(); ++j) {
      s.RelativeIntensity[j] = peaks[j - 1].relative;
      s.IntensityRank[j] = peaks[j - 1].rank;
      s.peaktype[j] = peaks[j - 1].type;
      s.peakCharge[j] = peaks[j - 1].charge;
    }
    return s;
  }
  // Keeps only the placeholder scan 0, so the next AddScan becomes scan 1.
  static void NoScans() { Scans.resize(1); }
  // The worked scan: highest peak 1249, intense peaks in slices 3, 5 and 8, G pairs ending
  // in slices 5 and 8 and a GA pair ending in slice 8.
  TScan& WorkedScan(float precursorMass = 1500) {
    const float g = static_cast<float>(BlockMass("G")), ga = static_cast<float>(BlockMass("GA"));
    // The peaks at 500-g and 800-g are one G below a strong peak, and 800-ga is one GA below 800.
    // The top peak at 1249 carries relative intensity 1.
    return AddScan(precursorMass, {{.mz = 300, .intensity = 1000},
                                   {.mz = 500 - g, .intensity = 100},
                                   {.mz = 500, .intensity = 1000},
                                   {.mz = 800 - ga, .intensity = 100},
                                   {.mz = 800 - g, .intensity = 100},
                                   {.mz = 800, .intensity = 1000},
                                   {.mz = 1249, .relative = 1, .intensity = 100}});
  }
};

TEST_F(DenovoRankingTest, TheWorkedScanScoresFortySix) {
  NoScans();
  WorkedScan();
  F().CalculateSliceCoverageScore();
  // The two one-residue scores come from the G pairs and the two-residue score from the GA pair.
  // The coverage of 46 is pinned.
  EXPECT_EQ(Scans[1].Extra().OneSliceScore, 2);
  EXPECT_EQ(Scans[1].Extra().TwoSliceScore, 1);
  EXPECT_EQ(Scans[1].Extra().ThreeSliceScore, 0);
  EXPECT_EQ(F().IntSliceScore, 3);
  EXPECT_EQ(F().SliceScore.size(), 13u);
  EXPECT_EQ(Scans[1].Extra().SliceCoverage, 46);
  // Peak 2 (500-g) and peak 4 (800-ga) are the lower ends of pairs, and they carry these
  // annotations afterwards.
  EXPECT_EQ(Scans[1].peaktype[2], "Canno");
  EXPECT_EQ(Scans[1].Iontype[4], "2");
  EXPECT_TRUE(MemoHas("Status: calculating slicscoverage per scan"));
}

TEST_F(DenovoRankingTest, OnlyScansAbove400AndWithIntensePeaksInTwoSlicesAreScored) {
  struct Case {
    float precursorMass;
    std::vector<float> intense;  // beside a top peak at 1249
    int coverage;                // 77: kept
  };
  // 77 is preset, so any scan still holding it was left unscored. At 400 exactly the scan is
  // skipped, while 400.01 is scored. The intense peaks fall in slices of mz/100, with halves
  // rounding to the even slice, so 650 and 700 land in two slices while 750 and 800 share one.
  const std::vector<Case> cases = {
      {400.0f, {300, 500}, 77},
      {400.01f, {300, 500}, 15},
      {1000, {650, 700}, 15},  // 6.5 rounds to slice 6, 7.0 to 7
      {1000, {750, 800}, 77},  // 7.5 rounds to slice 8, as 8.0
      {1000, {600, 650}, 77},  // both slice 6
  };
  NoScans();
  for (const Case& c : cases) {
    std::vector<DenovoPeak> peaks;
    for (float mz : c.intense) peaks.push_back({.mz = mz, .relative = 1, .intensity = 1000});
    peaks.push_back({.mz = 1249, .relative = 1, .intensity = 100});
    // All five scans are added before one call, so each is judged on its own within a single pass.
    AddScan(c.precursorMass, peaks).MutableExtra().SliceCoverage = 77;
  }
  F().CalculateSliceCoverageScore();
  for (size_t s = 1; s <= cases.size(); ++s)
    EXPECT_EQ(Scans[s].Extra().SliceCoverage, cases[s - 1].coverage) << "case " << s;
}

TEST_F(DenovoRankingTest, PairsNeedFittingChargesAndOneStrongPeak) {
  const float g = static_cast<float>(BlockMass("G"));
  struct Case {
    DenovoPeak k, l;
    int pairs;
  };
  // Charges 2 and 0 pair but 2 and 3 do not. Relative 30 with 6 pairs, but 20 with 20 and 30 with
  // 5 do not. No pair is counted at 250, at rank 11, or beside an isotope peak.
  const std::vector<Case> cases = {
      {{.mz = 300, .charge = 2}, {.mz = 300 + g, .charge = 0}, 1},
      {{.mz = 300, .charge = 2}, {.mz = 300 + g, .charge = 3}, 0},
      {{.mz = 300, .relative = 30}, {.mz = 300 + g, .relative = 6}, 1},
      {{.mz = 300, .relative = 20}, {.mz = 300 + g, .relative = 20}, 0},
      {{.mz = 300, .relative = 30}, {.mz = 300 + g, .relative = 5}, 0},
      {{.mz = 250, .relative = 30}, {.mz = 250 + g, .relative = 30}, 0},
      {{.mz = 300, .relative = 30, .rank = 11}, {.mz = 300 + g, .relative = 30}, 0},
      {{.mz = 300, .relative = 30, .type = "isotope"}, {.mz = 300 + g, .relative = 30}, 0},
  };
  for (const Case& c : cases) {
    NoScans();
    AddScan(1000, {c.k, c.l});
    // Five zeroed slices are supplied before each count.
    F().SliceScore.assign(5, 0);
    EXPECT_EQ(F().CountPeptideFragments(1, 1), c.pairs) << c.k.mz << " " << c.k.relative << " " << c.l.relative;
  }
}

// Runs the indexed pair count against the plain loop on the full written trio library, over 60
// rounds of 20 to 79 peaks.
TEST_F(DenovoRankingTest, PairCountsMatchThePlainLoop) {
  std::string reason;
  ASSERT_TRUE(WriteBlockLibrary(BlockLibraryKind::DNI13, DataDir, reason)) << reason;
  F().LoadTrioBlocks();
  ASSERT_GT(DenovoTrioBlocks.size(), 300u);
  std::mt19937 random(105);
  std::uniform_real_distribution<float> mz(100, 1500);
  std::uniform_int_distribution<int> relative(0, 100), rank(1, 30), charge(0, 3), kind(0, 9);
  const TrioMassIndex index(DenovoTrioBlocks);
  for (int round = 0; round < 60; ++round) {
    std::vector<DenovoPeak> peaks;
    const int n = 20 + round;
    for (int j = 0; j < n; ++j) {
      // Relative intensity runs from 0 to 100, rank from 1 to 30 and charge from 0 to 3. Isotope
      // and loss labels each take about one peak in ten, drawn independently.
      DenovoPeak p{.mz = mz(random), .relative = relative(random), .rank = rank(random), .charge = charge(random)};
      if (kind(random) == 0) p.type = "isotope";
      p.loss = kind(random) == 1;
      peaks.push_back(p);
    }
    // Exact residue spacings, so pairs are found; sorted on odd rounds.
    for (int j = 0; j + 1 < n; j += 3) peaks[static_cast<size_t>(j + 1)].mz = peaks[static_cast<size_t>(j)].mz + 57.02146f;
    if (round % 2) std::sort(peaks.begin(), peaks.end(), [](const auto& a, const auto& b) { return a.mz < b.mz; });
    NoScans();
    // fast is a copy, and loss flags go onto it after AddScan, which does not copy them. slow is
    // copied afterwards, so both start alike.
    TScan fast = AddScan(2000, peaks);
    for (size_t j = 1; j < fast.mz.size(); ++j) fast.IsLossPeak[j] = peaks[j - 1].loss;
    TScan slow = fast;
    // Both counts write annotations into their own scan. With L=2 they run over what L=1 left, and
    // the annotations are compared after each pass.
    for (int L = 1; L <= 2; ++L) {
      // Both tallies start as 16 zeros and must end equal.
      std::vector<int> a(16), b(16);
      const int fastCount = CountFragmentPairs(fast, index, L, a);
      const int plainCount = plain::CountFragmentPairs(slow, DenovoTrioBlocks, L, b);
      ASSERT_EQ(fastCount, plainCount) << "round " << round << " L " << L;
      ASSERT_EQ(a, b);
      for (size_t j = 1; j < fast.mz.size(); ++j) {
        ASSERT_EQ(fast.peaktype[j], slow.peaktype[j]);
        ASSERT_EQ(fast.Iontype[j], slow.Iontype[j]);
      }
    }
  }
}

TEST_F(DenovoRankingTest, ALightDimethylA1IonAndItsB2Make_a_Pair) {
  F().MakeAions();
  const float a1 = F().AionDML[1];  // glycine
  // b2 is a1 plus CO plus an A residue, built from the default residue set.
  const float b2 = static_cast<float>(a1 + ResidueSets[0].CO + BlockMass("A"));
  NoScans();
  AddScan(1000, {{.mz = a1, .relative = 10}, {.mz = b2, .relative = 20}});
  AddScan(1000, {{.mz = F().Aion[1], .relative = 10}});
  // Scan 3's a1 is 0.01 off, and it has two b2 candidates 0.02 apart, so it yields two pairs. It
  // is flagged for export beforehand.
  TScan& three = AddScan(1000, {{.mz = a1 + 0.01f, .relative = 10}, {.mz = b2, .relative = 20}, {.mz = b2 + 0.02f, .relative = 20}});
  three.FlagExport = true;
  F().CheckA1B2();
  F().EvaluateABpairs();
  EXPECT_TRUE(Scans[1].Extra().Hasa1);
  EXPECT_TRUE(Scans[1].Extra().Hasb2);
  // 30 is the sum of the pair's relative intensities, 10 and 20.
  EXPECT_EQ(Scans[1].Extra().ABIntensity, std::vector<int32_t>{30});
  EXPECT_EQ(Scans[1].Extra().BestABpair, 0);
  EXPECT_FALSE(Scans[2].Extra().Hasa1);
  EXPECT_EQ(Scans[2].Extra().BestABpair, -1);
  // Two pairs of equal intensity: the first stays the best.
  EXPECT_EQ(Scans[3].Extra().ABIntensity, (std::vector<int32_t>{30, 30}));
  EXPECT_EQ(Scans[3].Extra().BestABpair, 0);
  // The checks clear the export flag that scan 3 had before them.
  EXPECT_FALSE(Scans[3].FlagExport);
  EXPECT_TRUE(MemoHas("Checkpoint All done"));
}

TEST_F(DenovoRankingTest, ExportsMarkTheScansByCutoffOrByA1B2) {
  NoScans();
  struct Scan {
    int coverage;
    bool a1, b2;
  };
  const std::vector<Scan> scans = {{26, true, false}, {25, true, true}, {0, false, false}, {40, false, true}};
  for (const Scan& s : scans) {
    TScan& t = AddScan(1000, {});
    t.MutableExtra().SliceCoverage = s.coverage;
    t.MutableExtra().Hasa1 = s.a1;
    t.MutableExtra().Hasb2 = s.b2;
  }
  auto marked = [] {
    std::string m;
    // One character per scan from scan 1: "1" when marked for export.
    for (size_t s = 1; s < Scans.size(); ++s) m += Scans[s].FlagExport ? "1" : "0";
    return m;
  };
  F().Edit1.SetText("26");
  F().Button8.Click();
  // A cutoff of 26 marks the scans at 26 and 40, and 27 leaves only 40.
  EXPECT_EQ(marked(), "1001");
  F().Edit1.SetText("27");
  F().Button8.Click();
  EXPECT_EQ(marked(), "0001");
  F().Button9.Click();
  EXPECT_EQ(marked(), "1110");
  F().CbHasa1.SetChecked(true);
  F().Button11.Click();
  EXPECT_EQ(marked(), "1000");
  F().CbHasa1.SetChecked(false);
  F().Button11.Click();
  EXPECT_EQ(marked(), "0010");

  // A cutoff that does not parse leaves the marks as they were and shows a single message naming
  // "Cutoff".
  F().Edit1.SetText("2x");
  F().Button8.Click();
  EXPECT_EQ(marked(), "0010");
  ASSERT_EQ(host_->messages.size(), 1u);
  EXPECT_NE(host_->messages[0].find("Cutoff"), std::string::npos);
}

TEST_F(DenovoRankingTest, TheListingShowsScansAbove25AndAClickMakesOneCurrent) {
  NoScans();
  WorkedScan().finnegan = "scan 1";
  // The second scan has a precursor of 1000 and a peak at 2000, and it is not listed.
  TScan& low = AddScan(1000, {{.mz = 300, .intensity = 1000}, {.mz = 500, .intensity = 1000}, {.mz = 2000}});
  low.finnegan = "scan 2";
  F().Button2.Click();
  EXPECT_TRUE(MemoHas("Done: listing most promising scans"));
  ui::StringGrid& g = F().SgScans;
  // The rows are the header, the worked scan and the empty row after it.
  ASSERT_EQ(g.RowCount(), 3);  // one listed scan and the empty row after it
  EXPECT_EQ(Cell(g, "ID", 1), "1");
  EXPECT_EQ(Cell(g, "Scan", 1), "scan 1");
  EXPECT_EQ(Cell(g, "Slice score", 1), "46");
  EXPECT_EQ(Cell(g, "1AA fragments", 1), "2");
  EXPECT_EQ(Cell(g, "Result", 1), "0");
  EXPECT_TRUE(Cell(g, "ID", 2).empty());

  // Clicking the listed row makes scan 1 current and draws its peaks on the chart. Clicking the
  // empty row sets CurrentScan to 0.
  g.ClickCell(0, 1);
  EXPECT_EQ(CurrentScan, 1);
  EXPECT_FALSE(Series(kSeriesUndefined).Points().empty());
  g.ClickCell(0, 2);
  EXPECT_EQ(CurrentScan, 0);
  // A row whose scan is gone makes nothing current.
  g.SetCell(g.ColumnByHeader("ID"), 1, "7");
  g.ClickCell(0, 1);
  EXPECT_EQ(CurrentScan, 0);

  // Copying puts the listing on the host's clipboard and reports it in one message.
  F().CopytoCLipboard1.Click();
  EXPECT_NE(host_->clipboard.find("scan 1"), std::string::npos);
  EXPECT_EQ(host_->messages, std::vector<std::string>{"Content copied to clipboard"});
}

}  // namespace
