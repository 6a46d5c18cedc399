// The ladder builders read the main window's ion-type boxes when they run; the "Engine
// room" button rebuilds the experimental fragment table.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "model/globals.h"
#include "model/ladder_choice.h"
#include "model/ladder_cid.h"
#include "model/residues.h"
#include "model/settings.h"
#include "shell/form_debug.h"
#include "shell/form_main.h"
#include "shell/program_test.h"
#include "shell/startup.h"
#include "ui/host.h"

namespace fs = std::filesystem;

namespace {

class LadderControls : public ProgramFolderTest {
 protected:
  void SetUp() override {
    ProgramFolderTest::SetUp();
    fs::create_directories(root_ / "data");
    StartProgram();
    // A peptide of the started program's residue set A.
    Proteins.resize(2);
    TPeptide p;
    p.sequence = "GASK";
    // There are five slots: index 0 stays unused, and the four residues of GASK go to slots 1 to 4
    // with masses from residue set A.
    p.ResMass.assign(5, 0.0f);
    for (size_t i = 0; i < 4; ++i) p.ResMass.Set(i + 1, ResidueMass(static_cast<char16_t>(p.sequence[i]), 0));
    // Index 0 of Peptides, like index 0 of Proteins, is an empty placeholder, so CurrentProtein
    // and CurrentPeptide of 1 select GASK.
    Proteins[1].Peptides = {TPeptide{}, p};
    CurrentProtein = 1;
    CurrentPeptide = 1;
    // Charge 1 alone keeps one ion per position, so each series of the four-residue peptide has
    // three entries, as the expected label lists show.
    MaxFragmentCharge = 1;
  }
  static std::vector<std::string> Labels() {
    std::vector<std::string> labels;
    // Joins each ion name with its count, e.g. ion "b" with count 2 gives "b2".
    for (size_t i = 0; i < CidFragment.ion.size(); ++i) labels.push_back(CidFragment.ion[i] + std::to_string(CidFragment.count[i]));
    return labels;
  }
};

TEST_F(LadderControls, CustomFragmentationOverridesTheFilesModeWithTheTickedSeries) {
  TMGFfile file;
  file.FragmentMode = "ETD";
  file.SResidueSet = "A";
  FragmentForFile(file);
  // Without the custom box, an ETD file gets its own mode's ladder, which starts with c*.
  EXPECT_EQ(CidFragment.ion.front(), "c*");

  FormMain->CbCustomFragmentation.SetChecked(true);
  FormMain->CbAions.SetChecked(true);
  FormMain->CbH2OIons.SetChecked(true);
  FormMain->CbZmions.SetChecked(true);
  FragmentForFile(file);
  // Each series has three positions. The N-terminal a and ob ions interleave position by position,
  // and then the C-terminal oy and z' series follow in turn.
  EXPECT_EQ(Labels(), (std::vector<std::string>{"a1", "ob1", "a2", "ob2", "a3", "ob3", "oy1", "oy2", "oy3", "z'1", "z'2", "z'3"}));

  // A mode without a ladder of its own gets the custom ladder too.
  file.FragmentMode = "other";
  FragmentForFile(file);
  // Twelve is the same four series of three positions each.
  EXPECT_EQ(CidFragment.mz.size(), 12u);
  // Without it an "other" file gets the CID ladder followed by the ETD ladder.
  FormMain->CbCustomFragmentation.SetChecked(false);
  FragmentForFile(file);
  EXPECT_EQ(CidFragment.ion.front(), "b");
  EXPECT_NE(std::find(CidFragment.ion.begin(), CidFragment.ion.end(), PeakLabel("c*")), CidFragment.ion.end());
}

TEST_F(LadderControls, TheCidPresetTicksTheCustomBAAndYSeries) {
  FormMain->CbCID.SetChecked(true);
  FormMain->CbCustomFragmentation.SetChecked(true);
  TMGFfile file;
  file.FragmentMode = "CID";
  file.SResidueSet = "A";
  FragmentForFile(file);
  EXPECT_EQ(Labels(), (std::vector<std::string>{"b1", "a1", "b2", "a2", "b3", "a3", "y1", "y2", "y3"}));
}

TEST_F(LadderControls, TheXBoxAddsTheGatedXToTheCidLadder) {
  FragmentOneCID(0, true, false);
  const size_t without = CidFragment.mz.size();
  FormMain->CbXions.SetChecked(true);
  FragmentOneCID(0, true, false);
  EXPECT_EQ(CidFragment.mz.size(), without + 3);  // one per C-terminal step
  // The x ion comes right after the first y ion in the ladder and carries count 1.
  const auto y1 = std::find(CidFragment.ion.begin(), CidFragment.ion.end(), "y") - CidFragment.ion.begin();
  EXPECT_EQ(CidFragment.ion[static_cast<size_t>(y1) + 1], "x");
  EXPECT_EQ(CidFragment.count[static_cast<size_t>(y1) + 1], 1);
}

TEST_F(LadderControls, NewFragmentationButtonRebuildsTheTable) {
  // The button rebuilds the table from the peptide and charge set up in SetUp.
  FormMain->BNewFragment.Click();
  ASSERT_EQ(FormMain->MSFragment.size(), 12u);
  EXPECT_EQ(FormMain->MSFragment[2].Sequence, "ASK");
  EXPECT_EQ(FormMain->MSFragment[1].YIon[1].Description, "y1(1)");
  bool logged = false;
  for (int i = 0; i < FormDebug->Minfo.Lines.Count(); ++i)
    logged = logged || FormDebug->Minfo.Lines[i] == "Fragmented pepside: GASK";
  EXPECT_TRUE(logged);
}

}  // namespace
