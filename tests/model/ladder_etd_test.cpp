/*
 * Tests FragmentOneETD on short peptides. Each residue step writes c*, c', c'' and a on the
 * N-terminal side and z*, z', z'' and y on the C-terminal side, with all N-terminal steps first.
 * The checks cover hand-computed m/z at charges 1 to 3, the offset from the CID y series, entry
 * order and IonMaxCharge.
 */
#include "ladder_fixture.h"
#include "model/ladder_cid.h"
#include "model/ladder_etd.h"

namespace {

using EtdLadder = LadderTest;

TEST_F(EtdLadder, CAndZIonsOfAShortPeptideByHand) {
  UsePeptide("GAK");
  FragmentOneETD(0, true, false);
  // GAK gives two steps a side of four ions each: 16 entries at charge 1 and 48 at charge 3.
  ASSERT_EQ(CidFragment.mz.size(), 16u);
  ExpectParallel(CidFragment);
  const std::vector<std::string> nStep = {"c*", "c'", "c''", "a"}, cStep = {"z*", "z'", "z''", "y"};
  EXPECT_EQ(Labels(0, 4), nStep);
  EXPECT_EQ(Labels(8, 12), cStep);
  struct Case {
    const char* label;
    int count;
    double mz;
  } cases[] = {
      {"c*", 1, 75.055838}, {"c'", 1, 76.063663},  {"c''", 1, 77.071488}, {"a", 1, 30.034374},
      {"c*", 2, 146.092952}, {"z*", 1, 129.078979}, {"z'", 1, 130.086804}, {"z''", 1, 131.094629},
      {"y", 1, 145.073894}, {"z*", 2, 200.116093},
  };
  // c' and c'' each add 1.007825 to the one before: 75.055838 + 1.007825 = 76.063663.
  for (const Case& c : cases) EXPECT_NEAR(Mz(c.label, c.count), c.mz, 5e-5) << c.label << c.count;
  EXPECT_EQ(CidFragment.sequence[static_cast<size_t>(Find("z*", 2))], "AK");
  EXPECT_EQ(CidFragment.sequence[static_cast<size_t>(Find("c*", 2))], "GA");

  MaxFragmentCharge = 3;
  FragmentOneETD(0, true, false);
  ASSERT_EQ(CidFragment.mz.size(), 48u);
  struct Charged {
    const char* label;
    int count;
    int z;
    double mz;
  } charged[] = {
      {"c'", 1, 2, 38.535744}, {"c''", 2, 3, 50.041417}, {"a", 1, 2, 15.521100},
      {"z*", 1, 3, 43.698210}, {"y", 2, 2, 108.559417},
  };
  for (const Charged& c : charged) EXPECT_NEAR(Mz(c.label, c.count, c.z), c.mz, 5e-5) << c.label << c.count << "+" << c.z;
}

TEST_F(EtdLadder, ItsYSitsAbout2Point04PerChargeBelowTheCidY) {
  UsePeptide("GAKR");
  MaxFragmentCharge = 2;
  FragmentOneCID(0, true, true);
  std::vector<double> cidY;
  // Collects the CID y values first, since FragmentOneETD replaces CidFragment.
  for (int z = 1; z <= 2; ++z)
    for (int k = 1; k <= 3; ++k) cidY.push_back(Mz("y", k, z));
  FragmentOneETD(0, true, false);
  size_t n = 0;
  for (int z = 1; z <= 2; ++z)
    for (int k = 1; k <= 3; ++k) EXPECT_NEAR(cidY[n++] - Mz("y", k, z), 2.039459 / z, 1e-4) << k << " " << z;
}

TEST_F(EtdLadder, CountsOrderAndIonMaxCharge) {
  UsePeptide("GAHGS");
  MaxFragmentCharge = 2;
  FragmentOneETD(0, true, true);  // restricted changes nothing
  // Four steps × 8 ions × 2 charges = 64. A step's four N-terminal ions sit at 0 to 3 at charge 1
  // and at 4 to 7 at charge 2, so c*2 starts at 8.
  EXPECT_EQ(CidFragment.mz.size(), 64u);
  EXPECT_EQ(Find("c*", 1, 2), 4);
  EXPECT_EQ(Find("c*", 2, 1), 8);
  // C-terminal ions count only the basic residues of the suffix; N-terminal ones add 1.
  EXPECT_EQ(CidFragment.IonMaxCharge[static_cast<size_t>(Find("z*", 2))], 0);
  EXPECT_EQ(CidFragment.IonMaxCharge[static_cast<size_t>(Find("z*", 3))], 1);
  EXPECT_EQ(CidFragment.IonMaxCharge[static_cast<size_t>(Find("c*", 2))], 1);
  EXPECT_EQ(CidFragment.IonMaxCharge[static_cast<size_t>(Find("c*", 3))], 2);
  FragmentOneETD(0, true, false);
  EXPECT_EQ(CidFragment.mz.size(), 64u);
}

}  // namespace
