// The step cycle: a run, selecting rows, accepting blocks until the mass is filled, and
// filling a gap after the last ion a block explains.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "denovo_fixture.h"

namespace {

// Water and proton masses used to build the y and b ion m/z below.
constexpr double kWater = 18.0105647, kProton = 1.007825;

class DenovoCycleTest : public DenovoTest {
 protected:
  // A y ion is residue mass + water + proton and a b ion is residue mass + proton; YIon("K") is
  // K's mass plus both.
  static float YIon(const std::string& letters) { return static_cast<float>(BlockMass(letters) + kWater + kProton); }
  static float BIon(const std::string& letters) { return static_cast<float>(BlockMass(letters) + kProton); }
  // Writes one line per block in the letters, tab, mass, tab, 0, CRLF layout, with the mass taken
  // from BlockMass.
  void WriteBlocks(const std::string& file, const std::vector<std::string>& blocks) {
    std::string text;
    for (const auto& b : blocks) text += b + "\t" + std::to_string(BlockMass(b)) + "\t0\r\n";
    Write(file + ".txt", text);
  }
  TScan& Scan(float precursorMass, const std::vector<float>& mzs) {
    std::vector<DenovoPeak> peaks;
    for (float mz : mzs) peaks.push_back({.mz = mz});
    // Peaks are stored in ascending m/z, since the step's walk stops at the first peak far above
    // an ion.
    std::sort(peaks.begin(), peaks.end(), [](const auto& a, const auto& b) { return a.mz < b.mz; });
    TScan& s = UseScan(precursorMass, peaks);
    // MaxIntensity is set to 1000 on every scan built here.
    s.MaxIntensity = 1000;
    return s;
  }
  ui::StringGrid& Grid(int step) { return *F().SgDeNovo[static_cast<size_t>(step)]; }
  void Select(int step, const std::string& block) {
    const int r = RowOf(Grid(step), block);
    ASSERT_GE(r, 1) << block << " is not on step " << step;
    // Clicking column 0 of the row selects it, as a user would.
    Grid(step).ClickCell(0, r);
  }
  // The marks under the spectrum: label and colour.
  std::vector<std::pair<std::string, ui::Color>> Marks() {
    std::vector<std::pair<std::string, ui::Color>> marks;
    // The marks are the points of the theoretical y/z series, each as a label with its colour.
    for (const auto& p : Series(kSeriesTheoreticalYZ).Points()) marks.emplace_back(p.label, p.color);
    return marks;
  }
  bool HasMark(const std::string& label, ui::Color color) {
    for (const auto& m : Marks())
      if (m.first == label && m.second == color) return true;
    return false;
  }
};

// GAGPEK: the tryptic first step offers PEK from DNC3, the next step GAG from DNI4.
class DenovoYRunTest : public DenovoCycleTest {
 protected:
  // PEK goes into the tryptic first-step file DNC3, and GAG and VVV into DNI4. The precursor is
  // GAGPEK plus water, and the peaks are its y1 to y6 ions, so PEK then GAG fill it exactly.
  void SetUp() override {
    DenovoCycleTest::SetUp();
    WriteBlocks("DNC3", {"PEK"});
    WriteBlocks("DNI4", {"GAG", "VVV"});
    Scan(static_cast<float>(BlockMass("GAGPEK") + kWater),
         {YIon("K"), YIon("EK"), YIon("PEK"), YIon("GPEK"), YIon("AGPEK"), YIon("GAGPEK")});
    F().BDeNovo.Click();
  }
};

TEST_F(DenovoYRunTest, AcceptingPEKThenGAGGivesGAGPEK) {
  EXPECT_TRUE(F().Baccept.Enabled());
  EXPECT_TRUE(MemoHas("Preparing Denovo of a Y-ion series using fourblocks"));
  Select(1, "PEK");
  F().Baccept.Click();
  EXPECT_TRUE(MemoHas("accepting block PEK as block 1"));
  // HighestMatchedMZ becomes PEK's y3 ion, the top ion of the accepted block.
  EXPECT_NEAR(F().HighestMatchedMZ, YIon("PEK"), 1e-3);
  EXPECT_TRUE(MemoHas("highest matched MZ for this block was: " + ui::FormatFloat("#.###", F().HighestMatchedMZ)));
  // After the first block the library is no longer the terminal one.
  EXPECT_TRUE(MemoHas("Preparing Denovo of a non-tryptic Y-ion series using fourblocks"));
  EXPECT_TRUE(MemoHas("2 new blocks fragmented"));
  EXPECT_TRUE(MemoHas("GP is now: 2"));
  EXPECT_EQ(F().GP, 2);
  EXPECT_EQ(F().PageControlDenovo.ActivePage(), &F().TabSheetB2);
  EXPECT_EQ(F().EpeptideY.Text(), "PEK");
  // The accepted block's ions label the scan, and the drawing shows them.
  EXPECT_EQ(Scans[1].Iontype[3], "y");
  EXPECT_EQ(Series(kSeriesABC).Points().size(), 3u);

  Select(2, "GAG");
  F().Baccept.Click();
  EXPECT_EQ(F().EpeptideY.Text(), "GAGPEK");
  EXPECT_EQ(host_->messages, std::vector<std::string>{"Mass match ! Here is your peptide: GAGPEK"});
  EXPECT_EQ(F().LMass.Caption(), "Mass: " + ui::FormatFloat("#.###", BlockMass("GAGPEK") + kWater));
  // The mass match ends the run, so GP stays at 2.
  EXPECT_EQ(F().GP, 2);
}

TEST_F(DenovoYRunTest, SelectingARowMarksItsLadderAndTheMissingComplements) {
  Select(1, "PEK");
  EXPECT_TRUE(MemoHas("Block selected: 0 : PEK"));
  EXPECT_TRUE(MemoHas("2 : Y2 ; " + ui::FormatFloat("#.###", YIon("EK"))));
  EXPECT_TRUE(HasMark("Y2 : EK", ui::clLime));
  EXPECT_TRUE(HasMark("b2 missing", ui::clRed));
  // Every mark is drawn at y = -200, below the spectrum.
  for (const auto& p : Series(kSeriesTheoreticalYZ).Points()) EXPECT_EQ(p.y, -200);

  // The header and the empty row only take the marks away.
  Grid(1).ClickCell(0, 0);
  EXPECT_TRUE(Marks().empty());
  EXPECT_EQ(F().Blockpointer[1], 0);
  Select(1, "PEK");
  F().PageControlDenovo.SetActivePage(&F().TabSheetB3);
  // Row 1 of step 3's grid is the empty row: the marks clear, that step's pointer becomes -1, and
  // step 1's stays 0.
  Grid(3).ClickCell(0, 1);
  EXPECT_TRUE(Marks().empty());
  EXPECT_EQ(F().Blockpointer[3], -1);
  EXPECT_EQ(F().Blockpointer[1], 0);
}

TEST_F(DenovoYRunTest, ARowLeftFromAnEarlierRunCannotBeAccepted) {
  Select(1, "PEK");
  F().Baccept.Click();
  Select(2, "GAG");
  // A new run empties step 2's grid, so the earlier GAG selection no longer points at a row.
  F().BDeNovo.Click();
  EXPECT_EQ(Grid(2).RowCount(), 2);
  EXPECT_TRUE(Grid(2).Cells(0, 1).empty());
  F().PageControlDenovo.SetActivePage(&F().TabSheetB2);
  F().Baccept.Click();
  EXPECT_EQ(host_->messages, std::vector<std::string>{"Please Select a block from the list"});
  EXPECT_EQ(F().EpeptideY.Text(), "");
}

TEST_F(DenovoCycleTest, AcceptingWithNothingSelectedAsksForABlock) {
  // Baccept, Bnudge and Button5 each refuse to act when no row is selected.
  for (auto* button : {&F().Baccept, &F().Bnudge, &F().Button5}) {
    host_->messages.clear();
    button->SetEnabled(true);
    button->Click();
    EXPECT_EQ(host_->messages, std::vector<std::string>{"Please Select a block from the list"}) << button->Caption();
  }
}

TEST_F(DenovoCycleTest, TheBSeriesAppendsEachBlock) {
  // Non-tryptic b series: both blocks come from DNI4, and the peaks are b ions of PEKGAG.
  F().CbTrypticDigest.SetChecked(false);
  F().RbDnb.SetChecked(true);
  WriteBlocks("DNI4", {"PEK", "GAG"});
  Scan(static_cast<float>(BlockMass("PEKGAG") + kWater),
       {BIon("PE"), BIon("PEK"), BIon("PEKG"), BIon("PEKGA"), BIon("PEKGAG")});
  F().BDeNovo.Click();
  Select(1, "PEK");
  EXPECT_TRUE(MemoHas("B series Block selected: "));
  EXPECT_TRUE(HasMark("B2", ui::clLime));
  F().Baccept.Click();
  EXPECT_TRUE(MemoHas("accepting b-block PEK as block 1"));
  Select(2, "GAG");
  F().Baccept.Click();
  EXPECT_EQ(F().EpeptideB.Text(), "PEKGAG");
  EXPECT_EQ(host_->messages, std::vector<std::string>{"Mass match ! Here is your peptide: PEKGAG"});
  // After the b accepts, a peak of scan 1 is labelled b.
  EXPECT_EQ(Scans[1].Iontype[1], "b");
}

TEST_F(DenovoCycleTest, TheRunIsCompleteWhenTheRemainingMassRoundsToZero) {
  F().CbTrypticDigest.SetChecked(false);
  WriteBlocks("DNI4", {"PEK"});
  struct Case {
    double remaining;
    bool complete;
  };
  // A remaining mass that is no number matches nothing.
  const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
  // The precursor sits c.remaining above PEK + water. 0.4999 and -0.4 round to 0 and end the run
  // on step 1; 0.51 and -0.51 round to ±1 and advance to step 2; NaN and infinity never match.
  for (const Case& c : std::vector<Case>{{0.4999, true}, {0.51, false}, {-0.4, true}, {-0.51, false}, {nan, false}, {inf, false}}) {
    host_->messages.clear();
    Scan(static_cast<float>(BlockMass("PEK") + kWater + c.remaining), {YIon("K"), YIon("EK"), YIon("PEK")});
    F().BDeNovo.Click();
    Select(1, "PEK");
    F().Baccept.Click();
    EXPECT_EQ(!host_->messages.empty(), c.complete) << c.remaining;
    EXPECT_EQ(F().GP, c.complete ? 1 : 2) << c.remaining;
  }
}

TEST_F(DenovoCycleTest, ATrioRowIsSelectedWithoutMarksAndAcceptedByMass) {
  WriteBlocks("DNI13", {"GG"});
  F().LoadTrioBlocks();
  // The peaks at 300 and 400 are not GG ions; the row comes from the mass match alone.
  Scan(static_cast<float>(BlockMass("GG") + kWater), {300, 400});
  F().DoMassMAtchY();
  Select(1, "GG");
  EXPECT_TRUE(F().FlagTrioBlock);
  EXPECT_TRUE(MemoHas("TRIO Block selected: 0 : GG"));
  // Selecting a trio row sets FlagTrioBlock and draws no marks.
  EXPECT_TRUE(Marks().empty());
  F().Baccept.SetEnabled(true);
  F().Baccept.Click();
  EXPECT_TRUE(MemoHas("accepting TRIOblock GG as block 1"));
  EXPECT_EQ(host_->messages, std::vector<std::string>{"Mass match ! Here is your peptide: GG"});
}

TEST_F(DenovoCycleTest, FillGapSuggestsResiduesAfterTheLastFoundIon) {
  F().CbTrypticDigest.SetChecked(false);
  WriteBlocks("DNI4", {"AWKR", "PEKG"});
  // x is the y3 ion of WKR; a peak sits at x plus G's mass, while AWKR's own y3 has no peak.
  const float x = YIon("WKR");
  Scan(2000, {YIon("R"), YIon("KR"), static_cast<float>(x + BlockMass("G")), YIon("KG"), YIon("EKG"), YIon("PEKG")});
  F().BDeNovo.Click();
  Select(1, "AWKR");
  F().Bnudge.Click();
  EXPECT_TRUE(MemoHas("checking : Y3"));
  EXPECT_TRUE(MemoHas("Not observed"));
  EXPECT_TRUE(MemoHas("highest ion observed is: Y2"));
  // Bnudge adds an aqua mark labelled G and keeps the lime ladder marks from the selection.
  EXPECT_TRUE(HasMark("G", ui::clAqua));
  EXPECT_TRUE(HasMark("Y2 : KR", ui::clLime));  // earlier marks stay

  Select(1, "PEKG");
  F().Bnudge.Click();
  // For PEKG, whose y2 to y4 ions all have peaks, Bnudge's last memo line is no further peaks.
  EXPECT_EQ(F().MDeNovo.Lines[F().MDeNovo.Lines.Count() - 1], "no further peaks");
}

TEST_F(DenovoCycleTest, AnAcceptOnStepSevenEndsTheRun) {
  F().CbTrypticDigest.SetChecked(false);
  WriteBlocks("DNI4", {"PEK"});
  Scan(3000, {YIon("K"), YIon("EK"), YIon("PEK")});
  F().BDeNovo.Click();
  // Switching to tab 7 sets GP to 7.
  F().PageControlDenovo.SetActivePage(&F().TabSheetB7);
  ASSERT_EQ(F().GP, 7);
  // Step 7's reiteration offers PEK.
  ASSERT_TRUE(F().ReiterateY());
  Select(7, "PEK");
  F().Baccept.Click();
  EXPECT_EQ(F().EpeptideY.Text(), "PEK");
  EXPECT_TRUE(MemoHas("Block 7 accepted without a mass match: the run ends here"));
  EXPECT_EQ(F().GP, 7);
  // The precursor of 3000 is far from PEK's mass, yet the accept on step 7 ends the run: GP stays
  // 7, Baccept is disabled and three ion points are drawn.
  EXPECT_FALSE(F().Baccept.Enabled());
  EXPECT_EQ(Series(kSeriesABC).Points().size(), 3u);
}

}  // namespace
