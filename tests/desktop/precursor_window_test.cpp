// The precursor overview on the real Qt front end, offscreen: the 2-D and 3-D maps of a
// small run with results, its MS1 feature page, and the Parent Scans window after a click
// on a point, saved as screenshot artifacts.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QAbstractButton>
#include <QMessageBox>
#include <QWidget>
#include <filesystem>
#include <random>

#include "desktop/desktop_test_helpers.h"
#include "desktop/front_end.h"
#include "desktop/running_program.h"
#include "review/form_parent_scans.h"
#include "tools/form_dm_precursor_correction.h"
#include "tools/form_precursors.h"

namespace {

using PrecursorDesktop = RunningProgramTest;

// Events are processed first so that pending page switches and redraws are painted. A file that
// loads as a non-null image confirms the grab wrote a real picture.
void Save(ui::Form& form, const char* file) {
  QApplication::processEvents();
  const std::string path = ArtifactPath(file);
  ASSERT_TRUE(desktop::GrabWindow(form, path)) << file;
  EXPECT_FALSE(QImage(QString::fromStdString(path)).isNull()) << file;
}

// 300 unique precursors over an hour and 600 to 4,000 Da, a third identified in the
// groups in turn, 40 MS1 features in 12 survey scans.
void LoadRun() {
  // The fixed seed makes every run build the same data.
  std::mt19937 random(17);
  ToleranceDa = 0.02f;
  ToleranceMS1 = 0.02f;
  // Two entries are made, and the run file's name and residue set are set on entry 0.
  MGFFiles.assign(2, TMGFfile{});
  MGFFiles[0].Filename = "/runs/serum.mgf";
  MGFFiles[0].SResidueSet = "A";
  // Only protein 1 and its peptides 1 and 2 are filled.
  Proteins.assign(2, TProtein{});
  Proteins[1].Name = "ALBU_HUMAN";
  Proteins[1].Peptides.assign(3, TPeptide{});
  Proteins[1].Peptides[1].sequence = "LVNEVTEFAK";
  Proteins[1].Peptides[1].mass = 1148.6f;
  Proteins[1].Peptides[2].sequence = "YLYEIAR";
  Proteins[1].Peptides[2].mass = 926.5f;
  // Both lists get an empty entry 0, so scan k and unique precursor k sit at index k.
  Scans.assign(1, TScan{});
  UniquePrecursors.assign(1, TUniquePrecursor{});
  for (int k = 1; k <= 300; ++k) {
    TScan& s = Scans.emplace_back();
    // 340000 / 100 gives masses from 600 up to 4000 Da.
    s.precursormass = 600.0f + static_cast<float>(random() % 340000) / 100.0f;
    s.numcharge = 2 + static_cast<int>(random() % 3);
    // This is the m/z of the neutral mass at charge z. A 1000 Da precursor at charge 2 gives (1000
    // + 2.01565) / 2 = 501.008.
    s.precursor = (s.precursormass + s.numcharge * 1.007825f) / static_cast<float>(s.numcharge);
    // Retention runs from 0 to 3599 s, which is one hour.
    s.Iretention = static_cast<int>(random() % 3600);
    s.PrecursorIntensity = static_cast<float>(1000 + random() % 200000);
    s.MSLevel = 2;
    s.finnegan = std::to_string(2000 + k);
    // The peak list starts with a 0 placeholder, followed by 20 peaks 37 apart.
    s.mz.assign(1, 0);
    for (int p = 0; p < 20; ++p) s.mz.push_back(150.0f + 37.0f * static_cast<float>(p));
    TUniquePrecursor& u = UniquePrecursors.emplace_back();
    u.precursormass = s.precursormass;
    u.precursor = s.precursor;
    u.Retention = s.Iretention;
    u.Charge = s.numcharge;
    u.observations = 1;
    u.CumulatedIntensity = s.PrecursorIntensity;
    u.AvgPeakCount = 20;
    // The first value is 0, followed by scan k.
    u.Scans = {0, k};
    // Every seventh precursor is marked as a golden pair.
    u.HighestGoldenPair = k % 7 == 0;
    // Every third scan is identified, which gives 100 results.
    if (k % 3 == 0) {
      TScanResult& r = ScanResults.emplace_back();
      r.ScanID = k;
      r.ProteinAID = 1;
      // Odd and even k alternate between peptides 2 and 1.
      r.PeptideAID = 1 + k % 2;
      // The groups cycle from 1 to 7 as k grows: k = 3 falls in group 2, k = 6 in group 3.
      r.ResultGroup = 1 + (k / 3) % 7;
      // Scores range from 5 to 24.
      r.resultscore = 5.0f + static_cast<float>(k % 20);
      r.Frag_Total = 8;
    }
  }
  // The count leaves out entry 0 of the results.
  ResultCount = static_cast<int>(ScanResults.size()) - 1;
  // The 12 MS1 scans come after the 300 MS2 scans, at indexes 301 to 312, spaced 300 s apart.
  for (int m = 0; m < 12; ++m) {
    TScan& s = Scans.emplace_back();
    s.MSLevel = 1;
    s.Iretention = 300 * m;
    s.mz.assign(1, 0);
    s.intensity.assign(1, 0);
    // Each MS1 scan has 80 peaks, from 350 to 1337.5 m/z.
    for (int p = 0; p < 80; ++p) {
      s.mz.push_back(350.0f + 12.5f * static_cast<float>(p));
      s.intensity.push_back(static_cast<float>(200 + random() % 50000));
    }
  }
  MS1ScanCount = 12;
  MSPrecursors.assign(1, TMSPrecursor{});
  for (int i = 0; i < 40; ++i) {
    TMSPrecursor& f = MSPrecursors.emplace_back();
    // Feature i sits on peak 2i of the survey scan. With the 0 placeholder first, that is `mspeak`
    // index 1 + 2i, which matches the next line.
    f.mz = 350.0f + 12.5f * static_cast<float>(2 * i);
    // Every fifth feature has no charge.
    f.charge = i % 5 == 0 ? 0 : 2;
    f.mass = f.mz * 2;
    f.Tbegin = static_cast<int>(random() % 3000);
    f.Tend = f.Tbegin + 60 + static_cast<int>(random() % 600);
    f.AvgRETN = (f.Tbegin + f.Tend) / 2;
    // The feature's survey scans are given by absolute index, from 301 to 312.
    f.msscan = {301 + i % 12, 301 + (i + 1) % 12};
    f.mspeak = {1 + 2 * i, 1 + 2 * i};
    f.MsRETN = {f.Tbegin, f.Tend};
    f.Quant = 100000 + i * 5000;
    // Integer division: feature 0 gets 2 and feature 39 gets 100.
    f.RelativeQuant = 100 * (i + 1) / 40;
    f.MSMSscans = {0, 3 * (i + 1)};
    // Every fourth feature is marked as having a result.
    f.RP = i % 4 == 0 ? 1 : 0;
    if (f.RP) f.MSresult.Edit(1) = {1, 1, 0, 0, 0, 0, 2};
  }
}

TEST_F(PrecursorDesktop, TheMapsTheMSPageAndParentScansAreSavedAsScreenshots) {
  std::filesystem::create_directories(std::filesystem::path(VOSKEL_BINARY_DIR) / "artifacts");
  LoadRun();
  TFormPrecursors& w = *FormPrecursors;
  // The grids and charts are filled before the window is shown.
  w.ReportUniquePrecursors();
  w.DrawPrecursorChart();
  w.DrawMSprecursors();
  w.Show();
  QWidget* window = desktop::WindowOf(w);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->windowTitle().toStdString(), "Precursor Overview");
  EXPECT_EQ(w.PageControlMSP.ActivePage(), &w.TabSheetMS);  // 12 MS1 scans
  // Clicking a row of the MS1 feature grid makes the MS pages show that feature.
  w.SgMSPrecursors.ClickCell(1, 2);
  w.PageControl2.SetActivePage(&w.TabSheet1);
  Save(w, "precursor_ms_page.png");
  w.PageControl2.SetActivePage(&w.TabSheet2);
  Save(w, "precursor_ms_spectra.png");

