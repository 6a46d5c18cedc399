// START pressed in the real program, offscreen: the search runs to "Search Done!" with its
// progress shown, and the result list window comes up filled.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "desktop/front_end.h"
#include "desktop_test_helpers.h"
#include "real_search_steps.h"
#include "desktop/running_program.h"
#include "input/fasta.h"
#include "review/form_overscan.h"
#include "review/result_report.h"
#include "shell/search_run_fixture.h"
#include "support/real_data.h"

namespace fs = std::filesystem;

namespace {

using SearchOnTheDesktop = MainWindowShownTest<SearchRunTest>;

TEST_F(SearchOnTheDesktop, StartRunsToSearchDoneAndShowsTheResultList) {
  // The search space and the peak list as the protein and data pages leave them.
  const std::string fasta = Write("proteins.fasta", std::string(">sp|UBIQ|Ubiquitin\n") + kUbiquitin +
                                                        "\n>sp|MYG|Myoglobin\n" + kMyoglobin + "\n>sp|CYC|Cytochrome c\n" +
                                                        kCytochromeC + "\n");
  ASSERT_TRUE(::LoadFasta(fasta));
  FormMain->ImportFastaProteins();
  const std::string mgf = Write("run.mgf", sim::Mgf(SmallRunSpectra()));
  FormMain->MPeakLists.Lines.Add(mgf);
  FormMain->Stringgridreffile.SetRowCount(2);
  const std::vector<std::string> row{"1", "run.mgf", ".mgf", "CID", "Default", "A", "", "0"};
  for (size_t col = 0; col < row.size(); ++col) FormMain->Stringgridreffile.SetCell(static_cast<int>(col), 1, row[col]);

  // What the window shows while the search runs.
  int highestProgress = 0;
  bool abortEnabled = false, startDisabled = false;
  QTimer watch;
  QObject::connect(&watch, &QTimer::timeout, [&] {
    highestProgress = std::max(highestProgress, FormMain->PgProgress.Position());
    abortEnabled = abortEnabled || FormMain->BAbort.Enabled();
    startDisabled = startDisabled || !FormMain->BStart.Enabled();
  });
  watch.start(0);
  std::string done;
  AnswerNextMessageBox([&](QMessageBox& box) {
    done = box.text().toStdString();
    fs::create_directories(fs::path(VOSKEL_BINARY_DIR) / "artifacts");
    for (ui::Form* form : {static_cast<ui::Form*>(FormMain), static_cast<ui::Form*>(FormOverscan)})
      if (form->Visible()) desktop::GrabWindow(*form, ArtifactPath("search_" + form->Name() + ".png"));
    box.button(QMessageBox::Ok)->click();
  });
  Widget<QPushButton>(FormMain->BStart)->click();
  watch.stop();

  EXPECT_EQ(done, "Search Done!");
  EXPECT_GT(highestProgress, 0);
  EXPECT_TRUE(abortEnabled);
  EXPECT_TRUE(startDisabled);
  ASSERT_TRUE(WaitFor([] { return FormOverscan->Visible(); }));
  auto* grid = Widget<QTableView>(*ResultGrids[1]);
  ASSERT_NE(grid, nullptr);
  EXPECT_GT(grid->model()->rowCount(), 1);  // an empty first row, then the results
  EXPECT_TRUE(Widget<QPushButton>(FormMain->BStart)->isEnabled());
  EXPECT_FALSE(FormMain->BAbort.Enabled());
  EXPECT_EQ(FormMain->Lprogress.Caption(), "Finished");
  QApplication::processEvents();
  const std::string path = ArtifactPath("search_result_list.png");
  ASSERT_TRUE(desktop::GrabWindow(*FormOverscan, path));
  EXPECT_GT(fs::file_size(path), 1000u);
}

// A semi-tryptic BS3 cross-link search (cysteines unmodified) of real serum albumin data,
// set up on the main window's controls as a user would: its high-scoring cross-links are
// listed and photographed.
TEST_F(SearchOnTheDesktop, RealCrossLinkSearchListsHighScoringCrossLinks) {
  const std::string dir = RealDataFolder("xl_hsa_bs3");
  if (dir.empty()) GTEST_SKIP() << "real data not present";
  ASSERT_TRUE(ChooseRealFiles(dir, "P02768_HSAActive.fasta", "HSA_BS3_example.mgf"));
  ASSERT_TRUE(ChooseSemiTrypticBS3SearchWithoutCarbamidomethyl());
  ASSERT_EQ(PressStart(), "Search Done!");

  FormOverscan->Show();
  FormOverscan->PCResults.SetActivePage(&FormOverscan->TabXlinked);
  FormOverscan->PageControlXlinks.SetActivePage(&FormOverscan->AdvTabSheet2);
  QApplication::processEvents();
  auto* grid = Widget<QTableView>(FormOverscan->stringgridCrossLinked);
  ASSERT_NE(grid, nullptr);
  EXPECT_TRUE(ShownOnScreen(grid));
  // The grid keeps an empty first row; the cross-links are the rows with a result number.
  int rows = 0;
  for (int r = 0; r < grid->model()->rowCount(); ++r) rows += !grid->model()->index(r, 0).data().toString().isEmpty();
  EXPECT_GE(rows, 1);
  std::printf("%d high-scoring cross-link rows\n", rows);
  fs::create_directories(fs::path(VOSKEL_BINARY_DIR) / "artifacts");
  const std::string path = ArtifactPath("result_list_crosslinks_real.png");
  ASSERT_TRUE(desktop::GrabWindow(*FormOverscan, path));
  EXPECT_GT(fs::file_size(path), 1000u);
}

}  // namespace
