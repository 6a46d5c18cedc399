// The result list window: its grids and identifier columns, clearing, the column boxes
// and the result-distribution pies.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "input/ms1_search.h"
#include "review/form_overscan.h"
#include "review/result_fixture.h"
#include "shell/form_main.h"
#include "ui/numbers.h"

namespace {

using ResultListWindow = ResultListTest;

// Headers of the identifier columns, which must stay hidden in every result grid.
const std::vector<std::string> kIds{"ResultID",   "ScanID",     "ProteinAID", "PeptideAID",
                                    "ProteinBID", "PeptideBID", "ProteinCID", "PeptideCID"};

void ExpectNoIdentifierShown(const std::string& when) {
  // Only result grids 1 to 5 are checked. A header absent from a grid gives a negative column and
  // is skipped.
  for (int n = 1; n <= 5; ++n)
    for (const std::string& id : kIds) {
      int col = ResultGrids[n]->ColumnByHeader(id);
      if (col >= 0) EXPECT_EQ(ResultGrids[n]->ColWidth(col), 0) << when << ": grid " << n << " " << id;
    }
}

TEST_F(ResultListWindow, BuildsItsTabsAndGridsInOrder) {
  EXPECT_EQ(FormOverscan->Caption(), "Result list, scan by scan");
  std::vector<std::string> tabs;
  for (ui::TabSheet* page : FormOverscan->PCResults.Pages()) tabs.push_back(page->Caption());
  EXPECT_EQ(tabs, (std::vector<std::string>{"Non-modified peptides", "Modified Peptides", "Cross-linked Peptides",
                                            "Results below score-cutoff", "Data-mined results", "Glycopeptides",
                                            "Released glycans", "Result-distribution Chart", "MS1 results"}));
  // The MS1 results tab comes last, and its grid is the one registered globally.
  EXPECT_EQ(MS1ResultsGrid(), &FormOverscan->TabMS1.SgMS1Results);
  struct Case {
    int n;
    const char* name;
    int columns;
  } grids[] = {{1, "SgHiScoring", 37},
               {2, "SgMassMatch", 75},
               {3, "StringGridMining", 37},
               {4, "StringgridModified", 40},
               {5, "stringgridCrossLinked", 68}};
  // ResultGrids is indexed 1 to 5, and each slot must hold the grid named here with this many
  // columns.
  for (const Case& c : grids) {
    EXPECT_EQ(ResultGrids[c.n]->Name(), c.name);
    EXPECT_EQ(ResultGrids[c.n]->ColCount(), c.columns) << c.name;
  }
  EXPECT_EQ(FormOverscan->ResultGridGlyco.ColCount(), 35);
  EXPECT_EQ(FormOverscan->SgFreeGlycan.ColCount(), 15);
  EXPECT_EQ(FormOverscan->ChartResultPie.Title(), "Identified scans");
  EXPECT_EQ(FormOverscan->ChartFreeGlycan.Title(), "");
  EXPECT_EQ(FormOverscan->IDeleteProtein.Shortcut, "Ctrl+D");
  EXPECT_TRUE(FormOverscan->IDeleteProtein.Enabled());
}

TEST_F(ResultListWindow, HidesIdentifierAndByPositionColumnsAtCreationAndAfterReports) {
  ExpectNoIdentifierShown("after creation");
  struct Hidden {
    int n;
    const char* header;
  } hidden[] = {{1, "SNR"}, {4, "Rel. Score"}, {5, "Rel Hit Intensity"}, {3, "XIC"}, {2, "Result #"},
                {5, "Peptide C"}, {5, "Pep C domain"}};
  for (const Hidden& h : hidden)
    EXPECT_EQ(ResultGrids[h.n]->ColWidth(ResultGrids[h.n]->ColumnByHeader(h.header)), 0) << h.header;
  const ui::StringGrid& glycans = FormOverscan->SgFreeGlycan;
  // GlycanID is expected at width 1, not 0.
  EXPECT_EQ(glycans.ColWidth(glycans.ColumnByHeader("GlycanID")), 1);

  AddResult(2, 20);
  AddResult(1, 5);
  AddResult(3, 15);
  // A report refills the grids and must not reveal identifier columns or SNR.
  FormMain->UpdateReport();
  ExpectNoIdentifierShown("after a report");
  EXPECT_EQ(ResultGrids[1]->ColWidth(ResultGrids[1]->ColumnByHeader("SNR")), 0);
  EXPECT_GT(ResultGrids[1]->ColWidth(ResultGrids[1]->ColumnByHeader("Peptide")), 0);

  ui::StringGrid& modified = *ResultGrids[4];
  // ScanID is shown by hand, then a header-click sort must hide it again.
  modified.SetColWidth(modified.ColumnByHeader("ScanID"), 40);
  modified.ClickHeader(modified.ColumnByHeader("Score"), false);
  ExpectNoIdentifierShown("after a sort");
}

TEST_F(ResultListWindow, ClearResultGridsLeavesTheHeaderAndOneBlankRow) {
  AddResult(2, 20);
  AddResult(2, 30);
  FormMain->ReportscanResults();
  // Two results give grid 1 four rows.
  ASSERT_EQ(ResultGrids[1]->RowCount(), 4);
  FormOverscan->ClearResultGrids();
  for (int n = 1; n <= 5; ++n) {
    // Each grid keeps header row 0 and one blank row 1; the Score header survives the clear.
    EXPECT_EQ(ResultGrids[n]->RowCount(), 2);
    for (int c = 0; c < ResultGrids[n]->ColCount(); ++c) EXPECT_EQ(ResultGrids[n]->Cells(c, 1), "");
  }
  EXPECT_EQ(ResultGrids[1]->Cells(ResultGrids[1]->ColumnByHeader("Score"), 0), "Score");
}

TEST_F(ResultListWindow, ColumnBoxesShowAndHideTheirColumns) {
  struct Case {
    ui::CheckBox* box;
    int n;
    std::vector<std::string> headers;
    int width;
  } cases[] = {
      {&FormOverscan->CbIProtein, 1, {"Protein"}, 100},
      {&FormOverscan->CbIFile, 1, {"File", "Scan number", "Fragmentation mode", "Conditions"}, 100},
      {&FormOverscan->CBIVarious, 1, {"Notes", "Brutto formula"}, 100},
      {&FormOverscan->CbMModificationData, 4, {"Modification", "Mod. mass", "Mod. res"}, 100},
      {&FormOverscan->CbMFragmentData, 4, {"High b/c", "High y/z", "Fragment gap"}, 100},
      {&FormOverscan->CbXPeptideData, 5, {"Peptide A", "Peptide B mass"}, 100},
      {&FormOverscan->CbXPeptideData, 5, {"First res A", "Last res C"}, 50},
      {&FormOverscan->CbXPrecursorData, 5, {"Charge", "Parent Intensity"}, 100},
      {&FormOverscan->CbResidueSet, 5, {"AA set A", "AA set C"}, 50},
      {&FormOverscan->CbDomains, 5, {"Pep B domain"}, 50},
  };
  for (const Case& c : cases) {
    const ui::StringGrid& grid = *ResultGrids[c.n];
    // Every box starts checked and each click toggles it. The second click restores the width
    // listed for that column (100 or 50); CbXPeptideData restores both widths.
    c.box->Click();  // off
    for (const std::string& h : c.headers) EXPECT_EQ(grid.ColWidth(grid.ColumnByHeader(h)), 0) << h;
    c.box->Click();  // on again
    for (const std::string& h : c.headers) EXPECT_EQ(grid.ColWidth(grid.ColumnByHeader(h)), c.width) << h;
  }
  // "Other" takes the cross-link grid's last column, which has no header.
  const ui::StringGrid& xl = *ResultGrids[5];
  FormOverscan->CbXother.Click();
  // The last column of the cross-link grid has no header, so it is reached by index.
  EXPECT_EQ(xl.ColWidth(xl.ColCount() - 1), 0);
  FormOverscan->CbXother.Click();
  EXPECT_EQ(xl.ColWidth(xl.ColCount() - 1), 100);
}

TEST_F(ResultListWindow, TheLastBoxClickedDecidesSharedColumns) {
  const ui::StringGrid& xl = *ResultGrids[5];
  auto width = [&](const char* h) { return xl.ColWidth(xl.ColumnByHeader(h)); };
  // CbProteinC starts unchecked, and its columns open at 50.
  FormOverscan->CbProteinC.Click();  // on: the peptide-C columns at 50
  EXPECT_EQ(width("X-res CA"), 50);
  EXPECT_EQ(width("Peptide C"), 50);
  EXPECT_EQ(width("ProteinCID"), 0);  // identifiers stay hidden
  // CbXResidues also controls "X-res CA"; whichever box was clicked last sets its width (0 when
  // off, 100 when on).
  FormOverscan->CbXResidues.Click();  // off
  EXPECT_EQ(width("X-res CA"), 0);
  FormOverscan->CbXResidues.Click();  // on
  EXPECT_EQ(width("X-res CA"), 100);
  // Unchecking CbProteinC hides "X-res CA" even after CbXResidues showed it, but leaves "X-res A"
  // at 100.
  FormOverscan->CbProteinC.Click();  // off
  EXPECT_EQ(width("X-res CA"), 0);
  EXPECT_EQ(width("X-res A"), 100);
}

TEST_F(ResultListWindow, AClickedBoxStaysAppliedAfterAReport) {
  AddResult(2, 20);
  FormOverscan->CbIProtein.Click();  // hide "Protein"
  // Toggling another box twice must not undo the hidden Protein column.
  FormOverscan->CbIMassError.Click();
  FormOverscan->CbIMassError.Click();  // shown again at 100
  FormMain->UpdateReport();
  const ui::StringGrid& hi = *ResultGrids[1];
  EXPECT_EQ(hi.ColWidth(hi.ColumnByHeader("Protein")), 0);
  EXPECT_EQ(hi.ColWidth(hi.ColumnByHeader("Mass error Da")), 100);
  // The hidden column still holds its data after the report.
  EXPECT_EQ(hi.Cells(hi.ColumnByHeader("Protein"), 2), "ALPHA");
}

// A fit with nothing changed since the last one keeps every width; after any change to a
// grid that grid is fitted again. The reports fit inside an update of the grids, which
// ends with a notice of its own; a change may come before or after that end.
TEST_F(ResultListWindow, FitsAGridAgainAfterAnyChangeToIt) {
  ui::StringGrid& hi = *ResultGrids[1];
  const int peptide = hi.ColumnByHeader("Peptide"), snr = hi.ColumnByHeader("SNR");
  const std::string longest(40, 'W');
  // 7 per character plus 4, so 40 Ws fit at 284.
  auto fit = [](size_t chars) { return static_cast<int>(chars) * 7 + 4; };
  auto widths = [] {
    std::vector<int> all;
    for (int n = 1; n <= 5; ++n)
      for (int c = 0; c < ResultGrids[n]->ColCount(); ++c) all.push_back(ResultGrids[n]->ColWidth(c));
    return all;
  };
  struct Case {
    const char* change;
    std::function<void()> make;
    int peptideWidth, snrWidth;
  } cases[] = {
      {"nothing", [] {}, fit(40), 0},
      {"a longer text", [&] { hi.SetCell(peptide, 1, longest + "WW"); }, fit(42), 0},
      {"a width set by hand", [&] { hi.SetColWidth(peptide, 5); }, fit(40), 0},
      {"a hidden column shown by hand", [&] { hi.SetColWidth(snr, 30); }, fit(40), fit(3)},
      {"a check box", [&] { hi.AddCheckBox(peptide, 1, true); }, fit(40) + 16, 0},
      {"a row appended",
       [&] {
         hi.SetRowCount(hi.RowCount() + 1);
         hi.SetCell(peptide, hi.RowCount() - 1, longest + "W");
       },
       fit(41), 0},
  };
  // The change happens with no update around it, after the update ends, or inside the update
  // before it ends.
  enum class Update { None, EndsBeforeTheChange, EndsAfterTheChange };
  for (const Update update : {Update::None, Update::EndsBeforeTheChange, Update::EndsAfterTheChange})
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.change) + ", update " + std::to_string(static_cast<int>(update)));
      // Each case starts the same way: grids cleared, SNR hidden, and 40 Ws in row 1 of the
      // peptide column.
      FormOverscan->ClearResultGrids();
      hi.SetColWidth(snr, 0);
      hi.SetCell(peptide, 1, longest);
      if (update != Update::None)
        for (int n = 1; n <= 5; ++n) ResultGrids[n]->BeginUpdate();
      FormOverscan->FitResultGridColumns();
      const std::vector<int> fitted = widths();
      if (update == Update::EndsAfterTheChange) c.make();
      if (update != Update::None)
        for (int n = 1; n <= 5; ++n) ResultGrids[n]->EndUpdate();
      if (update != Update::EndsAfterTheChange) c.make();
      FormOverscan->FitResultGridColumns();
      EXPECT_EQ(hi.ColWidth(peptide), c.peptideWidth);
      EXPECT_EQ(hi.ColWidth(snr), c.snrWidth);
      // Only the no-change case requires every width in all five grids to stay as fitted.
      if (std::string(c.change) == "nothing") EXPECT_EQ(widths(), fitted);
    }
}

