// The result list window on the real Qt front end, filled by a report, saved as a
// screenshot artifact.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <memory>

#include "desktop/desktop_test_helpers.h"
#include "desktop/front_end.h"
#include "desktop/running_program.h"
#include "review/form_overscan.h"
#include "review/result_fixture.h"
#include "shell/form_main.h"
#include "shell/forms.h"
#include "shell/startup.h"

namespace {

using ResultListDesktop = RunningProgramTest;

TEST_F(ResultListDesktop, FilledWindowIsSavedAsScreenshot) {
  LoadSampleSearch();
  const float scores[] = {24.5f, 18.0f, 12.25f, 31.0f};
  for (int i = 0; i < 4; ++i) {
    int id = AddSampleResult(2, scores[i], i % 2 == 0 ? 1 : 2, 1 + (i % 2 == 0 ? i / 2 : 0));
    ScanResults[id].ScanID = 1 + i % 3;
    ScanResults[id].BestForScan = i != 2;
    ScanResults[id].mass_error = 0.0125f * static_cast<float>(i + 1);
    ScanResults[id].SNR = 3.2f;
  }
  AddSampleResult(1, 6.0f);
  Scans[1].matched = Scans[2].matched = 1;
  FormOverscan->Show();
  FormMain->UpdateReport();
  QApplication::processEvents();

  QWidget* window = desktop::WindowOf(*FormOverscan);
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(window->windowTitle().toStdString(), "Result list, scan by scan");
  std::string path = ArtifactPath("result_list_window.png");
  ASSERT_TRUE(desktop::GrabWindow(*FormOverscan, path));
  EXPECT_FALSE(QImage(QString::fromStdString(path)).isNull());

  FormOverscan->PCResults.SetActivePage(&FormOverscan->TabDistribution);
  QApplication::processEvents();
  EXPECT_TRUE(desktop::GrabWindow(*FormOverscan, ArtifactPath("result_list_pie.png")));
}

}  // namespace
