// The theoretical-peptide list and the composition histogram after a linear search of a
// real serum-albumin run, shown on the desktop and saved as screenshot artifacts.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <filesystem>

#include "desktop/front_end.h"
#include "desktop/running_program.h"
#include "desktop_test_helpers.h"
#include "real_search_steps.h"
#include "shell/search_run_fixture.h"
#include "support/real_data.h"
#include "tools/form_phistogram.h"
#include "tools/form_theoretical_peptides.h"

namespace fs = std::filesystem;

namespace {

using DigestStatisticsOnTheDesktop = MainWindowShownTest<SearchRunTest>;

TEST_F(DigestStatisticsOnTheDesktop, PeptideListAndCompositionAfterARealSearchAreSavedAsScreenshots) {
  const std::string dir = RealDataFolder("xl_hsa_bs3");
  // An empty folder path means the real serum-albumin data is not installed, so the test is
  // skipped instead of failing.
  if (dir.empty()) GTEST_SKIP() << "real data not present";
  TFormMain& m = *FormMain;
  ASSERT_TRUE(ChooseRealFiles(dir, "P02768_HSAActive.fasta", "HSA_BS3_example.mgf"));
  // PressStart runs the whole search and returns the status text. The peptide list and the
  // histogram are only filled once the search has finished.
  ASSERT_EQ(PressStart(), "Search Done!");

  // The screenshots are written under this artifacts folder. create_directories leaves an existing
  // folder as it is.
  fs::create_directories(fs::path(VOSKEL_BINARY_DIR) / "artifacts");
  TFormTheoreticalPeptides& list = *FormTheoreticalPeptides;
  m.heoreticalpeptides1.Click();
  Widget<QPushButton>(list.BListTheoretical)->click();
  // The peptide with the most observations, and its results listed below.
  const ui::StringGrid& grid = list.StringGriddigest;
  const int obs = grid.ColumnByHeader("Hi score observations");
  // Rows before 2 are not scanned, so row 2 starts as the best candidate. Only a strictly larger
  // count replaces it, so the earliest row wins ties. For example, counts 3, 5, 5 in rows 2, 3, 4
  // give best = 3. std::stoi throws if a cell is not a number.
  int best = 2;
  for (int row = 2; row < grid.RowCount(); ++row)
    if (std::stoi(grid.Cells(obs, row)) > std::stoi(grid.Cells(obs, best))) best = row;
  // Clicking the chosen row fills SgPepResults with that peptide's results. More than one row
  // there means at least one result below the first row.
  list.StringGriddigest.ClickCell(0, best);
  EXPECT_GT(list.SgPepResults.RowCount(), 1);
  // Lets Qt paint the pending grid changes so the grab does not capture a stale window.
  QApplication::processEvents();
  const std::string peptides = ArtifactPath("theoretical_peptides_real.png");
  ASSERT_TRUE(desktop::GrabWindow(list, peptides));
  EXPECT_GT(fs::file_size(peptides), 1000u);

  TFormPHistogram& histogram = *FormPHistogram;
  m.Proteincomposition1.Click();
  // A cutoff of 5 and the first protein in the list, clicked so its histogram is drawn before the
  // grab.
  histogram.EscoreCutoff.SetText("5");
  histogram.LbProteins.SetItemIndex(0);
  histogram.LbProteins.Click();
  histogram.CheckBox3.SetChecked(true);
  histogram.CheckBox2.SetChecked(true);
  QApplication::processEvents();
  const std::string composition = ArtifactPath("protein_composition_real.png");
  ASSERT_TRUE(desktop::GrabWindow(histogram, composition));
  EXPECT_GT(fs::file_size(composition), 1000u);
}

}  // namespace
