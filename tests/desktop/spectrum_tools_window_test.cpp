// Around the spectrum window on the real Qt front end: a glycopeptide of real data, the
// parent scans window after a row click and a sub-scan window, saved as screenshots.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <filesystem>

#include "desktop/desktop_test_helpers.h"
#include "desktop/front_end.h"
#include "desktop/running_program.h"
#include "model/digest.h"
#include "model/globals.h"
#include "model/scan_annotations.h"
#include "model/settings.h"
#include "review/form_chart.h"
#include "review/form_overscan.h"
#include "review/form_parent_scans.h"
#include "review/form_sub_scan.h"
#include "review/result_fixture.h"
#include "search/glyco_search.h"
#include "shell/agp_glyco_search.h"
#include "shell/forms.h"
#include "shell/glyco_searches.h"
#include "support/real_data.h"

namespace {

using SpectrumToolsDesktop = RunningProgramTest;

// Pending Qt events are handled first, so a window shown by the caller's last step is mapped and
// painted before it is checked and grabbed. A null window or a failed grab ends only this helper,
// while a hidden window or an unreadable image fails without stopping it. The file name tags every
// failure, so a test that takes several shots shows which one broke.
void ExpectScreenshot(ui::Form& form, const char* file) {
  QApplication::processEvents();
  QWidget* window = desktop::WindowOf(form);
  ASSERT_NE(window, nullptr) << file;
  EXPECT_TRUE(window->isVisible()) << file;
  const std::string path = ArtifactPath(file);
  ASSERT_TRUE(desktop::GrabWindow(form, path)) << file;
  EXPECT_FALSE(QImage(QString::fromStdString(path)).isNull()) << file;
}

// Index 0 of mz and intensity holds a zero placeholder, so the real peaks start at index 1. Sixty
// peaks follow, 13.7 apart, from 120 up to 928.3. Their intensities are 200 + (37·i mod 900); for
// example i = 25 gives 925 mod 900 = 25, so the intensity is 225.
void SampleScan(TScan& s) {
  s.title = "TITLE=sample scan";
  s.charge = "CHARGE=2";
  s.mz.assign(1, 0);
  s.intensity.assign(1, 0);
  for (int i = 0; i < 60; ++i) {
    s.mz.push_back(120.0f + 13.7f * static_cast<float>(i));
    s.intensity.push_back(200.0f + static_cast<float>((i * 37) % 900));
  }
  // Called once the peak list is final, so it sees all 61 entries.
  SizePeakAnnotations(s);
}

// A glycopeptide of the glyco search on real alpha-1-acid glycoprotein spectra, shown with
// its peptide anchors and oxonium ions.
TEST_F(SpectrumToolsDesktop, ARealGlycopeptideIsShownWithAnchorsAndOxoniumIons) {
  const std::filesystem::path folder = RealDataFolder("glyco_agp_qtof");
  const std::string mgf = (folder / "20150710_3um_AGP_001_29_30.preprocessed.mgf").string();
  // Without the real data file the test is skipped rather than failed.
  if (!std::filesystem::exists(mgf)) GTEST_SKIP() << "real data not present: " << mgf;
  {
    // The files are picked through dialogs: a test host answers them.
    ui::Host* qt = &ui::host();
    ui::SetHost(&*host_);
    host_->files.push_back({mgf});
    host_->answers.push_back(ui::mbYes);
    FormMain->CIDHCD1.Click();
    host_->files.push_back({(folder / "agp.fasta").string()});
    FormMain->BLoadFASTA.Click();
    ui::SetHost(qt);
  }
  // More than 200 scans shows that the real file, not an empty one, was loaded.
  ASSERT_GT(Scans.size(), 200u);
  const GlycoSettings settings = PrepareAgpGlycoSearch();
  ASSERT_TRUE(GlycoSearch(settings));

  // 0 means nothing has been chosen yet, and the search starts at 1. The highest score wins among
  // results with at least two anchors and three oxonium ions. On equal scores the earlier result
  // is kept, because the comparison is strict.
  int best = 0;
  for (size_t r = 1; r < GlycoResults.size(); ++r) {
    const TGlyresult& g = GlycoResults[r];
    if (g.anchors >= 2 && g.Oxonia >= 3 && (best == 0 || g.score > GlycoResults[static_cast<size_t>(best)].score))
      best = static_cast<int>(r);
  }
  ASSERT_GT(best, 0);
  FormOverscan->selectaGLYCOscan(best);
  TFormChart& chart = *FormChart;
  EXPECT_GT(chart.Series(kSeriesPeptideAnchors).Count(), 0);
  EXPECT_GT(chart.Series(kSeriesOxonium).Count(), 0);
  int anchors = 0, oxonia = 0;
  // rfind(prefix, 0) == 0 is a starts-with test. Each "Anchor: " or "Oxonium: " line in the peak
  // list must match one point in its chart series.
  for (const std::string& line : chart.Mpeaks.Lines.Items()) {
    anchors += line.rfind("Anchor: ", 0) == 0;
    oxonia += line.rfind("Oxonium: ", 0) == 0;
  }
  EXPECT_EQ(anchors, chart.Series(kSeriesPeptideAnchors).Count());
  EXPECT_EQ(oxonia, chart.Series(kSeriesOxonium).Count());
  EXPECT_EQ(CurrentScan, GlycoResults[static_cast<size_t>(best)].Scan);
  EXPECT_EQ(chart.MtoClipboard.Lines.Items().at(0), "BEGIN IONS");
  ExpectScreenshot(chart, "glycopeptide_spectrum.png");
}

TEST_F(SpectrumToolsDesktop, TheParentScansWindowAfterARowClick) {
  LoadSampleSearch();
  // Row 2 is filled by looking up each column from its header, so the test does not depend on the
  // column order.
  MGFFiles[0].SResidueSet = "A";
  SampleScan(Scans[1]);
  // With a precursor of 600.25 and a 0.05 Da tolerance, the click lists candidates from 600.20 to
  // 600.30.
  Scans[1].precursormass = 600.25f;
  ToleranceDa = 0.05f;
  ui::StringGrid& g = FormParentScans->GridParentScans;
  g.SetRowCount(3);
  g.SetCell(g.ColumnByHeader("Entry"), 2, "2");
  g.SetCell(g.ColumnByHeader("ScanID"), 2, "1");
  g.SetCell(g.ColumnByHeader("ProteinID"), 2, "1");
  g.SetCell(g.ColumnByHeader("PeptideID"), 2, "2");
  g.SetCell(g.ColumnByHeader("File"), 2, "sample.mgf");
  g.SetCell(g.ColumnByHeader("Peptide"), 2, "TIDER");
  FormParentScans->Show();
  g.ClickCell(5, 2);
  // Four rows are expected for the three peptides the message names, one more row than there are
  // peptides.
  EXPECT_EQ(FormParentScans->SgPrecursorMatches.RowCount(), 4) << "the three sample peptides of 600.25 Da";
  ExpectScreenshot(*FormParentScans, "parent_scans_window.png");
  ExpectScreenshot(*FormChart, "parent_scan_spectrum.png");
}

// A window made after start-up gets a real window when it is shown.
TEST_F(SpectrumToolsDesktop, ASubScanWindowIsARealWindow) {
  LoadSampleSearch();
  MGFFiles[0].SResidueSet = "A";
  SampleScan(Scans[1]);
  TFormChart& chart = *FormChart;
  chart.CreateSubscans();
  // Of the five sub-scan slots, only slot 1 is checked below.
  ASSERT_EQ(chart.subscan.size(), 5u);
  // The b labels at i = 1, 5, …, 57 make 15 points. The y labels at i = 3, 8, …, 58 make 12
  // points. Together that is 27, the count expected in the first sub-scan window.
  for (int i = 1; i < 60; i += 4) chart.Series(kSeriesABC).Add(Scans[1].mz[static_cast<size_t>(i)], 300, "b" + std::to_string(i));
  for (int i = 3; i < 60; i += 5) chart.Series(kSeriesAYZ).Add(Scans[1].mz[static_cast<size_t>(i)], 500, "y" + std::to_string(i));
  // The box is ticked as a user would have ticked it; its message is not wanted here.
  const auto handler = std::move(chart.CbSubscans.OnClick);
  chart.CbSubscans.OnClick = nullptr;
  chart.CbSubscans.SetChecked(true);
  chart.CbSubscans.OnClick = handler;
  chart.PopulateSubscans();
  TFormSubScan& first = *chart.subscan[1];
  EXPECT_EQ(first.SeriesMain.Count(), 27);
  ExpectScreenshot(first, "sub_scan_window.png");
  EXPECT_EQ(desktop::WindowOf(first)->windowTitle().toStdString(), "Peptide Fragment Ions");
  chart.DestroySubscans();
  QApplication::processEvents();
  EXPECT_FALSE(desktop::WindowOf(first)->isVisible());
}

}  // namespace
