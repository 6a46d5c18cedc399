// The protein sequence view: which peptides colour the sequence, the coverage figure and
// the modification sites, the font and the copy.
#include <gtest/gtest.h>

#include "review/form_protein_sequence.h"
#include "review/protein_fixture.h"

namespace {

class SequenceView : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    Proteins.assign(1, TProtein{});
    // A 15-residue protein "P" becomes the current protein, after a placeholder at index 0.
    CurrentProtein = AddProtein("P", "", "AAAAACCCCCDDDDD", {});
  }
  static TPeptide& Add(const std::string& sequence, int first, int observations, bool crosslinked = false) {
    auto& list = Proteins[CurrentProtein].Peptides;
    // New peptides go before the list's last entry, which stays last.
    auto at = list.insert(list.end() - 1, SamplePeptide(sequence, first, observations));
    at->Extra.Edit().ObservedAsCrossLinked = crosslinked;
    return *at;
  }
  static void Show() {
    // Modifications are drawn after coverage, so their colours go over it.
    view().Showcoverage();
    view().ShowModifications();
  }
  static TFormProteinSequence& view() { return *FormProteinSequence; }
  static std::string Coverage() { return view().LSequenceCoverage.Caption(); }
  static ui::Color At(int i) { return view().ReCoverage.ColorAt(i); }
};

TEST_F(SequenceView, ColoursCoveringPeptidesAndCountsCoveredResidues) {
  Add("AAAAA", 1, 2);
  Add("C", 6, 9);                  // one residue: never colours
  Add("DDDDD", 11, 0, true);       // seen only in a cross-link, below any minimum
  Show();
  EXPECT_EQ(view().ReCoverage.Text(), "AAAAACCCCCDDDDD");
  EXPECT_EQ(At(0), 0x008000u);
  EXPECT_EQ(At(5), ui::clDefault);
  EXPECT_EQ(At(14), 0xF0CAA6u);
  // Residues 1–5 and 11–15 are covered: 10/15 gives 66.7.
  EXPECT_EQ(Coverage(), " % Sequence coverage: 66.7");

  // The slider sets the minimum observations. The cross-linked peptide with 0 observations stays,
  // leaving 5/15 = 33.3.
  view().TbMinObs.SetPosition(3);  // the twice-observed peptide drops out
  EXPECT_EQ(At(0), ui::clDefault);
  EXPECT_EQ(At(14), 0xF0CAA6u);
  EXPECT_EQ(Coverage(), " % Sequence coverage: 33.3");
}

TEST_F(SequenceView, AFullyCoveredProteinShowsAHundredPercent) {
  Add("AAAAACCCCC", 1, 1);
  // Residues 9 and 10 overlap and count once: 15/15 is shown as 100, with no decimals.
  Add("CCDDDDD", 9, 1);
  Show();
  EXPECT_EQ(Coverage(), " % Sequence coverage: 100");
}

TEST_F(SequenceView, ModificationSitesGoOverTheCoverageWithoutChangingIt) {
  Add("AAAAA", 1, 1);
  TProtein& p = Proteins[CurrentProtein];
  // The residue arrays are 1-based and the colour positions 0-based, so residue 2 is read at
  // At(1).
  p.ResidueCovered[2] = true;
  p.ResidueModified[2] = 1;   // covered
  p.ResidueModified[7] = 1;   // not covered
  p.ResidueModified[8] = 2;   // potential
  p.ResidueModified[12] = 5;  // any other value: the colour before it
  Show();
  EXPECT_EQ(At(1), 0x2222B2u);
  EXPECT_EQ(At(6), 0x808080u);
  EXPECT_EQ(At(7), 0x00A5FFu);
  // Residue 12, with value 5, takes the colour of residue 8 drawn before it.
  EXPECT_EQ(At(11), 0x00A5FFu);
  EXPECT_EQ(At(0), 0x008000u);
  // Coverage comes from the peptides: 5 of 15 residues.
  EXPECT_EQ(Coverage(), " % Sequence coverage: 33.3");
  // The legend shows the colours drawn.
  EXPECT_EQ(view().LModObserved.BackColor(), 0x2222B2u);
  EXPECT_EQ(view().LPotentialMod.BackColor(), 0x00A5FFu);
}

TEST_F(SequenceView, NothingIsShownWithoutAProtein) {
  CurrentProtein = 0;
  Show();
  EXPECT_EQ(view().ReCoverage.Text(), "");
  // This caption has no leading space, unlike the others.
  EXPECT_EQ(Coverage(), "% Sequence coverage: 0");
}

TEST_F(SequenceView, ChangesTheFontAndCopiesTheSelection) {
  Add("AAAAA", 1, 1);
  Show();
  EXPECT_EQ(view().ReCoverage.FontName, "Courier New");
  // nullopt stands for a cancelled font dialog, so the font stays unchanged.
  host_->fonts.push_back(std::nullopt);
  view().Button6.Click();
  EXPECT_EQ(view().ReCoverage.FontName, "Courier New");
  host_->fonts.push_back(ui::FontChoice{"Mono", 16});
  view().Button6.Click();
  EXPECT_EQ(view().ReCoverage.FontSize, 16);
  EXPECT_EQ(At(0), 0x008000u);  // drawn again in the new font

  // Three characters from offset 4: one A and two Cs.
  view().ReCoverage.Select(4, 3);
  view().Copytoclipboard1.Click();
  EXPECT_EQ(host_->clipboard, "ACC");
  EXPECT_TRUE(host_->Shown("Sequence copied to clipboard"));
}

}  // namespace