// ---- pies ----

std::vector<std::pair<std::string, double>> Slices() {
  std::vector<std::pair<std::string, double>> slices;
  // The pie is series 0 of the chart.
  const ui::ChartSeries& pie = FormOverscan->ChartResultPie.Series(0);
  for (int i = 0; i < pie.Count(); ++i) slices.emplace_back(pie.Label(i), pie.Y(i));
  return slices;
}
using SliceList = std::vector<std::pair<std::string, double>>;

TEST_F(ResultListWindow, ScanPieWithoutScansLogsZeroAndShowsNothing) {
  // Only the placeholder scan is left.
  Scans.assign(1, TScan{});
  FormOverscan->PopulatePieChartByScans();
  EXPECT_TRUE(Slices().empty());
  const std::string last = FormDebug->Minfo.Lines[FormDebug->Minfo.Lines.Count() - 1];
  // The first eight characters of the log line are dropped before comparing.
  EXPECT_EQ(last.substr(8), "- Info: scans ignored: 0");  // no blank after the time
}

TEST_F(ResultListWindow, ScanPieCountsByIdentificationState) {
  // matched values for scans 1 to 8.
  const int matched[] = {0, 1, 1, 2, 3, 8, -1, 9};
  Scans.assign(1, TScan{});
  for (int m : matched) {
    TScan s;
    s.matched = m;
    Scans.push_back(s);
  }
  // Scan 1 is ignored by one flag and scan 2 by the other. Both count, giving 2, and the remaining
  // six scans fall into four slices.
  Scans[1].flagZIgnore = Scans[2].flagFragIgnore = true;
  FormOverscan->PopulatePieChartByScans();
  EXPECT_EQ(Slices(),
            (SliceList{{"High Scoring", 2}, {"Below cutoff", 1}, {"data-mining", 2}, {"Unidentified", 1}}));
  const std::string last = FormDebug->Minfo.Lines[FormDebug->Minfo.Lines.Count() - 1];
  EXPECT_EQ(last.substr(8), "- Info: scans ignored: 2");
}

