// The label charts on hand-made results: where each ion's label lands in the residue grid,
// the label cells and their averages, the per-residue increments from both termini, the
// mirrored cluster chart, the cumulated chart across selections and the saves.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "hdx/form_hdx.h"
#include "hdx/form_hdx_residue_level.h"
#include "hdx/hdx_results_fixture.h"
#include "shell/forms.h"
#include "shell/program_test.h"

namespace {

// Headers of the nine label columns that LabelCells scans; each ion's label lands in one of them.
const std::vector<std::string> kLabelColumns = {"a",      "b*/c*",  "bo/Co", "b/c 1+", "b/c 2+",
                                                "y/z 1+", "y/z 2+", "yo/zo", "y*/z*"};

// Fixture for the residue-level window. Results of PEPTIDEK are built from Ion lists, the window's
// drawing, averaging and increment methods are called directly, and the grid and charts are read
// back.
class LabelCharts : public ProgramTest {
 protected:
  TFormHDXResidueLevel& W() { return *FormHDXResidueLevel; }
  ui::StringGrid& Grid() { return W().SgHDXResidue; }
  std::string Cell(const std::string& header, int row) { return Grid().Cells(Grid().ColumnByHeader(header), row); }
  void SetUp() override {
    ProgramTest::SetUp();
    ArrangeHDXScans();
  }

