// "Reset search" after a real cross-link search: every view that the search and a user's
// clicks filled with results is empty afterwards.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "review/form_chart.h"
#include "review/form_fragment_matrix.h"
#include "review/form_mass_error.h"
#include "review/form_overscan.h"
#include "review/form_peptide.h"
#include "review/form_protein_sequence.h"
#include "review/form_proteins.h"
#include "search_run_fixture.h"
#include "support/real_data.h"

namespace {

// Rows below the fixed rows that hold any text.
int FilledRows(const ui::StringGrid& grid) {
  int rows = 0;
  for (int r = grid.FixedRows(); r < grid.RowCount(); ++r)
    for (int c = 0; c < grid.ColCount(); ++c)
      if (!grid.Cells(c, r).empty()) {
        // The break leaves the column loop at the first filled cell, so each row counts once
        // however many of its cells hold text.
        ++rows;
        break;
      }
  return rows;
}

// Sums the points of every series; a chart with no series, or only empty ones, gives 0.
int Points(const ui::Chart& chart) {
  int n = 0;
  for (int s = 0; s < chart.SeriesCount(); ++s) n += chart.Series(s).Count();
  return n;
}

// Counts the middle-row cells of the given strip that hold text other than a single space, so
// blank padding cells are not counted as letters.
int StripLetters(int strip) {
  int n = 0;
  for (int p = 0; p < TFormPeptide::kCells; ++p)
    n += !FormPeptide->StripCell(strip, TFormPeptide::MiddleRow, p).text.empty() &&
         FormPeptide->StripCell(strip, TFormPeptide::MiddleRow, p).text != " ";
  return n;
}

// The row of a grid whose column `header` holds a number, the first such row; 0 for none.
int FirstRowWith(const ui::StringGrid& grid, const std::string& header) {
  const int col = grid.ColumnByHeader(header);
  // When the header is not found the column is negative and the loop never runs, so 0 is returned,
  // the same as when no row below the fixed rows is filled.
  for (int r = grid.FixedRows(); col >= 0 && r < grid.RowCount(); ++r)
    if (!grid.Cells(col, r).empty()) return r;
  return 0;
}

using SearchReset = SearchRunTest;

TEST_F(SearchReset, EmptiesEveryResultViewACrossLinkSearchFilled) {
  const std::string dir = RealDataFolder("xl_hsa_bs3");
  if (dir.empty()) GTEST_SKIP() << "real data not present";
  host_->files.push_back({dir + "/P02768_HSAActive.fasta"});
  FormMain->BLoadFASTA.Click();
  ChooseCID({dir + "/HSA_BS3_example.mgf"}, ui::mbNo);
  ASSERT_TRUE(ChooseSemiTrypticBS3SearchWithoutCarbamidomethyl());
  Start();
  ASSERT_TRUE(host_->Shown("Search Done!"));

  // What a user opens after the search: a candidate's hits, a protein's peptides and
  // scans, a cross-link, then a linear result (its fragment matrix and mass errors) and
  // its protein's sequence.
  int linear = 0, pair = 0;
  // Index 0 is skipped, so 0 in linear or pair means none was found. Linear ends as the
  // best-scoring non-cross-link result with a peptide A and no protein B. Pair is the first
  // cross-link with a peptide B. Results scoring under 10 or without a scan are ignored for both.
  for (size_t r = 1; r < ScanResults.size(); ++r) {
    const TScanResult& result = ScanResults[r];
    if (result.resultscore < 10 || result.ScanID < 1) continue;
    if (!result.Crosslink && result.PeptideAID > 0 && result.ProteinBID == 0 &&
        (!linear || result.resultscore > ScanResults[static_cast<size_t>(linear)].resultscore))
      linear = static_cast<int>(r);
    if (!pair && result.Crosslink && result.PeptideBID > 0) pair = static_cast<int>(r);
  }
  ASSERT_GT(linear, 0);
  ASSERT_GT(pair, 0);
  ui::StringGrid& candidates = FormOverscan->SGXCandidates;
  const int candidate = FirstRowWith(candidates, "X-link");
  ASSERT_GT(candidate, 0);
  // Clicking the X-link cell of the first filled candidate row is the step the "a candidate's
  // hits" view depends on.
  candidates.ClickCell(candidates.ColumnByHeader("X-link"), candidate);
  TFormProteins& proteins = *FormProteins;
  proteins.ResultgridProteins.SelectCell(1, FirstRowWith(proteins.ResultgridProteins, "ProteinID"));
  proteins.ResultGridProteinsClick();
  proteins.StringGridPeptides.SelectCell(1, FirstRowWith(proteins.StringGridPeptides, "PepID"));
  proteins.StringGridPeptidesClick();
  // The linear result is selected after the cross-link, so the views that follow the last
  // selection (spectrum, strip, mass errors, fragment matrix) show the linear one.
  FormOverscan->SelectAResult(pair);
  FormOverscan->SelectAResult(linear);
  FormProteinSequence->Showcoverage();

  struct View {
    const char* name;
    std::function<int()> content;
  };
  // Each view reads its grid or chart by reference when called, so the same list measures the
  // contents before and after the reset.
  auto rows = [](const ui::StringGrid& grid) { return [&grid] { return FilledRows(grid); }; };
  auto points = [](const ui::Chart& chart) { return [&chart] { return Points(chart); }; };
  const std::vector<View> views{
      {"high-scoring peptides", rows(FormOverscan->SgHiScoring)},
      {"results below the cut-off", rows(FormOverscan->SgMassMatch)},
      {"cross-links", rows(FormOverscan->stringgridCrossLinked)},
      {"cross-link candidates", rows(FormOverscan->SGXCandidates)},
      {"a candidate's hits", rows(FormOverscan->SgXHits)},
      {"result pie", points(FormOverscan->ChartResultPie)},
      {"proteins", rows(proteins.ResultgridProteins)},
      {"a protein's peptides", rows(proteins.StringGridPeptides)},
      {"a peptide's scans", rows(proteins.StringGridScans)},
      {"level-1 proteins", rows(proteins.SGL1Proteins)},
      {"sequence view", [] { return static_cast<int>(FormProteinSequence->ReCoverage.Text().size()); }},
      {"spectrum", points(FormChart->Chart1)},
      {"peptide strip", [] { return StripLetters(1); }},
      {"mass errors", points(FormMassError->ChartMassError)},
      {"fragment matrix", rows(FormFragmentMatrix->SgFragmentMatrix)},
  };
  // Every view must be filled first; otherwise an empty view after the reset would prove nothing.
  for (const View& view : views) EXPECT_GT(view.content(), 0) << view.name << " was not filled";
  // The caption is kept to show that the reset changes it; only inequality is checked, not a
  // particular text.
  const std::string shownTitle = FormChart->Lscantitle.Caption();

  FormMain->ResetSearch();
  for (const View& view : views) EXPECT_EQ(view.content(), 0) << view.name;
  EXPECT_NE(FormChart->Lscantitle.Caption(), shownTitle);
  EXPECT_EQ(FormChart->Lsequence.Caption(), "");
}

}  // namespace
