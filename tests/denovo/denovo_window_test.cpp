// The de novo window: drawing the scan by its labels, drawing typed peptides, the small
// tools and the toolshop's block panels.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "denovo_fixture.h"
#include "model/fragment.h"

namespace {

using DenovoWindowTest = DenovoTest;

// Checks the window as it stands right after creation. It has its caption and size, log lines for
// the trio blocks and the first step grid, and Accept still off. It also has the conflict constant
// 10, 25 scan-grid columns with "Mass Error." last at index 24, and the captions of the two
// design-time panels.
TEST_F(DenovoWindowTest, CreationLogsTheTrioBlocksAndDisablesAccept) {
  EXPECT_EQ(F().Caption(), "Denovo");
  EXPECT_EQ(F().Width, 921);
  EXPECT_EQ(F().Height, 730);
  EXPECT_TRUE(MemoHas("Trio blocks loaded"));
  EXPECT_TRUE(MemoHas("SgDeNovoB1"));
  EXPECT_FALSE(F().Baccept.Enabled());
  EXPECT_EQ(F().ConflictScoreConstant, 10);
  EXPECT_EQ(F().SgScans.ColCount(), 25);
  EXPECT_EQ(F().SgScans.ColumnByHeader("Mass Error."), 24);
  EXPECT_EQ(F().Panel5.Caption(), "IVID");
  EXPECT_EQ(F().Panel6.Caption(), "TDYK");
}

// Each case pairs a peak with the series its labels should put it in. No label goes to undefined.
// An isotope type goes to isotopes and an ion alone to ABC. Isotope plus ion goes to AYZ, and a
// conflict goes to the loss series whatever its ion. The peak at m/z 9.5 and the one at intensity
// 1 are expected in no series.
TEST_F(DenovoWindowTest, DrawsEachPeakInTheSeriesItsLabelsChoose) {
  struct Case {
    DenovoPeak peak;
    int series;  // -1: not drawn
  };
  const std::vector<Case> cases = {
      {{.mz = 200, .intensity = 50}, kSeriesUndefined},
      {{.mz = 210, .intensity = 50, .type = "isotope"}, kSeriesIsotopes},
      {{.mz = 220, .intensity = 50, .ion = "y"}, kSeriesABC},
      {{.mz = 230, .intensity = 50, .type = "isotope", .ion = "b"}, kSeriesAYZ},
      {{.mz = 240, .intensity = 50, .ion = "y", .conflict = true}, kSeriesLoss},
      {{.mz = 9.5f, .intensity = 50}, -1},
      {{.mz = 250, .intensity = 1.0f}, -1},
  };
  std::vector<DenovoPeak> peaks;
  for (const Case& c : cases) peaks.push_back(c.peak);
  // UseScan returns the scan the window will draw, so its title can be set here and read back from
  // the chart's title label.
  TScan& scan = UseScan(800, peaks);
  scan.title = "scan seven";
  F().DenovoDrawScan();
  EXPECT_EQ(FormChart->Lscantitle.Caption(), "scan seven");
  // Every case has its own m/z, so a point found at that x can only come from its own peak; found
  // keeps the last series index, from 0 to kSeriesLoss, that holds it.
  for (const Case& c : cases) {
    int found = -1;
    for (int s = 0; s <= kSeriesLoss; ++s)
      for (const auto& p : Series(s).Points())
        if (p.x == c.peak.mz) found = s;
    EXPECT_EQ(found, c.series) << "peak at " << c.peak.mz;
  }
  // Only the conflict peak reaches the loss series, and its label is its ion letter alone.
  EXPECT_EQ(Labels(kSeriesLoss), std::vector<std::string>{"y"});
}

// A point is put in the undefined series by hand first, so the empty series afterwards shows the
// old points were cleared even though the one-peak scan adds none.
TEST_F(DenovoWindowTest, AScanOfOnePeakIsNotDrawn) {
  UseScan(800, {{.mz = 200, .intensity = 50}});
  Series(kSeriesUndefined).Add(1, 1);
  F().DenovoDrawScan();
  EXPECT_TRUE(Series(kSeriesUndefined).Points().empty());
}

// Appends one typed fragment (m/z, charge, ion letter and number) to the CID fragment list that
// the fragment search matches peaks against.
void AddIon(float mz, int z, const std::string& ion, int count) {
  FragmentEntry e;
  e.mz = mz;
  e.Z = z;
  e.ion = ion;
  e.count = count;
  AppendFragment(CidFragment, e);
}

// The b3 at 300.1 with charge 1 finds no partner, because the peak at 300 carries charge 2. The b4
// (+1) and y7 (+2) near 400 both match the peak at 400, whose charge is 0, so that peak gets both
// labels.
TEST_F(DenovoWindowTest, TypedFragmentsMatchPeaksOfTheirChargeOrOfNone) {
  UseScan(800, {{.mz = 300.0f, .intensity = 40, .charge = 2},
                {.mz = 400.0f, .intensity = 50, .charge = 0},
                {.mz = 500.0f, .intensity = 60, .type = "isotope"}});
  ClearFragments(CidFragment);
  AddIon(300.1f, 1, "b", 3);
  AddIon(400.1f, 1, "b", 4);
  AddIon(399.9f, 2, "y", 7);
  F().SearchDenovoFragments(1);
  EXPECT_EQ(Labels(kSeriesOther), (std::vector<std::string>{"b4 +1", "y7 +2"}));
  EXPECT_TRUE(Series(kSeriesOther).Active());
  ASSERT_EQ(Series(kSeriesUndefined).Points().size(), 2u);  // the charge-2 peak and the isotope
  // The first leftover point is the charge-2 peak at 300, unmatched because its charge differs
  // from b3's.
  EXPECT_EQ(Series(kSeriesUndefined).Points()[0].x, 300.0f);
  ASSERT_EQ(Series(kSeriesIsotopes).Points().size(), 1u);
  EXPECT_EQ(Series(kSeriesIsotopes).Points()[0].x, 500.0f);
}

TEST_F(DenovoWindowTest, DrawFragmentsTheTypedSequenceWithoutACurrentPeptide) {
  // With no current peptide the Y button fragments the typed text itself. A maximum fragment
  // charge of 1 keeps the ladder to +1 ions, so the only match is y2 +1.
  CurrentPeptide = -1;
  MaxFragmentCharge = 1;
  // y2 of PEK: E + K + water + proton.
  const float y2 = static_cast<float>(BlockMass("EK") + 18.0105647 + 1.007825);
  UseScan(800, {{.mz = y2, .intensity = 40}});
  F().EpeptideY.SetText("PEK");
  F().BDrawYpeptide.Click();
  EXPECT_EQ(Labels(kSeriesOther), std::vector<std::string>{"y2 +1"});

  // A text with no residue letter draws the scan against nothing, not the ladder above.
  F().EpeptideB.SetText("123");
  // Button4 is pressed with "123" typed in the B field. The labels of the earlier PEK ladder
  // disappear, and the single peak falls back to the undefined series.
  F().Button4.Click();
  EXPECT_TRUE(Series(kSeriesOther).Points().empty());
  EXPECT_EQ(Series(kSeriesUndefined).Points().size(), 1u);
}

// Button6 logs its search for NHVD and the Y ladder of that block. "Y 0" is the step with no
// residue and "Y 1" is D plus water and a proton, printed with the "#.###" format.
TEST_F(DenovoWindowTest, DebugListsTheLadderOfNHVD) {
  UseBlocks({"PEK", "NHVD"});
  F().Button6.Click();
  EXPECT_TRUE(MemoHas("looking for NHVD"));
  EXPECT_TRUE(MemoHas("checkpoint"));
  EXPECT_TRUE(MemoHas("Y 0 : "));
  const float y1 = static_cast<float>(BlockMass("D") + 18.0105647 + 1.007825);
  EXPECT_TRUE(MemoHas("Y 1 : " + ui::FormatFloat("#.###", y1)));
}

TEST_F(DenovoWindowTest, StalkingNeedsASelectedBlock) {
  // With no block chosen, Button5 only shows a message and never starts the stalking log.
  F().Button5.Click();
  EXPECT_EQ(host_->messages, std::vector<std::string>{"Please Select a block from the list"});
  EXPECT_FALSE(MemoHas("Stalking for sequence"));
}

// Selects the row of this block on the current step grid.
void SelectRow(TFormDenovo& f, ui::StringGrid& g, const std::string& block) {
  // Row 0 holds the headers, so the search starts at row 1. Clicking column 0 of the matching row
  // makes it the selected row.
  for (int r = 1; r < g.RowCount(); ++r)
    if (g.Cells(g.ColumnByHeader("Block"), r) == block) return g.ClickCell(0, r);
  FAIL() << block << " is not in the grid";
  (void)f;
}

// The fixture turns off the tryptic digest and offers the single block PEKG. It adds a scan with
// the y ions of KG and EKG, runs de novo and selects PEKG in the first step grid, so the add
// button has a block for its panels.
class DenovoPanelTest : public DenovoTest {
 protected:
  void SetUp() override {
    DenovoTest::SetUp();
    F().CbTrypticDigest.SetChecked(false);
    UseBlocks({"PEKG"});
    const double water = 18.0105647, h = 1.007825;
    UseScan(900, {{.mz = static_cast<float>(BlockMass("KG") + water + h)},
                  {.mz = static_cast<float>(BlockMass("EKG") + water + h)}});
    F().BDeNovo.Click();
    SelectRow(F(), F().SgDeNovoB1, "PEKG");
  }
  // rfind with start position 0 can only match at the front, so this counts children whose names
  // begin with "BlockPanel".
  int PanelsOnPage() {
    int n = 0;
    for (const ui::Control* c : F().TabSheetToolshop.Children())
      if (c->Name().rfind("BlockPanel", 0) == 0) ++n;
    return n;
  }
};

// Two adds make panels 1 and 2, whose Tag is their number and whose caption is the selected block.
// Button7 removes both and resets the counter, so the next add is numbered 1 again.
TEST_F(DenovoPanelTest, DestroyFreesThePanelsAndAddNumbersFromOneAgain) {
  F().add.Click();
  F().add.Click();
  EXPECT_EQ(F().BlockPanelCounter, 2);
  EXPECT_EQ(PanelsOnPage(), 2);
  EXPECT_EQ(F().BlockPanel[2]->Tag, 2);
  EXPECT_EQ(F().BlockPanel[2]->Caption(), "PEKG");
  F().Button7.Click();
  EXPECT_EQ(PanelsOnPage(), 0);
  EXPECT_EQ(F().BlockPanelCounter, 0);
  F().add.Click();
  EXPECT_EQ(F().BlockPanel[1]->Tag, 1);
  EXPECT_EQ(PanelsOnPage(), 1);
}

TEST_F(DenovoPanelTest, AddWithoutASelectedBlockDoesNothing) {
  // A Blockpointer of -1 for the first step stands for no selected block.
  F().Blockpointer[1] = -1;
  F().add.Click();
  EXPECT_EQ(F().BlockPanelCounter, 0);
  EXPECT_EQ(PanelsOnPage(), 0);
}

// A move before any press leaves the panel in place. After a left press at (10,5), a move to
// (30,20) shifts it by the difference (20,15). A right press drops it, so the later move to
// (40,40) changes nothing.
TEST_F(DenovoPanelTest, ALeftClickPicksAPanelUpAndARightClickDropsIt) {
  F().add.Click();
  ui::Panel& p = *F().BlockPanel[1];
  const int left = p.Left, top = p.Top;
  p.MouseMove(30, 20);  // not picked up yet
  EXPECT_EQ(p.Left, left);
  p.MouseDown(ui::MouseButton::Left, 10, 5);
  p.MouseMove(30, 20);
  EXPECT_EQ(p.Left, left + 20);
  EXPECT_EQ(p.Top, top + 15);
  p.MouseDown(ui::MouseButton::Right, 10, 5);
  p.MouseMove(40, 40);
  EXPECT_EQ(p.Left, left + 20);
  EXPECT_EQ(p.Top, top + 15);

  // The design-time panel drags the same way.
  const int left5 = F().Panel5.Left;
  F().Panel5.MouseDown(ui::MouseButton::Left, 4, 4);
  F().Panel5.MouseMove(14, 4);
  EXPECT_EQ(F().Panel5.Left, left5 + 10);
}

TEST_F(DenovoPanelTest, CopyToClipboardCopiesTheShownStepGrid) {
  // The grid text, which holds the block PEKG, goes to the host clipboard and no message is shown.
  F().CopytoClipboard2.Click();
  EXPECT_NE(host_->clipboard.find("PEKG"), std::string::npos);
  EXPECT_TRUE(host_->messages.empty());
}

}  // namespace
