// The linear result report: which grid lists a result, the cells it writes, the remarks it
// stores, and re-entry through the message pump.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "review/result_fixture.h"
#include "review/result_report.h"
#include "shell/form_main.h"

namespace {

using ResultReport = ResultListTest;

TEST_F(ResultReport, RoutesEachResultByGroupAndScore) {
  struct Case {
    int group;
    float score;
    bool crosslink;
    std::string grids;  // grid numbers that list it
    int groupAfter;
    bool ignoredAfter;
  } cases[] = {
      {2, 10.0f, false, "1", 2, false},   // exactly HiScore stays a peptide
      {2, 9.9f, false, "2", 1, false},    // just below becomes group 1
      {2, 2.9f, false, "", 1, true},      // below MinScore is ignored
      {3, 12.0f, false, "4", 3, false},
      {3, 9.0f, false, "2", 1, false},    // a modified peptide below HiScore
      {6, 1.0f, false, "3", 6, false},    // data-mined results are never regrouped
      {7, 50.0f, false, "3", 7, false},
      {4, 20.0f, false, "", 4, false},    // glycopeptides are the glyco report's
      {5, 20.0f, false, "", 5, false},
      {2, 20.0f, true, "", 2, false},     // cross-links are the cross-link report's
      {0, 20.0f, false, "", 0, false},
  };
  for (const Case& c : cases) {
    int id = AddResult(c.group, c.score);
    ScanResults[id].Crosslink = c.crosslink;
  }
  FormMain->ReportscanResults();
  int id = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE("group " + std::to_string(c.group) + " score " + std::to_string(c.score));
    EXPECT_EQ(GridsListing(id), c.grids);
    EXPECT_EQ(ScanResults[id].ResultGroup, c.groupAfter);
    EXPECT_EQ(ScanResults[id].ignore, c.ignoredAfter);
    ++id;
  }
  // Rows follow the result order and the first result lands in row 2.
  EXPECT_EQ(RowOf(2, 2), 2);
  EXPECT_EQ(RowOf(2, 5), 3);
  EXPECT_EQ(Grid(2).Cells(Grid(2).ColumnByHeader("ResultID"), 1), "");
}

TEST_F(ResultReport, AModifiedPeptideBelowTheCutoffShowsItsModificationInTheLowGrid) {
  int id = AddResult(3, 8.0f);
  ScanResults[id].ModificationDescription = "Oxidation (M)";
  ScanResults[id].ModificationMass = 15.9949f;
  Proteins[1].Peptides[1].Mods.Edit().FirstModRes = 1;
  FormMain->ReportscanResults();
  int row = RowOf(2, id);
  ASSERT_EQ(row, 2);
  EXPECT_EQ(Cell(2, "Modifications", row), "Oxidation (M)");
  EXPECT_EQ(Cell(2, "Mod. mass", row), "15.995");
  EXPECT_EQ(Grid(2).ColumnByHeader("Mod. res"), -1);
  EXPECT_EQ(Grid(2).ColumnByHeader("Prec. Charge"), -1);
  EXPECT_EQ(Cell(2, "Peptide A", row), "MKPEP");  // through the second-choice header
}

TEST_F(ResultReport, SelectedProteinOnlyListsTheCurrentProteinsResults) {
  int a = AddResult(2, 20, 1, 1);
  int b = AddResult(2, 20, 2, 1);
  LinearReportOptions options;
  options.selectedProteinOnly = true;
  options.currentProtein = 2;
  ListLinearResults(options, nullptr);
  EXPECT_EQ(GridsListing(a), "");
  EXPECT_EQ(GridsListing(b), "1");
}

