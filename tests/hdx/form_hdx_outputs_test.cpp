// The HDX Lab's outputs on hand-made results: which results the grid lists and what a
// row holds, selection by the row's "Entry" whatever the sort, the mirrored drawing in the
// spectrum window (series, labels, memo, D scale) and the grid's exports.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "hdx/form_hdx.h"
#include "hdx/form_hdx_residue_level.h"
#include "hdx/form_hdx_time_chart.h"
#include "hdx/hdx_results_fixture.h"
#include "review/form_chart.h"
#include "shell/forms.h"
#include "shell/program_test.h"

namespace {

// Fixture for the HDX window's result grid and the spectrum drawing it triggers. Each test adds
// hand-made results to the scans arranged in SetUp, calls the window's fill or draw method
// directly, then reads back the grid, the chart series or the memo.
class HDXLabOutputs : public ProgramTest {
 protected:
  TFormHDX& W() { return *FormHDX; }
  ui::StringGrid& Grid() { return W().StringGridCompare; }
  // Looks the column up by its header on every call, so reads stay correct after a column is
  // moved; the column-order test relies on this.
  std::string Cell(const std::string& header, int row) { return Grid().Cells(Grid().ColumnByHeader(header), row); }
  void SetUp() override {
    ProgramTest::SetUp();
    // Scans must exist before any result is added, because the grid reads values such as the H
    // intensity from the result's scan: setting Scans[1].PrecursorIntensity to 0 turns that cell
    // to 0.
    ArrangeHDXScans();
  }
  // A result with one labelled H peak and its D partner; `peptide` picks its sequence.
  void AddPlainResult(float score, int peptide = 1) {
    // The H peak is at m/z 300 (intensity 500, y2, 1+). Its D partner is at 300.5 in a D scan
    // whose precursor mass is 901.9. One cluster pairs peak 1 of each scan with a 0.5 shift.
    AddHDXFixtureResult(score, HDXCopy({{300, 500, "mono", "y", 2, 1, 300.2f}}),
                        HDXCopy({{300.5f, 400, "mono", "y", 2, 1, 300.7f}}, 901.9f),
                        {HDXClusterOf(1, 1, 1, 0.5f)}, peptide);
  }
  // Clicks the grid's row (selects it and fires the grid's click).
  void ClickRow(int row) { Grid().ClickCell(0, row); }
  struct Point {
    double x, y;
    std::string label;
    ui::Color color;
  };
  // Copies each point of a FormChart series by value into a plain vector, so tests can compare x,
  // y, label and colour together.
  std::vector<Point> PointsOf(int series) {
    std::vector<Point> out;
    const ui::ChartSeries& s = FormChart->Series(series);
    for (int i = 0; i < s.Count(); ++i) out.push_back({s.X(i), s.Y(i), s.Label(i), s.Points()[i].color});
    return out;
  }
};

TEST_F(HDXLabOutputs, GridListsResultsAtTheCutOffInTheirOrderAndEndsWithAnEmptyRow) {
  W().EAlignmentscore.SetText("30");
  AddPlainResult(30);   // 29.5 as the alignment stores it: listed
  AddPlainResult(29);   // not
  AddPlainResult(120);  // scores may exceed 100
  W().OutputHDXresults();
  // The header, the two results at or above 30 and the trailing empty row make 4 rows. Entry holds
  // the result's index, so the skipped score-29 result leaves a gap between 1 and 3.
  ASSERT_EQ(Grid().RowCount(), 4);
  EXPECT_EQ(Cell("Entry", 1), "1");
  EXPECT_EQ(Cell("Entry", 2), "3");
  EXPECT_EQ(Cell("Alignment Score", 2), "120");
  EXPECT_EQ(Cell("Entry", 3), "");
  // A second fill starts again from the top.
  W().EAlignmentscore.SetText("100");
  W().OutputHDXresults();
  // Only entry 3 clears 100, and it lands in row 1, so no row from the first fill survives.
  ASSERT_EQ(Grid().RowCount(), 3);
  EXPECT_EQ(Cell("Entry", 1), "3");
}

TEST_F(HDXLabOutputs, ARowHoldsEveryColumnFoundByHeader) {
  AddPlainResult(45);
  W().OutputHDXresults();
  // 31 columns, the last of which has an empty header cell.
  ASSERT_EQ(Grid().ColCount(), 31);
  EXPECT_EQ(Grid().Cells(30, 0), "");
  // Moving columns changes nothing: the fill finds them by header.
  Grid().MoveColumn(0, 12);
  W().OutputHDXresults();
  // Derived cells: H precursor (899.4 + 2 × 1.007825) / 2 = 450.708; D precursor (901.9 + 2.01565)
  // / 2 = 451.958; delta mass 901.9 − 899.4 = 2.5; delta retention 600 − 580 = 20; D/H intensity
  // 1500 / 2000 = 75 %; Pep length 8 for PEPTIDEK.
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"Entry", "1"},           {"RefID", "1"},          {"CompID", "2"},
      {"ProtID", "1"},          {"PepID", "1"},          {"Alignment Score", "45"},
      {"Matching clusters", "1"}, {"H precursor", "450.708"}, {"D precursor", "451.958"},
      {"Charge", "2"},          {"H mass", "899.4"},     {"D mass", "901.9"},
      {"Delta mass", "2.5"},    {"Calc. delta mass", ""}, {"Protein", "PROT1"},
      {"Peptide", "PEPTIDEK"},  {"Pep start", "11"},     {"Pep length", "8"},
      {"Best H scan", "101"},   {"D scan", "205"},       {"H retention", "600"},
      {"D retention", "580"},   {"Delta retention", "20"}, {"H intensity", "2000"},
      {"D intensity", "1500"},  {"D/H intensity (%)", "75"}, {"Timepoint", "10"},
      {"Sample set", "2"},      {"H file", "ref.mgf"},   {"D file", "d10.mgf"}};
  for (const auto& [header, text] : expected) EXPECT_EQ(Cell(header, 1), text) << header;
  // The four ID columns and the calculated delta mass are filled but given width 0, so they stay
  // hidden while Entry shows.
  for (const char* hidden : {"RefID", "CompID", "ProtID", "PepID", "Calc. delta mass"})
    EXPECT_EQ(Grid().ColWidth(Grid().ColumnByHeader(hidden)), 0) << hidden;
  EXPECT_GT(Grid().ColWidth(Grid().ColumnByHeader("Entry")), 0);
}

