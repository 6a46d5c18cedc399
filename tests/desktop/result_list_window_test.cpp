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
    // For i = 0..3 the last two arguments come out as (1,1), (2,1), (1,2), (2,1).
    int id = AddSampleResult(2, scores[i], i % 2 == 0 ? 1 : 2, 1 + (i % 2 == 0 ? i / 2 : 0));
    // The scan IDs are 1, 2, 3, 1, so scan 1 gets two results.
    ScanResults[id].ScanID = 1 + i % 3;
    // Only the third result (i = 2) is not marked best for its scan.
    ScanResults[id].BestForScan = i != 2;
    // The mass errors are 0.0125, 0.025, 0.0375 and 0.05.
    ScanResults[id].mass_error = 0.0125f * static_cast<float>(i + 1);
    ScanResults[id].SNR = 3.2f;
  }
  AddSampleResult(1, 6.0f);
  Scans[1].matched = Scans[2].matched = 1;
  FormOverscan->Show();
  // The report is run after Show, so it fills a window that is already visible.
  FormMain->UpdateReport();
  QApplication::processEvents();

  QWidget* window = desktop::WindowOf(*FormOverscan);
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(window->windowTitle().toStdString(), "Result list, scan by scan");
  std::string path = ArtifactPath("result_list_window.png");
  ASSERT_TRUE(desktop::GrabWindow(*FormOverscan, path));
  EXPECT_FALSE(QImage(QString::fromStdString(path)).isNull());

  // The distribution tab is brought up for the second screenshot.
  FormOverscan->PCResults.SetActivePage(&FormOverscan->TabDistribution);
  QApplication::processEvents();
  EXPECT_TRUE(desktop::GrabWindow(*FormOverscan, ArtifactPath("result_list_pie.png")));
}

// Cross-links built from a fixture: the candidate table with a clicked candidate's results,
// and the high-scoring cross-links.
TEST_F(ResultListDesktop, CrossLinkTabIsSavedAsScreenshot) {
  LoadSampleSearch();
  // The resize only grows the list, so index 1 exists before it is named.
  Crosslinkers.resize(std::max<size_t>(Crosslinkers.size(), 2));
  Crosslinkers[1].name = "BS3";
  // Index 0 holds an empty cross-link, so the candidates start at 1.
  Crosslinks.assign(1, Tcrosslink{});
  const int peptides[][4] = {{1, 1, 2, 1}, {1, 1, 1, 2}, {1, 2, 2, 1}, {2, 1, 2, 1}};
  // The last candidate has score 0, so it gets no results and no bestResult.
  const float scores[] = {24.5f, 12.0f, 6.5f, 0};
  for (int k = 0; k < 4; ++k) {
    const int* p = peptides[k];
    Tcrosslink& x = Crosslinks.emplace_back(SampleCandidate(p[0], p[1], p[2], p[3]));
    x.AbsoluteResA = 2 + k;
    x.AbsoluteResB = 3;
    x.Icrosslinker = 1;
    if (scores[k] > 0) {
      x.bestResult = AddSampleXlink(scores[k], p[0], p[1], p[2], p[3], k + 1);
      // Each scored candidate gets a second result that scores 2 lower.
      AddSampleXlink(scores[k] - 2, p[0], p[1], p[2], p[3], k + 1);
    }
  }
  FormOverscan->Show();
  FormMain->UpdateReport();
  FormOverscan->CbNoX.SetChecked(true);
  FormOverscan->PCResults.SetActivePage(&FormOverscan->TabXlinked);
  FormOverscan->SGXCandidates.ClickCell(1, 2);
  QApplication::processEvents();
  EXPECT_EQ(FormOverscan->SgXHits.RowCount(), 4);
  const std::string path = ArtifactPath("result_list_crosslinks.png");
  ASSERT_TRUE(desktop::GrabWindow(*FormOverscan, path));
  EXPECT_FALSE(QImage(QString::fromStdString(path)).isNull());

  FormOverscan->PageControlXlinks.SetActivePage(&FormOverscan->AdvTabSheet2);
  QApplication::processEvents();
  EXPECT_GE(FormOverscan->stringgridCrossLinked.RowCount(), 3);
  EXPECT_TRUE(desktop::GrabWindow(*FormOverscan, ArtifactPath("result_list_crosslinks_high.png")));
}

}  // namespace
