// The "MS" page of the precursor window: the MS1 feature table and chart, the clicks that
// list a feature's scans and matches, and the two spectrum views.
#include <gtest/gtest.h>

#include "precursor_fixture.h"

namespace {

class PrecursorMSPage : public PrecursorWindowTest {
 protected:
  void SetUp() override {
    PrecursorWindowTest::SetUp();
    ToleranceMS1 = 0.25f;
    MSPrecursors.assign(1, TMSPrecursor{});
  }
  // A feature at m/z over the retention span, seen in the MS1 scans given.
  TMSPrecursor& AddFeature(float mz, int begin, int end, int charge = 2, std::vector<int32_t> msscans = {1}) {
    TMSPrecursor& f = MSPrecursors.emplace_back();
    f.mz = mz;
    f.mass = mz * 2;
    f.Tbegin = begin;
    f.Tend = end;
    f.charge = charge;
    f.msscan = std::move(msscans);
    f.mspeak.assign(f.msscan.size(), 1);
    f.MsRETN.assign(f.msscan.size(), begin);
    f.MSMSscans = {0};
    return f;
  }
  // An MS1 scan with peaks at the m/z values, of intensity 150 unless given.
  int AddSurvey(std::vector<std::pair<float, float>> peaks, int retention = 77) {
    const int s = AddScan(0, retention, 0, 0);
    Scans[s].MSLevel = 1;
    for (auto [mz, intensity] : peaks) {
      Scans[s].mz.push_back(mz);
      Scans[s].intensity.push_back(intensity);
    }
    return s;
  }
};

TEST_F(PrecursorMSPage, TheFeatureTableListsWhatPassesItsFilters) {
  AddFeature(100.0f, 10, 20);          // m/z 100: not listed
  AddFeature(400.0f, 30, 20);          // ends before it begins: not listed
  AddFeature(500.0f, 10, 40, 0);       // no charge: silver, "0"
  TMSPrecursor& matched = AddFeature(600.0f, 50, 90);
  matched.RP = 2;
  matched.Quant = 5'000'000'000LL;
  matched.FileID = 0;
  AddFeature(700.0f, 10, 20, 2, {});   // in no MS1 scan: not listed
  TMSPrecursor& both = AddFeature(800.0f, 60, 70);
  both.RP = 1;
  both.MSMSresults = {0, 5};
  W().DrawMSprecursors();

  const ui::StringGrid& g = W().SgMSPrecursors;
  ASSERT_EQ(g.RowCount(), 5);
  EXPECT_EQ(Cell(g, "#", 2), "3");
  EXPECT_EQ(Cell(g, "Charge", 2), "0");
  EXPECT_EQ(g.RowColor(2), ui::clSilver);
  EXPECT_EQ(Cell(g, "#", 3), "4");
  EXPECT_EQ(g.RowColor(3), ui::clLime);
  EXPECT_EQ(Cell(g, "RETN span", 3), "40");
  EXPECT_EQ(Cell(g, "XIC", 3), "5000000000");
  EXPECT_EQ(Cell(g, "File", 3), "sample.mgf");
  EXPECT_EQ(Cell(g, "MS Scans", 3), "1");
  const ui::ChartSeries& bars = W().SeriesMSPrecursors;
  ASSERT_EQ(bars.Count(), 3);
  EXPECT_EQ(bars.X(1), 600.0);
  EXPECT_EQ(bars.Y(1), 90);
  EXPECT_EQ(bars.Low(1), 50);
  EXPECT_EQ(bars.PointColor(0), ui::clBlue);
  EXPECT_EQ(bars.PointColor(1), ui::clLime);
  EXPECT_EQ(bars.PointColor(2), ui::clGreen);

  // Identified only: the box and the radio buttons follow each other.
  W().CbMSPmatched.SetChecked(true);
  EXPECT_TRUE(W().FlagShowIdentifiedOnly);
  EXPECT_TRUE(W().RBMSPmatched.Checked());
  ASSERT_EQ(g.RowCount(), 4);
  EXPECT_EQ(g.RowColor(2), ui::clLime);
  EXPECT_EQ(bars.Count(), 2);
  W().RbMSPAll.Click();
  EXPECT_FALSE(W().FlagShowIdentifiedOnly);
  EXPECT_FALSE(W().CbMSPmatched.Checked());
  EXPECT_EQ(g.RowCount(), 5);
}

TEST_F(PrecursorMSPage, ShowingOpensThePageByTheNumberOfMS1Scans) {
  for (auto [ms1, page] : {std::pair{10, &TFormPrecursors::TabSheetMSMS}, {11, &TFormPrecursors::TabSheetMS}}) {
    W().Hide();
    W().PageControlMSP.SetActivePage(ms1 > 10 ? &W().TabSheetMSMS : &W().TabSheetMS);
    MS1ScanCount = ms1;
    W().Show();
    EXPECT_EQ(W().PageControlMSP.ActivePage(), &(W().*page)) << ms1;
  }
}

TEST_F(PrecursorMSPage, AFeatureClickListsItsScansMatchesAndSpectra) {
  Proteins.assign(3, TProtein{});
  Proteins[1].Name = "ALPHA";
  Proteins[2].Name = "BETA";
  for (int p : {1, 2}) {
    Proteins[p].Peptides.assign(2, TPeptide{});
    Proteins[p].Peptides[1].sequence = p == 1 ? "PEPK" : "KAR";
    Proteins[p].Peptides[1].mass = p == 1 ? 500.25f : 300.5f;
    Proteins[p].Peptides[1].Mods.Edit().Suffix = p == 1 ? "" : "Ox";
    Proteins[p].Peptides[1].SResidueSet = "A";
  }
  const int survey = AddSurvey({{300.0f, 5000}, {500.0f, 100}, {600.0f, 101}, {600.25f, 400}, {600.5f, 400}});
  const int survey2 = AddSurvey({{600.0f, 900}}, 88);
  const int msms = AddScan(1198.0f, 80, 2, 3);
  Scans[msms].title = "TITLE=child";
  AddResult(msms, 2, 7.5f);
  const int later = AddResult(msms, 3, 12.5f);
  TMSPrecursor& f = AddFeature(600.0f, 77, 88, 2, {survey, survey2});
  f.mspeak = {3, 1};
  f.MsRETN = {77, 88};
  f.MSMSscans = {0, msms};
  f.RP = 2;
  f.MSresult.Edit(1) = {1, 1, 2, 1, 0, 0, 2};  // a cross-link of ALPHA and BETA
  f.MSresult.Edit(2) = {1, 1, 0, 0, 0, 0, 3};
  W().DrawMSprecursors();
  W().SgMSPrecursors.ClickCell(1, 2);

  const ui::StringGrid& scans = W().SgMsScans;
  ASSERT_EQ(scans.RowCount(), 3);
  EXPECT_EQ(scans.Cells(0, 1), std::to_string(survey));
  EXPECT_EQ(scans.Cells(1, 2), "88");
  EXPECT_EQ(scans.Cells(2, 1), "101");
  EXPECT_EQ(scans.Cells(2, 2), "900");

  const ui::StringGrid& children = W().SgMSMSscans;
  ASSERT_EQ(children.RowCount(), 3);
  EXPECT_EQ(Cell(children, "Entry", 1), std::to_string(msms));
  EXPECT_EQ(Cell(children, "#Result", 1), std::to_string(later));
  EXPECT_EQ(Cell(children, "Score", 1), "12");

  const ui::StringGrid& m = W().SGPmatches;
  ASSERT_EQ(m.RowCount(), 4);
  EXPECT_EQ(Cell(m, "Protein", 1), "ALPHA X BETA");
  EXPECT_EQ(Cell(m, "Peptide", 1), "PEPK X KAR");
  EXPECT_EQ(Cell(m, "Mass", 1), "800.75");
  EXPECT_EQ(Cell(m, "Modification", 1), " , Ox");
  EXPECT_EQ(Cell(m, "Residue set", 1), "A , A");
  EXPECT_EQ(Cell(m, "Charge", 2), "3");
  EXPECT_EQ(Cell(m, "Peptide", 2), "PEPK");

  // The first MS1 scan: peaks within ToleranceMS1 of the feature red, 100 and below not drawn.
  const ui::ChartSeries& ms = W().SeriesMSScan;
  ASSERT_EQ(ms.Count(), 4);
  EXPECT_EQ(ms.PointColor(0), ui::clBlack);  // 300
  EXPECT_EQ(ms.PointColor(1), ui::clRed);    // 600
  EXPECT_EQ(ms.PointColor(2), ui::clRed);    // 600.25, exactly ToleranceMS1 away
  EXPECT_EQ(ms.PointColor(3), ui::clBlack);  // 600.5
  EXPECT_EQ(W().ChartMSscan.Title(), "Retn: 77");
  EXPECT_EQ(W().Seriesms2scan.Count(), 3);
  EXPECT_EQ(W().Lmsmstitle.Caption(), "TITLE=child");
  EXPECT_EQ(W().PageControl2.ActivePage(), &W().TabSheet2);

  // A click on the second MS1 scan; with the empty row selected, no peak is marked.
  W().SgMsScans.ClickCell(0, 2);
  EXPECT_EQ(W().ChartMSscan.Title(), "Retn: 88");
  EXPECT_EQ(ms.PointColor(0), ui::clRed);
  W().SgMSPrecursors.SelectCell(1, 1);
  W().DrawMSscan(survey);
  for (int i = 0; i < ms.Count(); ++i) EXPECT_EQ(ms.PointColor(i), ui::clBlack);

  // A click on the MS/MS scan shows its later result.
  W().SgMSMSscans.ClickCell(1, 1);
  EXPECT_EQ(CurrentResult, later);
}

}  // namespace