TEST_F(ResultReport, WritesCellsInTheirFormatsAndColours) {
  int best = AddResult(2, 12.5f, 1, 1);   // MKPEP starts the protein
  int other = AddResult(2, 15.0f, 1, 2);  // TIDER ends it
  int decoy = AddResult(2, 11.0f, 2, 1);
  ScanResults[best].BestForScan = true;
  ScanResults[best].mass_error = 0.25f;
  ScanResults[best].error_ppm = 0.0001f;  // rounds to nothing
  ScanResults[best].SNR = 2.5f;
  ScanResults[best].hasA1ion = true;
  ScanResults[best].note = "seen";
  FormMain->ReportscanResults();

  int r = RowOf(1, best);
  ASSERT_GT(r, 0);
  EXPECT_EQ(Cell(1, "Score", r), "12.5");
  EXPECT_EQ(Cell(1, "Mass error Da", r), ".25");
  EXPECT_EQ(Cell(1, "Mass error ppm", r), "");
  EXPECT_EQ(Cell(1, "SNR", r), "2.5");
  EXPECT_EQ(Cell(1, "TestScore", r), "25");  // R(6 * 2.5) + 10 * R(6 / 9) = 15 + 10
  EXPECT_EQ(Cell(1, "Fragments", r), "6");
  EXPECT_EQ(Cell(1, "File", r), "sample.mgf");
  EXPECT_EQ(Grid(1).CellColor(Grid(1).ColumnByHeader("File"), r), 0x33AA55u);
  EXPECT_EQ(Cell(1, "Conditions", r), "heat");
  EXPECT_EQ(Cell(1, "Fragmentation mode", r), "CID");
  EXPECT_EQ(Cell(1, "Scan number", r), "1001");
  EXPECT_EQ(Grid(1).CellFontColor(Grid(1).ColumnByHeader("Scan number"), r), 0x008000u);
  EXPECT_EQ(Cell(1, "Protein", r), "ALPHA");
  EXPECT_EQ(Grid(1).CellColor(Grid(1).ColumnByHeader("Protein"), r), 0xFFFFFFu);
  EXPECT_EQ(Cell(1, "Notes", r), "seen; hasA1-ion");
  EXPECT_EQ(ScanResults[best].note, "seen");  // the a1 remark is shown only
  EXPECT_EQ(Cell(1, "Previous AA", r), "");
  EXPECT_EQ(Cell(1, "Following AA", r), "T");
  EXPECT_EQ(Cell(1, "First residue", r), "1");
  EXPECT_EQ(Cell(1, "Last residue", r), "5");
  EXPECT_EQ(Cell(1, "Precursor", r), "500.25");
  EXPECT_EQ(Cell(1, "XIC", r), "N/a");
  EXPECT_EQ(Cell(1, "Brutto formula", r).empty(), false);

  r = RowOf(1, other);
  EXPECT_EQ(Cell(1, "Previous AA", r), "P");
  EXPECT_EQ(Cell(1, "Following AA", r), "");
  EXPECT_EQ(Grid(1).CellFontColor(Grid(1).ColumnByHeader("Scan number"), r), 0x0000FFu);

  r = RowOf(1, decoy);
  EXPECT_EQ(Cell(1, "Protein", r), "DECOY_BETA");
  EXPECT_EQ(Grid(1).CellColor(Grid(1).ColumnByHeader("Protein"), r), 0x6666FFu);
}

TEST_F(ResultReport, FindsEachColumnByItsFirstHeaderThenItsSecondAndSkipsMissingOnes) {
  int id = AddResult(2, 20);
  struct Case {
    std::vector<std::string> headers;
    std::string header;    // where the protein name must land
    std::string notThere;  // a header that must stay empty
  } cases[] = {
      {{"ResultID", "Protein", "Protein A"}, "Protein", "Protein A"},
      {{"ResultID", "Protein A"}, "Protein A", ""},
      {{"ResultID", "Score"}, "", ""},  // no protein column: nothing written, nothing fails
  };
  for (const Case& c : cases) {
    ui::StringGrid grid(FormOverscan, "TestGrid", 1, 2);
    grid.SetHeaders(c.headers);
    LinearReportColumns columns(grid);
    WriteLinearResultRow(grid, columns, 1, id, ScanResults[id], nullptr);
    if (!c.header.empty()) EXPECT_EQ(grid.Cells(grid.ColumnByHeader(c.header), 1), "ALPHA");
    if (!c.notThere.empty()) EXPECT_EQ(grid.Cells(grid.ColumnByHeader(c.notThere), 1), "");
    EXPECT_EQ(grid.Cells(0, 1), std::to_string(id));
  }
}

