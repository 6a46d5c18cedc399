/*
 * Drives controls of the main form from the ProgramTest fixture and checks how linked settings
 * react: partner radio buttons, the protease-dependent semi-digest box, the glycan switches and
 * list shortcuts, the top-count choice, and the check-box grids of modifications and
 * cross-linkers. Each test clicks, types or presses keys on the live form and then reads back
 * control states or the global Crosslinkers table.
 */
#include <gtest/gtest.h>

#include "shell/program_test.h"

namespace {

using SettingsReactions = ProgramTest;

// Each decoy choice has a twin on the other protein page, and the cases run in both directions.
// After every click the twin must be checked, and the unsuffixed group must still hold exactly one
// checked button.
TEST_F(SettingsReactions, DecoyChoiceStaysTheSameOnBothProteinPages) {
  struct Case {
    ui::RadioButton* clicked;
    ui::RadioButton* partner;
  };
  TFormMain& m = *FormMain;
  for (Case c : {Case{&m.RbRevdecoysF, &m.RbRevDecoys}, Case{&m.RbScramDecoys, &m.RbScramDecoysF},
                 Case{&m.RbNoDecoysF, &m.RbNoDecoys}, Case{&m.RbRevDecoys, &m.RbRevdecoysF}}) {
    c.clicked->Click();
    EXPECT_TRUE(c.partner->Checked()) << c.clicked->Name();
    int checkedPerGroup = 0;
    // Adding the bools counts the checked buttons, so a total of 1 means the group stayed
    // exclusive after its twin was set.
    for (auto* r : {&m.RbNoDecoys, &m.RbRevDecoys, &m.RbScramDecoys}) checkedPerGroup += r->Checked();
    EXPECT_EQ(checkedPerGroup, 1);
  }
}

TEST_F(SettingsReactions, OnlySecondAndThirdProteaseOfferTheSemiSpecificDigest) {
  TFormMain& m = *FormMain;
  // Indices 0, 1 and 3 are used below, so at least four proteases must be listed.
  ASSERT_GE(m.ListBoxProteases.Items.Count(), 4);
  m.ListBoxProteases.SetItemIndex(1);
  // The reaction follows the Click after the index is set, so each choice is a SetItemIndex and
  // Click pair.
  m.ListBoxProteases.Click();
  EXPECT_TRUE(m.CbSemiDigest.Enabled());
  EXPECT_TRUE(m.CbSemiDigest.Checked());
  m.ListBoxProteases.SetItemIndex(0);
  m.ListBoxProteases.Click();
  EXPECT_FALSE(m.CbSemiDigest.Enabled());
  EXPECT_FALSE(m.CbSemiDigest.Checked());  // no ticked box the user cannot untick
  m.ListBoxProteases.SetItemIndex(3);
  m.ListBoxProteases.Click();
  EXPECT_FALSE(m.CbSemiDigest.Enabled());
}

TEST_F(SettingsReactions, GlycanListsSwitchTheGlycanSearchOn) {
  TFormMain& m = *FormMain;
  // Clicking the groups list switches on the automatic glycan search and fragment glycans but
  // leaves ETD glycans off; only a click on the ETD list switches those on.
  m.ListBoxGlycanGroups.Click();
  EXPECT_TRUE(m.CbAutoGlycanthrope.Checked());
  EXPECT_TRUE(m.CbIncludeFragGlycans.Checked());
  EXPECT_FALSE(m.CbIncludeETDGlycans.Checked());
  m.CheckListETDGlycans.Click();
  EXPECT_TRUE(m.CbIncludeETDGlycans.Checked());

  ASSERT_GE(m.CheckListETDGlycans.Items.Count(), 2);
  ui::KeyEvent ctrlShiftA{'A', true, true};
  // The shortcut named ctrlShiftA clears the selection, ctrlA selects every item and ctrlN clears
  // it again.
  m.CheckListETDGlycans.OnKeyDown(ctrlShiftA);
  EXPECT_EQ(m.CheckListETDGlycans.SelCount(), 0);
  ui::KeyEvent ctrlA{'A', true};
  m.CheckListETDGlycans.OnKeyDown(ctrlA);
  EXPECT_EQ(m.CheckListETDGlycans.SelCount(), m.CheckListETDGlycans.Items.Count());
  ui::KeyEvent ctrlN{'N', true};
  m.CheckListETDGlycans.OnKeyDown(ctrlN);
  EXPECT_EQ(m.CheckListETDGlycans.SelCount(), 0);
}

TEST_F(SettingsReactions, TypingATopCountChoosesOnlyTop) {
  // Typing a count alone moves the protein choice from all to top.
  FormMain->EXranking.SetText("40");
  EXPECT_TRUE(FormMain->RbXTopProteins.Checked());
  EXPECT_FALSE(FormMain->RbXallProteins.Checked());
}

TEST_F(SettingsReactions, ModificationGridClicksFlipBoxesAndSetThePriority) {
  ui::StringGrid& g = FormMain->SgModifications;
  const int include = g.ColumnByHeader("Include"), fixed = g.ColumnByHeader("Fixed mod"),
            priority = g.ColumnByHeader("Priority"), name = g.ColumnByHeader("Name");
  // Skips rows without an Include box; the next row must also exist because it is used for the
  // clear-all step.
  int row = 1;
  while (row < g.RowCount() && !g.HasCheckBox(include, row)) ++row;
  ASSERT_LT(row + 1, g.RowCount());
  const bool fixedBefore = g.CheckBoxState(fixed, row);
  const bool includeBefore = g.CheckBoxState(include, row);

  g.ClickCell(include, row);  // one click, one flip
  EXPECT_EQ(g.CheckBoxState(include, row), !includeBefore);
  g.ClickCell(fixed, row);
  EXPECT_EQ(g.CheckBoxState(fixed, row), !fixedBefore);
  // Priority follows the Fixed box: when fixedBefore is false, the first click checks Fixed and
  // gives "0", and the second click unchecks it and gives "1".
  EXPECT_EQ(g.Cells(priority, row), fixedBefore ? "1" : "0");
  g.ClickCell(fixed, row);
  EXPECT_EQ(g.Cells(priority, row), fixedBefore ? "0" : "1");
  const std::string before = g.Cells(name, row);
  g.ClickCell(name, row);  // other columns change nothing
  EXPECT_EQ(g.Cells(name, row), before);

  // Including a second row makes Button12 clear more than one box; it must leave the Fixed boxes
  // as they are.
  g.ClickCell(include, row + 1);
  FormMain->Button12.Click();
  for (int r = row; r < g.RowCount(); ++r) EXPECT_FALSE(g.CheckBoxState(include, r)) << r;
  EXPECT_EQ(g.CheckBoxState(fixed, row), fixedBefore);
}

TEST_F(SettingsReactions, CrosslinkerBoxSelectsTheCrosslinkerOfItsRow) {
  ui::StringGrid& g = FormMain->SgXlinkers;
  // The "#" column holds the index of the row's entry in Crosslinkers; columns are found by
  // header, so their order does not matter.
  const int selected = g.ColumnByHeader("Selected"), number = g.ColumnByHeader("#");
  int row = 1;
  while (row < g.RowCount() && !g.HasCheckBox(selected, row)) ++row;
  ASSERT_LT(row, g.RowCount());
  const int entry = std::stoi(g.Cells(number, row));
  ASSERT_LT(entry, static_cast<int>(Crosslinkers.size()));
  // Each toggle must be mirrored into that entry's Selected flag, in both directions.
  g.ToggleCheckBox(selected, row);
  EXPECT_EQ(Crosslinkers[static_cast<size_t>(entry)].Selected, g.CheckBoxState(selected, row));
  g.ToggleCheckBox(selected, row);
  EXPECT_EQ(Crosslinkers[static_cast<size_t>(entry)].Selected, g.CheckBoxState(selected, row));

  g.SetCell(number, row, "999");  // no such cross-linker: nothing changes, nothing breaks
  // Passing means only that the toggle with an out-of-range index returns without failing.
  g.ToggleCheckBox(selected, row);
}

}  // namespace
