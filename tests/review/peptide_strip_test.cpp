// The peptide strip: where letters and marks stand, the expected cleavages of proton
// mobility, the fragment overlay in the spectrum window, and moving a cross-link site.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "review/spectrum_fixture.h"

namespace {

using Row = TFormPeptide::Row;
// Short names for the strip's three rows of cells.
constexpr Row kTop = TFormPeptide::TopRow, kMiddle = TFormPeptide::MiddleRow, kBottom = TFormPeptide::BottomRow;

// Fixture where protein 1 has three peptides with different flanks. Peptide 1 has three letters
// after it, peptide 2 three before it, and peptide 3 none, so positions can be checked with and
// without flanks.
class PeptideStrip : public SpectrumTest {
 protected:
  void SetUp() override {
    SpectrumTest::SetUp();
    // Protein 1 gets a third peptide: PEPTIDEK without flanking letters.
    Proteins[1].Peptides.resize(4);
    SetSamplePeptide(Proteins[1].Peptides[3], "PEPTIDEK", 1);
    Proteins[1].Peptides[2].PreThree = "PEP";
    Proteins[1].Peptides[1].PostThree = "TID";
  }
  static const std::string& Text(int strip, Row row, int p) { return FormPeptide->StripCell(strip, row, p).text; }
  static ui::Color Colour(int strip, Row row, int p) { return FormPeptide->StripCell(strip, row, p).color; }
  // The middle row's letters and gaps as one text.
  static std::string MiddleRow(int strip, int cells) {
    std::string text;
    for (int p = 0; p < cells; ++p) text += Text(strip, kMiddle, p).empty() ? "_" : Text(strip, kMiddle, p);
    return text;
  }
  static void MakeCurrent(int protein, int peptide) {
    CurrentProtein = protein;
    CurrentPeptide = peptide;
  }
};

// Residues take every second cell: after the three flanking letters PEP, residue r sits at 2r + 4,
// so T is at 6. The flanks and their gaps are grey.
TEST_F(PeptideStrip, LettersStandAtEvenPositionsAfterTheFlankingResidues) {
  FormPeptide->DrawPeptideA(0, 1, 2);  // PEP + TIDER
  EXPECT_EQ(MiddleRow(1, 18), "P E P T I D E R __");
  EXPECT_EQ(Colour(1, kMiddle, 4), 0xC0C0C0u);
  EXPECT_EQ(Colour(1, kMiddle, 6), ui::clBlack) << "residue 1 at position 6";
  // The top row has a space over gaps and stays empty over letters.
  EXPECT_EQ(Text(1, kTop, 7), " ");
  EXPECT_EQ(Text(1, kTop, 6), "");

  // Without leading flanks residue 1 is at 0; the trailing flank TID starts at 10 and is grey.
  FormPeptide->DrawPeptideA(0, 1, 1);  // MKPEP + TID
  EXPECT_EQ(MiddleRow(1, 18), "M K P E P T I D __");
  EXPECT_EQ(Colour(1, kMiddle, 0), ui::clBlack) << "residue 1 at position 0";
  EXPECT_EQ(Colour(1, kMiddle, 10), 0xC0C0C0u);
  EXPECT_EQ(Colour(1, kMiddle, 1), 0xC0C0C0u);

  Proteins[1].Peptides[3].sequence = "PEOK";
  FormPeptide->DrawPeptideA(0, 1, 3);
  // Position 4 is the third letter, and the residue O fills its cell with "Mo".
  EXPECT_EQ(Text(1, kMiddle, 4), "Mo");
}

// Every letter drawn lies inside the strip's part of the window, the legend beside it.
TEST_F(PeptideStrip, TheWindowWidensToShowEveryLetterDrawn) {
  // The strip ends after min(kCells, 2n − 1) cells; the last letter fits when that edge stays left
  // of the legend panel.
  TFormPeptide& strip = *FormPeptide;
  auto lastLetterFits = [&strip](int letters) {
    const int cells = std::min(TFormPeptide::kCells, 2 * letters - 1);
    return TFormPeptide::kCellLeft + TFormPeptide::kCellWidth * cells <= strip.Width - strip.PanelRight.Width;
  };
  struct Case {
    const char* sequence;
    int width;  // the window's width before
  };
  const Case cases[] = {{"PEPTIDEK", 330}, {"LVNEVTEFAKTCVADESAENCDK", 330}, {"PEPTIDEK", 1000},
                        {"AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA", 330}};
  for (const Case& c : cases) {
    strip.Width = c.width;
    Proteins[1].Peptides[3].sequence = c.sequence;
    const int letters = static_cast<int>(std::string(c.sequence).size());
    strip.DrawPeptideB(0, 1, 3);
    // The fit is only required when twice the letters in cells is under 1300 pixels, since the
    // window stops growing at 1500.
    if (letters * 2 * TFormPeptide::kCellWidth < 1500 - 200) {
      EXPECT_TRUE(lastLetterFits(letters)) << c.sequence << " in " << strip.Width;
    }
    EXPECT_GE(strip.Width, c.width) << "a window is never made narrower";
    EXPECT_LE(strip.Width, 1500) << "the window's limit";
  }
}

TEST_F(PeptideStrip, FragmentMarksStandInTheGapOfTheirCleavage) {
  MakeCurrent(1, 3);  // PEPTIDEK, no flanking letters
  FormPeptide->DrawPeptideA(0, 1, 3);
  // Without flanks the gap after residue r is 2r − 1. y2 of the 8-mer cleaves after residue 6, at
  // 11.
  FormPeptide->FragIonA(2, "y");
  EXPECT_EQ(Text(1, kTop, 11), "/") << "y2 of an 8-mer: the gap after residue 6";
  EXPECT_EQ(Text(1, kMiddle, 11), "|");
  EXPECT_EQ(Text(1, kBottom, 11), " ");
  // The b2 mark goes to gap 3, after residue 2; a b mark points down from the bottom row where a y
  // mark points from the top.
  FormPeptide->FragIonA(2, "b");
  EXPECT_EQ(Text(1, kMiddle, 3), "|");
  EXPECT_EQ(Text(1, kBottom, 3), "/");
  EXPECT_EQ(Text(1, kTop, 3), " ");
  const std::string before = MiddleRow(1, 20);
  FormPeptide->FragIonA(8, "y");
  EXPECT_EQ(MiddleRow(1, 20), before) << "y8 has no gap";

  // With three flanking letters the gap after residue r is 2r + 5.
  MakeCurrent(1, 2);
  FormPeptide->DrawPeptideA(0, 1, 2);
  FormPeptide->FragIonA(1, "c");
  EXPECT_EQ(Text(1, kBottom, 7), "/");
}

// Only R and H before the last residue count: PEPR's R is last, so it is mobile at 1+. RPRK and
// PRHK both have two such residues at 2+, yet differ, the one with H being partially mobile.
TEST_F(PeptideStrip, MobilityStateFromRAndHBeforeTheLastResidue) {
  struct Case {
    const char* sequence;
    int charge;
    Mobility state;
  };
  for (const Case& k : {Case{"PRHK", 2, Mobility::PartiallyMobile}, Case{"PRGK", 2, Mobility::Mobile},
                        Case{"PEPR", 1, Mobility::Mobile}, Case{"RPRK", 2, Mobility::NonMobile}})
    EXPECT_EQ(MobilityState(k.sequence, k.charge), k.state) << k.sequence << " " << k.charge << "+";
}

TEST_F(PeptideStrip, ExpectedCleavagesAreColouredByTheIonsFound) {
  // Entry 0 is blank; the pairs below are the expected cleavages looked up by the two residues
  // beside each gap.
  ProMobTable.assign(1, TProMobFragment{});
  ProMobTable.push_back({"GD", 0, 0, 1});
  ProMobTable.push_back({"DA", 0, 1, 0});
  ProMobTable.push_back({"AK", 0, 0, 0});
  ProMobTable.push_back({"KG", 0, 0, 0});
  // GDAKGE has gaps 1 (GD), 3 (DA), 5 (AK), 7 (KG) and 9 (GE); GE is not in the table, so gap 9
  // gets no mark.
  Proteins[1].Peptides[3].sequence = "GDAKGE";
  MakeCurrent(1, 3);
  const int r = AddResult(1, 20, 1, 3);
  CurrentResult = r;
  Scans[1].numcharge = 2;  // no R or H: mobile, every listed pair is expected
  FormPeptide->DrawPeptideA(r, 0, 0);
  // b2 marks gap 3, and b3 and y3 both mark gap 5. Gaps 1 and 7 have no ion found, so the four
  // colours below come from those three states.
  FormPeptide->FragIonA(2, "b");
  FormPeptide->FragIonA(3, "b");
  FormPeptide->FragIonA(3, "y");
  FormPeptide->DrawExpectedFragmentsA();
  struct Mark {
    int gap;
    ui::Color colour;
  };
  for (const Mark& m : {Mark{1, 0xC0C0C0}, Mark{3, 0x00FF00}, Mark{5, 0xFF0000}, Mark{7, 0x0000FF}}) {
    EXPECT_EQ(Text(1, kMiddle, m.gap), ":") << "gap " << m.gap;
    EXPECT_EQ(Colour(1, kMiddle, m.gap), m.colour) << "gap " << m.gap;
  }
  EXPECT_EQ(Text(1, kMiddle, 9), " ");

  // One R before the end at charge 1: non-mobile, only the pairs flagged so.
  Proteins[1].Peptides[3].sequence = "RGDAKG";
  Scans[1].numcharge = 1;
  FormPeptide->DrawPeptideA(r, 0, 0);
  FormPeptide->DrawExpectedFragmentsA();
  EXPECT_EQ(MiddleRow(1, 12), "R G:D A K G ");

  // Strip B is left alone while the result has no peptide B.
  const std::string stripB = MiddleRow(2, 12);
  CurrentProteinB = 1;
  CurrentPeptideB = 3;
  FormPeptide->DrawExpectedFragmentsB();
  EXPECT_EQ(MiddleRow(2, 12), stripB);

  // Without a result the shown scan's charge counts.
  CurrentResult = 0;
  CurrentScan = 2;
  // Shown scan 2 at 3+ makes the same sequence mobile, so all four listed pairs are marked.
  Scans[2].numcharge = 3;  // nR + nH = 1 < 3: mobile
  FormPeptide->DrawPeptideA(0, 1, 3);
  FormPeptide->DrawExpectedFragmentsA();
  EXPECT_EQ(MiddleRow(1, 12), "R G:D:A:K:G ");
}

TEST_F(PeptideStrip, OverlayShowsTheIonsOfTheHoveredCleavage) {
  // AddResult on protein 1, peptide 3 makes PEPTIDEK the peptide shown for result r.
  const int r = AddResult(1, 20, 1, 3);  // PEPTIDEK
  CurrentResult = r;
  Scans[1].numcharge = 2;
  SetPeaks(Scans[1], {{300.1f, 100, ""}});
  ToleranceMS2 = 0.2f;
  AddFragment(300.0f, 1, "b", 2);
  // The 3+ b2 exceeds the scan's charge 2, and the b2 of peptide B is not drawn for strip 1, so
  // hovering b2 shows two bars.
  AddFragment(400.0f, 2, "b", 2);
  AddFragment(500.0f, 3, "b", 2);
  AddFragment(600.0f, 1, "y", 6);
  AddFragment(700.0f, 1, "b", 2, "B");
  struct Case {
    float average;
    bool yz;
    double depth;
  };
  // Below an average of 5,000,000 the b bars reach twice it (4999999 gives 9999998). At 5,000,000
  // the b bars reach the average itself while the y bars reach twice it.
  for (const Case& k : {Case{4999999, false, 9999998}, Case{5000000, false, 5000000}, Case{5000000, true, 10000000}}) {
    Scans[1].AverageMonoIntensity = k.average;
    if (k.yz)
      FormPeptide->DrawYZ(1, "y", 3);
    else
      FormPeptide->DrawBC(1, "b", 3);
    const ui::ChartSeries& overlay = FormChart->SeriesOverlay();
    ASSERT_EQ(overlay.Count(), k.yz ? 1 : 2);
    EXPECT_DOUBLE_EQ(overlay.Y(0), -k.depth);
  }
  FormPeptide->DrawBC(1, "b", 3);
  EXPECT_EQ(Labels(kSeriesOverlay), (std::vector<std::string>{"b2 (1+) (PE)", "b2 (2+) (PE)"}));
  // The 1+ bar is 0x00FA78 and the 2+ bar 0x0000FF.
  EXPECT_EQ(FormChart->SeriesOverlay().PointColor(0), 0x00FA78u);
  EXPECT_EQ(FormChart->SeriesOverlay().PointColor(1), 0x0000FFu);
  FormPeptide->DrawYZ(1, "y", 3);
  EXPECT_EQ(Labels(kSeriesOverlay), std::vector<std::string>{"y6 (1+) (PTIDEK)"});

  // Hovering an empty label or leaving one clears the overlay; no fragments, no drawing.
  FormPeptide->CellEnter(1, kTop, 2);
  EXPECT_EQ(FormChart->SeriesOverlay().Count(), 0);
  FormPeptide->DrawBC(1, "b", 3);
  FormPeptide->CellLeave(1, kBottom, 3);
  EXPECT_EQ(FormChart->SeriesOverlay().Count(), 0);
  // The same through the pointer: cell p spans x = 10 + 15 p .. 25 + 15 p; the bottom
  // row y = 40 .. 60.
  FormPeptide->DrawPeptideA(r, 0, 0);
  FormPeptide->FragIonA(2, "b");
  // x = 62 falls in cell 3 (55 to 70) and y = 50 in the bottom row, so this hovers the b2 mark; y
  // = 66 is below the row and clears.
  FormPeptide->StripA.MouseMove(10 + 15 * 3 + 7, 50, 600, 71);
  EXPECT_EQ(FormChart->SeriesOverlay().Count(), 2);
  FormPeptide->StripA.MouseMove(10 + 15 * 3 + 7, 66, 600, 71);
  EXPECT_EQ(FormChart->SeriesOverlay().Count(), 0);

  // A leftover point stays when there are no fragments, since DrawBC then draws nothing and clears
  // nothing.
  FormChart->SeriesOverlay().Add(1, 1);
  ClearFragments(CidFragment);
  FormPeptide->DrawBC(1, "b", 3);
  EXPECT_EQ(FormChart->SeriesOverlay().Count(), 1);
}

TEST_F(PeptideStrip, ClickingALetterMovesTheCrossLinkSite) {
  MaxFragmentCharge = 2;
  // With three flanking letters, relative residue r of PEPTIDER sits at 2r + 4, and its absolute
  // residue is FirstRes + r − 1.
  Proteins[1].Peptides[2].FirstRes = 6;
  const int r = AddResult(1, 20);
  ScanResults[r].ProteinBID = 1;
  ScanResults[r].PeptideBID = 2;  // PEP + TIDER
  ScanResults[r].Crosslink = true;
  ScanResults[r].Crosslinkpointer = 1;
  Crosslinks.resize(2);
  Tcrosslink& x = Crosslinks[1];
  x.RelativeResA = 1;
  x.RelativeResB = 1;
  x.AbsoluteResB = 6;
  x.Totalmass = 1500;
  FormOverscan->SelectAResult(r);
  // Site 1 of peptide B, at position 6 of strip 2, is drawn blue.
  EXPECT_EQ(Colour(2, kMiddle, 6), 0x0000FFu);

  // A gap, a flanking letter: nothing.
  for (int position : {7, 2}) {
    FormPeptide->CellClick(2, position);
    EXPECT_EQ(x.RelativeResB, 1) << position;
  }
  // x = 197 falls in cell 12, residue 4, so the absolute site becomes 6 + 4 − 1 = 9.
  FormPeptide->StripB.MouseClick(10 + 15 * 12 + 7, 30, 600, 71);  // the fourth residue, E
  EXPECT_EQ(x.RelativeResB, 4);
  EXPECT_EQ(x.AbsoluteResB, 9) << "the absolute site moves with it";
  EXPECT_EQ(x.RelativeResA, 1);
  EXPECT_FLOAT_EQ(x.Totalmass, 1500);
  EXPECT_EQ(Colour(2, kMiddle, 12), 0x0000FFu) << "the result is shown again";
  EXPECT_EQ(Colour(2, kMiddle, 6), ui::clBlack);

  // Once the result is no cross-link, clicking a letter leaves the site alone.
  ScanResults[r].Crosslink = false;
  FormPeptide->CellClick(2, 8);
  EXPECT_EQ(x.RelativeResB, 4) << "not a cross-link";
}

}  // namespace
