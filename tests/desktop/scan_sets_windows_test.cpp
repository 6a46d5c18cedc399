// The scan-set windows on the desktop with two fractions of a real polymerase II run
// loaded: the comparison with both files chosen, the pairing with a pair drawn and the
// similarity listing, saved as screenshot artifacts.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <filesystem>

#include "desktop/desktop_test_helpers.h"
#include "desktop/front_end.h"
#include "desktop/running_program.h"
#include "model/globals.h"
#include "support/real_data.h"
#include "tools/form_cluster_fk.h"
#include "tools/form_compare.h"
#include "tools/form_pairing.h"

namespace fs = std::filesystem;

namespace {

using ScanSetWindows = RunningProgramTest;

TEST_F(ScanSetWindows, ComparisonPairingAndSimilarityOfARealRunAreSavedAsScreenshots) {
  const std::string dir = RealDataFolder("xl_polII_bs3");
  if (dir.empty()) GTEST_SKIP() << "real data not present";
  TFormMain& m = *FormMain;
  AnswerNextFileDialog(QString::fromStdString(dir), {"Rappsilber_CLMS_PolII_1.mgf", "Rappsilber_CLMS_PolII_2.mgf"});
  AnswerNextMessageBox([](QMessageBox& box) { box.button(QMessageBox::Yes)->click(); });
  Widget<QPushButton>(m.Button3)->click();
  ASSERT_TRUE(WaitFor([] { return Scans.size() > 100; }));
  fs::create_directories(fs::path(VOSKEL_BINARY_DIR) / "artifacts");

  TFormCompare& compare = *FormCompare;
  m.Comparefiles1.Click();
  compare.ListBoxA.SetItemIndex(0);
  compare.ListBoxA.Click();
  compare.ListBoxB.SetItemIndex(1);
  compare.ListBoxB.Click();
  EXPECT_GT(compare.SeriesFileA.Count(), 0);
  // These peak lists give no precursor intensity: a linear axis shows their points.
  compare.Logarithmicintensity1.Click();
  EXPECT_FALSE(compare.ChartFileA.Axis(ui::AxisId::Left).Logarithmic());
  QApplication::processEvents();
  ASSERT_TRUE(desktop::GrabWindow(compare, ArtifactPath("compare_files_polII.png")));

  TFormPairing& pairing = *FormPairing;
  m.ScanPairing1.Click();
  pairing.EPairtolerance.SetText("0.5");
  Widget<QPushButton>(pairing.Button22)->click();
  ASSERT_GT(pairing.SgPairing.RowCount(), 1);
  pairing.SgPairing.ClickCell(1, 1);
  EXPECT_GT(pairing.Series1.Count(), 0);
  QApplication::processEvents();
  ASSERT_TRUE(desktop::GrabWindow(pairing, ArtifactPath("scan_pairing_polII.png")));

  TFormClusterFK& similarity = *FormClusterFK;
  m.ClusterFK1.Click();
  Widget<QPushButton>(similarity.Button1)->click();
  EXPECT_EQ(similarity.Minfo.Lines[similarity.Minfo.Lines.Count() - 1], "Done: ClusterFK by Mz");
  QApplication::processEvents();
  ASSERT_TRUE(desktop::GrabWindow(similarity, ArtifactPath("scan_similarity_polII.png")));
}

}  // namespace
