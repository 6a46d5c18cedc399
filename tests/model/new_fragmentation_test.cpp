/*
 * Runs NewFragmentation on one- and three-residue peptides and on an unset peptide, then checks
 * the rows it leaves in the table, the masses and m/z of chosen ions, and the exact log lines it
 * writes.
 */
#include "ladder_fixture.h"
#include "model/new_fragmentation.h"

namespace {

using NewFragmentationTable = LadderTest;

TEST_F(NewFragmentationTable, WithoutACurrentPeptideOnlyTheFirstLineIsLoggedAndTheTableKept) {
  std::vector<TNewFragment> table(3);
  table[1].Sequence = "kept";
  UsePeptide("GAK");
  CurrentPeptide = 0;
  // With CurrentPeptide set to 0, the call logs its opening line naming peptide 0 and then stops,
  // so the table keeps both its three rows and their contents.
  NewFragmentation(table);
  EXPECT_EQ(log_, std::vector<std::string>{"fragmenting peptide 0 from protein 1"});
  ASSERT_EQ(table.size(), 3u);
  EXPECT_EQ(table[1].Sequence, "kept");
}

TEST_F(NewFragmentationTable, ThreeResiduePeptide) {
  std::vector<TNewFragment> table;
  UsePeptide("GAK");
  NewFragmentation(table);
  // Ten rows for three residues; the checks below touch only rows 0 to 4.
  ASSERT_EQ(table.size(), 10u);
  // The C-terminal pass overwrites the prefixes: row r holds the suffix from residue r.
  EXPECT_EQ(table[1].Sequence, "G");
  EXPECT_EQ(table[2].Sequence, "AK");
  EXPECT_EQ(table[3].Sequence, "K");
  EXPECT_EQ(table[4].Sequence, "");

  const TFragmentIon& b1 = table[1].BIon[1];
  EXPECT_EQ(b1.Description, "b1(1)");
  // Glycine's residue mass is 57.021464; adding one 1.007825 for charge 1 gives the m/z 58.029289.
  EXPECT_NEAR(b1.mass, 57.021464, 5e-5);
  EXPECT_NEAR(b1.MZ, 58.029289, 5e-5);
  const TFragmentIon& b2 = table[2].BIon[2];
  EXPECT_EQ(b2.Description, "b2(2)");
  EXPECT_EQ(b2.Z, 2);
  // G plus A is 57.021464 + 71.037114 = 128.058578, and at charge 2 two hydrogens are added before
  // halving.
  EXPECT_NEAR(b2.MZ, (128.058578 + 2 * 1.007825) / 2, 5e-5);
  // Row 1 pairs the first residue's N-terminal ions with the last residue's C-terminal ones.
  EXPECT_EQ(table[1].YIon[1].Description, "y1(1)");
  // Lysine 128.094963 plus water 18.010565 plus one hydrogen 1.007825 gives 147.113353.
  EXPECT_NEAR(table[1].YIon[1].MZ, 147.113353, 5e-5);
  EXPECT_NEAR(table[1].CIon[1].mass, 57.021464 - 1.007825 + 18.0344, 5e-5);
  EXPECT_NEAR(table[1].DNIon[1].mass, -1.007825 + 44.05, 5e-5);
  EXPECT_NEAR(table[2].DCIon[1].mass, 128.094963 - 1.007825 + 44.05, 5e-5);
  EXPECT_NEAR(table[1].ZIon[1].mass, 128.094963 + 2.0156, 5e-5);
  EXPECT_TRUE(table[3].AIon[1].Description.empty());
  // Row 0's ion array holds four slots with slot 0 empty, and the charge-2 ion above sits at index
  // 2, so charges index the arrays directly.
  EXPECT_EQ(table[0].BIon.size(), 4u);
  EXPECT_TRUE(table[0].BIon[0].Description.empty());

  const std::vector<std::string> head = {
      "fragmenting peptide 1 from protein 1",
      "R is: 3", "residue: K", "Sequence: K", "MyResMAss: 128.095", "pepmass: 128.095", "C-term fragment: 1", "",
      "R is: 2", "residue: A", "Sequence: AK", "MyResMAss: 71.037", "pepmass: 199.132", "C-term fragment: 2", "",
      "Fragmented pepside: GAK",
      "Fragment: 1", "G", "a1(1)", "MZ: 30.034", "b1(1)", "MZ: 58.029"};
  ASSERT_GE(log_.size(), head.size());
  EXPECT_EQ(std::vector<std::string>(log_.begin(), log_.begin() + static_cast<long>(head.size())), head);
  // Three summary blocks of 2 + 24 lines; row 3's ions are empty.
  EXPECT_EQ(log_.size(), 16 + 3 * 26u);
  EXPECT_EQ(log_[16 + 2 * 26], "Fragment: 3");
  EXPECT_EQ(log_[16 + 2 * 26 + 2], "");
  EXPECT_EQ(log_[16 + 2 * 26 + 3], "MZ: ");
}

TEST_F(NewFragmentationTable, AOneResiduePeptideEmptiesTheTable) {
  std::vector<TNewFragment> table(5);
  UsePeptide("K");
  NewFragmentation(table);
  EXPECT_TRUE(table.empty());
  // Only the opening "fragmenting" line is written before the table is emptied.
  EXPECT_EQ(log_.size(), 1u);
}

}  // namespace
