// The de novo window on the real Qt front end, offscreen: a run with its step grids and
// proposed peptide beside the spectrum window's marks, the toolshop's panels made and
// freed at run time, and the "Scans" page after a ranking, photographed as artifacts.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "denovo/form_denovo.h"
#include "desktop/desktop_test_helpers.h"
#include "desktop/front_end.h"
#include "desktop/running_program.h"
#include "model/globals.h"
#include "model/residues.h"
#include "model/scan_annotations.h"
#include "review/form_chart.h"
#include "shell/forms.h"
#include "ui/files.h"

namespace fs = std::filesystem;

namespace {

using DenovoOnTheDesktop = RunningProgramTest;

// Sums the residue masses of the letters; an empty text gives 0.
double Mass(const std::string& letters) {
  double m = 0;
  for (char c : letters) m += ResidueMass(static_cast<char16_t>(c), 0);
  return m;
}

// Writes a block library into the data folder, one line per block: the letters, a tab, the summed
// mass, a tab, 0, and a CRLF ending.
void WriteLibrary(const std::string& file, const std::vector<std::string>& blocks) {
  std::ofstream out(ui::JoinPath(DataDir, file), std::ios::binary);
  for (const auto& b : blocks) out << b << "\t" << Mass(b) << "\t0\r\n";
}

// Appends a scan with a zero placeholder at index 0 and the given peaks. Intensities run 400, 550,
// 700, 850, 1000, then fall to 300 once they pass 900 and climb again. Relative intensity 60,
// maximum 1000 and average 300 are fixed for every peak.
TScan& AddScan(float precursorMass, const std::vector<float>& mzs) {
  TScan& s = Scans.emplace_back();
  s.precursormass = precursorMass;
  s.title = "GAGPEK, simulated";
  s.mz.assign(1, 0.f);
  s.intensity.assign(1, 0.f);
  float intensity = 400;
  for (float mz : mzs) {
    s.mz.push_back(mz);
    s.intensity.push_back(intensity);
    intensity = intensity > 900 ? 300 : intensity + 150;
  }
  SizePeakAnnotations(s);
  s.RelativeIntensity.assign(s.mz.size(), 60);
  s.MaxIntensity = 1000;
  s.AverageIntensity = 300;
  return s;
}

TEST_F(DenovoOnTheDesktop, ARunTheToolshopAndTheRankingAreShownAndSavedAsScreenshots) {
  fs::create_directories(fs::path(VOSKEL_BINARY_DIR) / "artifacts");
  WriteLibrary("DNI4.txt", {"PEK", "GAG", "VVV"});
  WriteLibrary("DNI13.txt", {"G", "GA"});
  const double water = 18.0105647, proton = 1.007825;
  auto y = [&](const std::string& s) { return static_cast<float>(Mass(s) + water + proton); };
  // The six scans share a precursor of GAGPEK plus water and the y1 to y5 ions of GAGPEK. One peak
  // moves 57.02146 higher with each scan, from 560, and the peaks at 900 and 1249 stay fixed.
  for (int n = 0; n < 6; ++n)
    AddScan(static_cast<float>(Mass("GAGPEK") + water),
            {y("K"), y("EK"), y("PEK"), y("GPEK"), y("AGPEK"), 560.f + 57.02146f * static_cast<float>(n), 900.f, 1249.f});
  CurrentScan = 1;

  TFormDenovo& d = *FormDenovo;
  desktop::ActionOf(FormMain->Denovo1)->trigger();
  ASSERT_TRUE(WaitFor([&] { return desktop::WindowOf(d) && desktop::WindowOf(d)->isVisible(); }));
  FormChart->Show();
  d.CbTrypticDigest.SetChecked(false);
  d.BDeNovo.Click();
  // Finds the grid row whose column 2 holds "PEK", or -1 if no row does.
  const int pek = [&] {
    for (int r = 1; r < d.SgDeNovoB1.RowCount(); ++r)
      if (d.SgDeNovoB1.Cells(2, r) == "PEK") return r;
    return -1;
  }();
  ASSERT_GE(pek, 1);
  d.SgDeNovoB1.ClickCell(0, pek);
  // Accept moves the run to its second step. Clicking that step's first row puts "PEK" in the Y
  // field and draws theoretical y marks in the spectrum window.
  d.Baccept.Click();
  ASSERT_EQ(d.GP, 2);
  ASSERT_GT(d.SgDeNovoB2.RowCount(), 1);
  d.SgDeNovoB2.ClickCell(0, 1);
  EXPECT_EQ(d.EpeptideY.Text(), "PEK");
  EXPECT_FALSE(FormChart->Series(kSeriesTheoreticalYZ).Points().empty());
  QApplication::processEvents();
  const std::string run = ArtifactPath("denovo_run.png"), marks = ArtifactPath("denovo_spectrum_marks.png");
  ASSERT_TRUE(desktop::GrabWindow(d, run));
  ASSERT_TRUE(desktop::GrabWindow(*FormChart, marks));
  EXPECT_GT(fs::file_size(run), 1000u);
  EXPECT_GT(fs::file_size(marks), 1000u);

  // Panels made at run time appear on the page, follow a picked-up drag and go with DESTROY!.
  d.PageControl1.SetActivePage(&d.TabSheetToolshop);
  d.add.Click();
  d.add.Click();
  QApplication::processEvents();
  QWidget* panel = desktop::WidgetOf(*d.BlockPanel[1]);
  ASSERT_NE(panel, nullptr);
  // The widget of the first run-time panel sits at the panel's Left and Top with a size of 50 by
  // 33.
  EXPECT_EQ(panel->geometry(), QRect(d.BlockPanel[1]->Left, d.BlockPanel[1]->Top, 50, 33));
  const QPoint grip(10, 10);
  // A left press at (10,10) and a move to (40,30) with no button held are sent as real events. The
  // widget must then sit where the panel's own Left and Top say.
  QMouseEvent press(QEvent::MouseButtonPress, grip, panel->mapToGlobal(grip), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(panel, &press);
  const QPoint to(40, 30);
  QMouseEvent move(QEvent::MouseMove, to, panel->mapToGlobal(to), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(panel, &move);
  QApplication::processEvents();
  EXPECT_EQ(panel->pos(), QPoint(d.BlockPanel[1]->Left, d.BlockPanel[1]->Top));
  const std::string toolshop = ArtifactPath("denovo_toolshop.png");
  ASSERT_TRUE(desktop::GrabWindow(d, toolshop));
  d.Button7.Click();
  QApplication::processEvents();
  EXPECT_EQ(d.BlockPanelCounter, 0);
  // After Button7 the counter is back to 0 and no child named "BlockPanel1" is left on the page.
  EXPECT_TRUE(d.TabSheetToolshop.Find("BlockPanel1") == nullptr);

  d.LoadTrioBlocks();  // the window read the data folder before the trio file was there
  d.PageControl1.SetActivePage(&d.TabSheetScans);
  // Button2 ranks the scans, and more than two rows means the header plus at least two ranked
  // scans.
  d.Button2.Click();
  EXPECT_GT(d.SgScans.RowCount(), 2);

  QApplication::processEvents();
  const std::string scans = ArtifactPath("denovo_scans_ranking.png");
  ASSERT_TRUE(desktop::GrabWindow(d, scans));
  EXPECT_GT(fs::file_size(scans), 1000u);
}

}  // namespace
