// The proximity map and the cross-link drawing after a semi-tryptic BS3 search (cysteines
// unmodified) of a real polymerase II run (many subunits, links within and between them),
// shown on the desktop and saved as screenshot artifacts; the drawing saved as a bitmap.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPushButton>
#include <algorithm>
#include <filesystem>

#include "crosslink/form_gfxlink.h"
#include "crosslink/form_xchart.h"
#include "desktop/front_end.h"
#include "desktop/running_program.h"
#include "desktop_test_helpers.h"
#include "real_search_steps.h"
#include "shell/search_run_fixture.h"
#include "support/real_data.h"

namespace fs = std::filesystem;

namespace {

using CrossLinkDrawingsOnTheDesktop = MainWindowShownTest<SearchRunTest>;

TEST_F(CrossLinkDrawingsOnTheDesktop, PolymeraseSubunitsAreDrawnAfterARealSearch) {
  const std::string dir = RealDataFolder("xl_polII_bs3");
  if (dir.empty()) GTEST_SKIP() << "real data not present";
  TFormMain& m = *FormMain;
  ASSERT_TRUE(ChooseRealFiles(dir, "polII-uniprot.fasta", "Rappsilber_CLMS_PolII_1.mgf"));
  ASSERT_TRUE(ChooseSemiTrypticBS3SearchWithoutCarbamidomethyl());
  ASSERT_EQ(PressStart(), "Search Done!");
  fs::create_directories(fs::path(VOSKEL_BINARY_DIR) / "artifacts");

  // The proximity map of the largest subunit.
  TFormXchart& map = *FormXchart;
  m.CrosslinkProxomitymap1Click();
  ASSERT_GT(map.LbProximityMap.Items.Count(), 1);
  int largest = 0;
  size_t longest = 0;
  for (int item = 0; item < map.LbProximityMap.Items.Count(); ++item)
    for (const TProtein& p : Proteins)
      if (p.Name == map.LbProximityMap.Items[item] && p.Sequence.size() > longest) {
        longest = p.Sequence.size();
        largest = item;
      }
  map.LbProximityMap.SetItemIndex(largest);
  map.LbProximityMap.Click();
  QApplication::processEvents();
  EXPECT_EQ(map.Llevel2.Caption(), map.LbProximityMap.Items[largest]);
  const std::string mapShot = ArtifactPath("proximity_map_polII.png");
  ASSERT_TRUE(desktop::GrabWindow(map, mapShot));
  EXPECT_GT(fs::file_size(mapShot), 1000u);
  // A name that ends in ".bmp" keeps its one extension.
  AnswerNextFileDialog(QString::fromStdString(root_.string()), {"map.bmp"});
  Widget<QPushButton>(map.Bsave)->click();
  EXPECT_FALSE(QImage(QString::fromStdString((root_ / "map.bmp").string())).isNull());
  EXPECT_FALSE(fs::exists(root_ / "map.bmp.bmp"));

  // Every subunit as a bar, with the links above the default cut-offs.
  TFormGFXlink& drawing = *FormGFXlink;
  m.DrawXlinks1Click();
  QApplication::processEvents();
  EXPECT_GT(drawing.MIntra.Lines.Count() + drawing.Minter.Lines.Count(), 0);
  const std::string drawingShot = ArtifactPath("crosslink_drawing_polII.png");
  ASSERT_TRUE(desktop::GrabWindow(drawing, drawingShot));
  EXPECT_GT(fs::file_size(drawingShot), 1000u);

  const std::string bmp = (root_ / "drawing.bmp").string();
  AnswerNextFileDialog(QString::fromStdString(root_.string()), {"drawing.bmp"});
  Widget<QPushButton>(drawing.Button3)->click();
  QImage saved(QString::fromStdString(bmp));
  ASSERT_FALSE(saved.isNull()) << "the saved drawing opens as an image";
  const QWidget* surface = desktop::WidgetOf(drawing.PaintBox);
  ASSERT_NE(surface, nullptr);
  EXPECT_EQ(saved.size(), surface->size());
}

}  // namespace