  // count is the ion number and shiftMz the m/z gap from the H peak to its D partner; singleton is
  // passed on to the cluster.
  struct Ion {
    const char* type;
    int count;
    int charge;
    float shiftMz;
    bool singleton = false;
  };
  // One result of PEPTIDEK whose clusters are the ions, in order; each H peak has its D
  // partner shifted by the ion's shift.
  void AddResult(const std::vector<Ion>& ions) {
    std::vector<HDXPeak> h, d;
    std::vector<THDXcluster> clusters;
    for (const Ion& ion : ions) {
      // Taken before the push: the first ion's H peak sits at 200, the second at 220, and so on.
      const float mz = 200.f + 20.f * static_cast<float>(h.size());
      h.push_back({mz, 500, "mono", ion.type, ion.count, ion.charge, mz});
      d.push_back({mz + ion.shiftMz, 400, "mono", "", 0, ion.charge, mz + ion.shiftMz});
      // The 1-based index of the peaks just pushed, so the cluster pairs H peak at with D peak at
      // of the same ion.
      const int at = static_cast<int>(h.size());
      clusters.push_back(HDXClusterOf(at, at, ion.charge, ion.shiftMz, {}, {}, ion.singleton));
    }
    AddHDXFixtureResult(50, HDXCopy(h), HDXCopy(d, 901.9f), clusters);
  }
  // Draws the clusters, averages the label cells over the 8 residues of PEPTIDEK, then derives the
  // increments from those averages.
  void Select(int result) {
    W().DrawClusters(result);
    W().ComputeResidueAverage(8);
    W().ComputeResidueDeltas();
  }
  // "column@row=text" for every filled label cell.
  std::vector<std::string> LabelCells() {
    std::vector<std::string> out;
    // Row 0 is the header. Rows are walked top-down and columns in kLabelColumns order, so the
    // output order is fixed.
    for (int row = 1; row < Grid().RowCount(); ++row)
      for (const std::string& column : kLabelColumns)
        if (!Cell(column, row).empty()) out.push_back(column + "@" + std::to_string(row) + "=" + Cell(column, row));
    return out;
  }
};

// A cell holds the ion's m/z shift times its charge: 0.4 × 1 = .4, × 2 = .8, × 3 = 1.2, printed
// without a leading zero. b, c, y and z ions of 3+ place no cell, while a, c* and z* ions of 3+
// do; p and x place none. N-terminal ions of number 3 land in row 3, C-terminal ones in row 8 + 1
// − 3 = 6.
TEST_F(LabelCharts, EachIonLandsInTheColumnAndRowOfItsTypeAndCharge) {
  struct Case {
    const char* type;
    int charge;
    const char* cell;  // "" when no cell is placed
  };
  // k = 3 of 8 residues: N-terminal ions in row 3, C-terminal ones in row 6.
  const std::vector<Case> cases = {
      {"b", 1, "b/c 1+@3=.4"},   {"b", 2, "b/c 2+@3=.8"},   {"b", 3, ""},
      {"a", 1, "a@3=.4"},        {"a", 3, "a@3=1.2"},        {"c'", 1, "b/c 1+@3=.4"},
      {"c''", 2, "b/c 2+@3=.8"}, {"c'", 3, ""},              {"c*", 1, "b*/c*@3=.4"},
      {"c*", 3, "b*/c*@3=1.2"},   {"y", 1, "y/z 1+@6=.4"},   {"y", 2, "y/z 2+@6=.8"},
      {"y", 3, ""},               {"z'", 1, "y/z 1+@6=.4"},  {"z''", 2, "y/z 2+@6=.8"},
      {"z''", 3, ""},             {"z*", 2, "y*/z*@6=.8"},   {"z*", 3, "y*/z*@6=1.2"},
      {"p", 1, ""},               {"x", 1, ""}};
  for (const Case& c : cases) {
    // Keeps only entry 0, so each case's result is result 1.
    ResetList(HDXResults, 1);
    AddResult({{c.type, 3, c.charge, 0.4f}});
    W().DrawClusters(1);
    const std::vector<std::string> expected = *c.cell ? std::vector<std::string>{c.cell} : std::vector<std::string>{};
    EXPECT_EQ(LabelCells(), expected) << c.type << " " << c.charge << "+";
    EXPECT_EQ(W().ChartHDX.Series(0).Count(), 2) << "the sticks are drawn whatever the cell";
  }
  // 8 residues plus the header. # y/z counts from the C-terminus, so row 2 reads 8 + 1 − 2 = 7; #
  // Res in protein reads 11 in row 1.
  ASSERT_EQ(Grid().RowCount(), 9);
  EXPECT_EQ(Cell("Residue", 1), "P");
  EXPECT_EQ(Cell("# b/c", 2), "2");
  EXPECT_EQ(Cell("# y/z", 2), "7");
  EXPECT_EQ(Cell("# Res in protein", 1), "11");
}

TEST_F(LabelCharts, CTypeAndZTypeIonsAreLogged) {
  AddResult({{"c''", 2, 1, 0.5f}, {"z*", 2, 3, 0.5f}, {"y", 2, 1, 0.5f}});
  // Lines already in the log are skipped, so exactly the new lines are compared; the y ion logs
  // nothing.
  const int before = FormDebug->Minfo.Lines.Count();
  W().DrawClusters(1);
  const auto& lines = FormDebug->Minfo.Lines.Items();
  EXPECT_EQ(std::vector<std::string>(lines.begin() + before, lines.end()),
            (std::vector<std::string>{"c-type ion", "z-type ion"}));
}

// Row 3: b 1+ at 1.2 and b 2+ at 0.4 × 2 = .8 average to 1, and the singleton a ion shows Sing.
// and is left out. Row 7 (y2): the zero shift counts, so (0 + 0.5 × 2) / 2 = .5. Row 4 (y5): the
// second cluster's .6 replaces .3.
TEST_F(LabelCharts, SingletonsZeroShiftsAndTheLaterClusterMakeTheCellsAndAverages) {
  AddResult({{"b", 3, 1, 1.2f},
             {"a", 3, 1, 0.9f, true},  // singleton: "Sing.", left out of the average
             {"b", 3, 2, 0.4f},        // 0.8
             {"y", 2, 1, 0.f},         // "0", counted as 0
             {"y", 2, 2, 0.5f},
             {"y", 5, 1, 0.3f},
             {"y", 5, 1, 0.6f}});  // the later cluster wins the cell
  Select(1);
  EXPECT_EQ(Cell("b/c 1+", 3), "1.2");
  EXPECT_EQ(Cell("a", 3), "Sing.");
  EXPECT_EQ(Cell("b/c 2+", 3), ".8");
  EXPECT_EQ(Cell("avg. b/c", 3), "1");
  EXPECT_EQ(Cell("y/z 1+", 7), "0");
  EXPECT_EQ(Cell("avg. y/z", 7), ".5");
  EXPECT_EQ(Cell("y/z 1+", 4), ".6");
  EXPECT_EQ(Cell("avg. y/z", 4), ".6");
  EXPECT_EQ(Cell("avg. b/c", 1), "");
  EXPECT_EQ(W().ChartResidues.Series(0).Count(), 8) << "one point per row, zero averages included";
}

// A y3 ion sits in row 6. Ion numbering plots its average at x = 3 and residue numbering at x = 6;
// switching back restores 3.
TEST_F(LabelCharts, AYIonsAverageIsDrawnAtItsIonNumberOrAtItsRow) {
  AddResult({{"y", 3, 1, 0.7f}});
  Select(1);
  const ui::ChartSeries& y = W().ChartResidues.Series(1);
  // The x of the first point with a positive average, or −1 if there is none.
  auto xOfValue = [&y] {
    for (int i = 0; i < y.Count(); ++i)
      if (y.Y(i) > 0) return y.X(i);
    return -1.0;
  };
  EXPECT_FLOAT_EQ(xOfValue(), 3);  // "Number by ion"
  W().RbResidueCount.Click();
  EXPECT_FLOAT_EQ(xOfValue(), 6);
  W().RbIonCount.Click();
  EXPECT_FLOAT_EQ(xOfValue(), 3);
}

// Each increment is the row's average minus the largest average above it, or 0 when the row has no
// average or does not exceed that maximum. Row 3 gives 1 − 0 = 1, row 5 gives 2.5 − 1 = 1.5, and
// row 6 (2.0 < 2.5) gives 0.
TEST_F(LabelCharts, IncrementsFollowTheNeighbourOrTheLargestAverageSoFar) {
  // avg. b/c: rows 1, 2 empty, 1.0 in row 3, empty in row 4, 2.5 in row 5, 2.0 in row 6.
  AddResult({{"b", 3, 1, 1.0f}, {"b", 5, 1, 2.5f}, {"b", 6, 1, 2.0f}});
  Select(1);
  const std::vector<std::string> deltas = {Cell("Delta b/c", 1), Cell("Delta b/c", 2), Cell("Delta b/c", 3),
                                           Cell("Delta b/c", 4), Cell("Delta b/c", 5), Cell("Delta b/c", 6),
                                           Cell("Delta b/c", 7), Cell("Delta b/c", 8)};
  EXPECT_EQ(deltas, (std::vector<std::string>{"", "0", "1", "0", "1.5", "0", "0", "0"}));
  const ui::ChartSeries& perResidue = W().ChartLabelLevel.Series(0);
  // Rows 2 to 8 make 7 points; rows up to the first average (2 and 3) get the first-observed
  // colour.
  ASSERT_EQ(perResidue.Count(), 7);
  EXPECT_EQ(perResidue.Label(1), "P");  // row 3 of PEPTIDEK
  EXPECT_EQ(perResidue.PointColor(1), 0x6F6A51u);  // first observed
  EXPECT_EQ(perResidue.PointColor(2), 0xFF0000u);
  const ui::Chart& cumulated = W().ChartCumulated;
  // Rows 2 and 3 go to the first-observed series and rows 4 to 8 to series 0, whose second point
  // is row 5's 1.5.
  ASSERT_EQ(cumulated.Series(2).Count(), 2);  // rows 2 and 3: first observed
  EXPECT_FLOAT_EQ(cumulated.Series(2).Y(1), 1);
  ASSERT_EQ(cumulated.Series(0).Count(), 5);
  EXPECT_FLOAT_EQ(cumulated.Series(0).Y(1), 1.5);
  // No y/z average: every row from the C-terminus stays first observed.
  EXPECT_EQ(cumulated.Series(3).Count(), 7);
  EXPECT_EQ(cumulated.Series(1).Count(), 0);
  EXPECT_EQ(Cell("Delta y/z", 8), "");
  // The C-terminal chart walks from row 8 upward, so its first point is row 7, E.
  EXPECT_EQ(W().ChartLabelLevel.Series(1).Label(0), "E");  // row 7, walking up from the C-terminus
}

// With an average already in row 1, no row precedes it, so nothing is first observed and rows 2 to
// 8 all land in series 0; row 4 gives 2.0 − 0.5 = 1.5.
TEST_F(LabelCharts, AnAverageInTheFirstRowMeansNoRowIsFirstObserved) {
  AddResult({{"b", 1, 1, 0.5f}, {"b", 4, 1, 2.0f}});
  Select(1);
  EXPECT_EQ(W().ChartCumulated.Series(2).Count(), 0);
  EXPECT_EQ(W().ChartCumulated.Series(0).Count(), 7);
  EXPECT_EQ(Cell("Delta b/c", 4), "1.5");
}

// H sticks are drawn upward in red, and D sticks downward in blue with the shift as their label;
// the b1 cluster's peaks at m/z 40 and 40.5 are not drawn.
TEST_F(LabelCharts, TheClusterChartMirrorsDUnderHAndShowsIsotopesOnRequest) {
  TScan h = HDXCopy({{300, 500, "mono", "y", 3, 1, 300}, {301, 200, "isotope"}, {40, 90, "mono", "b", 1, 1, 40}});
  TScan d = HDXCopy({{300.35f, 400, "mono", "", 0, 1, 300.35f}, {301.35f, 150, "isotope"}, {40.5f, 80, "mono"}}, 901.9f);
  // The {2} lists name peak 2 of each scan: the isotopes drawn in series 1, H at 200 and D at
  // −150.
  AddHDXFixtureResult(50, h, d, {HDXClusterOf(1, 1, 1, 0.35f, {2}, {2}), HDXClusterOf(3, 3, 1, 0.5f)});
  Select(1);
  EXPECT_EQ(W().LCurrentpeptide.Caption(), "Protein: PROT1; Peptide: PEPTIDEK; Precursor delta mass: 2.5");
  const ui::ChartSeries& sticks = W().ChartHDX.Series(0);
  ASSERT_EQ(sticks.Count(), 2);  // the b1 cluster lies at m/z 50 or below
  EXPECT_FLOAT_EQ(sticks.X(0), 300);
  EXPECT_FLOAT_EQ(sticks.Y(0), 500);
  EXPECT_EQ(sticks.Label(0), "y3");
  EXPECT_EQ(sticks.PointColor(0), 0xFF0000u);
  EXPECT_FLOAT_EQ(sticks.Y(1), -400);
  EXPECT_EQ(sticks.Label(1), ".35");
  EXPECT_EQ(sticks.PointColor(1), 0x0000FFu);
  EXPECT_EQ(Cell("b/c 1+", 1), ".5") << "its cell is placed all the same";
  const ui::ChartSeries& isotopes = W().ChartHDX.Series(1);
  ASSERT_EQ(isotopes.Count(), 2);
  EXPECT_FLOAT_EQ(isotopes.Y(1), -150);
  // The isotope series starts hidden, CbIsotopes shows it, and a new selection keeps that choice.
  EXPECT_FALSE(isotopes.Active());
  W().CbIsotopes.Click();
  EXPECT_TRUE(isotopes.Active());
  Select(1);
  EXPECT_TRUE(isotopes.Active());
}

// Ions numbered 9 or 12 exceed PEPTIDEK's 8 residues and number 0 names none, so no label cell is
// placed, though the grid keeps its 9 rows.
TEST_F(LabelCharts, IonsOutsideThePeptideAndUnchargedClustersPlaceNoCell) {
  // Labels carried over in the copies can name ions beyond the 8 residues.
  AddResult({{"y", 9, 1, 0.5f}, {"b", 9, 1, 0.5f}, {"y", 12, 2, 0.5f}, {"b", 0, 1, 0.5f}});
  Select(1);
  EXPECT_TRUE(LabelCells().empty());
  EXPECT_EQ(Grid().RowCount(), 9);

  AddResult({{"b", 2, 0, 0.5f}, {"y", 2, -1, 0.5f}});
  // Clusters of charge 0 and −1 give no sticks and no per-residue points, and the grid is left
  // with 2 rows.
  Select(2);
  EXPECT_EQ(Grid().RowCount(), 2);
  EXPECT_EQ(W().ChartHDX.Series(0).Count(), 0);
  EXPECT_EQ(W().ChartLabelLevel.Series(0).Count() + W().ChartLabelLevel.Series(1).Count(), 0);
}

// Each grid click adds its result's 14 increments to the cumulated chart without clearing earlier
// ones. The check boxes only hide series, and Button1 empties them all.
TEST_F(LabelCharts, TheCumulatedChartKeepsEverySelectionUntilReset) {
  AddResult({{"b", 3, 1, 1.0f}});
  AddResult({{"b", 4, 1, 1.0f}});
  AddResult({{"y", 2, 1, 1.0f}});
  FormHDX->OutputHDXresults();
  auto points = [this] {
    int n = 0;
    // Sums the four cumulated series: b/c, y/z and their two first-observed series.
    for (int s = 0; s < 4; ++s) n += W().ChartCumulated.Series(s).Count();
    return n;
  };
  for (int row = 1; row <= 3; ++row) {
    FormHDX->StringGridCompare.ClickCell(0, row);
    EXPECT_EQ(points(), 14 * row);  // 7 b/c and 7 y/z increments per result
  }
  W().CbBC.Click();
  W().CbFirstY.Click();
  EXPECT_FALSE(W().ChartCumulated.Series(0).Active());
  EXPECT_FALSE(W().ChartCumulated.Series(3).Active());
  EXPECT_EQ(points(), 42) << "hiding a series keeps its points";
  W().Button1.Click();
  EXPECT_EQ(points(), 0);
}

// Button3 saves the chart as SVG, Button7 copies the grid as tab text, and Button6 saves the grid
// as a workbook. The cancelled first save adds no message, so there are 3 in all.
TEST_F(LabelCharts, ChartsAndTheGridAreSavedAndCopied) {
  AddResult({{"b", 3, 1, 1.0f}});
  Select(1);
  const std::string base = (root_ / "labels").string();
  host_->files.push_back({});  // cancelled: nothing
  W().Button3.Click();
  host_->files.push_back({base});
  W().Button3.Click();
  EXPECT_TRUE(std::filesystem::exists(base + ".svg"));
  EXPECT_TRUE(host_->Shown("OK! Chart saved as: " + base));
  W().Button7.Click();
  EXPECT_EQ(host_->clipboard, Grid().ToTabText());
  EXPECT_TRUE(host_->Shown("OK, table copied to clipboard"));
  host_->files.push_back({base});
  W().Button6.Click();
  EXPECT_TRUE(std::filesystem::exists(base + ".xlsx"));
  EXPECT_TRUE(host_->Shown("OK, table saved as: " + base));
  EXPECT_EQ(host_->messages.size(), 3u);
}

}  // namespace
