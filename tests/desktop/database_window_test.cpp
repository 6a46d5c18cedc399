// The database window on the real Qt front end after an archive, with a stored spectrum
// drawn in the spectrum window; both saved as screenshot artifacts.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>

#include "desktop/desktop_test_helpers.h"
#include "desktop/front_end.h"
#include "desktop/new_database.h"
#include "desktop/running_program.h"
#include "fapdb/form_db.h"
#include "model/scan_annotations.h"
#include "review/form_chart.h"
#include "review/result_fixture.h"
#include "shell/forms.h"

namespace {

using DatabaseDesktop = RunningProgramTest;

TEST_F(DatabaseDesktop, AnArchivedSearchAndAStoredSpectrumAreSavedAsScreenshots) {
  LoadSampleSearch();
  MaxFragmentCharge = 2;
  MGFFiles[0].SResidueSet = "A";
  // Each of the three scans gets a title and a zero placeholder at index 0. It then gets 40 peaks
  // 17.3 apart, shifted up by the scan number, with intensities from 150 to 949 set by (i*53 +
  // scan*11) % 800.
  for (int scan = 1; scan <= 3; ++scan) {
    TScan& s = Scans[static_cast<size_t>(scan)];
    s.title = "sample scan " + std::to_string(scan);
    s.mz.assign(1, 0);
    s.intensity.assign(1, 0);
    for (int i = 0; i < 40; ++i) {
      s.mz.push_back(110.0f + 17.3f * static_cast<float>(i) + static_cast<float>(scan));
      s.intensity.push_back(150.0f + static_cast<float>((i * 53 + scan * 11) % 800));
    }
    SizePeakAnnotations(s);
    const int r = AddSampleResult(1, 15.0f + static_cast<float>(scan), 1, 1 + scan % 2);
    // Each result is tied to its scan through ScanID, so the stored spectrum can be found from the
    // record.
    ScanResults[static_cast<size_t>(r)].ScanID = scan;
  }
  CreateDatabaseAsTyped(root_ / "database", "screens");
  // With the redundancy box cleared, all three results are archived, which gives the three header
  // records checked below.
  FormDB->CbNoRedundancy.SetChecked(false);
  FormDB->Show();
  FormDB->Button1.Click();
  ASSERT_EQ(FormDB->TableHeaders.RecordCount(), 3);
  // Clicking a header cell opens its stored spectrum in the chart window. There the 40 peaks are
  // spread over the four series summed below.
  FormDB->DBGridHeaders.ClickCell(1, 2);
  QApplication::processEvents();

  EXPECT_EQ(FormChart->Lscantitle.Caption(), "database scan");
  EXPECT_EQ(FormChart->Series(kSeriesUndefined).Count() + FormChart->Series(kSeriesAYZ).Count() +
                FormChart->Series(kSeriesABC).Count() + FormChart->Series(kSeriesIsotopes).Count(),
            40);
  // Both windows must exist, be visible and give a screenshot that opens as an image.
  for (auto [form, file] : {std::pair<ui::Form*, const char*>{FormDB, "database_window.png"},
                            std::pair<ui::Form*, const char*>{FormChart, "database_spectrum.png"}}) {
    QWidget* window = desktop::WindowOf(*form);
    ASSERT_NE(window, nullptr) << file;
    EXPECT_TRUE(window->isVisible()) << file;
    const std::string path = ArtifactPath(file);
    ASSERT_TRUE(desktop::GrabWindow(*form, path)) << file;
    EXPECT_FALSE(QImage(QString::fromStdString(path)).isNull()) << file;
  }
  EXPECT_EQ(desktop::WindowOf(*FormDB)->windowTitle().toStdString(), "Database of Identified scans");
}

}  // namespace