TEST_F(ResultReport, CellsFollowColumnsTheUserMoved) {
  int id = AddResult(2, 20);
  ui::StringGrid& hi = Grid(1);
  hi.MoveColumn(hi.ColumnByHeader("Protein"), 1);
  hi.MoveColumn(hi.ColumnByHeader("Score"), hi.ColCount() - 1);
  FormMain->ReportscanResults();
  int r = RowOf(1, id);
  ASSERT_GT(r, 0);
  EXPECT_EQ(hi.Cells(1, 0), "Protein");
  EXPECT_EQ(hi.Cells(1, r), "ALPHA");
  EXPECT_EQ(hi.Cells(hi.ColCount() - 1, r), "20");
  EXPECT_EQ(Cell(1, "Peptide", r), "MKPEP");
}

TEST_F(ResultReport, RemarksEnterTheStoredNoteOnce) {
  int id = AddResult(2, 20, 1, 1);
  Scans[1].DbResult = 12;
  Scans[1].numcharge = 5;  // the peptide expects at most 3
  Proteins[1].Peptides[1].SemiTryptic = true;
  ScanResults[id].note = "x";
  const std::string expected = "x Dbmatch: 12 Semi tryptic (note: Scan charge exceeds expected by +2)";
  for (int run = 0; run < 3; ++run) {
    FormMain->UpdateReport();
    EXPECT_EQ(ScanResults[id].note, expected) << "run " << run;
  }
  EXPECT_EQ(Cell(1, "Notes", RowOf(1, id)), expected);
  // Another database match later is a remark of its own.
  Scans[1].DbResult = 1;
  FormMain->UpdateReport();
  EXPECT_EQ(ScanResults[id].note, expected + " Dbmatch: 1");
}

TEST_F(ResultReport, AResultWithoutProteinOrPeptideReadsNoElementZero) {
  // Element 0 of the protein list holds no peptides, so reading one would fail.
  Proteins[0].Peptides.clear();
  Proteins[1].Peptides[0].SemiTryptic = true;  // a blank that must not be consulted
  int none = AddResult(2, 20, 0, 0);
  int proteinOnly = AddResult(2, 20, 1, 0);
  FormMain->ReportscanResults();
  for (int id : {none, proteinOnly}) {
    SCOPED_TRACE(id);
    int r = RowOf(1, id);
    ASSERT_GT(r, 0);
    for (const char* header : {"Peptide", "Brutto formula", "Previous AA", "Following AA", "Residue set", "Domain"})
      EXPECT_EQ(Cell(1, header, r), "") << header;
    EXPECT_EQ(ScanResults[id].note, "");
    EXPECT_EQ(Cell(1, "TestScore", r), "-60");  // an empty peptide: R(0) + 10 * R(6 / -1)
  }
  EXPECT_EQ(Cell(1, "Protein", RowOf(1, none)), "");
  EXPECT_EQ(Cell(1, "Protein", RowOf(1, proteinOnly)), "ALPHA");
}

