// A glycopeptide result shown in the spectrum window and a released glycan in the result
// list's glycan chart, drawn from the result's own annotated scan copy.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/globals.h"
#include "model/scan_annotations.h"
#include "review/form_overscan.h"
#include "review/form_peptide.h"
#include "review/spectrum_fixture.h"

namespace {

// Category is stored as the peak's peakcategory and label as its peaktype.
struct GlycoPeak {
  float mz;
  int category;
  const char* label;
};

// A scan copy whose peaks carry the given categories and labels. Element 0 is no peak, but
// is given a category and a label so that drawing it would show.
TScan ScanCopy(const std::vector<GlycoPeak>& peaks) {
  // These fields show up in the captions: precursor 1020.4567 prints as 1020.457, "CHARGE=3"
  // prints as "CHARGE=3+", and finnegan 707 appears as "Scan: 707".
  TScan s;
  s.title = "TITLE=glyco 7";
  s.charge = "CHARGE=3";
  s.precursor = 1020.4567f;
  s.precursormass = 3058.3477f;
  s.finnegan = "707";
  // Element 0 is a zero placeholder, so real peaks start at index 1.
  s.mz.assign(1, 0);
  s.intensity.assign(1, 0);
  for (const GlycoPeak& p : peaks) {
    s.mz.push_back(p.mz);
    // Every peak gets a nonzero intensity, for example 115 for m/z 150.
    s.intensity.push_back(100 + p.mz / 10);
  }
  // The annotation arrays are sized before the indexed writes to peaktype below.
  SizePeakAnnotations(s);
  s.MutableExtra().peakcategory.assign(s.mz.size(), 0);
  // Category 2 with label Y0 would put element 0 among the anchors at x 0. Tests check that no
  // point ever lands there.
  s.MutableExtra().peakcategory[0] = 2;
  s.peaktype[0] = "Y0";
  for (size_t j = 1; j < s.mz.size(); ++j) {
    // Peak j takes entry j - 1 because element 0 is the placeholder.
    s.MutableExtra().peakcategory[j] = peaks[j - 1].category;
    s.peaktype[j] = peaks[j - 1].label;
  }
  return s;
}

class GlycoDisplay : public SpectrumTest {
 protected:
  // The result is always on scan 2, protein 1, peptide 2. The return value is its index, with slot
  // 0 of GlycoResults reserved.
  static int AddGlycoResult(const std::vector<GlycoPeak>& peaks, int peptideFragments) {
    if (GlycoResults.empty()) GlycoResults.resize(1);
    TGlyresult g;
    g.Scan = 2;
    g.Protein = 1;
    g.Peptide = 2;
    g.peptidefragments = peptideFragments;
    g.ResultScan = ScanCopy(peaks);
    GlycoResults.push_back(g);
    return static_cast<int>(GlycoResults.size()) - 1;
  }
  static std::vector<std::string> MemoLines() { return FormChart->Mpeaks.Lines.Items(); }
  // Points are counted across every series at exactly x. This compares equal because the same
  // float is widened the same way on both sides.
  static int PointsAt(double x) {
    int n = 0;
    for (int i = 0; i < FormChart->Chart1.SeriesCount(); ++i)
      for (const ui::ChartPoint& p : Series(i).Points()) n += p.x == x;
    return n;
  }
};

// Category 0 goes to Undefined when it has a label and to Singletons when it has none. Category 1
// goes to Isotopes, 2 to Anchors, 4 to Oxonium and 5 to Glycan fragments, while 3 and 6 are not
// drawn. Only categories 2, 4 and 5 keep their label and add a memo line.
TEST_F(GlycoDisplay, EachCategoryGoesToItsSeriesWithItsMemoLine) {
  struct Case {
    GlycoPeak peak;
    int series;  // -1: not drawn
    std::string label, memo;
  };
  const std::vector<Case> cases = {
      {{150.0f, 0, "stray"}, kSeriesUndefined, "", ""},
      {{160.0f, 0, ""}, kSeriesSingletons, "", ""},
      {{170.0f, 1, "isotope"}, kSeriesIsotopes, "", ""},
      {{180.0f, 2, "Pep+HexNAc"}, kSeriesPeptideAnchors, "Pep+HexNAc", "Anchor: Pep+HexNAc"},
      {{204.0867f, 4, "HexNAc"}, kSeriesOxonium, "HexNAc", "Oxonium: HexNAc"},
      {{366.14f, 5, "HexHexNAc"}, kSeriesGlycanFragments, "HexHexNAc", "Glycan fragment: HexHexNAc"},
      {{400.0f, 3, "three"}, -1, "", ""},
      {{410.0f, 6, "six"}, -1, "", ""},
  };
  std::vector<GlycoPeak> peaks;
  for (const Case& c : cases) peaks.push_back(c.peak);
  FormOverscan->selectaGLYCOscan(AddGlycoResult(peaks, 0));

  std::vector<std::string> memo;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.peak.mz);
    if (c.series < 0) {
      EXPECT_EQ(PointsAt(c.peak.mz), 0);
      continue;
    }
    ASSERT_EQ(PointsAt(c.peak.mz), 1);
    // Exactly one point per series means no peak is drawn in two series.
    ASSERT_EQ(Xs(c.series), std::vector<double>{c.peak.mz});
    EXPECT_EQ(Labels(c.series), std::vector<std::string>{c.label});
    EXPECT_EQ(Series(c.series).Points()[0].color, ui::clDefault);
    if (!c.memo.empty()) memo.push_back(c.memo);
  }
  // The memo lines follow peak order and skip the categories that have no memo text.
  EXPECT_EQ(MemoLines(), memo);
  EXPECT_EQ(PointsAt(0), 0) << "element 0 of the peak arrays is no peak";
}

