// The digest statistics after a linear search of a real serum-albumin run.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "shell/search_run_fixture.h"
#include "support/real_data.h"
#include "tools/form_phistogram.h"
#include "tools/form_theoretical_peptides.h"

namespace {

// Loads the human serum albumin sequence and checks that the composition bars add up to its
// length. It then runs a linear search of the example spectra and checks two things: K and R
// outnumber every other residue among C-terminal result bars, and the ten best linear albumin
// results appear as observed peptides in the digest list.
TEST_F(SearchRunTest, AlbuminCompositionAndDigestPointsFollowTheSearch) {
  const std::string dir = RealDataFolder("xl_hsa_bs3");
  // The test is skipped rather than failed when the real-data folder is absent, so the suite still
  // runs on machines without it.
  if (dir.empty()) GTEST_SKIP() << "real data not present";
  std::ifstream fasta(dir + "/P02768_HSAActive.fasta");
  std::stringstream text;
  text << fasta.rdbuf();
  LoadFasta(text.str());
  TFormPHistogram& histogram = *FormPHistogram;
  ASSERT_EQ(histogram.LbProteins.Items.Count(), 1);
  histogram.LbProteins.SetItemIndex(0);
  histogram.LbProteins.Click();
  double residues = 0;
  // The Y values of SeriesRes are residue counts, so their sum equals the sequence length only if
  // every residue of the sequence falls into one of the bars.
  for (int i = 0; i < histogram.SeriesRes.Count(); ++i) residues += histogram.SeriesRes.Y(i);
  EXPECT_EQ(residues, static_cast<double>(Proteins[1].Sequence.size()));

  host_->files.push_back({dir + "/HSA_BS3_example.mgf"});
  // The host hands out queued answers in order, so this cancel answers the first question the run
  // asks.
  host_->answers.push_back(ui::mbCancel);
  FormMain->CIDHCD1.Click();
  Start();
  ASSERT_TRUE(host_->Shown("Search Done!"));

  // A tryptic search: its results end in K or R far more than in anything else. The
  // linear scores of this cross-linking run are low: the user lowers "Min. score".
  histogram.EscoreCutoff.SetText("5");
  histogram.LbProteins.Click();
  // Finds a C-terminal result bar by its one-letter label and returns -1 when there is none. A
  // missing K or R therefore makes lowerOfKR negative, and the comparisons below fail instead of
  // passing silently.
  auto bar = [&](char code) {
    for (int i = 0; i < histogram.SeriesCscan.Count(); ++i)
      if (histogram.SeriesCscan.Label(i) == std::string(1, code)) return histogram.SeriesCscan.Y(i);
    return -1.0;
  };
  // One bar per standard residue, so every other residue is compared against K and R.
  ASSERT_EQ(histogram.SeriesCscan.Count(), 20);
  const double lowerOfKR = std::min(bar('K'), bar('R'));
  for (int i = 0; i < histogram.SeriesCscan.Count(); ++i) {
    const std::string& code = histogram.SeriesCscan.Label(i);
    if (code != "K" && code != "R") EXPECT_GT(lowerOfKR, histogram.SeriesCscan.Y(i)) << code;
  }

  // The best results' peptides are listed as observed.
  TFormTheoreticalPeptides& list = *FormTheoreticalPeptides;
  list.BListTheoretical.Click();
  const ui::StringGrid& grid = list.StringGriddigest;
  // Searches from row 2 because row 0 holds the headers and row 1 is the empty row above the
  // listed peptides. Returns -1 when no row carries this protein and peptide, which fails the
  // greater-than-zero check.
  auto observations = [&](int protein, int peptide) {
    for (int row = 2; row < grid.RowCount(); ++row)
      if (grid.Cells(grid.ColumnByHeader("PId"), row) == std::to_string(protein) &&
          grid.Cells(grid.ColumnByHeader("EId"), row) == std::to_string(peptide))
        return std::stoi(grid.Cells(grid.ColumnByHeader("Hi score observations"), row));
    return -1;
  };
  // Starts at 1 because entry 0 of ScanResults is not a result. Only linear (non-crosslink)
  // results of protein 1 are kept.
  std::vector<size_t> best;
  for (size_t r = 1; r < ScanResults.size(); ++r)
    if (!ScanResults[r].Crosslink && ScanResults[r].ProteinAID == 1) best.push_back(r);
  // A stable sort keeps results with equal scores in index order, so the same ten are checked on
  // every run.
  std::stable_sort(best.begin(), best.end(),
                   [](size_t a, size_t b) { return ScanResults[a].resultscore > ScanResults[b].resultscore; });
  ASSERT_GE(best.size(), 10u);
  for (size_t i = 0; i < 10; ++i)
    EXPECT_GT(observations(1, ScanResults[best[i]].PeptideAID), 0) << "result " << best[i];
}

}  // namespace