TEST_F(ResultListWindow, OneModifiedResultIsASliceInTheResultAndModificationViews) {
  int id = AddResult(3, 20);
  ScanResults[id].ModificationDescription = "Phospho (S)";
  AddResult(1, 5);
  Scans[2].matched = 2;
  // GlycoResults keeps a placeholder at index 0; the single scored glycopeptide gives the
  // Glycopeptides slice.
  GlycoResults.resize(2);
  GlycoResults[1].score = 5;
  // Each radio button redraws the pie in its own view.
  FormOverscan->RbPieByResults.Click();
  EXPECT_EQ(Slices(), (SliceList{{"Modified peptides", 1}, {"Glycopeptides", 1}, {"Below cutoff", 2}}));
  FormOverscan->RbPieByModifications.Click();
  EXPECT_EQ(Slices(), (SliceList{{"Phospho (S)", 1}}));
  FormOverscan->RbPieByScans.Click();
  EXPECT_EQ(Slices(), (SliceList{{"Below cutoff", 1}, {"Unidentified", 2}}));
}

TEST_F(ResultListWindow, ModificationPieCountsEachTextInOrderOfFirstAppearance) {
  // Four results of the modified-peptide kind: three Ox and one Ph.
  for (const char* mod : {"Ox", "Ph", "Ox", "Ox"}) ScanResults[AddResult(3, 20)].ModificationDescription = mod;
  // The extra "Ph" result is of another kind, so Ph counts 1, not 2.
  ScanResults[AddResult(2, 20)].ModificationDescription = "Ph";  // not a modified-peptide result
  FormOverscan->PopulatePieChartByModifications();
  EXPECT_EQ(Slices(), (SliceList{{"Ox", 3}, {"Ph", 1}}));
}

}  // namespace