  // The 2-D map is on the MS/MS tab. Ticking the golden pair box fills the golden pair series.
  w.PageControlMSP.SetActivePage(&w.TabSheetMSMS);
  w.CbGoldenPair.SetChecked(true);
  Save(w, "precursor_map_2d.png");
  EXPECT_GT(w.Series2D(kMapGoldenPair).Count(), 0);

  // A click on an identified point lists its scans.
  const ui::ChartSeries& peptides = w.Series2D(kGroupPeptide);
  ASSERT_GT(peptides.Count(), 0);
  // Clicking the first identified point opens the Parent Scans window for it.
  w.Chart2DprecursorsClickSeries(kGroupPeptide, 0);
  // The protein column is found by its header, and row 2 must name the protein loaded above.
  ASSERT_GE(FormParentScans->GridParentScans.RowCount(), 3);
  EXPECT_EQ(FormParentScans->GridParentScans.Cells(FormParentScans->GridParentScans.ColumnByHeader("Protein"), 2),
            "ALBU_HUMAN");
  Save(*FormParentScans, "precursor_parent_scans.png");

  // Switching to the 3-D view with a logarithmic scale redraws the map before the screenshot.
  w.N3D1.Click();
  w.Logarithmic1.Click();
  Save(w, "precursor_map_3d.png");
  EXPECT_TRUE(w.Chart3DPrecursors.Visible());
}