// Two edge cases of a row: a negative stored delta mass is printed with its sign, and an H
// precursor intensity of 0 gives a percentage cell of 0.
TEST_F(HDXLabOutputs, NegativeDeltaMassIsShownAndNoHIntensityGivesZeroPercent) {
  Scans[1].PrecursorIntensity = 0;
  AddPlainResult(45);
  // Written after the result is made, so the grid shows the stored delta as it is (−1.25), not the
  // 2.5 the two masses would give.
  HDXResults[1].DeltaMass = -1.25f;
  W().OutputHDXresults();
  EXPECT_EQ(Cell("Delta mass", 1), "-1.25");
  EXPECT_EQ(Cell("D/H intensity (%)", 1), "0");
  EXPECT_EQ(Cell("H intensity", 1), "0");
}

TEST_F(HDXLabOutputs, AClickAfterSortingShowsTheResultItsRowNames) {
  // Adds peptide index 2 to protein 1, so AddPlainResult(90, 2) names SAMPLER; the two results
  // then differ in both sequence and score.
  Proteins[1].Peptides.push_back(TPeptide());
  Proteins[1].Peptides[2].sequence = "SAMPLER";
  AddPlainResult(40, 1);
  AddPlainResult(90, 2);
  W().OutputHDXresults();
  Grid().ClickHeader(Grid().ColumnByHeader("Alignment Score"), false);
  Grid().ClickHeader(Grid().ColumnByHeader("Alignment Score"), false);  // descending
  // After the descending sort, row 1 holds result 2 (score 90), so the click below must follow the
  // Entry cell, not the row number.
  ASSERT_EQ(Cell("Entry", 1), "2");
  ClickRow(1);
  EXPECT_EQ(W().FResultPointer, 2);
  EXPECT_EQ(FormChart->Lsequence.Caption(), "SAMPLER");
  EXPECT_NE(FormHDXResidueLevel->LCurrentpeptide.Caption().find("SAMPLER"), std::string::npos);
  // SAMPLER has 7 residues, so the residue grid has the header row plus 7 rows.
  EXPECT_EQ(FormHDXResidueLevel->SgHDXResidue.RowCount(), 8);
  EXPECT_TRUE(FormChart->Visible());
}

