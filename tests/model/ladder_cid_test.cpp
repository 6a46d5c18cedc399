/*
 * Tests the CID ladder builder through FragmentOneCID, which rebuilds the shared CidFragment list
 * from the peptide that the fixture's UsePeptide makes current. The fixture's Find, Mz and Labels
 * then read ions back by label, count and charge. The checks cover how many entries each residue
 * step adds and their order: N-terminal steps come before C-terminal ones, and charges come before
 * series. They also cover hand-computed m/z values, which losses and satellites the composition
 * allows, IonMaxCharge, and how a second residue set or a non-positive charge changes the list.
 */
#include <set>

#include "ladder_fixture.h"
#include "model/ladder_cid.h"

namespace {

using CidLadder = LadderTest;

// These are the ten labels each N-terminal step of PEPTIDE writes at charge 1, in order;
// kPeptideCStep holds the nine of each C-terminal step.
const std::vector<std::string> kPeptideNStep = {"b", "a", "ob", "EX: loss of O from b", "d", "Imm", "Imm I/T", "v", "w", "x"};
const std::vector<std::string> kPeptideCStep = {"y", "oy", "EX: loss of O from y", "d", "Imm", "Imm I/T", "v", "w", "x"};

TEST_F(CidLadder, PeptideHasTheImpliedEntriesAtHandComputedMasses) {
  UsePeptide("PEPTIDE");
  FragmentOneCID(0, true, false);
  // E and T give water losses, T the immonium satellites; no K, N, Q, R, C, O or M.
  ASSERT_EQ(CidFragment.mz.size(), 114u);
  ExpectParallel(CidFragment);
  // Seven residues give six steps a side. N-terminal entries fill 0 to 59 at ten each, and
  // C-terminal ones start at 60 at nine each, ending at 60 + 54 = 114.
  for (int step = 0; step < 6; ++step) {
    EXPECT_EQ(Labels(10u * step, 10u * step + 10), kPeptideNStep) << "N step " << step + 1;
    EXPECT_EQ(Labels(60 + 9u * step, 60 + 9u * step + 9), kPeptideCStep) << "C step " << step + 1;
  }
  EXPECT_NEAR(Mz("b", 2), 227.103183, 5e-5);
  // a2 is b2 less 27.994915 (CO). ob2 is b2 less 18.010565 and oy1 is y1 less the same water:
  // 227.103183 − 18.010565 = 209.092618.
  EXPECT_NEAR(Mz("a", 2), 199.108268, 5e-5);
  EXPECT_NEAR(Mz("y", 1), 148.060984, 5e-5);
  EXPECT_NEAR(Mz("y", 3), 376.171992, 5e-5);
  EXPECT_NEAR(Mz("ob", 2), 209.092618, 5e-5);
  EXPECT_NEAR(Mz("oy", 1), 130.050419, 5e-5);
  // The first "d" comes from the N-terminus alone, whatever the first residue.
  EXPECT_NEAR(Mz("d", 1), 45.057825, 5e-5);

  // MaxFragmentCharge is 1 from the fixture, so every entry has charge 1. Set A's ladder marks
  // each ion with peptide letter "A" and none as observed.
  for (size_t i = 0; i < CidFragment.mz.size(); ++i) {
    EXPECT_FALSE(CidFragment.observed[i]);
    EXPECT_EQ(CidFragment.ABC[i], "A");
    EXPECT_EQ(CidFragment.Z[i], 1);
  }
  // The sequence field holds the prefix for N-terminal ions and the suffix for C-terminal ones: b2
  // is "PE", and y3 is the last three residues, "IDE".
  const int b2 = Find("b", 2), y3 = Find("y", 3);
  EXPECT_EQ(CidFragment.sequence[static_cast<size_t>(b2)], "PE");
  EXPECT_EQ(CidFragment.sequence[static_cast<size_t>(y3)], "IDE");
}

TEST_F(CidLadder, EverySeriesAtHigherChargesByHand) {
  // C gives SO2 losses, K and R ammonia losses, S water losses, I the immonium satellites.
  // Both sides have "SO2", "x", "d" and "w" entries: the fragment sequence tells them apart.
  UsePeptide("CKSIR");
  // Each step now writes its entries once per charge, 1 to 3.
  MaxFragmentCharge = 3;
  FragmentOneCID(0, true, false);
  ExpectParallel(CidFragment);
  // Each case names one ion by label, count, charge and fragment text, with its hand-computed m/z.
  struct Case {
    const char* label;
    int count;
    int z;
    const char* fragment;
    double mz;
  } cases[] = {
      {"b", 3, 3, "CKS", 107.053218},
      {"a", 4, 2, "CKSI", 202.620489},
      {"*b", 2, 2, "CK", 108.046625},
      {"SO2", 3, 3, "CKS", 85.732588},
      {"EX: loss of O from b", 4, 1, "CKSI", 416.235067},
      {"Imm", 4, 2, "CKSI", 189.108764},
      {"Imm I/T", 2, 1, "CK", 176.098311},
      {"v", 3, 3, "CKS", 102.717275},
      {"w", 1, 2, "C", 37.522325},
      {"x", 2, 1, "CK", 149.014711},
      {"y", 4, 3, "KSIR", 168.448736},
      {"*y", 2, 2, "IR", 136.092421},
      {"SO2", 1, 1, "R", 111.157611},
      {"oy", 3, 3, "SIR", 119.746893},
      {"EX: loss of O from y", 1, 2, "R", 80.067163},
      {"d", 4, 2, "IR", 101.083381},
      {"w", 3, 3, "SIR", 115.079217},
      {"x", 5, 1, "R", 46.005525},
  };
  for (const Case& c : cases) {
    int found = -1;
    for (size_t i = 0; i < CidFragment.mz.size() && found < 0; ++i)
      if (CidFragment.ion[i] == c.label && CidFragment.count[i] == c.count && CidFragment.Z[i] == c.z &&
          CidFragment.sequence[i] == c.fragment)
        found = static_cast<int>(i);
    // ASSERT ends the test when no entry matches, so mz is never indexed with -1.
    ASSERT_GE(found, 0) << c.label << c.count << "+" << c.z << " " << c.fragment;
    EXPECT_NEAR(CidFragment.mz[static_cast<size_t>(found)], c.mz, 1e-4) << c.label << c.count << "+" << c.z << " " << c.fragment;
  }
  // 4 steps a side: 12 N-terminal and 11 C-terminal entries per charge.
  EXPECT_EQ(CidFragment.mz.size(), 3u * 4 * (12 + 11));
}

TEST_F(CidLadder, SatellitesCountTheResiduePositionAndUseTheShorterMass) {
  UsePeptide("PEPTIDE");
  FragmentOneCID(0, true, false);
  // C-terminal step j = 5 (I): y3, but its satellites carry count 5 and the mass of "DE".
  const int y3 = Find("y", 3);
  ASSERT_GE(y3, 0);
  EXPECT_EQ(CidFragment.ion[static_cast<size_t>(y3) + 3], "d");
  EXPECT_EQ(CidFragment.count[static_cast<size_t>(y3) + 3], 5);
  // y2 minus water and one hydrogen leaves the residue masses of D and E alone; the satellite adds
  // a hydrogen and 44.05 to that.
  const double de = Mz("y", 2) - ResidueSets[0].water - HydrogenMass;  // D + E
  EXPECT_NEAR(CidFragment.mz[static_cast<size_t>(y3) + 3], de + HydrogenMass + 44.05, 1e-4);
  // N-terminal step i = 3: satellites from the mass of "PE".
  const int b3 = Find("b", 3);
  // The N-terminal step order is b, a, ob, EX, d, so b3 + 4 is step 3's "d", whose mass builds on
  // b2's "PE" rather than on "PEP".
  EXPECT_NEAR(CidFragment.mz[static_cast<size_t>(b3) + 4], Mz("b", 2) + 44.05, 1e-4);
  EXPECT_EQ(CidFragment.count[static_cast<size_t>(b3) + 4], 3);
}

TEST_F(CidLadder, LossesAndSatellitesFollowThePeptidesComposition) {
  struct Case {
    const char* sequence;
    std::set<std::string> present;
    std::set<std::string> absent;
  } cases[] = {
      {"GAGAG", {"b", "a", "y", "d", "v", "w", "x"}, {"ob", "oy", "*b", "*y", "SO2", "Imm", "Imm I/T"}},
      {"GASAG", {"ob", "oy"}, {"*b", "*y", "SO2", "Imm"}},
      {"GAKAG", {"*b", "*y"}, {"ob", "oy", "SO2", "Imm"}},
      {"GAMAG", {"SO2"}, {"ob", "*b", "Imm"}},
      {"GAVAG", {"Imm", "Imm I/T"}, {"ob", "*b", "SO2"}},
      {"GATAG", {"ob", "oy", "Imm", "Imm I/T"}, {"*b", "SO2"}},
  };
  // Each case rebuilds the ladder for its peptide and checks only whether a label occurs anywhere
  // in the list.
  for (const Case& c : cases) {
    UsePeptide(c.sequence);
    FragmentOneCID(0, true, false);
    for (const std::string& l : c.present) EXPECT_TRUE(HasLabel(l)) << c.sequence << " " << l;
    for (const std::string& l : c.absent) EXPECT_FALSE(HasLabel(l)) << c.sequence << " " << l;
  }
  // The whole peptide decides: GASAG's b1 ("G") already has its water loss.
  UsePeptide("GASAG");
  FragmentOneCID(0, true, false);
  EXPECT_GE(Find("ob", 1), 0);
}

TEST_F(CidLadder, GatedXSeriesSitsBesideTheSatelliteX) {
  UsePeptide("GAGAG");
  Tfragment list;
  {
    // The writer lives in its own block, so the list is read only after the writer is gone.
    LadderWriter out(list, true);
    // This calls the builder directly with only xIons on, writing into a local list.
    // Proteins[1].Peptides[1] is the peptide just added, since SetUp leaves slot 0 empty.
    AppendCidLadder(out, MakeLadderPeptide(Proteins[1].Peptides[1]), ResidueSets[0], 1, {.xIons = true});
  }
  // Two "x" with count 1: the N-terminal satellite of i = 1, then the gated x of y1 (+45.0
  // on the full suffix), right after that y. The C-terminal satellite x of j = 5 has count 5.
  std::vector<size_t> xs;
  for (size_t i = 0; i < list.ion.size(); ++i)
    if (list.ion[i] == "x" && list.count[i] == 1) xs.push_back(i);
  ASSERT_EQ(xs.size(), 2u);
  // The first count-1 x is the N-terminal satellite, so the second is the gated one.
  const size_t gated = xs[1];
  EXPECT_EQ(list.ion[gated - 1], "y");
  const double y1 = list.mz[gated - 1];
  // The gated x takes y1, removes water and adds 45.0.
  EXPECT_NEAR(list.mz[gated], y1 - ResidueSets[0].water + 45.0, 1e-4);
}

TEST_F(CidLadder, RestrictedLadderKeepsBAAndYAtEveryCharge) {
  UsePeptide("PEPTIDE");
  for (int charge : {1, 3}) {
    MaxFragmentCharge = charge;
    FragmentOneCID(0, true, true);
    // Restricted mode keeps b, a and y, giving six steps × 3 = 18 per charge: 18 at charge 1 and
    // 54 at charge 3.
    EXPECT_EQ(CidFragment.mz.size(), 18u * charge);
    for (const std::string& l : CidFragment.ion) EXPECT_TRUE(l == "b" || l == "a" || l == "y") << l;
  }
  // b2 at charge 2 is (227.103183 + 1.007825) / 2 = 114.055504: one more hydrogen, then divided by
  // the charge.
  EXPECT_NEAR(Mz("b", 2, 2), 114.055504, 5e-5);
}

TEST_F(CidLadder, ChargesComeBeforeTheSeriesWithinAResidue) {
  UsePeptide("PEPTIDE");
  MaxFragmentCharge = 3;
  FragmentOneCID(0, true, false);
  EXPECT_EQ(CidFragment.mz.size(), 3 * 114u);
  // Each step writes its ten N-terminal entries per charge, so b1 at charges 1, 2 and 3 sits at 0,
  // 10 and 20, and b2 starts the next step at 30.
  EXPECT_EQ(Find("b", 1, 1), 0);
  EXPECT_EQ(Find("b", 1, 2), 10);
  EXPECT_EQ(Find("b", 1, 3), 20);
  EXPECT_EQ(Find("b", 2, 1), 30);
  EXPECT_EQ(Labels(10, 20), kPeptideNStep);
}

TEST_F(CidLadder, IonMaxChargeCountsBasicResiduesOfTheFragmentPlusOne) {
  UsePeptide("KRG");
  FragmentOneCID(0, true, false);
  // IonMaxCharge is the fragment's basic residues plus one: b2 "KR" gives 3, b1 "K" gives 2, y1
  // "G" gives 1 and y2 "RG" gives 2.
  EXPECT_EQ(CidFragment.IonMaxCharge[static_cast<size_t>(Find("b", 2))], 3);
  EXPECT_EQ(CidFragment.IonMaxCharge[static_cast<size_t>(Find("b", 1))], 2);
  EXPECT_EQ(CidFragment.IonMaxCharge[static_cast<size_t>(Find("y", 1))], 1);
  EXPECT_EQ(CidFragment.IonMaxCharge[static_cast<size_t>(Find("y", 2))], 2);
  UsePeptide("PEPTIDE");
  FragmentOneCID(0, true, false);
  // E holds no basic residue, so y1 of PEPTIDE gets 1.
  EXPECT_EQ(CidFragment.IonMaxCharge[static_cast<size_t>(Find("y", 1))], 1);
}

TEST_F(CidLadder, ResidueSetsCombineInOneList) {
  UsePeptide("PEPTIDE");
  FragmentOneCID(0, true, true);
  const std::vector<float> setA = CidFragment.mz;
  // clear is false, so set B's restricted ladder follows set A's in the same list, and its first
  // entry is b1 again.
  FragmentOneCID(1, false, true);
  ASSERT_EQ(CidFragment.mz.size(), 2 * setA.size());
  ExpectParallel(CidFragment);
  EXPECT_TRUE(std::equal(setA.begin(), setA.end(), CidFragment.mz.begin()));
  EXPECT_EQ(CidFragment.ion[setA.size()], "b");
  EXPECT_EQ(CidFragment.count[setA.size()], 1);
}

TEST_F(CidLadder, TooShortPeptidesAndNoChargeGiveNothing) {
  struct Case {
    const char* sequence;
    int charge;
  } cases[] = {{"K", 1}, {"", 1}, {"PEPTIDE", 0}, {"PEPTIDE", -2}};
  for (const Case& c : cases) {
    UsePeptide(c.sequence);
    MaxFragmentCharge = c.charge;
    FragmentOneCID(0, true, false);
    EXPECT_TRUE(CidFragment.mz.empty()) << c.sequence << " " << c.charge;
    ExpectParallel(CidFragment);
  }
}

}  // namespace