TEST_F(PrecursorDesktop, TheToolPanelAfterACutoffIsSavedAsAScreenshot) {
  std::filesystem::create_directories(std::filesystem::path(VOSKEL_BINARY_DIR) / "artifacts");
  LoadRun();
  TFormPrecursors& w = *FormPrecursors;
  w.ReportUniquePrecursors();
  w.DrawPrecursorChart();
  w.Show();
  w.PageControlMSP.SetActivePage(&w.TabSheetMSMS);
  int before = 0, after = 0;
  // The points in every drawn group are counted before the cut-off is applied.
  for (int g = 0; g < kDrawnGroups; ++g) before += w.Series2D(g).Count();
  // Precursor intensities run from 1000 to 200999, so a 50000 cut-off removes some points but not
  // all.
  w.EintensityCutoff.SetText("50000");
  // Applying the cut-off shows a message, which is answered OK in advance.
  AnswerNextMessageBox([](QMessageBox& box) { box.button(QMessageBox::Ok)->click(); });
  w.Button1.Click();
  for (int g = 0; g < kDrawnGroups; ++g) after += w.Series2D(g).Count();
  EXPECT_GT(after, 0);
  EXPECT_LT(after, before);
  // The 3-D chart's colour line moves to the cut-off value.
  EXPECT_EQ(w.Chart3DPrecursors.ColorLineValue(), 50000);
  Save(w, "precursor_tools_after_cutoff.png");
  // The panel itself, whatever part of the window the screen leaves in view.
  QWidget* panel = desktop::WidgetOf(w.PanelMapControls);
  ASSERT_NE(panel, nullptr);
  // The panel is grown to at least its size hint, so the grab shows all of it even when the window
  // cuts it off.
  panel->resize(panel->sizeHint().expandedTo(panel->size()));
  const std::string path = ArtifactPath("precursor_tool_panel.png");
  ASSERT_TRUE(panel->grab().save(QString::fromStdString(path)));
}

TEST_F(PrecursorDesktop, ThePrecursorCorrectionWindowIsSavedAsAScreenshot) {
  std::filesystem::create_directories(std::filesystem::path(VOSKEL_BINARY_DIR) / "artifacts");
  TFormDMPrecursorCorrection& w = *FormDMPrecursorCorrection;
  w.Show();
  QWidget* window = desktop::WindowOf(w);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->windowTitle().toStdString(), "Precursor Correction");
  // The window opens with a recalculation tolerance of 0.05.
  EXPECT_EQ(w.ErecalcTolerance.Text(), "0.05");
  Save(w, "precursor_correction.png");
}

}  // namespace