// A click selects the result named by the row's Entry cell. The empty last row, an Entry of 7 (no
// such result) and an Entry of 0 all leave the pointer at 1 and redraw nothing.
TEST_F(HDXLabOutputs, RowsThatNameNoResultSelectNothing) {
  AddPlainResult(40);
  W().OutputHDXresults();
  // With auto-show off, the first click still selects result 1, but the chart window stays hidden.
  W().CbHDXAutoShowScan.SetChecked(false);
  ClickRow(1);
  ASSERT_EQ(W().FResultPointer, 1);
  EXPECT_FALSE(FormChart->Visible());
  // Point count after the one valid selection; each later click must leave it unchanged.
  const int drawn = FormChart->Series(kSeriesAYZ).Count();
  ClickRow(2);  // the empty last row
  Grid().SetCell(Grid().ColumnByHeader("Entry"), 1, "7");
  ClickRow(1);
  Grid().SetCell(Grid().ColumnByHeader("Entry"), 1, "0");
  ClickRow(1);
  EXPECT_EQ(W().FResultPointer, 1);
  EXPECT_EQ(FormChart->Series(kSeriesAYZ).Count(), drawn);
}

TEST_F(HDXLabOutputs, HPeaksGoToTheSeriesOfTheirIonType) {
  struct Case {
    const char* iontype;
    int series;
  };
  // Routing by ion type: y and z* go to the A/Y/Z series, and b and c' to A/B/C. Types with a
  // leading * or o, and type a, go to the loss series. An empty or unknown type goes to the
  // undefined series.
  const std::vector<Case> cases = {{"y", kSeriesAYZ},  {"z*", kSeriesAYZ}, {"b", kSeriesABC},     {"c'", kSeriesABC},
                                   {"*y", kSeriesLoss}, {"ob", kSeriesLoss}, {"oy", kSeriesLoss}, {"*b", kSeriesLoss},
                                   {"a", kSeriesLoss},  {"", kSeriesUndefined}, {"x", kSeriesUndefined}};
  std::vector<HDXPeak> peaks;
  // Each peak gets its own m/z (200, 210, …), so a point is matched to its case by x. All share
  // count 3 and charge 1, giving labels such as y3(1).
  for (size_t i = 0; i < cases.size(); ++i)
    peaks.push_back({200.f + 10.f * static_cast<float>(i), 100, "mono", cases[i].iontype, 3, 1, 0});
  AddHDXFixtureResult(50, HDXCopy(peaks), HDXCopy({}));
  // Set directly instead of through a grid click, so HDXDrawScan draws result 1 without the grid.
  W().FResultPointer = 1;
  W().HDXDrawScan();
  for (size_t i = 0; i < cases.size(); ++i) {
    bool found = false;
    for (const Point& p : PointsOf(cases[i].series))
      found |= p.x == 200.0 + 10.0 * static_cast<double>(i) && p.label == std::string(cases[i].iontype) + "3(1)";
    EXPECT_TRUE(found) << "\"" << cases[i].iontype << "\" not in series " << cases[i].series;
  }
}

