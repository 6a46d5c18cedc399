/*
 * Tests for ReadCrosslinkerFile, which turns "<XL>" records of tagged lines into Crosslinkers from
 * index 1 on, with entry 0 blank. They cover tag defaults, values cut at 25 characters, records
 * left out with a logged reason, and ShowCrosslinkersIn placing the list in a grid. File and
 * Logged come from the DefinitionTest fixture.
 */
#include "input/crosslinker_file.h"

#include "definition_test.h"

namespace {

using CrosslinkerFile = DefinitionTest;

// The "#" line opens no record. Leading blanks before a tag are allowed. <AMINE> and <CLEAVABLE>
// carry no value, and all three <RI> values are collected, including the one after "text".
const char* kTwoLinkers =
    "# <XL><NAME>commented out\n"
    "<XL>\n"
    "<NAME>DSS\n"
    "<MASS>138.06808\n"
    "   <RESA>K\n"
    "<RESB>K\n"
    "<AMINE>\n"
    "<XL>\n"
    "<NAME>DSSO\n"
    "<MASS>158.003765\n"
    "<MASSA>54.010565\n"
    "<MASSB>103.9932\n"
    "<CLEAVABLE>\n"
    "<RI>100.5\n"
    "<RI>200.25\n"
    "text <RI>300\n";

TEST_F(CrosslinkerFile, RecordsTagsAndTheirDefaults) {
  ReadCrosslinkerFile(File("crosslinkers.txt", kTwoLinkers));
  // Blank entry 0 plus DSS and DSSO.
  ASSERT_EQ(Crosslinkers.size(), 3u);

  const TTypecrosslinker& dss = Crosslinkers[1];
  EXPECT_EQ(dss.name, "DSS");
  EXPECT_FLOAT_EQ(dss.mass, 138.06808f);
  EXPECT_EQ(dss.TargetResA, "K");  // a tag need not open its line
  EXPECT_EQ(dss.TargetResB, "K");
  EXPECT_TRUE(dss.amine);
  EXPECT_FALSE(dss.Cleavable);
  EXPECT_EQ(dss.MassA, 0.0f);
  EXPECT_TRUE(dss.ReporterIons.empty());
  // Untouched fields keep their defaults, such as priority 2 and not selected.
  EXPECT_EQ(dss.SelectedPriority, 2);
  EXPECT_FALSE(dss.Selected);
  EXPECT_EQ(dss.DeadEndMass, 0.0f);
  EXPECT_EQ(dss.group, 0);

  const TTypecrosslinker& dsso = Crosslinkers[2];
  // "<MASS>" does not match inside "<MASSA>".
  EXPECT_FLOAT_EQ(dsso.mass, 158.003765f);
  EXPECT_FLOAT_EQ(dsso.MassA, 54.010565f);
  EXPECT_FLOAT_EQ(dsso.MassB, 103.9932f);
  EXPECT_FALSE(dsso.amine);
  EXPECT_TRUE(dsso.Cleavable);
  // Index 0 holds 0, then each <RI> in file order.
  EXPECT_EQ(dsso.ReporterIons, (std::vector<float>{0.0f, 100.5f, 200.25f, 300.0f}));
}

// The text of a later tag on the same line belongs to the earlier value, which then is
// no number: the record is left out rather than searched with a wrong mass.
TEST_F(CrosslinkerFile, AMassFollowedByAnotherTagLeavesTheRecordOut) {
  ReadCrosslinkerFile(File("crosslinkers.txt",
                           "<XL>\n<NAME>DSS\n<MASS>138.06808\n<XL>\n<NAME>DSSO\n<MASS>158.003765<MASSA>54.010565\n"));
  ASSERT_EQ(Crosslinkers.size(), 2u);
  EXPECT_EQ(Crosslinkers[1].name, "DSS");
  EXPECT_EQ(Logged({"crosslinkers.txt, line 4", "\"DSSO\" left out", "line 6", "<MASS> \"158.003765<MASSA>54.01056\""}), 1);
}

// The 30-character name keeps its first 25. " 12 " still reads as 12. "K " keeps its blank and is
// reported, yet the record stays. "<XL> " opens no record, so <RESB>D lands in the first one.
TEST_F(CrosslinkerFile, ValuesAreCutAtTwentyFiveCharactersAndKeepTheirBlanks) {
  ReadCrosslinkerFile(File("crosslinkers.txt",
                           "<XL>\n<NAME>ABCDEFGHIJKLMNOPQRSTUVWXYZ0123\n<MASS> 12 \n<RESA>K \n<XL> \n<RESB>D\n"));
  ASSERT_EQ(Crosslinkers.size(), 2u);  // "<XL> " opens no record
  EXPECT_EQ(Crosslinkers[1].name, "ABCDEFGHIJKLMNOPQRSTUVWXY");
  EXPECT_FLOAT_EQ(Crosslinkers[1].mass, 12.0f);
  EXPECT_EQ(Crosslinkers[1].TargetResA, "K ");
  EXPECT_EQ(Crosslinkers[1].TargetResB, "D");
  EXPECT_EQ(Logged({"crosslinkers.txt, line 4", "<RESA> \"K \"", "not residue letters"}), 1);
}

// The lines before any "<XL>" are each reported. A record is named by the line of its "<XL>" (8
// and 12) together with the line of the bad value. "*" as a residue and a negative mass are
// accepted.
TEST_F(CrosslinkerFile, BadNumbersAndStrayTagsAreReported) {
  ReadCrosslinkerFile(File("crosslinkers.txt",
                           "<NAME>Nobody's\n<MASS>1\n"
                           "<XL>\n<NAME>Good\n<MASS>96.021129\n<RESA>K\n<RESB>*\n"
                           "<XL>\n<NAME>Bad RI\n<MASS>1\n<RI>x\n"
                           "<XL>\n<NAME>Bad MASSB\n<MASSB>1..2\n"
                           "<XL>\n<NAME>Last\n<MASS>-18.010565\n"));
  ASSERT_EQ(Crosslinkers.size(), 3u);
  EXPECT_EQ(Crosslinkers[1].name, "Good");
  EXPECT_EQ(Crosslinkers[1].TargetResB, "*");
  EXPECT_EQ(Crosslinkers[2].name, "Last");
  EXPECT_FLOAT_EQ(Crosslinkers[2].mass, -18.010565f);
  EXPECT_EQ(Logged({"line 1:", "belongs to no cross-linker"}), 1);
  EXPECT_EQ(Logged({"line 2:", "belongs to no cross-linker"}), 1);
  EXPECT_EQ(Logged({"line 8:", "\"Bad RI\" left out", "line 11", "<RI> \"x\""}), 1);
  EXPECT_EQ(Logged({"line 12:", "\"Bad MASSB\" left out", "<MASSB> \"1..2\""}), 1);
}

// Searched with mass 0, or listed without a name, such a linker would give wrong results.
TEST_F(CrosslinkerFile, ARecordWithoutNameOrMassIsReportedAndLeftOut) {
  ReadCrosslinkerFile(File("crosslinkers.txt",
                           "<XL>\n<NAME>DSS\n<Mass>138.06808\n<RESA>K\n<XL>\n<NAME>EDC\n<MASS>-18.010565\n"
                           "<XL>\n<MASS>12\n"));
  ASSERT_EQ(Crosslinkers.size(), 2u);
  EXPECT_EQ(Crosslinkers[1].name, "EDC");
  EXPECT_EQ(Logged({"crosslinkers.txt, line 1:", "\"DSS\" left out, it has no <MASS>"}), 1);
  EXPECT_EQ(Logged({"crosslinkers.txt, line 8:", "left out, it has no <NAME>"}), 1);
  EXPECT_EQ(log_.size(), 2u);
}

// The grid starts with 7 rows and a stale cell at row 5. Afterwards there are 4 rows: row 1 is
// empty, and entry i sits in row i + 1. Masses show three decimals, so 138.06808 becomes
// "138.068". Column 1 holds an unchecked box only on entry rows.
TEST_F(CrosslinkerFile, TheGridListsEntryIInRowIPlusOne) {
  ReadCrosslinkerFile(File("crosslinkers.txt",
                           "<XL>\n<NAME>DSS\n<MASS>138.06808\n<RESA>K\n<RESB>K\n<AMINE>\n"
                           "<XL>\n<NAME>DSSO\n<MASS>158.003765\n<MASSA>54.010565\n<MASSB>103.9932\n<CLEAVABLE>\n"));
  ui::StringGrid grid(nullptr, "SgXlinkers", 10, 7);
  grid.SetCell(2, 5, "left over");
  ShowCrosslinkersIn(grid);

  ASSERT_EQ(grid.RowCount(), 4);
  for (int c = 0; c < 10; ++c) EXPECT_TRUE(grid.Cells(c, 1).empty());
  auto row = [&](int r) {
    std::vector<std::string> cells;
    for (int c = 0; c < 10; ++c) cells.push_back(grid.Cells(c, r));
    return cells;
  };
  EXPECT_EQ(row(2), (std::vector<std::string>{"1", "", "DSS", "138.068", "K", "K", "Y", "", "", ""}));
  EXPECT_EQ(row(3), (std::vector<std::string>{"2", "", "DSSO", "158.004", "", "", "", "Y", "54.011", "103.993"}));
  EXPECT_TRUE(grid.HasCheckBox(1, 2) && !grid.CheckBoxState(1, 2));
  EXPECT_FALSE(grid.HasCheckBox(1, 1));
}

}  // namespace