// Without peptide fragments, CurrentScan switches to the result's scan and CurrentResult is
// cleared. CurrentProtein 2 and CurrentPeptide 1 stay as set here, although the glyco result names
// protein 1 and peptide 2, and no ladder or strip cell is filled.
TEST_F(GlycoDisplay, WithoutPeptideFragmentsOnlyTheScanCopyIsDrawn) {
  Scans[2].title = "TITLE=glyco 7";
  Scans[2].mz = {0, 150.0f};
  Scans[2].intensity = {0, 10.0f};
  CurrentScan = 3;
  CurrentResult = 1;
  CurrentProtein = 2;
  CurrentPeptide = 1;
  const int g = AddGlycoResult({{204.0867f, 4, "HexNAc"}}, 0);
  FormOverscan->selectaGLYCOscan(g);

  EXPECT_EQ(FormChart->Lscantitle.Caption(), "TITLE=glyco 7 (CHARGE=3+) ; Parent: 1020.457 ; Parentmass: 3058.348");
  EXPECT_EQ(FormChart->Lsequence.Caption(), "TIDER");
  EXPECT_EQ(CurrentGlycoResult, g);
  EXPECT_EQ(CurrentResult, 0);
  EXPECT_EQ(CurrentScan, 2) << "the scan commands act on the scan on screen";
  EXPECT_EQ(CurrentProtein, 2);
  EXPECT_EQ(CurrentPeptide, 1);
  EXPECT_EQ(FragmentCount(CidFragment), 0);
  EXPECT_EQ(FormPeptide->StripCell(1, TFormPeptide::MiddleRow, 0).text, "");
  EXPECT_TRUE(FormChart->Visible());
  EXPECT_TRUE(FormChart->TbTolerance.Enabled());
  const std::vector<std::string> mgf = FormChart->MtoClipboard.Lines.Items();
  ASSERT_GE(mgf.size(), 7u);
  EXPECT_EQ(mgf[1], "TITLE=glyco 7");
  EXPECT_EQ(mgf[5], "SCANS=2");
}

