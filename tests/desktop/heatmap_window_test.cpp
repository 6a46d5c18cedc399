// The cross-link heat map window on the real front end after a real semi-tryptic BS3
// search (cysteines unmodified) of serum albumin: both tabs filled and photographed.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QTableView>
#include <filesystem>
#include <string>

#include "crosslink/form_cross_link_heatmap.h"
#include "desktop/front_end.h"
#include "desktop/running_program.h"
#include "desktop_test_helpers.h"
#include "shell/search_run_fixture.h"
#include "support/real_data.h"

namespace fs = std::filesystem;

namespace {

using HeatmapOnTheDesktop = MainWindowShownTest<SearchRunTest>;

TEST_F(HeatmapOnTheDesktop, BothTabsAfterARealCrossLinkSearch) {
  const std::string dir = RealDataFolder("xl_hsa_bs3");
  // An empty folder name means the real data set is not installed, so the test is skipped rather
  // than failed.
  if (dir.empty()) GTEST_SKIP() << "real data not present";
  TFormMain& m = *FormMain;
  // Each file dialog is answered in advance, before the click that opens it.
  AnswerNextFileDialog(QString::fromStdString(dir), {"P02768_HSAActive.fasta"});
  Widget<QPushButton>(m.BLoadFASTA)->click();
  ASSERT_GT(Proteins.size(), 1u);
  AnswerNextFileDialog(QString::fromStdString(dir), {"HSA_BS3_example.mgf"});
  // The question raised while the spectra load is answered No.
  AnswerNextMessageBox([](QMessageBox& box) { box.button(QMessageBox::No)->click(); });
  Widget<QPushButton>(m.Button3)->click();
  // Two rows means the header row plus the one loaded spectrum file.
  ASSERT_TRUE(WaitFor([&] { return m.Stringgridreffile.RowCount() == 2; }));
  // The condition is written on row 1, the loaded file, under the column found by its header.
  m.Stringgridreffile.SetCell(m.Stringgridreffile.ColumnByHeader("Conditions"), 1, "BS3");
  ASSERT_TRUE(ChooseSemiTrypticBS3SearchWithoutCarbamidomethyl());
  // The message box shown by Start is confirmed with OK.
  AnswerNextMessageBox([&](QMessageBox& box) { box.button(QMessageBox::Ok)->click(); });
  Widget<QPushButton>(m.BStart)->click();

  m.Crosslinkheatmaps1.Click();
  TFormCrossLinkHeatmap& h = *FormCrossLinkHeatmap;
  ASSERT_TRUE(h.Visible());
  ASSERT_GT(h.LBXaxisProtein.Items.Count(), 0);
  // Picking the first protein on both axes maps that protein against itself.
  h.LBXaxisProtein.SetItemIndex(0);
  h.LBXaxisProtein.Click();
  h.LbYAxisprotein.SetItemIndex(0);
  h.LbYAxisprotein.Click();
  QApplication::processEvents();
  auto* map = Widget<QTableView>(h.xheatmap);
  ASSERT_NE(map, nullptr);
  EXPECT_TRUE(ShownOnScreen(map));
  // More than ten columns shows the protein's positions were laid out across the map.
  EXPECT_GT(map->model()->columnCount(), 10);
  fs::create_directories(fs::path(VOSKEL_BINARY_DIR) / "artifacts");
  const std::string score = ArtifactPath("heatmap_score_real.png");
  ASSERT_TRUE(desktop::GrabWindow(h, score));
  EXPECT_GT(fs::file_size(score), 1000u);

  // The conditions tab is filled only after a cell is chosen in each of the two protein lists.
  h.PCHeatmap.SetActivePage(&h.TabSheetConditions);
  h.LBPA.SelectCell(1, 1);
  h.LBPB.SelectCell(1, 1);
  h.TbCutoff.SetPosition(10);  // recounts with the lower cut-off
  // The slider writes its value back into the main window's score cut-off field.
  EXPECT_EQ(m.EXscorecutoff.Text(), "10");
  EXPECT_GT(h.SGCondX.RowCount(), 2);
  QApplication::processEvents();
  EXPECT_TRUE(ShownOnScreen(Widget<QTableView>(h.SGCondX)));
  const std::string conditions = ArtifactPath("heatmap_conditions_real.png");
  ASSERT_TRUE(desktop::GrabWindow(h, conditions));
  EXPECT_GT(fs::file_size(conditions), 1000u);
}

}  // namespace