TEST_F(HDXLabOutputs, HPeaksLabelsMemoLinesAndThePrecursorDrawnTwice) {
  AddHDXFixtureResult(50,
                      HDXCopy({{150, 80, "mono", "", 0, 2, 150.4f},
                               {200, 100, "mono", "y", 3, 1, 200.3f},
                               {201, 40, "isotope", "", 0, 1, 0},
                               {450.7f, 90, "Precursor", "p", 0, 2, 0},
                               {1200, 300, "mono", "b", 9, 1, 1200.5f}}),  // the highest peak is kept
                      HDXCopy({}));
  W().FResultPointer = 1;
  W().HDXDrawScan();
  // Parent 450.708 is (899.4 + 2 × 1.007825) / 2 for the 2+ precursor.
  EXPECT_EQ(FormChart->Lscantitle.Caption(), "scan (2+) ; Parent: 450.708 ; Parentmass: 899.4");
  EXPECT_EQ(FormChart->Lsequence.Caption(), "PEPTIDEK");
  // One line per H peak except the isotope. An empty ion type shows as ?, and a zero average
  // leaves Avg blank. The block ends with an empty line, a dashed rule and another empty line.
  const std::vector<std::string> memo = FormChart->Mpeaks.Lines.Items();
  const std::vector<std::string> expected = {"H: ?(2+),mono : 150,Avg: 150.4",   "H: y3(1+),Mono: 200,Avg: 200.3",
                                             "H: ?(2+),Precursor : 450.7,Avg: ", "H: b9(1+),Mono: 1200,Avg: 1200.5",
                                             "",
                                             "---------------------------------",
                                             ""};
  EXPECT_EQ(memo, expected);
  auto undefined = PointsOf(kSeriesUndefined);
  // The untyped 2+ peak at 150, labelled ? (2), and the precursor at 450.7.
  ASSERT_EQ(undefined.size(), 2u);
  EXPECT_EQ(undefined[0].label, "? (2)");
  EXPECT_EQ(undefined[1].x, 450.7f);  // type "p": series 0 ...
  auto abc = PointsOf(kSeriesABC);
  ASSERT_EQ(abc.size(), 2u);
  EXPECT_EQ(abc[0].x, 450.7f);  // ... and again labelled "Prec."
  EXPECT_EQ(abc[0].label, "Prec.");
  EXPECT_EQ(abc[1].label, "b9(1)");
  EXPECT_EQ(abc[1].x, 1200);
  // The isotope peak is drawn here with a blank label at its own intensity of 40.
  auto isotopes = PointsOf(kSeriesIsotopes);
  ASSERT_EQ(isotopes.size(), 1u);
  EXPECT_EQ(isotopes[0].label, " ");
  EXPECT_EQ(isotopes[0].y, 40);
}

// D peaks are drawn below the axis at intensity × scale. The scale is 1000 / 200 = 5, so every
// drawn peak of intensity 50 sits at −250. Peaks at m/z 10 and at 902 (above the D precursor mass
// 901.9) are not drawn.
TEST_F(HDXLabOutputs, DPeaksAreDrawnDownwardScaledAndRoutedByTheirLabels) {
  struct Case {
    HDXPeak peak;
    int series;  // -1: not drawn
    const char* label;
    ui::Color color;
  };
  const std::vector<Case> cases = {
      {{10, 50, "mono", "y", 2, 1, 0}, -1, "", 0},  // m/z 10: not drawn
      {{200.4f, 50, "mono", "y", 2, 1, 200.7f}, kSeriesComparativeIsotopes, "y2", 0x00FF00},
      {{210, 50, "mono", "", 0, 2, 210.2f}, kSeriesComparativeIsotopes, " ", 0x00FF00},
      {{220, 50, "isotope", "", 0, 2, 0}, kSeriesTheoreticalBC, " ", 0xC080FF},
      {{230, 50, "mono", "p", 0, 2, 0}, kSeriesPeptideAnchors, "Prec.", 0xC0C0C0},
      {{240, 50, "mono", "a", 4, 1, 240.1f}, kSeriesLoss, "a4", 0x800080},
      {{250, 50, "", "a", 5, 1, 0}, kSeriesLoss, "a5", 0x800080},  // only the a rule: its ion
      {{260, 50, "", "", 0, 0, 0}, kSeriesHDXCluster, " ", 0x0000FF},
      {{902, 50, "", "", 0, 0, 0}, -1, "", 0},  // above the D precursor mass
  };
  std::vector<HDXPeak> peaks;
  for (const Case& c : cases) peaks.push_back(c.peak);
  TScan d = HDXCopy(peaks, 901.9f);
  d.MaxIntensity = 200;  // the tallest H peak is 1000: D scale 5
  AddHDXFixtureResult(50, HDXCopy({{500, 1000, "mono", "y", 4, 1, 500}}), d);
  W().FResultPointer = 1;
  W().HDXDrawScan();
  int drawn = 0;
  for (int series : {kSeriesComparativeIsotopes, kSeriesTheoreticalBC, kSeriesPeptideAnchors, kSeriesHDXCluster})
    drawn += FormChart->Series(series).Count();
  drawn += FormChart->Series(kSeriesLoss).Count();
  // The 9 peaks minus the two left out give 7 points across these five series.
  EXPECT_EQ(drawn, 7);
  for (const Case& c : cases) {
    if (c.series < 0) continue;
    bool found = false;
    for (const Point& p : PointsOf(c.series))
      found |= p.x == c.peak.mz && p.y == -250 && p.label == c.label && p.color == c.color;
    EXPECT_TRUE(found) << c.peak.mz << " not in series " << c.series;
  }
  const auto& memo = FormChart->Mpeaks.Lines.Items();
  ASSERT_GE(memo.size(), 8u);
  EXPECT_EQ(memo[4], "D: y2(1+),Mono: 200.4,Avg: 200.7");
  EXPECT_EQ(memo[5], "D: ? (2+),Mono: 210,Avg: 210.2");
}

