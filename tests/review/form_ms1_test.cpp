/*
 * Exercises the MS1 precursor hunt window and its results tab against the global scan and result
 * lists. The fixture resets those globals and puts a placeholder at index 0 of Scans and
 * ScanResults. It then builds survey scans and one MS/MS result whose precursor is 500.25 at 2+.
 * Each test calls HuntPrecursorPeak or ShowPrecursorOfResult, or clicks a control that repeats the
 * hunt, and reads back grid cells, captions and chart series. The last test checks that the tab
 * joins an existing page control and registers its grid only while it exists.
 */
#include "review/form_ms1.h"
#include "review/ms1_results_tab.h"
#include "input/ms1_search.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "model/globals.h"
#include "model/scan_annotations.h"
#include "model/settings.h"
#include "ui/host.h"

namespace {

struct Ms1Peak {
  float mz;
  float intensity;
  const char* type = "";
};

class FormMS1Test : public testing::Test {
 protected:
  void SetUp() override {
    ClearGlobalLists();
    ResetRunState();
    // The tolerance decides which peaks match 500.25: 500.24 is within 0.02 and 500.30 is not. The
    // window counts scan indices either side of the parent; in the 700-scan test, 600 − 500 gives
    // a first scan of 100.
    ToleranceMS1 = 0.02f;
    HuntWindowBefore = HuntWindowAfter = 500;
    // The placeholder at index 0 makes the first added survey scan 1, and lets AddResult(0) name
    // no parent survey.
    Scans.assign(1, TScan());
    ScanResults.assign(1, TScanResult());
  }
  void TearDown() override {
    ClearGlobalLists();
    ResetRunState();
  }

  static int AddSurvey(int retentionSec, const std::vector<Ms1Peak>& peaks) {
    TScan s;
    s.MSLevel = 1;
    s.Iretention = retentionSec;
    // Index 0 of each peak array holds a zero entry, so the peaks are 1-based and their labels are
    // written at k + 1.
    s.mz.assign(1, 0);
    s.intensity.assign(1, 0);
    s.peakCharge.assign(1, 0);
    for (const Ms1Peak& p : peaks) {
      s.mz.push_back(p.mz);
      s.intensity.push_back(p.intensity);
      // Every peak gets charge 2, which the charge column shows as "+2".
      s.peakCharge.push_back(2);
    }
    // peaktype is sized here so that the label writes below stay in range.
    SizePeakAnnotations(s);
    for (size_t k = 0; k < peaks.size(); ++k) s.peaktype[k + 1] = PeakLabel(peaks[k].type);
    Scans.push_back(std::move(s));
    // The returned index is the scan number that AddResult takes as a parent.
    return static_cast<int>(Scans.size() - 1);
  }
  // A result on an MS/MS scan at precursor m/z 500.25, 2+, with this parent.
  static int AddResult(int parent) {
    TScan s;
    s.MSLevel = 2;
    s.precursor = 500.25f;
    s.numcharge = 2;
    s.ParentScanno = parent;
    Scans.push_back(s);
    TScanResult r;
    // ScanID points at the MS/MS scan just appended.
    r.ScanID = static_cast<int32_t>(Scans.size() - 1);
    ScanResults.push_back(r);
    // CurrentResult is set as well; the zoom test never calls HuntPrecursorPeak and relies on the
    // buttons hunting for this result.
    CurrentResult = static_cast<int32_t>(ScanResults.size() - 1);
    return CurrentResult;
  }
  std::vector<std::string> Column(const std::string& header) const {
    std::vector<std::string> cells;
    const int c = form_.SgMS1.ColumnByHeader(header);
    // Rows before 2 are skipped and blank cells are dropped, so only the filled data rows come
    // back.
    for (int row = 2; row < form_.SgMS1.RowCount(); ++row)
      if (!form_.SgMS1.Cells(c, row).empty()) cells.push_back(form_.SgMS1.Cells(c, row));
    return cells;
  }