TEST_F(ResultReport, AReportAskedForDuringAReportRunsOnceAfterIt) {
  for (int i = 0; i < 5; ++i) AddResult(2, 20);
  AddResult(1, 5);
  bool rebuilt = false;
  // A click in the middle of the report asks for a rebuild and a second report; the
  // rebuild's own pump shows that it ran after the first report.
  host_->pumpActions.push_back([&] {
    FormMain->UpdateReport();
    FormMain->ReportscanResults();
    EXPECT_EQ(Grid(1).RowCount(), 3);  // still the first report's rows
  });
  host_->pumpActions.push_back([&] { rebuilt = true; });
  FormMain->UpdateReport();
  EXPECT_TRUE(rebuilt);
  for (int id = 1; id <= 5; ++id) EXPECT_EQ(GridsListing(id), "1") << id;
  EXPECT_EQ(GridsListing(6), "2");
  EXPECT_EQ(Grid(1).RowCount(), 7);  // header, the blank row and five results
  EXPECT_EQ(Grid(2).RowCount(), 3);
}

TEST_F(ResultReport, NoResultsLeavesTheGridsAsTheCallerLeftThem) {
  FormMain->Lprogress.SetCaption("Busy");
  FormMain->ReportscanResults();
  EXPECT_EQ(FormMain->Lprogress.Caption(), "Busy");
  for (int n = 1; n <= 5; ++n) EXPECT_EQ(Grid(n).RowCount(), 2);
}

TEST_F(ResultReport, UpdateReportKeepsTheWindowsVisibilityAndRedrawsThePie) {
  AddResult(2, 20);
  FormOverscan->Show();
  FormOverscan->ChartResultPie.Series(0).AddPie(99, "stale");
  FormMain->UpdateReport();
  EXPECT_TRUE(FormOverscan->Visible());
  EXPECT_EQ(FormMain->Lprogress.Caption(), "Idle");
  EXPECT_EQ(FormMain->PgProgress.Position(), 0);
  EXPECT_EQ(FormOverscan->ChartResultPie.Series(0).Count(), 1);  // the unidentified scans
  FormOverscan->Hide();
  FormMain->UpdateReport();
  EXPECT_FALSE(FormOverscan->Visible());
}

