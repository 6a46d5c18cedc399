/*
 * Exercises the MS1-level steps. Features in MSPrecursors collect peptide or cross-link matches in
 * 1-based MSresult slots counted by RP, and survey-scan peaks become MS1Results. Later steps mark
 * MS1 results that have an MS/MS child, write them to the results grid, quantify proteins and
 * labelled cross-links from feature intensities, and list each feature's scan results. Each test
 * fills the shared global lists through the MS1Test fixture, runs the steps in the order the
 * program runs them, then checks the globals and the log.
 */
#include "input/ms1_search.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "input/ms1_features.h"
#include "ms1_fixture.h"
#include "ui/controls.h"
#include "ui/grid.h"

namespace {

class MS1SearchTest : public MS1Test {
 protected:
  // GridHolder hands its grid to SetMS1ResultsGrid, and that grid dies when the test body ends.
  // The global pointer is cleared here, before the base teardown, so nothing left over can write
  // into a destroyed grid.
  void TearDown() override {
    SetMS1ResultsGrid(nullptr);
    MS1Test::TearDown();
  }
};

TEST_F(MS1SearchTest, APeptideFillsTheSlotOfAFeatureAtItsMzAndCharge) {
  // Each case puts one feature and one protein with one peptide into freshly cleared lists;
  // matches is the RP expected after the search.
  struct Case {
    const char* name;
    int featureCharge;
    float peptideMass;
    int maxcharge;
    int matches;
  };
  const Case cases[] = {
      {"2+ within tolerance", 2, 999.5150f, 2, 1},
      {"maxcharge 1", 2, 999.5150f, 1, 0},
      {"charge 0 feature", 0, 999.5150f, 2, 1},
      {"mass 400", 2, 400.0f, 6, 0},
  };
  for (const Case& c : cases) {
    ClearGlobalLists();
    // For the mass-400 case the feature sits exactly at that peptide's 2+ m/z, (400 +
    // 2·HydrogenMass) / 2, so its zero matches cannot come from tolerance. Every other case uses
    // 500.7650, which lies within tolerance of the 2+ m/z of 999.5150.
    const float mz = c.peptideMass == 400.0f ? (400.0f + 2 * HydrogenMass) / 2 : 500.7650f;
    AddFeature(mz, c.featureCharge);
    const int p = AddProtein({{c.peptideMass, c.maxcharge}});
    SearchMS1Precursors(settings_);
    // Index 0 of MSPrecursors and of MSresult is unused; the first feature and its first match sit
    // at 1.
    const TMSPrecursor& f = MSPrecursors[1];
    ASSERT_EQ(f.RP, c.matches) << c.name;
    if (c.matches == 0) continue;
    EXPECT_EQ(f.MSresult[1].PA, p) << c.name;
    EXPECT_EQ(f.MSresult[1].EA, 1) << c.name;
    // The match is stored at charge 2 even for the charge-0 feature, so an unstated feature charge
    // accepts whichever charge the m/z gives.
    EXPECT_EQ(f.MSresult[1].Pepcharge, 2) << c.name;
  }
}

// Runs the search twice: if the slots were not emptied first, the second run would start from RP
// 100.
TEST_F(MS1SearchTest, SlotsStartEmptyAndTheHundredthTakesTheLast) {
  AddFeature(500.7650f, 0);
  // Builds 101 identical peptides. The first 99 fill slots 1 to 99 in order. Once the slots are
  // full, each later match overwrites slot 100, so peptide 101 ends there while RP stays 100.
  std::vector<std::pair<float, int>> peptides(101, {999.5150f, 2});
  const int p = AddProtein(peptides);
  // A 3+ peptide of mass 1500 does not land on this feature and must never take a slot.
  const int unmatched = AddProtein({{1500, 3}});
  for (int run = 0; run < 2; ++run) {
    SearchMS1Precursors(settings_);
    const TMSPrecursor& f = MSPrecursors[1];
    EXPECT_EQ(f.RP, 100);
    EXPECT_EQ(f.MSresult[99].EA, 99);
    EXPECT_EQ(f.MSresult[100].EA, 101);
    EXPECT_EQ(f.MSresult[100].PA, p);
    EXPECT_NE(f.MSresult[100].PA, unmatched);
  }
  EXPECT_TRUE(Logged("Status: Searching MS1 precursors"));
  EXPECT_TRUE(Logged("Done: Searching MS1 precursors"));
}

// Feature charge 3 exceeds the single peptide's maxcharge of 2, so only the cross-link can match.
// Its allowed charges run from 2 to 2 + 1 = 3, the sum of both peptides' maxcharges.
TEST_F(MS1SearchTest, CrosslinksShareTheSlotsAtChargesTwoToTheirSum) {
  AddFeature(500.7650f, 3);
  const int p = AddProtein({{999.5150f, 2}, {700, 1}});
  AddProtein({{999.5150f, 0}});  // not matched at charge 2: its maxcharge is 0
  Crosslinks.resize(2);
  Tcrosslink& x = Crosslinks[1];
  x.ProteinA = x.ProteinB = p;
  x.PeptideA = 1;
  x.PeptideB = 2;
  // Totalmass is set so that its 3+ m/z is exactly the feature's 500.7650.
  x.Totalmass = 500.7650f * 3 - 3 * HydrogenMass;
  SearchMS1Precursors(settings_);
  SearchMS1PrecursorsForCrosslinks(settings_);
  const TMSPrecursor& f = MSPrecursors[1];
  ASSERT_EQ(f.RP, 1);
  // Crosslink holds the index into Crosslinks, whose slot 0 is unused, and EB names peptide B of
  // that cross-link.
  EXPECT_EQ(f.MSresult[1].Crosslink, 1);
  EXPECT_EQ(f.MSresult[1].Pepcharge, 3);
  EXPECT_EQ(f.MSresult[1].EB, 2);
  EXPECT_TRUE(Logged("Done: Searching MS1 precursors for cross-links."));
}

TEST_F(MS1SearchTest, TheSearchesStopAtAbort) {
  // The m/z of the 1+ ion of 999.5150, so both peptides match at charge 1 on the charge-0 feature.
  const float singly = 999.5150f + HydrogenMass;
  AddFeature(singly, 0);
  AddProtein({{999.5150f, 2}, {999.5150f, 2}});
  // With the abort flag already set, the precursor search still handles the first peptide before
  // it polls: RP is 1, not 2.
  AbortSearch = true;
  SearchMS1Precursors(settings_);
  EXPECT_EQ(MSPrecursors[1].RP, 1);
  AddScan(SurveyScan(0, 100, {{singly, 5000, 1}}));
  AddScan(SurveyScan(0, 200, {{singly, 5000, 1}}));
  // The plain loop polls after each peptide, the indexed one after each scan.
  SearchMS1PeptidesPlain(settings_);
  // Two results, both of peptide 1, one per scan: the plain loop runs the first peptide over every
  // scan before it polls.
  ASSERT_EQ(MS1Results.size(), 3u);
  for (size_t r = 1; r < MS1Results.size(); ++r) EXPECT_EQ(MS1Results[r].peptideA, 1);
  SearchMS1Peptides(settings_);
  ASSERT_EQ(MS1Results.size(), 3u);
  // The indexed loop finishes scan 1 with both peptides before it polls, so both results belong to
  // scan 1.
  for (size_t r = 1; r < MS1Results.size(); ++r) EXPECT_EQ(MS1Results[r].MS1Scan, 1);
}

TEST_F(MS1SearchTest, PeptidesTakeTheFirstQualifyingPeakOfEachSurveyScan) {
  const int p = AddProtein({{999.5150f, 1}});
  // Not the isotope, not the weak peak, not the 3+ peak; then the first 2+ peak in stored
  // order, though a closer one follows.
  AddScan(SurveyScan(0, 100,
                     {{500.765f, 5000, 2, "isotope"},
                      {500.765f, 5000, 2, "", 10},
                      {500.765f, 5000, 3},
                      {500.78f, 5000, 2},
                      {500.765f, 5000, 0}}));
  // A fragment scan between the survey scans is passed over by the peptide search.
  AddScan(FragmentScan(0, 500.765f, 2, 1));
  AddScan(SurveyScan(0, 200, {{500.765f, 5000, 0, "mono"}}));
  SearchMS1Peptides(settings_);
  ASSERT_EQ(MS1Results.size(), 3u);
  EXPECT_EQ(MS1Results[1].MS1Scan, 1);
  // Peak 4 is the 500.78 peak: the first in stored order that is neither the isotope, the weak one
  // nor 3+, though peak 5 at 500.765 is closer.
  EXPECT_EQ(MS1Results[1].Peak, 4);
  EXPECT_EQ(MS1Results[2].MS1Scan, 3);
  EXPECT_EQ(MS1Results[2].ProteinA, p);
  // A match also flags the peptide as observed in MS1.
  EXPECT_TRUE(Proteins[p].Peptides[1].Extra.Get().observedinMS1);
  EXPECT_TRUE(Logged("Status: Searching MS1"));
}

TEST_F(MS1SearchTest, AnMS1ResultWithAnMSMSChildIsMarked) {
  const int p = AddProtein({{999.5150f, 1}});
  AddScan(SurveyScan(0, 100, {{500.765f, 5000, 2}}));
  AddScan(SurveyScan(0, 200, {{500.765f, 5000, 2}}));
  // Only survey scan 2 has this fragment scan as a child, so only the MS1 result from scan 2 gets
  // marked.
  AddScan(FragmentScan(0, 500.765f, 2, 2));
  // Two MS/MS results on the same fragment scan still mark a single MS1 result, which is why the
  // log counts 1 of 2.
  AddResult(3, p);
  AddResult(3, p);
  SearchMS1Peptides(settings_);
  MatchMS1ResultsToMSMS();
  ASSERT_EQ(MS1Results.size(), 3u);
  EXPECT_FALSE(MS1Results[1].MS2Result);
  EXPECT_TRUE(MS1Results[2].MS2Result);
  EXPECT_TRUE(Logged("Hey! 1 of 2 ms1-results have a matching msms result"));
}

// The result window's grid, as the window lays it out.
struct GridHolder {
  // The form is declared before the grid on purpose: members are built in declaration order and
  // the grid takes the form's address.
  ui::Form form{"Form", "Form", 100, 100};
  ui::StringGrid grid{&form, "SgMS1Results", kMS1ResultsColumns, 2};
  GridHolder() {
    std::vector<std::string> headers(MS1ResultsHeaders(), MS1ResultsHeaders() + kMS1ResultsColumns);
    grid.SetHeaders(headers);
    SetMS1ResultsGrid(&grid);
  }
};

TEST_F(MS1SearchTest, TheReportPutsEachValueUnderItsHeader) {
  GridHolder holder;
  ui::StringGrid& grid = holder.grid;
  const int a = AddProtein({{999.5150f, 1}}, "Alpha");
  const int b = AddProtein({{1200.25f, 1}}, "Beta");
  Proteins[b].Peptides[1].Mods.Edit().Suffix = "Ox";
  AddScan(SurveyScan(0, 123, {{700.5f, 5000, 2, "", 42}}));
  // Three results of peptide 1 of Alpha on scan 1. The third also gets Beta's peptide, whose
  // modification suffix is Ox, as partner B.
  for (int r = 0; r < 3; ++r) AddMS1Result(a, 1, 0, 1, 1);
  MS1Results[3].ProteinB = b;
  MS1Results[3].peptideB = 1;
  MS1Results.push_back(TMS1Result());  // no protein: not listed
  // Nine rows with a value in row 8 check that the report resizes the grid and leaves no stale
  // rows behind.
  grid.SetRowCount(9);
  grid.SetCell(0, 8, "stale");
  ReportMS1Results();
  // Header row, a blank row standing for the unused result 0, then results 1 to 3; the result
  // without a protein adds no row.
  ASSERT_EQ(grid.RowCount(), 5);
  EXPECT_EQ(grid.Cells(0, 1), "");
  for (int row = 2; row <= 4; ++row) EXPECT_EQ(grid.Cells(0, row), std::to_string(row - 1));
  // Expected cells of result 3 in column order. Masses are printed without trailing zeros and the
  // MS/MS mark reads FALSE.
  const std::vector<std::string> row4 = {"3", "1",    "Alpha", "PEP1", "A",  "999.515", "",   "Beta",     "PEP1",
                                         "A", "",     "1200.25", "Ox",  "123", "700.5",  "2", "42", "FALSE"};
  for (int c = 0; c < kMS1ResultsColumns; ++c) EXPECT_EQ(grid.Cells(c, 4), row4[static_cast<size_t>(c)]) << grid.Cells(c, 0);
  // Result 1 has no partner B, so its protein-B column stays empty.
  EXPECT_EQ(grid.Cells(7, 2), "");
  EXPECT_TRUE(Logged("now: Reporting MS1 level results"));
  EXPECT_TRUE(Logged("Done: Reporting MS1 level results"));
}

TEST_F(MS1SearchTest, TheGridStillListsMS1ResultsAfterTheWholeSequence) {
  GridHolder holder;
  settings_.includeMS1 = true;
  // Both residue sets are switched on for the whole sequence, which runs precursor assignment,
  // field derivation and the MS1 steps in order.
  UseResidueSetA = UseResidueSetB = true;
  AddProtein({{999.5150f, 2}, {1100.0f, 2}});
  AddScan(SurveyScan(0, 100, {{500.765f, 5000, 2}, {551.0078f, 5000, 2}}));
  AddScan(SurveyScan(0, 150, {{500.765f, 5000, 2}}));
  AssignMSPrecursors(settings_);
  DeriveMSPrecursorFields(settings_);
  RunMS1LevelSteps(settings_);
  ASSERT_EQ(MS1Results.size(), 4u);
  ASSERT_EQ(holder.grid.RowCount(), 5);
  for (size_t r = 1; r < MS1Results.size(); ++r) {
    // Grid row r + 1 shows result r, and column 1 holds the number of the result's survey scan.
    EXPECT_EQ(holder.grid.Cells(0, static_cast<int>(r) + 1), std::to_string(r));
    EXPECT_EQ(holder.grid.Cells(1, static_cast<int>(r) + 1), std::to_string(MS1Results[r].MS1Scan));
  }
  EXPECT_EQ(MSPrecursors[1].RP, 1);
  EXPECT_TRUE(Logged("Done: all MS1-level calculations"));
}

TEST_F(MS1SearchTest, ProteinsCountTheFeatureAtTheirPrecursorOncePerResult) {
  // The 500.25 feature has 5000 in scan 1 and 3000 in scan 2, 8000 in all; the 700.0 peak is never
  // a precursor here.
  AddScan(SurveyScan(0, 100, {{500.25f, 5000, 2}, {700.0f, 9000, 2}}));
  AddScan(SurveyScan(0, 150, {{500.25f, 3000, 2}}));
  AddScan(FragmentScan(0, 500.25f, 2, 1));
  // The last argument differs: the first fragment scan has a parent survey scan and the second has
  // none.
  AddScan(FragmentScan(0, 500.25f, 2, 0));
  AssignMSPrecursors(settings_);
  DeriveMSPrecursorFields(settings_);
  const int a = AddProtein({{999, 2}}), b = AddProtein({{999, 2}}), c = AddProtein({{999, 2}});
  AddResult(3, a);
  AddResult(3, a);
  AddResult(3, b);
  // The 0.5 score falls below the threshold of 1, and the result on scan 4 has no parent, so
  // protein c gets nothing.
  AddResult(3, c, 0.5f);  // below score 1
  AddResult(4, c);        // no parent
  QuantifyProteins(settings_);
  // Protein a has two results on the feature's scan, so it counts 8000 twice, 16000. Protein b
  // counts it once, 8000.
  EXPECT_EQ(Proteins[a].XIC, 16000);
  EXPECT_EQ(Proteins[b].XIC, 8000);
  EXPECT_EQ(Proteins[c].XIC, 0);
  // RelXIC is a percentage of the largest XIC: 8000 / 16000 gives 50 for b.
  EXPECT_EQ(Proteins[a].RelXIC, 100);
  EXPECT_EQ(Proteins[b].RelXIC, 50);
  EXPECT_TRUE(Logged("Done: Quantifying proteins"));
}

TEST_F(MS1SearchTest, LabelledCrosslinksTakeTheQuantOfTheFeatureInTime) {
  // A quant of 5000000000 does not fit in 32 bits, so it checks that XAA keeps the full 64-bit
  // value.
  AddFeature(500.7650f, 2).Quant = 5000000000;
  MSPrecursors[1].Tbegin = 100;
  MSPrecursors[1].Tend = 200;
  AddFeature(600.7650f, 2).Quant = 7000;
  MSPrecursors[2].Tbegin = 100;
  MSPrecursors[2].Tend = 200;
  Crosslinks.resize(2);
  // MAA (999.5150) lands on the first feature at 2+ and MBB (1199.515) on the second, giving XAA
  // and XBB.
  Crosslinks[1].Extra.Edit().MAA = 999.5150f;
  Crosslinks[1].Extra.Edit().MBB = 1199.515f;
  struct Case {
    const char* name;
    int retention;
    int charge;
    int64_t xaa, xbb;
  };
  const Case cases[] = {
      {"within the range", 150, 2, 5000000000, 7000},
      {"60 s after", 260, 2, 5000000000, 7000},
      {"61 s after", 261, 2, 0, 0},
      {"no charge", 150, 0, 0, 0},
  };
  for (const Case& c : cases) {
    // Scans and results are reset on each pass, so each case has exactly one fragment scan and one
    // cross-link result.
    Scans.assign(1, TScan());
    ScanResults.clear();
    AddScan(FragmentScan(0, 500, c.charge, 0, c.retention));
    const int q = AddResult(1, 0);
    ScanResults[q].Crosslink = true;
    ScanResults[q].Crosslinkpointer = 1;
    ScanResults[q].Extra.Edit().XAB = 99;
    QuantifyLabelledCrosslinks(settings_);
    const TScanResultExtra& e = ScanResults[q].Extra.Get();
    EXPECT_EQ(e.XAA, c.xaa) << c.name;
    EXPECT_EQ(e.XBB, c.xbb) << c.name;
    // XAB was preset to 99; each pass of the quant writes it back to 0.
    EXPECT_EQ(e.XAB, 0) << c.name;
  }
}

TEST_F(MS1SearchTest, FeaturesListTheResultsOfTheirScansWithTheBestScore) {
  AddScan(FragmentScan(0, 500, 2, 0));
  AddScan(FragmentScan(0, 500, 2, 0));
  TMSPrecursor& f = AddFeature(500, 2);
  // The feature lists scan 0 next to scans 1 and 2; only scans 1 and 2 carry results.
  f.MSMSscans = {0, 1, 2};
  const int p = AddProtein({{999, 2}});
  AddResult(1, p, 12);
  AddResult(2, p, 30);
  AddResult(1, p, 20);
  AssignResultsToPrecursors();
  // A leading 0, then the results grouped by scan in the feature's scan order: results 1 and 3 of
  // scan 1, then result 2 of scan 2.
  EXPECT_EQ(MSPrecursors[1].MSMSresults, (std::vector<int32_t>{0, 1, 3, 2}));
  EXPECT_FLOAT_EQ(MSPrecursors[1].MSMSResultsTopscore, 30);
  EXPECT_TRUE(LoggedEnding(" : Assigning results to precursors"));
}

}  // namespace
