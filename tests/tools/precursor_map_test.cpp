// The precursor map: how results classify the unique precursors, what is drawn where and
// in which colour, the overlays, orientations, view switch, layers and the click on a point.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <tuple>

#include "precursor_fixture.h"
#include "tools/precursor_map.h"

namespace {

using PrecursorMap = PrecursorWindowTest;

// ---- classification ----

struct ResultRow {
  // The ResultGroup written on the result; the group expected afterwards is that of whichever
  // qualifying row wins.
  int group;
  float score;
  // When set, the result also gets ProteinBID 9 and PeptideBID 4, giving the cross-link a second
  // side.
  bool crosslink = false;
  bool ignore = false;
  float massOffset = 0;  // scan mass minus the precursor's
};
struct GlycoRow {
  // Glyco score; in the cases a score of 1 leaves the classification as it was, while 2 and above
  // take over, even from a cross-linked result.
  int score;
  int protein;
};
// One classification scenario: the rows laid on scans of a single precursor, and the ResultGroup,
// ResultPA and Bestscore that both the plain and the indexed classifier must then give it.
struct ClassCase {
  const char* name;
  std::vector<ResultRow> results;
  std::vector<GlycoRow> glycos;
  int group;
  int protein;  // ResultPA
  // -1 is the value AddPrecursor starts with, so it stays when nothing qualifies.
  float bestscore;
};

// Parameterised so each ClassCase runs as its own test, named from ClassCase::name by the lambda
// of the instantiation.
class Classification : public PrecursorMap, public ::testing::WithParamInterface<ClassCase> {};

TEST_P(Classification, TheBestQualifyingResultDecides) {
  const ClassCase& c = GetParam();
  // Precursor of mass 1000 at retention 600; every result and glyco scan below is placed at that
  // retention too.
  const int k = AddPrecursor(1000.0f, 600);
  // Each result gets the next protein number, so the expected ResultPA tells which row won: in
  // HigherScoreEarlier the score-8 row is the first, protein 1.
  int protein = 1;
  for (const ResultRow& r : c.results) {
    const int scan = AddScan(1000.0f + r.massOffset, 600);
    const int j = AddResult(scan, r.group, r.score, protein++, 3);
    ScanResults[j].Crosslink = r.crosslink;
    ScanResults[j].ProteinBID = r.crosslink ? 9 : 0;
    ScanResults[j].PeptideBID = r.crosslink ? 4 : 0;
    ScanResults[j].ignore = r.ignore;
  }
  // Glyco scans sit exactly at the precursor's mass, with the protein of the row.
  for (const GlycoRow& g : c.glycos) AddGlyco(AddScan(1000.0f, 600), g.score, g.protein);

  // Both classifiers run on the same data; ResultPA is zeroed before each so the second cannot
  // pass by keeping the first one's protein.
  for (bool plain : {true, false}) {
    SCOPED_TRACE(plain ? "plain" : "indexed");
    UniquePrecursors[k].ResultPA = 0;
    if (plain)
      ClassifyPrecursorsPlain(ToleranceDa);
    else
      ClassifyPrecursors(ToleranceDa);
    const TUniquePrecursor& u = UniquePrecursors[k];
    EXPECT_EQ(u.ResultGroup, c.group);
    EXPECT_EQ(u.ResultPA, c.protein);
    EXPECT_EQ(u.Bestscore, c.bestscore);
  }
  // A second drawing gives the same groups.
  W().DrawPrecursorChart();
  // The first drawing's group is kept so the second drawing can be compared both with it and with
  // the case.
  const int first = UniquePrecursors[k].ResultGroup;
  W().DrawPrecursorChart();
  EXPECT_EQ(UniquePrecursors[k].ResultGroup, first);
  EXPECT_EQ(first, c.group);
}

// The tolerance cases use the fixture's ToleranceDa of 0.5: a scan 0.5 away classifies, so the
// edge is inclusive, while 0.5001 leaves group 0, protein 0 and Bestscore -1.
INSTANTIATE_TEST_SUITE_P(
    Cases, Classification,
    ::testing::Values(
        ClassCase{"HigherScoreLater", {{2, 5}, {3, 8}}, {}, 3, 2, 8},
        ClassCase{"HigherScoreEarlier", {{3, 8}, {2, 5}}, {}, 3, 1, 8},
        ClassCase{"TieKeepsTheEarlier", {{2, 5}, {3, 5}}, {}, 2, 1, 5},
        ClassCase{"CrossLinkIsGroup5", {{2, 6, true}}, {}, 5, 1, 6},
        ClassCase{"GlycoScore1ChangesNothing", {{2, 6, true}}, {{1, 7}}, 5, 1, 6},
        ClassCase{"GlycoScore2OverridesACrossLink", {{2, 60, true}}, {{2, 7}}, 4, 7, 2},
        ClassCase{"HigherGlycoDecides", {}, {{5, 7}, {3, 8}}, 4, 7, 5},
        ClassCase{"LaterHigherGlycoDecides", {}, {{3, 7}, {5, 8}}, 4, 8, 5},
        ClassCase{"ExactlyTheToleranceClassifies", {{2, 5, false, false, 0.5f}}, {}, 2, 1, 5},
        ClassCase{"BeyondTheToleranceDoesNot", {{2, 5, false, false, 0.5001f}}, {}, 0, 0, -1},
        ClassCase{"IgnoredResultsCountForNothing", {{2, 5}, {3, 9, false, true}}, {}, 2, 1, 5},
        ClassCase{"NoResultNoID", {}, {}, 0, 0, -1}),
    [](const auto& info) { return std::string(info.param.name); });

// The indexed classification against the plain loop, on any thread count: random runs
// with masses on and around the tolerance edges, ties of score (across the threads'
// stretches of results too), cross-links, ignored and glyco results. In run 6 every result
// past the first fifth is ignored, so the stretches are placed by the ones that count.
TEST_F(PrecursorMap, IndexedClassificationEqualsThePlainLoop) {
  // Each seed starts from ClearGlobalLists, so runs do not carry precursors or results into each
  // other.
  for (unsigned seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
    ClearGlobalLists();
    std::mt19937 random(seed);
    // Seed 5 narrows the tolerance to 0.02 Da, so few results fall within it.
    ToleranceDa = seed == 5 ? 0.02f : 0.5f;
    const auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    std::vector<float> masses;
    for (int k = 0; k < 300; ++k) {
      // Masses on a 0.25 Da grid from 500 to 599.75, so with 0.5 Da several precursors lie within
      // one tolerance of one result.
      const float m = 500.0f + static_cast<float>(pick(400)) * 0.25f;
      masses.push_back(m);
      AddPrecursor(m, pick(3000));
    }
    for (int j = 0; j < 2000; ++j) {
      const float base = masses[static_cast<size_t>(pick(300))];
      // Offsets land exactly on the tolerance on both sides, just past it, and inside or outside
      // it, so the index's edge handling is compared with the plain loop's.
      const float offsets[] = {0.0f, ToleranceDa, -ToleranceDa, ToleranceDa * 1.0000001f, 0.3f, -0.26f, 1.0f};
      const int scan = AddScan(base + offsets[pick(7)], 100);
      // Scores drawn from 12 values give many equal scores among the results of one precursor.
      const int r = AddResult(scan, pick(9), static_cast<float>(pick(12)), pick(50), pick(20));
      ScanResults[r].Crosslink = pick(10) == 0;
      ScanResults[r].ProteinBID = pick(50);
      ScanResults[r].PeptideBID = pick(20);
      // In seed 6 results from index 400 on are ignored except about one in fifty; otherwise about
      // one in eight is ignored.
      ScanResults[r].ignore = seed == 6 ? j >= 400 && pick(50) != 0 : pick(8) == 0;
      // Every tenth result's scan also carries a glyco result with score 0 to 5.
      if (j % 10 == 0) AddGlyco(scan, pick(6), pick(50), pick(20));
    }
    AddResult(0, 2, 50);                                // a result without a scan
    AddResult(static_cast<int>(Scans.size()) + 5, 2, 50);  // nor one beyond the list
    // The unclassified state is saved so each thread count starts from the same input the plain
    // loop had.
    const std::vector<TUniquePrecursor> before = UniquePrecursors;
    ClassifyPrecursorsPlain(ToleranceDa);
    const std::vector<TUniquePrecursor> expected = UniquePrecursors;
    for (const int threads : {1, 2, 4, 8}) {
      UniquePrecursors = before;
      ClassifyPrecursors(ToleranceDa, threads);
      int classified = 0;
      for (size_t k = 1; k < expected.size(); ++k) {
        const TUniquePrecursor &a = expected[k], &b = UniquePrecursors[k];
        // All six classification fields must match exactly, Bestscore included, for every
        // precursor.
        ASSERT_EQ(std::tie(a.ResultGroup, a.ResultPA, a.ResultEA, a.ResultPB, a.ResultEB, a.Bestscore),
                  std::tie(b.ResultGroup, b.ResultPA, b.ResultEA, b.ResultPB, b.ResultEB, b.Bestscore))
            << "seed " << seed << " precursor " << k << ", " << threads << " threads";
        classified += a.ResultGroup != 0;
      }
      // More than 100 of the 300 precursors must be classified, so two empty outcomes cannot pass
      // as equal.
      EXPECT_GT(classified, 100) << seed;
    }
  }
}

// ---- drawing ----

TEST_F(PrecursorMap, WhatIsDrawnAndWhere) {
  const int light = AddPrecursor(100.0f, 10);            // mass 100: not drawn
  const int ignored = AddPrecursor(900.0f, 20);          // ignored, but a reporter-ion precursor
  UniquePrecursors[ignored].ignore = true;
  UniquePrecursors[ignored].FlagReporterIon = true;
  const int odd = AddPrecursor(1100.0f, 30);             // group 9: not drawn
  AddResult(UniquePrecursors[odd].Scans[1], 9, 5);
  const int peptide = AddPrecursor(1300.0f, 40);
  AddResult(UniquePrecursors[peptide].Scans[1], 2, 5);
  const int layered = AddPrecursor(1500.0f, 50);
  UniquePrecursors[layered].Layer = 1;
  W().DrawPrecursorChart();

  for (auto* series : {&W().Series2D(0), &W().Series3D(0)}) EXPECT_EQ(series->Count(), 0);
  // The ignored reporter-ion precursor goes to the fragment group at its retention, 20, in olive,
  // in both maps.
  ASSERT_EQ(W().Series2D(kGroupFragment).Count(), 1);
  EXPECT_EQ(W().Series2D(kGroupFragment).X(0), 20);
  EXPECT_EQ(W().Series3D(kGroupFragment).Count(), 1);
  EXPECT_EQ(W().Series2D(kGroupFragment).PointColor(0), ui::clOlive);
  // The group-2 result puts its precursor in the peptide group, drawn lime.
  ASSERT_EQ(W().Series2D(kGroupPeptide).Count(), 1);
  EXPECT_EQ(W().Series2D(kGroupPeptide).PointColor(0), ui::clLime);
  // Group 9 is still assigned by the classification though the precursor is not drawn.
  EXPECT_EQ(UniquePrecursors[odd].ResultGroup, 9);
  int drawn = 0;
  // Across all series only those two points are drawn: the mass-100, group-9 and layer-1
  // precursors stay off the map.
  for (int s = 0; s < kMapSeriesCount; ++s) drawn += W().Series2D(s).Count();
  EXPECT_EQ(drawn, 2);
  (void)light;
}

// byCharge picks the charge highlight, otherwise the peak-count one; peaks becomes AvgPeakCount.
struct HighlightCase {
  bool byCharge;
  int charge, peaks;
  ui::Color color;
};

TEST_F(PrecursorMap, HighlightsColourTheUnidentified) {
  // Charges 0 and 5 give green, 1 red, 2 yellow, 3 lime; at charge 2 a peak count up to 10 is red,
  // 11 to 50 yellow, 51 to 100 lime, and above 100 or negative green, each bound checked from both
  // sides.
  const HighlightCase cases[] = {
      {true, 0, 0, ui::clGreen},    {true, 1, 0, ui::clRed},      {true, 2, 0, ui::clYellow},
      {true, 3, 0, ui::clLime},     {true, 5, 0, ui::clGreen},    {false, 2, 10, ui::clRed},
      {false, 2, 11, ui::clYellow}, {false, 2, 50, ui::clYellow}, {false, 2, 51, ui::clLime},
      {false, 2, 100, ui::clLime},  {false, 2, 101, ui::clGreen}, {false, 2, -1, ui::clGreen},
  };
  for (const HighlightCase& c : cases) {
    ClearGlobalLists();
    const int k = AddPrecursor(1000.0f, 60, c.charge);
    UniquePrecursors[k].AvgPeakCount = c.peaks;
    (c.byCharge ? W().CbShowcharge : W().CbShowPeakcount).SetChecked(true);
    ASSERT_EQ(W().Series2D(kMapNoID).Count(), 1);
    EXPECT_EQ(W().Series2D(kMapNoID).PointColor(0), c.color) << c.charge << "/" << c.peaks;
    EXPECT_EQ(W().Series3D(kMapNoID).PointColor(0), c.color);
    // With both boxes cleared the unidentified point turns red again.
    W().CbShowcharge.SetChecked(false);
    W().CbShowPeakcount.SetChecked(false);
    ASSERT_EQ(W().Series2D(kMapNoID).Count(), 1);
    EXPECT_EQ(W().Series2D(kMapNoID).PointColor(0), ui::clRed);
  }
  // The two modes exclude each other.
  W().CbShowcharge.SetChecked(true);
  W().CbShowPeakcount.SetChecked(true);
  // Checking the peak count clears the charge box.
  EXPECT_FALSE(W().CbShowcharge.Checked());
}

TEST_F(PrecursorMap, OverlaysAndTheirRemovalByARedraw) {
  const int a = AddPrecursor(1000.0f, 100, 2);
  UniquePrecursors[a].AvgPeakCount = 41;  // 20 per charge: red
  const int b = AddPrecursor(1200.0f, 200, 2);
  UniquePrecursors[b].AvgPeakCount = 42;  // 21: yellow
  UniquePrecursors[b].FlagStrongPrecursor = true;
  UniquePrecursors[b].HighestGoldenPair = 2;
  const int c = AddPrecursor(1400.0f, 300, 0);  // no charge: no ratio
  UniquePrecursors[c].AvgPeakCount = 80;
  AddResult(UniquePrecursors[a].Scans[1], 2, 5);
  W().DrawPrecursorChart();
  ASSERT_EQ(W().Series2D(kGroupPeptide).Count(), 1);

  // The peak-per-charge overlay empties the peptide group and draws a and b, identified or not, in
  // the no-ID series; c, of charge 0, is left out.
  W().CbShowPZ.SetChecked(true);
  EXPECT_EQ(W().Series2D(kGroupPeptide).Count(), 0);
  const ui::ChartSeries& ratio = W().Series2D(kMapNoID);
  ASSERT_EQ(ratio.Count(), 2);
  // 41 over charge 2 gives 20, red; 42 gives 21, yellow, so 20 is the last red value.
  EXPECT_EQ(ratio.PointColor(0), ui::clRed);
  EXPECT_EQ(ratio.PointColor(1), ui::clYellow);

  // Only b is strong and has a golden pair, so each of these overlays gets one point.
  W().CbShowPrecIon.SetChecked(true);
  W().CbGoldenPair.SetChecked(true);
  ASSERT_EQ(W().Series2D(kMapPrecursorIon).Count(), 1);
  EXPECT_EQ(W().Series2D(kMapPrecursorIon).PointColor(0), ui::clFuchsia);
  EXPECT_EQ(W().Series3D(kMapGoldenPair).Count(), 1);
  EXPECT_EQ(ratio.Count(), 2);  // the other overlays leave the series as they are

  // A redraw clears both overlays while their boxes stay checked.
  W().DrawPrecursorChart();
  EXPECT_EQ(W().Series2D(kMapPrecursorIon).Count(), 0);
  EXPECT_EQ(W().Series2D(kMapGoldenPair).Count(), 0);
  EXPECT_TRUE(W().CbShowPrecIon.Checked());
  EXPECT_TRUE(W().CbGoldenPair.Checked());
}

// A member pointer to one orientation button, the 2D and 3D points and axis titles expected after
// clicking it, and whether save-visible is then enabled.
struct OrientationCase {
  ui::RadioButton TFormPrecursors::*button;
  MapPoint point2D, point3D;
  const char *left2D, *bottom2D, *depth3D;
  bool saveVisible;
};

TEST_F(PrecursorMap, OrientationsPlaceThePointsAndTitleTheAxes) {
  const int k = AddPrecursor(1234.5f, 321);
  UniquePrecursors[k].AverageIntensity = 777;
  // RIM puts retention on X, intensity on Y and mass in depth; MIR puts mass on X; RMI puts mass
  // on Y and intensity in depth; save-visible is enabled just for MIR and RMI.
  const OrientationCase cases[] = {
      {&TFormPrecursors::RbRIM, {321, 777}, {321, 777, 1234.5}, "Average Precursor Intensity", "Retention Time",
       "Average Precursor Mass", false},
      {&TFormPrecursors::RbMIR, {1234.5, 777}, {1234.5, 777, 321}, "Average Precursor Intensity",
       "Average Precursor Mass", "Retention Time", true},
      {&TFormPrecursors::RbRMI, {321, 1234.5}, {321, 1234.5, 777}, "Average Precursor Mass", "Retention Time",
       "AveragePrecursor Intensity", true},
  };
  // Before any click the bottom axis carries this title.
  EXPECT_EQ(W().Chart2Dprecursors.BottomAxis().Title(), "Retention time (s)");
  for (const OrientationCase& c : cases) {
    (W().*c.button).Click();
    const ui::ChartSeries& s2 = W().Series2D(kMapNoID);
    const ui::ChartSeries& s3 = W().Series3D(kMapNoID);
    ASSERT_EQ(s2.Count(), 1);
    EXPECT_EQ(s2.X(0), c.point2D.x);
    EXPECT_EQ(s2.Y(0), c.point2D.y);
    EXPECT_EQ(std::tuple(s3.X(0), s3.Y(0), s3.Z(0)), std::tuple(c.point3D.x, c.point3D.y, c.point3D.z));
    EXPECT_EQ(W().Chart2Dprecursors.LeftAxis().Title(), c.left2D);
    EXPECT_EQ(W().Chart2Dprecursors.BottomAxis().Title(), c.bottom2D);
    EXPECT_EQ(W().Chart3DPrecursors.DepthAxis().Title(), c.depth3D);
    EXPECT_EQ(W().BsaveVisible.Enabled(), c.saveVisible);
  }
}

TEST_F(PrecursorMap, AGroupBoxHidesItsTwoSeriesWithoutRecomputing) {
  const int k = AddPrecursor(1000.0f, 100);
  const int r = AddResult(UniquePrecursors[k].Scans[1], 2, 5);
  W().DrawPrecursorChart();
  ScanResults[r].ResultGroup = 3;  // a recomputation would move the point
  // Unchecking hides the peptide group's 2D and 3D series only; the point stays counted and the
  // precursor keeps group 2, though its result now says 3.
  W().CbPHiScoring.SetChecked(false);
  EXPECT_FALSE(W().Series2D(kGroupPeptide).Active());
  EXPECT_FALSE(W().Series3D(kGroupPeptide).Active());
  EXPECT_EQ(W().Series2D(kGroupPeptide).Count(), 1);
  EXPECT_EQ(UniquePrecursors[k].ResultGroup, 2);
  W().CbPHiScoring.SetChecked(true);
  EXPECT_TRUE(W().Series3D(kGroupPeptide).Active());
  // The current-result box governs its series the same way.
  W().CbCurrent.SetChecked(false);
  EXPECT_FALSE(W().Series2D(kMapCurrent).Active());
}

TEST_F(PrecursorMap, ViewModesSwitchMapsAndOrientation) {
  // The 3D view selects RIM and disables save-visible; the 2D view selects RMI; each hides the
  // other chart.
  W().N3D1.Click();
  EXPECT_TRUE(W().Flag3DView);
  EXPECT_TRUE(W().RbRIM.Checked());
  EXPECT_TRUE(W().Chart3DPrecursors.Visible());
  EXPECT_FALSE(W().Chart2Dprecursors.Visible());
  EXPECT_FALSE(W().BsaveVisible.Enabled());
  W().N2D1.Click();
  EXPECT_FALSE(W().Flag3DView);
  EXPECT_TRUE(W().RbRMI.Checked());
  EXPECT_TRUE(W().Chart2Dprecursors.Visible());
  EXPECT_FALSE(W().Chart3DPrecursors.Visible());

  W().Linear1.Click();
  EXPECT_FALSE(W().Chart3DPrecursors.LeftAxis().Logarithmic());
  // Logaritmic1 makes the 2D bottom axis logarithmic and unchecks Linea1; Logarithmic2 does the
  // same for the 3D depth axis.
  W().Logaritmic1.Click();
  EXPECT_TRUE(W().Chart2Dprecursors.BottomAxis().Logarithmic());
  EXPECT_TRUE(W().Logaritmic1.Checked());
  EXPECT_FALSE(W().Linea1.Checked());
  W().Logarithmic2.Click();
  EXPECT_TRUE(W().Chart3DPrecursors.DepthAxis().Logarithmic());
}

TEST_F(PrecursorMap, TheLayerSpinStopsAtZeroAndAssignlayerMovesWhatIsInView) {
  // The spin cannot go below layer 0.
  W().SpinButton1Down.Click();
  EXPECT_EQ(W().VisibleLayer, 0);
  EXPECT_EQ(W().LLayer.Caption(), "0");
  const int inView = AddPrecursor(1000.0f, 100);
  const int outside = AddPrecursor(2000.0f, 900);
  // 0.2 Da and 1 s from inView, so the zoom below holds both.
  const int sameMassLater = AddPrecursor(1000.2f, 101);
  W().DrawPrecursorChart();
  // A window of retention 50 to 150 and mass 900 to 1100 holds inView and sameMassLater but not
  // outside.
  W().Chart2Dprecursors.Zoom(50, 150, 900, 1100);
  W().SpinButton1Up.Click();
  EXPECT_EQ(W().LLayer.Caption(), "1");
  // Button4 gives every precursor in the window the spin's layer, here 1.
  W().Button4.Click();
  EXPECT_EQ(UniquePrecursors[inView].Layer, 1);
  EXPECT_EQ(UniquePrecursors[sameMassLater].Layer, 1);
  EXPECT_EQ(UniquePrecursors[outside].Layer, 0);
  // The map now shows layer 1, holding both moved precursors.
  EXPECT_EQ(W().Series2D(kMapNoID).Count(), 2);  // layer 1 is shown
  W().Button5.Click();
  EXPECT_EQ(W().LvisibleLayer.Caption(), "Currently showing layer: 1");

  // Without a mass on either axis nothing moves; with the mass on X only the mass is
  // compared, whatever the retention.
  W().RbRIM.Click();
  W().Chart2Dprecursors.UndoZoom();
  W().SpinButton1Up.Click();
  // Under RIM with no zoom nothing moves: inView stays in layer 1 though the spin is at 2.
  W().Button4.Click();
  EXPECT_EQ(UniquePrecursors[inView].Layer, 1);
  W().SpinButton1Down.Click();
  W().RbMIR.Click();
  W().SpinButton1Up.Click();
  // Under MIR only the mass window 999 to 1001 is compared, so both precursors near 1000 Da move
  // to layer 2 and outside stays at 0.
  W().Chart2Dprecursors.Zoom(999, 1001, -1, 10);
  W().Button4.Click();
  EXPECT_EQ(UniquePrecursors[inView].Layer, 2);
  EXPECT_EQ(UniquePrecursors[sameMassLater].Layer, 2);
  EXPECT_EQ(UniquePrecursors[outside].Layer, 0);
}

// ---- the click on a point ----

TEST_F(PrecursorMap, AClickListsEveryMatchingPrecursorOnce) {
  const int a = AddPrecursor(1000.0f, 100);
  const int edge = AddPrecursor(1000.5f, 100);   // exactly ToleranceDa away: not selected
  const int near = AddPrecursor(1000.25f, 102);  // a second match
  AddPrecursor(1000.0f, 103);                    // 3 s away: not selected
  // The result sits on near's scan and names protein 1, peptide 1, set up just below.
  const int later = AddResult(UniquePrecursors[near].Scans[1], 2, 5, 1, 1);
  Proteins.assign(2, TProtein{});
  Proteins[1].Name = "ALPHA";
  Proteins[1].Peptides.assign(2, TPeptide{});
  Proteins[1].Peptides[1].sequence = "PEPTIDE";
  // The grid is preset with six rows and an old cell, so the click must rebuild it.
  ParentGrid().SetRowCount(6);
  ParentGrid().SetCell(0, 5, "old");
  W().DrawPrecursorChart();
  int series = -1, point = -1;
  // Finds the drawn point at retention 100 and mass 1000 in whichever series holds it.
  for (int si = 0; si < kMapSeriesCount; ++si)
    for (int i = 0; i < W().Series2D(si).Count(); ++i)
      if (W().Series2D(si).X(i) == 100 && W().Series2D(si).Y(i) == 1000.0) series = si, point = i;
  ASSERT_GE(point, 0);
  W().Chart2DprecursorsClickSeries(series, point);

  ui::StringGrid& g = ParentGrid();
  // Four rows, with a and near in rows 2 and 3.
  ASSERT_EQ(g.RowCount(), 4);
  EXPECT_EQ(Cell(g, "ScanID", 2), std::to_string(UniquePrecursors[a].Scans[1]));
  EXPECT_EQ(Cell(g, "ScanID", 3), std::to_string(UniquePrecursors[near].Scans[1]));
  EXPECT_EQ(Cell(g, "Entry", 3), "3");
  EXPECT_EQ(Cell(g, "Protein", 3), "ALPHA");
  EXPECT_EQ(Cell(g, "Peptide", 3), "PEPTIDE");
  EXPECT_TRUE(FormParentScans->Visible());
  (void)edge;
  (void)later;
}

TEST_F(PrecursorMap, CallsFromOtherWindowsMarkTheCurrentResult) {
  const int a = AddPrecursor(1000.0f, 100);
  UniquePrecursors[a].AverageIntensity = 50;
  // 0.4 Da away, within the 0.5 tolerance, so it is marked as well; 1002 is not.
  AddPrecursor(1000.4f, 200);
  AddPrecursor(1002.0f, 300);
  MarkScanInPrecursorOverview(UniquePrecursors[a].Scans[1]);
  EXPECT_EQ(W().Series2D(kMapCurrent).Count(), 2);
  // The 3D Y of the mark holds a's intensity, 50.
  EXPECT_EQ(W().Series3D(kMapCurrent).Y(0), 50);
  EXPECT_EQ(W().Series2D(kMapCurrent).PointColor(0), ui::clYellow);
  ClearCurrentPrecursors();
  AddCurrentPrecursor(7, 8, 900);
  // AddCurrentPrecursor's third argument is drawn as the 2D Y.
  EXPECT_EQ(W().Series2D(kMapCurrent).Count(), 1);
  EXPECT_EQ(W().Series2D(kMapCurrent).Y(0), 900);
  // Scan 0 clears the marks.
  MarkScanInPrecursorOverview(0);
  EXPECT_EQ(W().Series2D(kMapCurrent).Count(), 0);

  // The search reset empties both maps.
  W().DrawPrecursorChart();
  // ResetSearch empties every series of both maps after a fresh drawing.
  FormMain->ResetSearch();
  for (int i = 0; i < kMapSeriesCount; ++i) EXPECT_EQ(W().Series3D(i).Count() + W().Series2D(i).Count(), 0);
}

}  // namespace