// With threads, blocks of rows are written aside and put into the grids in result order:
// every cell, colour and row of the four grids and every stored note are those of one
// thread, also for a block that lists nothing and for results whose protein or peptide is
// missing; so are the groups and ignore flags of the regrouping before. At each progress
// step the grids hold the rows of the results up to that step, also where a message pump
// falls inside a block.
TEST_F(ResultReport, AnyThreadCountListsAsOneThread) {
  std::mt19937 random(3);
  Proteins[1].Peptides[2].SemiTryptic = true;
  Proteins[2].Peptides[1].maxcharge = 1;
  Scans[2].DbResult = 7;
  const int groups[] = {0, 1, 2, 2, 3, 4, 6, 7};
  for (int k = 0; k < 6000; ++k) {
    const int id = AddResult(groups[random() % std::size(groups)], static_cast<float>(random() % 300) / 10.0f,
                             static_cast<int>(random() % 4), static_cast<int>(random() % 3));
    TScanResult& r = ScanResults[static_cast<size_t>(id)];
    r.ScanID = static_cast<int>(random() % 4);
    r.Crosslink = random() % 20 == 0 || (k >= 2500 && k < 4000);  // a stretch of blocks without a listed row
    r.BestForScan = random() % 2 == 0;
    r.hasA1ion = random() % 5 == 0;
    if (random() % 3 == 0) r.note = " seen before";
    if (random() % 4 == 0) {
      r.ModificationDescription = "Oxidation (M)";
      r.ModificationMass = 15.9949f;
    }
  }
  const std::vector<TScanResult> start = ScanResults;
  struct Listed {
    std::vector<std::vector<std::string>> cells;  // per grid: every cell's text and colours
    std::vector<std::string> notes;
    std::map<int, std::array<int, 4>> rowsAtStep;  // the grids' row counts at each progress step
  };
  auto list = [&](int threads) {
    ScanResults = start;
    FormOverscan->ClearResultGrids();
    RegroupLinearResults(HiScore, MinScore, threads);
    Listed out;
    ui::ProgressBar progress(nullptr, "PgProgress");
    progress.SetMax(ResultCount);
    progress.View = [&] {
      std::array<int, 4>& rows = out.rowsAtStep[progress.Position()];
      for (int n = 1; n <= 4; ++n) rows[static_cast<size_t>(n - 1)] = Grid(n).RowCount();
    };
    // A view slow to follow the first rows appended: the pump interval passes, so the next
    // clock check pumps, with threads inside a block of results.
    int slowViews = 12;
    for (int n = 1; n <= 4; ++n)
      Grid(n).Watch([&](const ui::GridChange& c) {
        if (c.kind == ui::GridChange::Reset && slowViews-- > 0)
          std::this_thread::sleep_for(std::chrono::milliseconds(16));
      });
    ListLinearResults({static_cast<double>(HiScore), static_cast<double>(MinScore), false, 0, {}}, &progress,
                      threads);
    for (int n = 1; n <= 4; ++n) Grid(n).Watch(nullptr);
    for (int n = 1; n <= 4; ++n) {
      const ui::StringGrid& g = Grid(n);
      std::vector<std::string>& cells = out.cells.emplace_back();
      for (int row = 0; row < g.RowCount(); ++row)
        for (int col = 0; col < g.ColCount(); ++col)
          cells.push_back(g.Cells(col, row) + "|" + std::to_string(g.CellColor(col, row)) + "|" +
                          std::to_string(g.CellFontColor(col, row)));
    }
    for (const TScanResult& r : ScanResults)
      out.notes.push_back(r.note + "|" + std::to_string(r.ResultGroup) + "|" + std::to_string(r.ignore));
    return out;
  };
  const Listed one = list(1);
  size_t rows = 0;
  for (const auto& cells : one.cells) rows += cells.size();
  ASSERT_GT(rows, 2000u * 30u) << "the results fill several blocks of rows";
  ASSERT_GT(one.rowsAtStep.size(), 3u);
  for (const int threads : {2, 4, 8}) {
    SCOPED_TRACE(std::to_string(threads) + " threads");
    const Listed got = list(threads);
    for (size_t n = 0; n < one.cells.size(); ++n) {
      const auto& want = one.cells[n];
      const auto& have = got.cells[n];
      EXPECT_EQ(have.size(), want.size()) << "grid " << n + 1;
      const auto diff = std::mismatch(want.begin(), want.end(), have.begin(), have.end());
      if (diff.first != want.end() && diff.second != have.end())
        ADD_FAILURE() << "grid " << n + 1 << " cell " << (diff.first - want.begin()) << ": " << *diff.second
                      << " instead of " << *diff.first;
    }
    EXPECT_TRUE(got.notes == one.notes) << "the stored notes, groups or ignore flags differ";
    // Pumps follow the clock, so each run steps at positions of its own; every step shows
    // the rows one thread shows at that position.
    int insideBlock = 0;  // steps with a listed result after them within the same 1,024 results
    for (const auto& [position, rowsThere] : got.rowsAtStep) {
      for (int i = position + 1; i <= std::min<int>(ResultCount, (position + 1023) / 1024 * 1024); ++i)
        if (!ScanResults[static_cast<size_t>(i)].Crosslink && !ScanResults[static_cast<size_t>(i)].ignore) {
          ++insideBlock;
          break;
        }
      std::array<int, 4> want{};
      want.fill(2);  // the header and the blank row a cleared grid keeps
      for (size_t i = 1; i <= static_cast<size_t>(position) && i < start.size(); ++i) {
        const TScanResult& r = ScanResults[i];
        if (r.Crosslink || r.ignore) continue;
        if (const int n = LinearResultGrid(r, {static_cast<double>(HiScore), static_cast<double>(MinScore), false, 0, {}}))
          ++want[static_cast<size_t>(n - 1)];
      }
      EXPECT_EQ(rowsThere, want) << "at the step of result " << position;
    }
    EXPECT_GT(insideBlock, 0);
  }
}

}  // namespace
