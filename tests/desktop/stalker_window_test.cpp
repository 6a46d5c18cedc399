// The approximate peptide search over the example databank and the result time line after
// a search, shown on the desktop and saved as screenshot artifacts.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <filesystem>
#include <fstream>

#include "desktop/front_end.h"
#include "desktop/running_program.h"
#include "input/fasta.h"
#include "desktop_test_helpers.h"
#include "real_search_steps.h"
#include "review/form_sequence_stalker.h"
#include "review/form_time_line.h"
#include "shell/search_run_fixture.h"
#include "support/gunzip.h"
#include "support/simulated_run.h"

namespace fs = std::filesystem;

namespace {

using StalkerOnTheDesktop = MainWindowShownTest<SearchRunTest>;

TEST_F(StalkerOnTheDesktop, DatabankSearchIsSavedAsAScreenshot) {
  // Gunzip gives back an empty string when the archive is missing, and the test is then skipped.
  const std::string bank = Gunzip("/usr/share/doc/mmseqs2/example-data/DB.fasta.gz");
  if (bank.empty()) GTEST_SKIP() << "the example databank is not installed";
  // The unpacked databank is written into the test's data folder, which DataDir then points to.
  std::ofstream(root_ / "data" / "uniprot_sprot.fasta", std::ios::binary) << bank;
  DataDir = (root_ / "data").string();
  FormMain->Findapeptide1.Click();
  TFormSequenceStalker& w = *FormSequenceStalker;
  w.SSRBAllProteins.SetChecked(true);
  w.MMasterBaiter.Lines.SetText("SIIAHIDHGK");  // a stretch many entries share
  std::string done;
  // The handler is set up before the click so that the message box the search raises is answered.
  // Its text is kept in done, and the box is closed with Ok.
  AnswerNextMessageBox([&](QMessageBox& box) {
    done = box.text().toStdString();
    box.button(QMessageBox::Ok)->click();
  });
  Widget<QPushButton>(w.Button1)->click();
  EXPECT_EQ(done, "Search done !");
  // More than two rows keeps row 2 distinct from the last row clicked below.
  ASSERT_GT(w.SGStalker.RowCount(), 2);
  w.SGStalker.ClickCell(3, 2);
  // Row 2's protein becomes the reference, and then the last row is selected.
  w.Setselectedproteinasreference1.Click();
  w.SGStalker.ClickCell(3, w.SGStalker.RowCount() - 1);
  QApplication::processEvents();
  // The artifacts folder is created before the grab writes into it.
  fs::create_directories(fs::path(VOSKEL_BINARY_DIR) / "artifacts");
  const std::string shot = ArtifactPath("sequence_stalker_databank.png");
  ASSERT_TRUE(desktop::GrabWindow(w, shot));
  // More than 1000 bytes shows that the image holds more than an empty frame.
  EXPECT_GT(fs::file_size(shot), 1000u);
}

TEST_F(StalkerOnTheDesktop, TimeLineAfterASearchIsSavedAsAScreenshot) {
  // Three proteins and a simulated run of their peptides, whose scans carry retention times.
  const std::string fasta = Write("proteins.fasta", std::string(">sp|UBIQ|Ubiquitin\n") + kUbiquitin +
                                                        "\n>sp|MYG|Myoglobin\n" + kMyoglobin + "\n>sp|CYC|Cytochrome c\n" +
                                                        kCytochromeC + "\n");
  ASSERT_TRUE(::LoadFasta(fasta));
  FormMain->ImportFastaProteins();
  const std::string mgf = Write("run.mgf", sim::Mgf(SmallRunSpectra()));
  FormMain->MPeakLists.Lines.Add(mgf);
  // Row 0 holds the headers, and row 1 is filled column by column with the run's file entry.
  FormMain->Stringgridreffile.SetRowCount(2);
  const std::vector<std::string> row{"1", "run.mgf", ".mgf", "CID", "Default", "A", "", "0"};
  for (size_t col = 0; col < row.size(); ++col) FormMain->Stringgridreffile.SetCell(static_cast<int>(col), 1, row[col]);
  // PressStart gives back the closing message of the search.
  ASSERT_EQ(PressStart(), "Search Done!");

  FormMain->Resulttimeline1.Click();
  TFormTimeLine& t = *FormTimeLine;
  Widget<QPushButton>(t.Button1)->click();
  // More than three bars are required, and the last bar lies to the right of the first, so the
  // time line spans several retention times.
  ASSERT_GT(t.BarSeriesTimeline.Count(), 3);
  EXPECT_GT(t.BarSeriesTimeline.X(t.BarSeriesTimeline.Count() - 1), t.BarSeriesTimeline.X(0));
  QApplication::processEvents();
  fs::create_directories(fs::path(VOSKEL_BINARY_DIR) / "artifacts");
  const std::string shot = ArtifactPath("result_time_line.png");
  // The grab is taken after the events are processed, so the bars are drawn in the picture.
  ASSERT_TRUE(desktop::GrabWindow(t, shot));
  EXPECT_GT(fs::file_size(shot), 1000u);
}

}  // namespace