// With 3 peptide fragments, the protein and peptide come from the glyco result. The fragment
// charge and the b/y boxes are set here so the ladder cannot come out empty.
TEST_F(GlycoDisplay, PeptideFragmentsBringTheLadderAndTheStrip) {
  Scans[2].mz = {0, 150.0f, 262.15f};
  Scans[2].intensity = {0, 10.0f, 20.0f};
  MaxFragmentCharge = 2;
  FormMain->CbBions.SetChecked(true);
  FormMain->CbYions.SetChecked(true);
  FormOverscan->selectaGLYCOscan(AddGlycoResult({{204.0867f, 4, "HexNAc"}}, 3));
  EXPECT_EQ(CurrentScan, 2);
  EXPECT_EQ(CurrentProtein, 1);
  EXPECT_EQ(CurrentPeptide, 2);
  EXPECT_GT(FragmentCount(CidFragment), 0);
  EXPECT_EQ(FormPeptide->StripCell(1, TFormPeptide::MiddleRow, 0).text.empty(), false);
  EXPECT_EQ(Xs(kSeriesOxonium), std::vector<double>{204.0867f});
}

// Vertical marks are padded so the label clears the bar; the padding decides nothing.
TEST_F(GlycoDisplay, VerticalMarksPadTheLabelButNotTheSeriesChoice) {
  // In vertical mode the anchor label gains 35 leading spaces. The empty-label peak still goes to
  // Singletons and not to Undefined.
  FormChart->Angle90.Click();
  FormOverscan->selectaGLYCOscan(AddGlycoResult({{160.0f, 0, ""}, {180.0f, 2, "Pep"}}, 0));
  EXPECT_EQ(Xs(kSeriesSingletons), std::vector<double>{160.0f});
  EXPECT_TRUE(Series(kSeriesUndefined).Points().empty());
  EXPECT_EQ(Labels(kSeriesPeptideAnchors), std::vector<std::string>{std::string(35, ' ') + "Pep"});
}

// Column 0 of the grid holds the glyco result index, so clicking any cell in row 2 shows result g.
TEST_F(GlycoDisplay, AClickOnTheGlycoGridShowsItsResult) {
  const int g = AddGlycoResult({{204.0867f, 4, "HexNAc"}}, 0);
  ui::StringGrid& grid = FormOverscan->ResultGridGlyco;
  grid.SetRowCount(3);
  grid.SetCell(0, 2, std::to_string(g));
  grid.ClickCell(1, 2);
  EXPECT_EQ(CurrentGlycoResult, g);
  EXPECT_EQ(Xs(kSeriesOxonium), std::vector<double>{204.0867f});
  // Index 99 is beyond GlycoResults, so the current result and chart stay as they were.
  FormOverscan->selectaGLYCOscan(99);  // no such result: nothing changes
  EXPECT_EQ(CurrentGlycoResult, g);
}

class ReleasedGlycanDisplay : public GlycoDisplay {
 protected:
  static int AddFreeGlycan(const std::vector<GlycoPeak>& peaks) {
    TFreeGlycanResult r;
    r.Resultscan = ScanCopy(peaks);
    FreeGlycanResults.push_back(r);
    return static_cast<int>(FreeGlycanResults.size()) - 1;
  }
  static std::vector<ui::ChartPoint> Points(const ui::ChartSeries& s) { return s.Points(); }
};

