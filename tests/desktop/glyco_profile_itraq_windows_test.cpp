// The glyco profiling window after a glyco search of a real alpha-1-acid glycoprotein run,
// and the iTRAQ window with a label clicked, shown on the desktop and saved as screenshot
// artifacts.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <filesystem>

#include "desktop/front_end.h"
#include "desktop/running_program.h"
#include "desktop_test_helpers.h"
#include "model/digest.h"
#include "model/settings.h"
#include "search/glyco_search.h"
#include "shell/glyco_searches.h"
#include "support/real_data.h"
#include "tools/form_itraq.h"
#include "tools/form_profile.h"

namespace fs = std::filesystem;

namespace {

using ToolWindowsOnTheDesktop = RunningProgramTest;

TEST_F(ToolWindowsOnTheDesktop, GlycoProfileAfterARealSearchIsSavedAsAScreenshot) {
  const std::string dir = RealDataFolder("glyco_agp_qtof");
  if (dir.empty()) GTEST_SKIP() << "real data not present";
  TFormMain& m = *FormMain;
  // Queues the answer for the file dialog the load button opens, so the click loads agp.fasta with
  // nobody at the screen.
  AnswerNextFileDialog(QString::fromStdString(dir), {"agp.fasta"});
  Widget<QPushButton>(m.BLoadFASTA)->click();
  // The FASTA file holds two proteins.
  ASSERT_EQ(ProteinCount, 2);
  AnswerNextFileDialog(QString::fromStdString(dir), {"20150710_3um_AGP_001_29_30.preprocessed.mgf"});
  // The spectra load asks a yes/no question. Answering Yes is queued before the menu click that
  // shows it.
  AnswerNextMessageBox([](QMessageBox& box) { box.button(QMessageBox::Yes)->click(); });
  m.CIDHCD1.Click();
  ASSERT_GT(Scans.size(), 200u);
  m.Eskip.SetText("2");
  DigestProteins(true);
  // Proteins is indexed from 1 to ProteinCount, so index 0 is skipped. Every protein is marked for
  // inclusion after digestion.
  for (int p = 1; p <= ProteinCount; ++p) Proteins[static_cast<size_t>(p)].IncludeProtein = true;
  ToleranceDa = 0.05f;
  ToleranceMS2 = 0.05f;
  m.EglycanthropeCutoff.SetText("0");
  m.CbIncludeFragGlycans.SetChecked(true);
  m.EoxoniumTolerance.SetText("0.02");
  // ReadGlycoSettings takes its values from the main form's fields, so the fields above must be
  // set before this call.
  const GlycoSettings settings = ReadGlycoSettings(m);
  InitGlycoSearch(settings);
  ASSERT_TRUE(GlycoSearch(settings));
  // Fills the profile window's lists from the search results before the window is opened.
  ProfilePopulateListboxes();

  TFormProfile& w = *FormProfile;
  m.GlycoProfiling1.Click();
  w.SgProtein.ClickCell(1, 2);  // ORM2
  // Both minimum-score sliders are set to 0, so no result is filtered out of the two profile
  // charts.
  w.TbMinScoreA.SetPosition(0);
  w.TbMinScoreB.SetPosition(0);
  w.FileListB.SetItemIndex(0);
  w.StringGridProfileResidues.ClickCell(0, 1);
  ASSERT_GT(w.ChartProfileA.Series(0).Count(), 0);
  ASSERT_GT(w.ChartProfileB.Series(0).Count(), 0);
  w.CbLinkCharts.SetChecked(true);
  // With the charts linked, a legend click on chart A must leave at least one of the two histogram
  // series filled.
  w.ChartProfileA.OnClickLegend(0, 0);
  EXPECT_GT(w.SeriesHisA.Count() + w.SeriesHisB.Count(), 0);
  // As large as it asks, whatever room the test screen leaves beside the main window.
  desktop::WindowOf(w)->resize(w.Width > 1000 ? w.Width : 1200, 900);
  QApplication::processEvents();
  fs::create_directories(fs::path(VOSKEL_BINARY_DIR) / "artifacts");
  const std::string shot = ArtifactPath("glyco_profile_real.png");
  ASSERT_TRUE(desktop::GrabWindow(w, shot));
  EXPECT_GT(fs::file_size(shot), 1000u);
}

TEST_F(ToolWindowsOnTheDesktop, ItraqWindowWithALabelClickedIsSavedAsAScreenshot) {
  FormMain->ItraQ1.Click();
  TFormItraq& w = *FormItraq;
  // Index 2 is selected next, so the label list must reach past it.
  ASSERT_GT(w.LbItraQ.Items.Count(), 3);
  w.LbItraQ.SetItemIndex(2);
  w.LbItraQ.Click();
  // Clicking a label in the list ticks the check box.
  EXPECT_TRUE(w.CbItraQ.Checked());
  QApplication::processEvents();
  fs::create_directories(fs::path(VOSKEL_BINARY_DIR) / "artifacts");
  const std::string shot = ArtifactPath("itraq_label.png");
  ASSERT_TRUE(desktop::GrabWindow(w, shot));
  EXPECT_GT(fs::file_size(shot), 1000u);
}

}  // namespace