// With the D scan's only peak at 0.5, the scale stays 1, so the point is drawn at its intensity
// negated: −0.5.
TEST_F(HDXLabOutputs, DScaleIsOneWhenTheDScanHasNoTallPeak) {
  TScan d = HDXCopy({{300, 0.5f, "", "", 0, 0, 0}}, 901.9f);
  AddHDXFixtureResult(50, HDXCopy({{500, 1000}}), d);
  W().FResultPointer = 1;
  W().HDXDrawScan();
  ASSERT_EQ(FormChart->Series(kSeriesHDXCluster).Count(), 1);
  EXPECT_FLOAT_EQ(FormChart->Series(kSeriesHDXCluster).Y(0), -0.5);
}

// Each file dialog takes the next answer pushed onto host_->files; an empty answer cancels.
TEST_F(HDXLabOutputs, ExportsGoToTheClipboardAndToAWorkbook) {
  AddPlainResult(45);
  W().OutputHDXresults();
  W().Clipboard1.Click();
  EXPECT_EQ(host_->clipboard, Grid().ToTabText());
  EXPECT_TRUE(host_->Shown("OK! HDX results copied to clipboard"));

  host_->files.push_back({});  // cancelled
  W().ExcelFile1.Click();
  const std::string base = (root_ / "hdx").string();
  host_->files.push_back({base});
  W().ExcelFile1.Click();
  EXPECT_TRUE(std::filesystem::exists(base + ".xlsx"));
  EXPECT_TRUE(host_->Shown("Ok! HDX results saved to .XLS file"));
  // The clipboard and workbook messages make 2, so the cancelled save showed none.
  EXPECT_EQ(host_->messages.size(), 2u);
}

// The residue-level menu and Button1 open their windows. The time-chart menu item stays hidden and
// disabled, although the time chart itself holds 10 series.
TEST_F(HDXLabOutputs, MenusShowTheirWindowsAndTheTimeChartItemStaysHidden) {
  W().HDXonresiduelevel1.Click();
  EXPECT_TRUE(FormHDXResidueLevel->Visible());
  EXPECT_FALSE(W().Incorporationasfunctionoftime1.Visible());
  EXPECT_FALSE(W().Incorporationasfunctionoftime1.Enabled());
  W().Button1.Click();
  EXPECT_TRUE(FormChart->Visible());
  EXPECT_FALSE(W().MCompFiles.Visible());
  EXPECT_EQ(FormHDXTimeChart->HDXTimeChart.SeriesCount(), 10);
}

TEST_F(HDXLabOutputs, ResizingKeepsTheHeightAt636OrMore) {
  W().Height = 400;
  W().FormResize();
  // Heights below 636 are raised to 636; larger heights are kept.
  EXPECT_EQ(W().Height, 636);
  W().Height = 800;
  W().FormResize();
  EXPECT_EQ(W().Height, 800);
}

TEST_F(HDXLabOutputs, SearchResetEmptiesTheClusterChartAndTheLabelChartCaption) {
  AddPlainResult(45);
  W().OutputHDXresults();
  ClickRow(1);
  ASSERT_GT(FormHDXResidueLevel->ChartHDX.Series(0).Count(), 0);
  // The reset empties the cluster chart and caption filled by the click above, and leaves the grid
  // with its header and one empty row.
  FormMain->ResetSearch();
  EXPECT_EQ(FormHDXResidueLevel->ChartHDX.Series(0).Count(), 0);
  EXPECT_EQ(FormHDXResidueLevel->LCurrentpeptide.Caption(), "");
  EXPECT_EQ(Grid().RowCount(), 2);
}

}  // namespace
