/*
 * Checks the two default residue sets. The tests compare masses built from atom counts and stored
 * atomic masses against hand-computed values, check the rounding used in building them, and test
 * lookups by code and by index, with their zero results for anything unknown. They also check the
 * start state that InitResidueSets leaves, and the order and labels of the peptide group ions.
 * Most tests call BuildDefaultResidueSets first so that they start from the default table.
 */
#include <gtest/gtest.h>

#include <string>

#include "model/residues.h"
#include "support/default_residues.h"
#include "model/settings.h"

namespace {

TEST(ResidueSets, DefaultMassesMatchHandComputedValues) {
  BuildDefaultResidueSets();
  // Monoisotopic residue masses; set B carries 0.997035 Da more per nitrogen.
  struct Case {
    int set;
    char code;
    double want;
  } cases[] = {
      {0, 'G', 57.021464}, {0, 'W', 186.079313}, {0, 'C', 103.009185}, {0, 'Y', 163.063329},
      {0, 'R', 156.101111}, {1, 'G', 58.018499}, {1, 'W', 188.073383}, {1, 'C', 104.006220},
      {1, 'R', 160.089251}, {1, 'N', 116.036999},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(ResidueMass(static_cast<char16_t>(c.code), c.set), c.want, 5e-5) << c.set << " " << c.code;
    // Exact equality ties ResidueMass to the stored entry found through GetResidueIndex, so both
    // lookups read one table.
    EXPECT_EQ(ResidueMass(static_cast<char16_t>(c.code), c.set),
              ResidueSets[static_cast<size_t>(c.set)].Residue[static_cast<size_t>(GetResidueIndex(std::string(1, c.code)))].mass);
  }
  EXPECT_EQ(ResidueSets[0].Mgly, ResidueMass(u'G', 0));
  EXPECT_EQ(ResidueSets[1].MTrp, ResidueMass(u'W', 1));
  EXPECT_EQ(ResidueSets[0].MIle, ResidueSets[0].MLeu);

  for (const TresidueSet& set : ResidueSets) {
    EXPECT_NEAR(set.water, 18.010565, 2e-6);
    EXPECT_NEAR(set.CO, 27.994915, 2e-6);
  }
  EXPECT_NEAR(ResidueSets[0].ammonia, 17.026549, 2e-6);
  // Ammonia carries the nitrogen shift too: 17.026549 + 0.997035 = 18.023584.
  EXPECT_NEAR(ResidueSets[1].ammonia, 18.023584, 2e-6);
}

TEST(ResidueSets, ProductsAreRoundedToSingleAndSummedInDouble) {
  BuildDefaultResidueSets();
  for (const TresidueSet& set : ResidueSets) {
    for (int i = 1; i <= StandardResidueCount; ++i) {
      const TResidue& r = set.Residue[static_cast<size_t>(i)];
      // Each atom count times its atomic mass is computed in double, rounded to float and widened
      // again; the stored mass must equal, bit for bit, the float of the summed products less
      // water.
      auto product = [](int n, float atom) { return static_cast<double>(static_cast<float>(n * static_cast<double>(atom))); };
      double sum = product(r.C, set.CAtom) + product(r.H, set.Hatom) + product(r.O, set.Oatom) +
                   product(r.N, set.NAtom) + product(r.S, set.SAtom);
      EXPECT_EQ(r.mass, static_cast<float>(sum - 18.010565)) << r.SLN;
      // NamedResidueMass(i) gives a pointer to the set's named field for residue i, such as Mgly
      // for G, which must hold the same float.
      EXPECT_EQ(set.*NamedResidueMass(i), r.mass) << r.SLN;
    }
  }
  // Water from the stored single values: 2 H + O in double, kept as single.
  EXPECT_EQ(ResidueSets[0].water, static_cast<float>(2.0 * ResidueSets[0].Hatom + ResidueSets[0].Oatom));
}

TEST(ResidueSets, LookupAndIndexEdges) {
  BuildDefaultResidueSets();
  struct Case {
    char16_t code;
    int set;
  } zeros[] = {{u'X', 0}, {u'X', 1}, {u'B', 0}, {u'O', 0}, {u'Z', 1}, {u'g', 0}, {u'*', 0}, {u'1', 0},
               {u'J', 0}, {u'U', 1}, {999, 0}, {1000, 0}, {0xFFFF, 1}, {u'G', 2}, {u'G', -1}};
  // Unknown letters, lower case, digits, codes past the table, and set indices 2 and -1 all give
  // 0.0 rather than an error; U and J have indices but still read 0.
  for (const Case& c : zeros) EXPECT_EQ(ResidueMass(c.code, c.set), 0.0f) << int(c.code) << " set " << c.set;
  EXPECT_NEAR(ResidueMass(u'K', 0) - ResidueMass(u'Q', 0), 0.036, 5e-4);
  EXPECT_EQ(ResidueMass(u'I', 1), ResidueMass(u'L', 1));

  struct Index {
    const char* code;
    int want;
  } indices[] = {{"L", 20}, {"I", 8}, {"G", 1}, {"U", 22}, {"", 0}, {"X", 0}, {"GL", 0}};
  for (const Index& c : indices) EXPECT_EQ(GetResidueIndex(c.code), c.want) << c.code;
}

TEST(ResidueSets, InitFillsTheTableAndTheStartFlags) {
  // Flags set opposite to their expected values show that InitResidueSets resets each of them.
  SettingsTabVisited = ModificationsTabVisited = UseResidueSetA = PDBLoaded = true;
  UseResidueSetB = false;
  InitResidueSets();
  ASSERT_EQ(ResidueSets.size(), 2u);
  for (const TresidueSet& set : ResidueSets) {
    // Each set holds 23 entries: blank index 0 and the codes at 1 to 22.
    ASSERT_EQ(set.Residue.size(), 23u);
    EXPECT_EQ(set.Residue[0].SLN, "");
    EXPECT_EQ(set.Residue[12].SLN, "K");
    EXPECT_EQ(set.Residue[12].Z, 1);
    EXPECT_EQ(set.Residue[8].TLN, "I/L");
    EXPECT_EQ(set.Residue[19].C, 11);
    EXPECT_EQ(set.Residue[7].S, 1);
    EXPECT_EQ(set.Residue[1].Frequency, 7.4f);
    EXPECT_EQ(set.Residue[21].SLN, "J");
  }
  EXPECT_FALSE(SettingsTabVisited || ModificationsTabVisited || UseResidueSetA || PDBLoaded);
  EXPECT_TRUE(UseResidueSetB);
  EXPECT_EQ(IsotopeRatioSlope[1], 0.049889f);
  EXPECT_EQ(IsotopeRatioOffset[8], -87.0f);
}

TEST(ResidueSets, PeptideGroupFollowsTheSetInGroupOrder) {
  BuildDefaultResidueSets();
  // The prefix goes before every label; 20 ions come out in group order, the last being the Met
  // mass plus 15.99.
  auto ions = PeptideGroupIons(ResidueSets[0], "*");
  ASSERT_EQ(ions.size(), 20u);
  EXPECT_EQ(ions[0], std::make_pair(ResidueSets[0].Mgly, std::string("*G")));
  EXPECT_EQ(ions[7], std::make_pair(ResidueSets[0].MLeu, std::string("*L/I")));
  EXPECT_EQ(ions[11], std::make_pair(ResidueSets[0].MLys, std::string("*K/GA/Q)")));
  EXPECT_EQ(ions[18], std::make_pair(ResidueSets[0].MTrp, std::string("*W/AD/SV/GE")));
  EXPECT_EQ(ions[19].second, "*O");
  EXPECT_NEAR(ions[19].first, ResidueSets[0].MMet + 15.99, 1e-4);
  EXPECT_EQ(PeptideGroupIons(ResidueSets[0], "")[8].second, "N (or GG)");
}

}  // namespace
