// The unique-precursor table, its click, the Parent Scans rows, the per-scan result
// index, and the filter pipeline that rebuilds what the map and the table show.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "input/unique_precursors.h"
#include "model/search_threads.h"
#include "shell/form_main.h"
#include "precursor_fixture.h"
#include "shell/run_preparation_fixture.h"
#include "tools/results_by_scan.h"

namespace {

using PrecursorTable = PrecursorWindowTest;

// Three scans of one precursor with 10, 20 and 33 peaks, as the unique precursors are
// built from the scans.
int ThreeScanPrecursor(PrecursorWindowTest& t, float cumulated) {
  const int k = t.AddPrecursor(1000.0f, 100, 2);
  TUniquePrecursor& u = UniquePrecursors[static_cast<size_t>(k)];
  u.observations = 3;
  u.AvgPeakCount = 10 + 20 + 33;
  u.CumulatedIntensity = cumulated;
  return k;
}

TEST_F(PrecursorTable, TheTableListsMeansOncePerBuild) {
  CalculateUniquePrecursors({});  // a fresh build: the means are still to take
  const int k = ThreeScanPrecursor(*this, 300);
  const int pair = AddPrecursor(1200.0f, 200, 2);
  UniquePrecursors[pair].observations = 2;
  UniquePrecursors[pair].CumulatedIntensity = 1001;
  const int pair2 = AddPrecursor(1300.0f, 300, 2);
  UniquePrecursors[pair2].observations = 2;
  UniquePrecursors[pair2].CumulatedIntensity = 1003;
  UniquePrecursors[pair2].UniqueRETN = true;
  const int massless = AddPrecursor(0.0f, 400, 0);

  const ui::StringGrid& g = W().StringgridPrecursors;
  for (int fill = 0; fill < 2; ++fill) {
    W().ReportUniquePrecursors();
    ASSERT_EQ(g.RowCount(), 5) << fill;  // header, the empty row, three precursors
    EXPECT_TRUE(Cell(g, "Entry", 1).empty());
    EXPECT_EQ(Cell(g, "Entry", 2), std::to_string(k));
    EXPECT_EQ(Cell(g, "Avg. Peakcount", 2), "21");
    EXPECT_EQ(Cell(g, "Peaks/Charge ratio", 2), "10");
    EXPECT_EQ(Cell(g, "Average Intensity", 3), "500");
    EXPECT_EQ(Cell(g, "Average Intensity", 4), "502");
    EXPECT_EQ(Cell(g, "Unique Time", 3), "0");
    EXPECT_EQ(Cell(g, "Unique Time", 4), "-1");
    EXPECT_EQ(Cell(g, "Parent mass", 4), "1300");
  }
  EXPECT_EQ(UniquePrecursors[k].AvgPeakCount, 21);
  EXPECT_EQ(UniquePrecursors[pair].AverageIntensity, 500);
  (void)massless;

  // After the user has moved columns, every value still lands under its header.
  W().StringgridPrecursors.MoveColumn(14, 1);
  W().StringgridPrecursors.MoveColumn(0, 9);
  W().ReportUniquePrecursors();
  EXPECT_EQ(Cell(g, "Unique Time", 4), "-1");
  EXPECT_EQ(Cell(g, "Entry", 4), std::to_string(pair2));
  EXPECT_EQ(Cell(g, "Precursor", 4), ui::FormatFloat("#.####", UniquePrecursors[pair2].precursor));
}

// With Multithreading the rows are written on threads into one block: every cell of the
// table, under columns the user moved, is that of one thread.
TEST_F(PrecursorTable, AnyThreadCountListsAsOneThread) {
  std::mt19937 random(9);
  for (int k = 0; k < 3000; ++k) {
    const int id = AddPrecursor(random() % 25 == 0 ? 0.0f : 500.0f + static_cast<float>(random() % 300000) / 97.0f,
                                static_cast<int>(random() % 5000), static_cast<int>(random() % 5));
    TUniquePrecursor& u = UniquePrecursors[static_cast<size_t>(id)];
    u.observations = 1 + static_cast<int>(random() % 4);
    u.CumulatedIntensity = static_cast<float>(random() % 100000) / 7.0f;
    u.AvgPeakCount = static_cast<int>(random() % 200);
    u.IntensityRank = static_cast<int>(random() % 100);
    u.Matchcounter = static_cast<int>(random() % 3);
    u.UniqueRETN = random() % 2 == 0;
  }
  W().StringgridPrecursors.MoveColumn(3, 0);
  const int saved = MaxSearchThreads();
  auto list = [&](int threads) {
    (threads > 1 ? FormMain->ON1 : FormMain->OFF1).Click();
    omp_set_num_threads(threads);
    W().ReportUniquePrecursors();
    const ui::StringGrid& g = W().StringgridPrecursors;
    std::vector<std::string> cells;
    for (int row = 0; row < g.RowCount(); ++row)
      for (int col = 0; col < g.ColCount(); ++col) cells.push_back(g.Cells(col, row));
    return cells;
  };
  const std::vector<std::string> one = list(1);
  EXPECT_GT(W().StringgridPrecursors.RowCount(), 2500);
  for (const int threads : {2, 4, 8}) EXPECT_TRUE(list(threads) == one) << threads << " threads";
  FormMain->OFF1.Click();
  omp_set_num_threads(saved);
}

TEST_F(PrecursorTable, ARowClickListsTheScansAndTheLevel1Matches) {
  const int a = AddPrecursor(1000.0f, 100);
  const int b = AddPrecursor(1200.0f, 200);
  TUniquePrecursor& u = UniquePrecursors[b];  // no list growth below while it is used
  u.Matchcounter = 3;
  u.MMP = {"ALPHA", "", "GAMMA"};
  u.MME = {"PEPTIDE", "SKIPPED", "KAR"};
  u.MMD = {1.234f, 0, -2.5f};
  W().ReportUniquePrecursors();
  ui::StringGrid& g = W().StringgridPrecursors;
  g.MoveColumn(0, 5);  // the key cells are found by their headers
  g.ClickCell(2, 3);
  ASSERT_EQ(ParentGrid().RowCount(), 3);
  EXPECT_EQ(Cell(ParentGrid(), "ScanID", 2), std::to_string(UniquePrecursors[b].Scans[1]));
  EXPECT_TRUE(FormParentScans->Visible());
  const ui::StringGrid& mm = W().SgPrecMM;
  EXPECT_EQ(mm.RowCount(), 5);
  EXPECT_EQ(Cell(mm, "Protein", 1), "ALPHA");
  EXPECT_EQ(Cell(mm, "mass error, PPM", 1), "1.23");
  EXPECT_TRUE(Cell(mm, "Protein", 2).empty());
  EXPECT_EQ(Cell(mm, "index", 3), "2");
  EXPECT_EQ(Cell(mm, "Peptide", 3), "KAR");

  // The empty row under the header and a row naming a precursor that is gone do nothing.
  const std::string shown = Cell(ParentGrid(), "ScanID", 2);
  g.ClickCell(2, 1);
  EXPECT_EQ(ParentGrid().RowCount(), 3);
  UniquePrecursors.resize(static_cast<size_t>(a) + 1);
  g.ClickCell(2, 3);
  EXPECT_EQ(Cell(ParentGrid(), "ScanID", 2), shown);
  EXPECT_EQ(ParentGrid().RowCount(), 3);
}

TEST_F(PrecursorTable, ParentScanRowsNameTheScanAndItsLastResult) {
  Proteins.assign(2, TProtein{});
  Proteins[1].Name = "ALPHA";
  Proteins[1].Peptides.assign(3, TPeptide{});
  Proteins[1].Peptides[2].sequence = "PEPTIDER";
  Proteins[1].Peptides[2].Mods.Edit().Suffix = "Ox(M)";
  const int k = AddPrecursor(1000.0f, 100, 2);
  const int uncharged = AddScan(1000.0f, 101, 0, 25);
  UniquePrecursors[k].Scans.push_back(uncharged);
  const int first = UniquePrecursors[k].Scans[1];
  Scans[first].mz.resize(26);
  Scans[first].intensity.resize(26);
  Scans[first].FileID = 0;
  Scans[first].PrecursorIntensity = 2.5f;
  AddResult(first, 2, 10, 1, 1);
  const int last = AddResult(first, 3, 12, 1, 2);
  ScanResults[last].Frag_Total = 9;
  ScanResults[last].mass_error = 0.0123f;
  AddResult(first, 7, 3, -1, -1);      // a tool result without protein: skipped
  AddResult(uncharged, 7, 3, 1, -1);   // a tool result without peptide names only the protein
  W().ClearParentScans();
  W().ReportMatchingScans(k);

  const ui::StringGrid& g = ParentGrid();
  ASSERT_EQ(g.RowCount(), 4);
  EXPECT_EQ(Cell(g, "Entry", 2), "2");
  EXPECT_EQ(Cell(g, "Entry", 3), "3");
  EXPECT_EQ(Cell(g, "# Peaks", 2), "25");
  EXPECT_EQ(Cell(g, "Peaks/Charge Ratio", 2), "12");
  EXPECT_EQ(Cell(g, "Peaks/Charge Ratio", 3), "0");
  EXPECT_EQ(Cell(g, "File", 2), "/runs/day1/sample.mgf");
  EXPECT_EQ(Cell(g, "Residue set", 2), "A");
  EXPECT_EQ(Cell(g, "Intensity", 2), "2");
  EXPECT_EQ(Cell(g, "Peptide", 2), "PEPTIDER");
  EXPECT_EQ(Cell(g, "Modification", 2), "Ox(M)");
  EXPECT_EQ(Cell(g, "PeptideID", 2), "2");
  EXPECT_EQ(Cell(g, "# Fragment ions", 2), "9");
  EXPECT_EQ(Cell(g, "mass-error", 2), ".01");
  EXPECT_EQ(Cell(g, "Protein", 3), "ALPHA");
  EXPECT_EQ(Cell(g, "PeptideID", 3), "-1");
  EXPECT_TRUE(Cell(g, "Peptide", 3).empty());

  // A second call appends below; an entry outside the list adds nothing.
  W().ReportMatchingScans(k);
  EXPECT_EQ(g.RowCount(), 6);
  EXPECT_EQ(Cell(g, "Entry", 5), "5");
  W().ReportMatchingScans(99);
  W().ReportMatchingScans(0);
  EXPECT_EQ(g.RowCount(), 6);
}

// The per-scan index against the plain reading of the result list.
TEST(ResultsByScanIndex, HoldsEveryScansResultsInListOrder) {
  ClearGlobalLists();
  std::mt19937 random(3);
  Scans.resize(40);
  for (int j = 0; j < 500; ++j) {
    TScanResult& r = ScanResults.emplace_back();
    r.ScanID = static_cast<int>(random() % 45) - 2;  // some outside the list
  }
  const ResultsByScan index;
  for (int64_t s = -1; s < 45; ++s) {
    std::vector<int32_t> plain;
    if (s >= 1 && s < 40)
      for (size_t j = 1; j < ScanResults.size(); ++j)
        if (ScanResults[j].ScanID == s) plain.push_back(static_cast<int32_t>(j));
    const auto of = index.Of(s);
    EXPECT_EQ(std::vector<int32_t>(of.begin(), of.end()), plain) << s;
  }
  ClearGlobalLists();
}

// ---- the filter pipeline ----

class PrecursorPipeline : public RunPreparationProgramTest {};

TEST_F(PrecursorPipeline, AFilterRebuildsListsAndDrawsThePrecursorsAgain) {
  const auto [a, b] = WriteTwoFiles();
  ChooseCID({a, b}, ui::mbYes);
  ASSERT_GT(UniquePrecursors.size(), 3u);
  for (TUniquePrecursor& u : UniquePrecursors) u.Layer = 3;
  const size_t before = UniquePrecursors.size();

  FormPrecursors->CbZ1.SetChecked(false);  // no singly charged scans
  EXPECT_LT(UniquePrecursors.size(), before);
  const ui::StringGrid& g = FormPrecursors->StringgridPrecursors;
  int rows = 0;
  for (size_t k = 1; k < UniquePrecursors.size(); ++k) {
    const TUniquePrecursor& u = UniquePrecursors[k];
    EXPECT_EQ(u.Layer, 0);
    EXPECT_NE(u.Charge, 1);
    EXPECT_EQ(u.AverageIntensity, static_cast<float>(ui::Round(static_cast<double>(u.CumulatedIntensity) / u.observations)));
    EXPECT_GT(u.AverageIntensity, 0);
    if (u.precursormass <= 0) continue;
    const int row = 2 + rows++;
    EXPECT_EQ(g.Cells(g.ColumnByHeader("Entry"), row), std::to_string(k));
    EXPECT_EQ(g.Cells(g.ColumnByHeader("Parent mass"), row), ui::FormatFloat("#.####", u.precursormass));
  }
  EXPECT_EQ(g.RowCount(), 2 + rows);
  int drawn = 0;
  for (int s = 0; s < kMapSeriesCount; ++s) drawn += FormPrecursors->Series2D(s).Count();
  EXPECT_EQ(drawn, rows);
  EXPECT_TRUE(FormPrecursors->Visible());

  // The search-charge boxes of the main window run the same rebuild.
  for (TUniquePrecursor& u : UniquePrecursors) u.Layer = 3;
  FormMain->CbSearchZ2.SetChecked(true);
  for (size_t k = 1; k < UniquePrecursors.size(); ++k) {
    EXPECT_EQ(UniquePrecursors[k].Layer, 0);
    EXPECT_GT(UniquePrecursors[k].AverageIntensity, 0);
  }
}

}  // namespace
