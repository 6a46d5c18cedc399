// A result shown on the real Qt front end: the spectrum window and the peptide strip,
// saved as screenshot artifacts.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>

#include "desktop/desktop_test_helpers.h"
#include "desktop/front_end.h"
#include "desktop/running_program.h"
#include "model/scan_annotations.h"
#include "review/form_chart.h"
#include "review/form_overscan.h"
#include "review/form_peptide.h"
#include "review/result_fixture.h"
#include "shell/forms.h"

namespace {

using SpectrumDesktop = RunningProgramTest;

TEST_F(SpectrumDesktop, AShownResultIsSavedAsScreenshots) {
  LoadSampleSearch();
  MaxFragmentCharge = 2;
  MGFFiles[0].SResidueSet = "A";
  TScan& s = Scans[1];
  s.title = "sample scan";
  s.charge = "3";
  s.numcharge = 3;
  s.mz.assign(1, 0);
  s.intensity.assign(1, 0);
  for (int i = 0; i < 60; ++i) {
    s.mz.push_back(120.0f + 13.7f * static_cast<float>(i));
    s.intensity.push_back(200.0f + static_cast<float>((i * 37) % 900));
  }
  SizePeakAnnotations(s);
  const int r = AddSampleResult(1, 24.5f, 1, 2);
  FormOverscan->SelectAResult(r);
  QApplication::processEvents();

  for (auto [form, file] : {std::pair<ui::Form*, const char*>{FormChart, "spectrum_window.png"},
                            std::pair<ui::Form*, const char*>{FormPeptide, "peptide_strip.png"}}) {
    QWidget* window = desktop::WindowOf(*form);
    ASSERT_NE(window, nullptr) << file;
    EXPECT_TRUE(window->isVisible()) << file;
    const std::string path = ArtifactPath(file);
    ASSERT_TRUE(desktop::GrabWindow(*form, path)) << file;
    EXPECT_FALSE(QImage(QString::fromStdString(path)).isNull()) << file;
  }
  EXPECT_EQ(desktop::WindowOf(*FormChart)->windowTitle().toStdString(), "Currently selected scan");
  EXPECT_GT(FormChart->Series(kSeriesSingletons).Count() + FormChart->Series(kSeriesAYZ).Count(), 0);
}

}  // namespace
