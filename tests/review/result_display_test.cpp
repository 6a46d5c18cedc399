// Showing one result: the selection entries, the ladders built for the scan's file, the
// strip window's size for pairs and triples, the label quantities and the refusals.
#include <gtest/gtest.h>

#include <algorithm>

#include "model/ladder_cid.h"
#include "model/ladder_etd.h"
#include "review/form_fragment_matrix.h"
#include "review/form_ms1.h"
#include "review/spectrum_fixture.h"
#include "ui/busy.h"

namespace {

// Scans 1 and 2 each get a title, a charge of 2 and peaks. Fragments are built up to charge 3.
class ResultDisplay : public SpectrumTest {
 protected:
  void SetUp() override {
    SpectrumTest::SetUp();
    MaxFragmentCharge = 3;
    Scans[1].title = "scan one";
    Scans[1].charge = "2";
    // The peak at m/z 5 is below 10, so the isotope-details list leaves it out. The peak at 300
    // carries the "mono" label.
    SetPeaks(Scans[1], {{5, 10, ""}, {300, 100, "mono"}, {400, 200, ""}});
    SetPeaks(Scans[2], {{350, 100, ""}});
    Scans[2].title = "scan two";
    Scans[2].charge = "2";
  }

  // A result of peptides A (1/1), B and C, on scan 1.
  int AddLinkedResult(int proteinB, int peptideB, int proteinC = 0, int peptideC = 0) {
    // AddResult sets peptide A. Passing 0 for protein C and peptide C leaves the result a pair
    // rather than a triple.
    const int r = AddResult(1, 20);
    ScanResults[r].ProteinBID = proteinB;
    ScanResults[r].PeptideBID = peptideB;
    ScanResults[r].ProteinCID = proteinC;
    ScanResults[r].PeptideCID = peptideC;
    return r;
  }
};

enum class Builder { Cid, Etd };
// One call to build a ladder: which builder to call, and which residue-set index to pass it.
struct Step {
  Builder builder;
  int set;
};

// For each fragment mode and residue-set string, the ladder the display builds must equal the
// ladder built by calling the listed builders in order. CID builds only the letters named. ETD
// builds both sets, A first, whatever their order in the string. Any other mode builds CID then
// ETD. HCD builds nothing.
TEST_F(ResultDisplay, BuildsTheLaddersOfTheScansFile) {
  struct Case {
    const char* mode;
    const char* sets;
    bool custom;
    std::vector<Step> steps;
  };
  const Case cases[] = {
      {"CID", "A", false, {{Builder::Cid, 0}}},
      {"CID", "B", false, {{Builder::Cid, 1}}},
      {"ETD", "BA", false, {{Builder::Etd, 0}, {Builder::Etd, 1}}},
      {"ETD", "AB", false, {{Builder::Etd, 0}, {Builder::Etd, 1}}},
      {"other", "B", false, {{Builder::Cid, 1}, {Builder::Etd, 1}}},
      {"other", "AB", false, {{Builder::Cid, 0}, {Builder::Cid, 1}, {Builder::Etd, 0}, {Builder::Etd, 1}}},
      {"HCD", "A", false, {}},
      {"CID", "A", true, {{Builder::Cid, 0}}},  // the display builds no custom ladder
  };
  const int r = AddResult(1, 20);
  for (const Case& k : cases) {
    SCOPED_TRACE(std::string(k.mode) + " " + k.sets + (k.custom ? " custom" : ""));
    MGFFiles[0].FragmentMode = k.mode;
    MGFFiles[0].SResidueSet = k.sets;
    FormMain->CbCustomFragmentation.SetChecked(k.custom);
    // The shown ladder is saved, and then the ladder is cleared and rebuilt by hand for
    // comparison.
    FormOverscan->SelectAResult(r);
    const std::vector<float> shown = CidFragment.mz;
    const std::vector<PeakLabel> shownIons = CidFragment.ion;
    ClearFragments(CidFragment);
    for (const Step& s : k.steps) {
      // The second argument is true only for the first call of each case.
      const bool first = &s == &k.steps.front();
      if (s.builder == Builder::Cid)
        FragmentOneCID(s.set, first, false);
      else
        FragmentOneETD(s.set, first, false);
    }
    // Only the HCD case has no steps, so only it may show an empty ladder.
    EXPECT_EQ(shown.empty(), k.steps.empty());
    EXPECT_EQ(shown, CidFragment.mz);
    EXPECT_EQ(shownIons, CidFragment.ion);
  }
}

TEST_F(ResultDisplay, ABareScanAfterAResultShowsNoFragment) {
  const int r = AddResult(1, 20);
  FormOverscan->SelectAResult(r);
  ASSERT_GT(FragmentCount(CidFragment), 0);
  EXPECT_EQ(FormChart->Lsequence.Caption(), "MKPEP");
  // The title joins the scan title, the charge with "+", and the scan's parent m/z and parent
  // mass.
  EXPECT_EQ(FormChart->Lscantitle.Caption(), "scan one (2+) ; Parent: 500.25 ; Parentmass: 998.485");

  // Choosing a scan without a result (result 0) resets the result and the peptide to 0. It also
  // clears the ladder, the sequence and the four ion series, leaving only the scan's own peak in
  // the singleton series.
  FormOverscan->SelectascanByID(0, 2);
  EXPECT_EQ(CurrentResult, 0);
  EXPECT_EQ(CurrentScan, 2);
  EXPECT_EQ(CurrentPeptide, 0);
  EXPECT_EQ(FragmentCount(CidFragment), 0);
  EXPECT_EQ(FormChart->Lsequence.Caption(), "");
  EXPECT_EQ(FormChart->Lscantitle.Caption(), "scan two (2+) ; Parent: 500.25 ; Parentmass: 998.485");
  for (int s : {kSeriesABC, kSeriesAYZ, kSeriesBBC, kSeriesBYZ}) EXPECT_EQ(Series(s).Count(), 0);
  EXPECT_EQ(Xs(kSeriesSingletons), std::vector<double>{350});
  EXPECT_EQ(RefWorkScan.title, "scan two");
  EXPECT_TRUE(FormChart->Visible());
  EXPECT_TRUE(FormChart->TbTolerance.Enabled());

  // A new search empties the chart.
  FormChart->Mpeaks.Lines.Add("note");
  // A new search empties the singleton series and the peak notes.
  FormMain->ResetSearch();
  EXPECT_EQ(Series(kSeriesSingletons).Count(), 0);
  EXPECT_TRUE(FormChart->Mpeaks.Lines.Empty());
}

// Each bad selection must leave the current result, the scan and the title exactly as the first
// valid selection set them. The bad selections are: a negative scan, a result whose scan is -1, a
// result or scan index past the list, and a grid row naming result 42, which does not exist.
TEST_F(ResultDisplay, SelectionsOutsideTheListsChangeNothing) {
  const int r = AddResult(1, 20);
  const int unscanned = AddResult(1, 20);
  ScanResults[unscanned].ScanID = -1;
  FormOverscan->SelectAResult(r);
  const std::string title = FormChart->Lscantitle.Caption();
  auto expectUnchanged = [&](const char* what) {
    EXPECT_EQ(CurrentResult, r) << what;
    EXPECT_EQ(CurrentScan, 1) << what;
    EXPECT_EQ(FormChart->Lscantitle.Caption(), title) << what;
  };
  FormOverscan->SelectascanByID(unscanned, -1);
  expectUnchanged("negative scan");
  FormOverscan->SelectAResult(unscanned);
  expectUnchanged("result with a negative scan");
  FormOverscan->SelectAResult(99);
  expectUnchanged("result past the list");
  FormOverscan->SelectascanByID(0, 99);
  expectUnchanged("scan past the list");
  ui::StringGrid& g = Grid(1);
  g.SetCell(g.ColumnByHeader("ResultID"), 1, "42");
  g.SetCell(g.ColumnByHeader("ScanID"), 1, "1");
  g.ClickCell(3, 1);
  expectUnchanged("stale grid row");
}

TEST_F(ResultDisplay, AGridClickShowsItsRowsResult) {
  const int r = AddResult(1, 20, 1, 2);
  // These two series are switched on only to check that showing a grid row switches them off.
  Series(kSeriescomparative).SetActive(true);
  Series(kSeriesTheoreticalYZ).SetActive(true);
  ui::StringGrid& g = Grid(4);
  // The grid click reads the result and scan from the cells under the ResultID and ScanID headers.
  g.SetCell(g.ColumnByHeader("ResultID"), 1, std::to_string(r));
  g.SetCell(g.ColumnByHeader("ScanID"), 1, "1");
  g.ClickCell(3, 1);
  EXPECT_EQ(CurrentResult, r);
  EXPECT_EQ(FormChart->Lsequence.Caption(), "TIDER");
  EXPECT_FALSE(Series(kSeriescomparative).Active());
  EXPECT_FALSE(Series(kSeriesTheoreticalYZ).Active());
}

// The strip window is 111 high for a linear result. A pair adds 72, giving 183, with panel B at
// top 73. A triple gives 256: panel C takes top 73, and panel B moves down to 146.
TEST_F(ResultDisplay, PairsAndTriplesSizeTheStripWindow) {
  TFormPeptide& strip = *FormPeptide;
  const int linear = AddResult(1, 20);
  const int pair = AddLinkedResult(1, 2);
  const int triple = AddLinkedResult(1, 2, 2, 1);

  FormOverscan->SelectAResult(linear);
  EXPECT_EQ(strip.Height, 111);
  // Selecting a pair hides the fragment matrix that was shown before.
  FormFragmentMatrix->Show();
  FormOverscan->SelectAResult(pair);
  EXPECT_EQ(FormChart->Lsequence.Caption(), "MKPEP X TIDER");
  EXPECT_EQ(strip.Height, 183);
  EXPECT_EQ(strip.PanelPepB.Top, 73);
  EXPECT_EQ(strip.PanelPepB.Height, 72);
  EXPECT_EQ(strip.PanelPepC.Height, 0);
  EXPECT_FALSE(FormFragmentMatrix->Visible());

  // Panel B is moved by hand so the test can tell whether the layout is redone; selecting a pair
  // again keeps top 80.
  strip.PanelPepB.Top = 80;  // a pair after a pair leaves the window as it is
  FormOverscan->SelectAResult(pair);
  EXPECT_EQ(strip.PanelPepB.Top, 80);
  FormOverscan->SelectAResult(linear);
  EXPECT_EQ(strip.Height, 183) << "a linear result keeps the taller window";

  FormOverscan->SelectAResult(triple);
  EXPECT_EQ(FormChart->Lsequence.Caption(), "MKPEP X KAA X TIDER");
  EXPECT_EQ(strip.Height, 256);
  EXPECT_EQ(strip.PanelPepC.Top, 73);
  EXPECT_EQ(strip.PanelPepC.Height, 72);
  EXPECT_EQ(strip.PanelPepB.Top, 146);
  // Strip 3 starts with K, the first residue of KAA (peptide C), and strip 2 with T, the first
  // residue of TIDER (peptide B).
  EXPECT_EQ(strip.StripCell(3, TFormPeptide::MiddleRow, 0).text, "K");
  EXPECT_EQ(strip.StripCell(2, TFormPeptide::MiddleRow, 0).text, "T");
  EXPECT_TRUE(strip.Visible());
}

TEST_F(ResultDisplay, ThePairsInternalFragmentsAreMarkedAtTheLinkSites) {
  const int pair = AddLinkedResult(1, 2);
  // Cross-link 1 joins residue 3 of peptide A to residue 2 of peptide B. The result points to it,
  // so the internal fragments must include one joined with " X ".
  Crosslinks.resize(2);
  Crosslinks[1].RelativeResA = 3;
  Crosslinks[1].RelativeResB = 2;
  ScanResults[pair].Crosslink = true;
  ScanResults[pair].Crosslinkpointer = 1;
  FormOverscan->SelectAResult(pair);
  EXPECT_TRUE(std::any_of(InternalFragments.begin(), InternalFragments.end(), [](const TInternalFragment& f) {
    return f.sequence.find(" X ") != std::string::npos;
  }));
}

TEST_F(ResultDisplay, LabelQuantitiesOfACrossLinkAsBarsOfTheLargest) {
  MS1ScanCount = 2;
  const int r = AddLinkedResult(1, 2);
  ScanResults[r].Crosslink = true;
  struct Case {
    int64_t aa, ab, ba, bb;
    std::vector<double> heights;
  };
  // The bar heights come out equal to the four quantities. All-zero quantities still give four
  // bars, each of height 0.
  for (const Case& k : {Case{50, 100, 25, 0, {50, 100, 25, 0}}, Case{0, 0, 0, 0, {0, 0, 0, 0}}}) {
    // Edit gives write access to the result's extra data; the quantities are rewritten for each
    // case before the result is selected again.
    TScanResultExtra& quantities = ScanResults[r].Extra.Edit();
    quantities.XAA = k.aa;
    quantities.XAB = k.ab;
    quantities.XBA = k.ba;
    quantities.XBB = k.bb;
    FormOverscan->SelectAResult(r);
    const ui::ChartSeries& bars = FormMS1->SeriesLAbelledXIC;
    ASSERT_EQ(bars.Count(), 4);
    std::vector<double> heights;
    for (int i = 0; i < 4; ++i) heights.push_back(bars.Y(i));
    EXPECT_EQ(heights, k.heights);
    EXPECT_EQ(bars.Label(1), "AB");
    // The AB caption shows the raw integer quantity as text.
    EXPECT_EQ(FormMS1->LXICAB.Caption(), std::to_string(k.ab));
  }
  EXPECT_TRUE(FormMS1->Visible());
}

TEST_F(ResultDisplay, IsotopeDetailsListThePeaksAboveMz10) {
  FormChart->CbDetails.SetChecked(true);
  FormOverscan->SelectAResult(AddResult(1, 20));
  const auto& lines = FormChart->Mpeaks.Lines.Items();
  const std::vector<std::string> tail(lines.end() - 4, lines.end());
  // With details checked, the peak list ends with the parent mass and charge, a blank line, and
  // then one line per peak above m/z 10 with its label after a tab.
  EXPECT_EQ(tail, (std::vector<std::string>{"Parent mass:\t998.485 Z=2", "", "300\tmono", "400\t"}));
}

TEST_F(ResultDisplay, RefusedWhileASearchRuns) {
  const int r = AddResult(1, 20);
  // While the busy scope lives, selecting a result is refused: the current result stays 0 and the
  // wait message is shown.
  ui::BusyScope busy;
  FormOverscan->SelectAResult(r);
  EXPECT_EQ(CurrentResult, 0);
  EXPECT_TRUE(host_->Shown("Oops! Please wait until the running search or load has finished."));
}

}  // namespace
