// The structure window, the heat map's distance map and the hunt window on the desktop
// with the HIV-1 protease dimer of Debian's pymol-data, photographed as artifacts.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTableView>
#include <filesystem>
#include <string>

#include "crosslink/form_cross_link_heatmap.h"
#include "crosslink/form_custom_xlink.h"
#include "crosslink/form_pdb.h"
#include "desktop/front_end.h"
#include "desktop/running_program.h"
#include "desktop_test_helpers.h"
#include "shell/search_run_fixture.h"
#include "support/real_data.h"

namespace fs = std::filesystem;

namespace {

using StructureOnTheDesktop = MainWindowShownTest<SearchRunTest>;

TEST_F(StructureOnTheDesktop, ProteaseDimerTurnedMappedAndHunted) {
  const fs::path pdbFile = "/usr/share/pymol/data/tut/1hpv.pdb";
  if (!fs::exists(pdbFile)) GTEST_SKIP() << "pymol-data is not installed";
  const std::string dir = RealDataFolder("xl_hsa_bs3");
  if (dir.empty()) GTEST_SKIP() << "real data not present";
  fs::create_directories(fs::path(VOSKEL_BINARY_DIR) / "artifacts");
  TFormMain& m = *FormMain;
  AnswerNextFileDialog(QString::fromStdString(dir), {"HSA_BS3_example.mgf"});
  AnswerNextMessageBox([](QMessageBox& box) { box.button(QMessageBox::No)->click(); });
  Widget<QPushButton>(m.Button3)->click();
  ASSERT_TRUE(WaitFor([&] { return m.Stringgridreffile.RowCount() == 2; }));
  ASSERT_TRUE(ChooseSemiTrypticBS3SearchWithoutCarbamidomethyl());
  m.LoadSelectedFiles(false);
  ASSERT_GT(Scans.size(), 200u);

  // "Load PDB" in the heat map; the dimer turned and dotted.
  TFormCrossLinkHeatmap& h = *FormCrossLinkHeatmap;
  h.Show();
  AnswerNextFileDialog(QString::fromStdString(pdbFile.parent_path().string()), {"1hpv.pdb"});
  Widget<QPushButton>(h.Button3)->click();
  ASSERT_TRUE(WaitFor([] { return PDBLoaded; }));
  TFormPDB& p = *FormPDB;
  EXPECT_TRUE(p.Visible());
  EXPECT_EQ(p.ChainListBox.Items.Count(), 2);
  p.ChartPDB.SetRotation(300);
  p.ChartPDB.SetElevation(20);
  p.RbPointerOn.Click();
  QApplication::processEvents();
  const std::string trace = ArtifactPath("structure_1hpv.png");
  ASSERT_TRUE(desktop::GrabWindow(p, trace));
  EXPECT_GT(fs::file_size(trace), 5000u);

  // The lysine distances between the two subunits, twenty and thirty angstrom bands listed.
  Widget<QPushButton>(h.Bintra)->click();
  h.CbDc2.SetChecked(true);
  p.Betweenhomologoussubunits1.Click();
  QApplication::processEvents();
  EXPECT_GT(h.xheatmap.RowCount(), 5);
  EXPECT_GT(h.SGPDBXlinks.RowCount(), 2);
  EXPECT_TRUE(ShownOnScreen(Widget<QTableView>(h.xheatmap)));
  const std::string map = ArtifactPath("heatmap_distances_1hpv.png");
  ASSERT_TRUE(desktop::GrabWindow(h, map));
  EXPECT_GT(fs::file_size(map), 5000u);

  // The predicted pairs handed to the hunt and hunted with BS3 in the albumin scans.
  Widget<QPushButton>(h.Button1)->click();
  TFormCustomXlink& hunt = *FormCustomXlink;
  ASSERT_TRUE(hunt.Visible());
  EXPECT_EQ(hunt.SgCustXlinks.RowCount(), h.SGPDBXlinks.RowCount() + 1);
  for (int k = 0; k < hunt.CustXLbXlinkers.Items.Count(); ++k)
    if (hunt.CustXLbXlinkers.Items[k].starts_with("DSS/BS3 : ")) hunt.CustXLbXlinkers.SetItemIndex(k);
  hunt.CustXLbXlinkers.Click();
  Widget<QPushButton>(hunt.Button42)->click();
  QApplication::processEvents();
  EXPECT_EQ(Proteins[1].Name, "PDB custom");
  EXPECT_GT(hunt.MCustomXlink.Lines.Count(), 7);
  const std::string after = ArtifactPath("hunt_window_1hpv.png");
  ASSERT_TRUE(desktop::GrabWindow(hunt, after));
  EXPECT_GT(fs::file_size(after), 5000u);
}

}  // namespace
