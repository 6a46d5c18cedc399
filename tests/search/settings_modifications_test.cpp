/*
 * Checks how the main window's modification controls are read. ReadModificationSettings turns the
 * modification grid's rows and the two limit fields into numbers. GlycosylateProteins turns the
 * glycans ticked in the ETD list into the format list and the glycans' selection flags. The
 * fixture starts the program in a folder that has a data directory, and drops the start-up
 * messages so that each test sees only the messages it causes.
 */
#include "shell/settings_modifications.h"

#include <gtest/gtest.h>

#include "model/globals.h"
#include "shell/form_main.h"
#include "shell/program_test.h"

namespace {

class ModificationControls : public ProgramFolderTest {
 protected:
  void SetUp() override {
    ProgramFolderTest::SetUp();
    std::filesystem::create_directories(root_ / "data");
    StartProgram();
    host_->messages.clear();
  }
  // A grid row as the modification file fills it.
  static void AddRow(const std::string& index, bool include, bool fixed, const std::string& priority) {
    // Fills only the columns the reader is tested on: column 0 holds the "#" index, columns 1 and
    // 2 the Include and Fixed check boxes, and column 8 the priority; the other columns stay
    // empty.
    ui::StringGrid& grid = FormMain->SgModifications;
    const int row = grid.RowCount();
    grid.SetRowCount(row + 1);
    grid.AddCheckBox(1, row, include);
    grid.AddCheckBox(2, row, fixed);
    grid.SetCell(0, row, index);
    grid.SetCell(8, row, priority);
  }
};

TEST_F(ModificationControls, ReadsTheGridAndLimits) {
  // Row 0 is the header row, so the four rows added below become rows 1 to 4.
  FormMain->SgModifications.SetRowCount(1);
  AddRow("1", true, false, "");
  AddRow("2", false, true, " 3 ");
  AddRow("", true, true, "1");  // no "#": not a row of the list
  AddRow("x", true, false, "2.5");
  FormMain->EMaxMod.SetText(" 2 per peptide");
  FormMain->EMaxPeptideMass.SetText("4500.5Da");

  // Worked through: row 3 has no "#" and is dropped, which leaves rows 1, 2 and 4. Row 4's "x" and
  // "2.5" give no index and no priority. " 2 per peptide" reads as 2 and "4500.5Da" as 4500.5, so
  // surrounding spaces and trailing text are allowed.
  const ModificationSettings s = ReadModificationSettings();
  EXPECT_EQ(s.maxMod, 2);
  EXPECT_DOUBLE_EQ(s.maxPeptideMassDa, 4500.5);
  ASSERT_EQ(s.grid.size(), 3u);
  EXPECT_EQ(s.grid[0].row, 1);
  EXPECT_EQ(s.grid[0].index, 1);
  EXPECT_TRUE(s.grid[0].include);
  EXPECT_EQ(s.grid[0].priority, 0) << "an empty priority is 0";
  EXPECT_TRUE(s.grid[1].fixed);
  EXPECT_EQ(s.grid[1].priority, 3);
  EXPECT_EQ(s.grid[2].row, 4);
  EXPECT_FALSE(s.grid[2].index.has_value());
  EXPECT_FALSE(s.grid[2].priority.has_value());

  // Text that does not start with a number and an empty field both read as 0.
  FormMain->EMaxMod.SetText("none");
  FormMain->EMaxPeptideMass.SetText("");
  const ModificationSettings empty = ReadModificationSettings();
  EXPECT_EQ(empty.maxMod, 0);
  EXPECT_EQ(empty.maxPeptideMassDa, 0);
}

TEST_F(ModificationControls, ChosenGlycansAreListed) {
  // Entry 0 is left unused; glycan 1 matches list item 0 and glycan 2 matches list item 1.
  EtdGlycans.resize(3);
  EtdGlycans[1].Name = "HexNAc";
  EtdGlycans[2].Name = "Hex";
  auto& list = FormMain->CheckListETDGlycans;
  list.Items.Clear();
  list.Items.Add("HexNAc");
  list.Items.Add("Hex");
  list.SetSelected(1, true);
  // This leftover entry must be gone afterwards, so the format list is rebuilt rather than
  // appended to.
  FormMain->LbFormatModifications.Items.Add("left over");
  GlycosylateProteins();
  EXPECT_EQ(FormMain->LbFormatModifications.Items.Items(), (std::vector<std::string>{"Hex"}));
  EXPECT_FALSE(EtdGlycans[1].FlagSelected);
  EXPECT_TRUE(EtdGlycans[2].FlagSelected);
}

}  // namespace