// Category 0 peaks go to the red mono series, with or without a label. 204.09 has category 5 but
// is labelled "mono", so it lands both there and in the glycan series. 366.14 with category 4 goes
// only to the glycan series, and 164.06 with category 1 only to the isotope series.
TEST_F(ReleasedGlycanDisplay, PeaksGoToTheSeriesOfTheirTypeAndCategory) {
  TFormOverscan& list = *FormOverscan;
  // This leftover point must be cleared, since the glycan series is expected to hold exactly the
  // two new points.
  list.SeriesGlycan.Add(1, 1);  // the previous result's
  list.SelectFreeGlycanResult(AddFreeGlycan({{163.06f, 0, "mono"},
                                             {164.06f, 1, "isotope"},
                                             {204.09f, 5, "mono"},
                                             {366.14f, 4, "B2"},
                                             {400.0f, 0, ""}}));
  auto xs = [](const ui::ChartSeries& s) {
    std::vector<double> v;
    for (const ui::ChartPoint& p : s.Points()) v.push_back(p.x);
    return v;
  };
  EXPECT_EQ(xs(list.SeriesMono), (std::vector<double>{163.06f, 204.09f, 400.0f}));
  EXPECT_EQ(xs(list.SeriesIsotope), (std::vector<double>{164.06f}));
  EXPECT_EQ(xs(list.SeriesGlycan), (std::vector<double>{204.09f, 366.14f}));
  for (const ui::ChartPoint& p : list.SeriesMono.Points()) EXPECT_EQ(p.color, ui::clRed);
  EXPECT_EQ(list.SeriesIsotope.Points()[0].color, ui::clDefault);
  EXPECT_EQ(list.SeriesGlycan.Points()[0].color, ui::clBlue);
  EXPECT_EQ(list.SeriesGlycan.Points()[0].label, "mono");
  EXPECT_EQ(list.SeriesGlycan.Points()[1].label, "B2");
  EXPECT_EQ(list.ChartFreeGlycan.Title(),
            "Scan: 707; TITLE=glyco 7 (CHARGE=3+) ; Parent: 1020.457 ; Parentmass: 3058.348");
}

// Each box starts checked, and clicking it switches its series off and on again.
TEST_F(ReleasedGlycanDisplay, TheChartAndItsBoxes) {
  TFormOverscan& list = *FormOverscan;
  EXPECT_EQ(list.SeriesMono.Title(), "MonoIsotope");
  EXPECT_EQ(list.SeriesIsotope.Title(), "Isotope");
  EXPECT_EQ(list.SeriesGlycan.Title(), "Glycan");
  EXPECT_EQ(list.SeriesMono.SeriesColor(), ui::clRed);
  EXPECT_EQ(list.SeriesIsotope.SeriesColor(), 0x8080FFu);
  EXPECT_EQ(list.SeriesGlycan.SeriesColor(), 0xFF8000u);
  EXPECT_TRUE(list.SeriesGlycan.MarksVisible());
  for (auto [box, series] : {std::pair{&list.CbMono, &list.SeriesMono}, std::pair{&list.CbIso, &list.SeriesIsotope},
                             std::pair{&list.CbGlycan, &list.SeriesGlycan}}) {
    EXPECT_TRUE(box->Checked());
    box->Click();
    EXPECT_FALSE(series->Active()) << box->Caption();
    box->Click();
    EXPECT_TRUE(series->Active()) << box->Caption();
  }
  EXPECT_EQ(list.CbMono.Caption(), "Mono on/off");
  EXPECT_EQ(list.CbIso.Caption(), "Isotope on/off");
  EXPECT_EQ(list.CbGlycan.Caption(), "Glycan on/off");
}

// The row's Entry cell, not its row number, picks the result, so r (the second entry) is shown.
TEST_F(ReleasedGlycanDisplay, AClickOnTheGridShowsTheRowsEntry) {
  AddFreeGlycan({{163.06f, 0, "mono"}});
  const int r = AddFreeGlycan({{204.09f, 5, "HexNAc"}});
  ui::StringGrid& grid = FormOverscan->SgFreeGlycan;
  grid.SetRowCount(3);
  grid.SetCell(0, 2, "x");
  grid.SetCell(grid.ColumnByHeader("Entry"), 2, std::to_string(r));
  grid.ClickCell(1, 2);
  ASSERT_EQ(FormOverscan->SeriesGlycan.Count(), 1);
  EXPECT_EQ(FormOverscan->SeriesGlycan.Label(0), "HexNAc");
}

}  // namespace