  // Declared before form_, so it is constructed before the form and destroyed after it.
  ui::ScopedTestHost host_;
  TFormMS1 form_;
};

TEST_F(FormMS1Test, ListsTheScansWithAStrongPeakAtThePrecursor) {
  AddSurvey(60, {{500.25f, 5000}});                       // 5000 is not above 5000
  // Scan 2 is the parent. Its 9000 peak is labelled isotope and is passed over for the 5001 mono
  // peak, which is the intensity the test expects.
  const int parent = AddSurvey(120, {{500.25f, 9000, "isotope"}, {500.26f, 5001, "mono"}});
  // 500.30 is 0.05 away and outside the tolerance, so scan 3 lists its 500.24 peak at 12000.4.
  AddSurvey(180, {{500.30f, 9000}, {500.24f, 12000.4f}});
  const int r = AddResult(parent);
  form_.HuntPrecursorPeak(r);
  EXPECT_EQ(Column("MS1 scan"), (std::vector<std::string>{"2", "3"}));
  EXPECT_EQ(Column("Intensity"), (std::vector<std::string>{"5001", "12000.4"}));
  EXPECT_EQ(Column("Charge"), (std::vector<std::string>{"+2", "+2"}));
  EXPECT_EQ(Column("Precursor MZ"), (std::vector<std::string>{"500.25", "500.25"}));
  EXPECT_EQ(Column("RETN"), (std::vector<std::string>{"120", "180"}));
  EXPECT_EQ(Column("Result"), (std::vector<std::string>{std::to_string(r), std::to_string(r)}));
  EXPECT_EQ(form_.SgMS1.RowCount(), 5);
  // 5001 + 12000.4 = 17001.4, shown rounded and with a thousands separator.
  EXPECT_EQ(form_.LXICMAN.Caption(), "17,001");
  const int scanCol = form_.SgMS1.ColumnByHeader("MS1 scan");
  // The parent scan's row is expected in lime and the other matching scan in yellow.
  EXPECT_EQ(form_.SgMS1.CellColor(scanCol, 2), ui::clLime);
  EXPECT_EQ(form_.SgMS1.CellColor(scanCol, 3), ui::clYellow);
  // One bar per MS1 scan of the window, grey and empty where the peak is missing.
  ASSERT_EQ(form_.SeriesTIC.Count(), 3);
  // Bar 0 is scan 1, whose only peak did not pass the intensity check.
  EXPECT_EQ(form_.SeriesTIC.Y(0), 0);
  EXPECT_EQ(form_.SeriesTIC.PointColor(0), ui::clGray);
  // The x value is the scan number when the axis shows scans.
  EXPECT_EQ(form_.SeriesTIC.X(1), 2);
  EXPECT_FLOAT_EQ(static_cast<float>(form_.SeriesTIC.Y(2)), 12000.4f);
}

TEST_F(FormMS1Test, TheWindowStopsAtTheEndsOfTheScanList) {
  // Surveys fill scans 1 to 40, and the result's MS/MS scan becomes 41.
  for (int i = 0; i < 40; ++i) AddSurvey(i, {{500.25f, 6000}});
  const int r = AddResult(20);
  // A window of 500 around parent 20 runs past both ends and is cut back to scans 1 to 40.
  form_.HuntPrecursorPeak(r);
  EXPECT_EQ(Column("MS1 scan").size(), 40u);
  EXPECT_EQ(Column("MS1 scan").back(), "40");
}

TEST_F(FormMS1Test, QuantSumsTheRowsOfTheScansInView) {
  for (int i = 0; i < 1400; ++i) AddSurvey(i, {{500.25f, 6000.5f}});
  // With parent 1250 and a window of 500, the grid holds scans 750 to 1400.
  form_.HuntPrecursorPeak(AddResult(1250));
  form_.ChartQuant.BottomAxis().SetMinMax(1200, 1300);
  // Button3 sums the rows whose scans lie within the axis range 1200 to 1300, both ends included:
  // 101 rows.
  form_.Button3.Click();
  EXPECT_EQ(form_.LXICMAN.Caption(), "606,000");  // 101 rows of 6000 (6000.5 rounds to even)
}

TEST_F(FormMS1Test, ZoomButtonsMoveTheWindowInStepsOfAHundred) {
  for (int i = 0; i < 30; ++i) AddSurvey(i, {{500.25f, 6000}});
  AddResult(15);
  // Each Button6 click widens both sides by 100, so three clicks take 500 to 800.
  for (int k = 0; k < 3; ++k) form_.Button6.Click();
  EXPECT_EQ(HuntWindowBefore, 800);
  EXPECT_EQ(HuntWindowAfter, 800);
  // Ten Button7 clicks would take 800 to −200; the window stops at 0, leaving only the parent scan
  // 15.
  for (int k = 0; k < 10; ++k) form_.Button7.Click();
  EXPECT_EQ(HuntWindowBefore, 0);
  EXPECT_EQ(HuntWindowAfter, 0);
  EXPECT_EQ(Column("MS1 scan"), (std::vector<std::string>{"15"}));
}

TEST_F(FormMS1Test, AResultWithoutParentLeavesTheGridEmptyAndRepainting) {
  AddSurvey(60, {{500.25f, 9000}});
  // This first hunt fills the grid and the sum, so the second hunt can be compared against them.
  form_.HuntPrecursorPeak(AddResult(1));
  const std::string sum = form_.LXICMAN.Caption();
  // Parent 0 is the placeholder, not a survey scan.
  form_.HuntPrecursorPeak(AddResult(0));
  EXPECT_EQ(form_.SgMS1.RowCount(), 2);
  EXPECT_EQ(form_.SgMS1.Cells(1, 2 - 1), "");
  // The grid must not be left inside an update after a hunt that finds no parent.
  EXPECT_FALSE(form_.SgMS1.Updating());
  EXPECT_EQ(form_.LXICMAN.Caption(), sum);
}

TEST_F(FormMS1Test, RetentionAxisInMinutes) {
  AddSurvey(90, {{500.25f, 9000}});
  // Clicked before the hunt, so the hunt plots in minutes: 90 s gives 1.5.
  form_.RbTICTime.Click();
  form_.HuntPrecursorPeak(AddResult(1));
  EXPECT_DOUBLE_EQ(form_.SeriesTIC.X(0), 1.5);
  EXPECT_EQ(form_.ChartQuant.BottomAxis().Title(), "Retn time for MS scans containing the precursor");
  form_.RbTICScans.Click();
  EXPECT_EQ(form_.ChartQuant.BottomAxis().Title(), "MS1 scans containing the precursor");
}

TEST_F(FormMS1Test, AClickedRowDrawsItsScanByLabel) {
  const int parent = AddSurvey(60, {{500.25f, 9000, "mono"}, {500.75f, 4000, "isotope"}, {300.0f, 8000}});
  const int r = AddResult(parent);
  UseResidueSetA = UseResidueSetB = true;
  Crosslinks.resize(2);
  Crosslinks[1].Extra.Edit().MAA = 999.515f;
  // The result is marked cross-linked through Crosslinks[1], with residue sets A and B on, so
  // labelled highlight positions are drawn.
  ScanResults[static_cast<size_t>(r)].Crosslink = true;
  ScanResults[static_cast<size_t>(r)].Crosslinkpointer = 1;
  form_.HuntPrecursorPeak(r);
  // Row 2 is the first data row; clicking it draws the parent scan.
  form_.SgMS1.ClickCell(0, 2);
  ASSERT_EQ(form_.SeriesMS1Monos.Count(), 2);
  EXPECT_EQ(form_.SeriesMS1Isotopes.Count(), 1);
  // The unlabelled peak at 300.0 is drawn as a singleton.
  EXPECT_EQ(form_.SeriesMS1Singletons.Count(), 1);
  // The second mono point lies below the axis.
  EXPECT_LT(form_.SeriesMS1Monos.Y(1), 0);
  EXPECT_EQ(form_.SeriesMS1Monos.PointColor(1), ui::clTeal);
  // Four highlight labels are expected: AA first, AB second.
  ASSERT_EQ(form_.SeriesHighlight.Count(), 4);
  EXPECT_EQ(form_.SeriesHighlight.Label(0), "AA(500.765)");
  EXPECT_EQ(form_.SeriesHighlight.Label(1).substr(0, 3), "AB(");
  form_.CopyMS1.Click();
  // The copy puts an SVG image into the host's clipboard.
  EXPECT_NE(host_->clipboardImage.find("<svg"), std::string::npos);
}

TEST_F(FormMS1Test, TheResultListShowsAResultsPrecursorWithItsLabelledQuantities) {
  for (int i = 0; i < 700; ++i) AddSurvey(i, {{500.25f, 6000}});
  const int r = AddResult(600);
  ScanResults[static_cast<size_t>(r)].Crosslink = true;
  ScanResults[static_cast<size_t>(r)].Extra.Edit().XAA = 5000000000;
  ScanResults[static_cast<size_t>(r)].Extra.Edit().XBB = 7;
  HuntWindowBefore = HuntWindowAfter = 100;
  // The window is set back to 500, even though it was set to 100 above.
  form_.ShowPrecursorOfResult(r);
  EXPECT_EQ(HuntWindowBefore, 500);
  // 600 ± 500 is cut at survey 700 (701 is the MS/MS scan), giving 601 rows.
  EXPECT_EQ(Column("MS1 scan").size(), 601u);  // scans 100 to 700
  EXPECT_TRUE(form_.Visible());
  // 601 rows × 6000 = 3,606,000.
  EXPECT_EQ(form_.LXICMAN.Caption(), "3,606,000");
  ASSERT_EQ(form_.SeriesLAbelledXIC.Count(), 4);
  EXPECT_EQ(form_.SeriesLAbelledXIC.X(3), 4);
  // The value is larger than a 32-bit int can hold and is shown without separators.
  EXPECT_EQ(form_.LXICAA.Caption(), "5000000000");
  EXPECT_EQ(form_.LXICBB.Caption(), "7");
}

TEST(MS1ResultsTabTest, IsAPageOfItsOwnWhoseGridTheReportFills) {
  ui::ScopedTestHost host;
  ui::Form form("FormOverscan", "Result list", 100, 100);
  ui::PageControl pages(&form, "PCResults");
  std::vector<std::unique_ptr<ui::TabSheet>> eight;
  // Eight existing tabs, so the results tab should be added as the ninth page.
  for (int k = 0; k < 8; ++k) eight.push_back(std::make_unique<ui::TabSheet>(&pages, "Tab" + std::to_string(k), "t"));
  {
    // The inner block ends the tab's life before the final check.
    TMS1ResultsTab tab(&pages);
    ASSERT_EQ(pages.Pages().size(), 9u);
    EXPECT_EQ(pages.Pages()[8], &tab.TabMS1Results);
    EXPECT_EQ(MS1ResultsGrid(), &tab.SgMS1Results);
    EXPECT_EQ(tab.SgMS1Results.ColCount(), 18);
    EXPECT_EQ(tab.SgMS1Results.RowCount(), 2);
    EXPECT_EQ(tab.SgMS1Results.Cells(10, 0), "XIC");
    EXPECT_EQ(tab.SgMS1Results.Cells(17, 0), "Has ms/ms scan");
  }
  // Once the tab is destroyed, the global grid lookup returns null again.
  EXPECT_EQ(MS1ResultsGrid(), nullptr);
}

}  // namespace
