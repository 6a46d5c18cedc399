/*
 * Checks that a protein's predefined disulfide pairs become cross-link candidates. Each pair
 * yields one candidate for every pair of peptides whose spans cover both residues. All candidates
 * share a "Disulfide bond" linker entry of mass -2.0156, added unselected on the first call and
 * found again on later ones. With no pairs, neither list grows and nothing is logged.
 */
#include "search/disulfide_bonds.h"

#include <gtest/gtest.h>

#include <string>

#include "expansion_fixture.h"

namespace {

class DisulfideBonds : public ExpansionTest {
 protected:
  // Peptides 8..15 and 10..20 cover residue 12, peptide 35..45 covers 40.
  int ProteinWithPair(int a, int b) {
    const std::string sequence(50, 'C');
    const int p = AddProtein("Bonded", sequence,
                             {{std::string(8, 'C'), 8}, {std::string(11, 'C'), 10}, {std::string(11, 'C'), 35}});
    // Peptide 2 alone gets a suffix, so each candidate's ModificationA is shown to come from its
    // own peptide A.
    PeptidesOf(p)[2].Mods.Edit().Suffix = " Oxidation(3)";
    auto& pairs = Proteins[static_cast<size_t>(p)].DefXlink;
    // The pair list starts with a blank entry, so the real pair sits at index 1.
    pairs.emplace_back();
    pairs.push_back({a, b});
    return p;
  }
};

TEST_F(DisulfideBonds, OneCandidatePerCoveringPair) {
  Crosslinkers.emplace_back().name = "DSS";
  const int p = ProteinWithPair(12, 40);
  AddPredefinedDisulfideBonds();
  // A blank entry, then one candidate each for peptides 1 and 2 paired with peptide 3.
  ASSERT_EQ(Crosslinks.size(), 3u);
  EXPECT_TRUE(Crosslinks[0].Description.empty());
  ASSERT_EQ(Crosslinkers.size(), 3u);
  const TTypecrosslinker& linker = Crosslinkers[2];
  EXPECT_EQ(linker.name, "Disulfide bond");
  EXPECT_EQ(linker.mass, -2.0156f);
  EXPECT_FALSE(linker.Selected);
  for (int i = 1; i <= 2; ++i) {
    const Tcrosslink& c = Crosslinks[static_cast<size_t>(i)];
    const TPeptide& a = PeptidesOf(p)[static_cast<size_t>(i)];
    const TPeptide& b = PeptidesOf(p)[3];
    EXPECT_EQ(c.Description, "Disulfide bond");
    EXPECT_EQ(c.ProteinA, p);
    EXPECT_EQ(c.ProteinB, p);
    EXPECT_EQ(c.PeptideA, i);
    EXPECT_EQ(c.PeptideB, 3);
    EXPECT_EQ(c.ModificationA, a.Mods.Get().Suffix);
    // Residue 12 is 12 - 8 + 1 = 5 in peptide 1 and 3 in peptide 2; residue 40 in peptide 3 is 40
    // - 35 + 1 = 6.
    EXPECT_EQ(c.RelativeResA, 12 - a.FirstRes + 1);
    EXPECT_EQ(c.RelativeResB, 6);
    EXPECT_EQ(c.AbsoluteResA, 12);
    EXPECT_EQ(c.AbsoluteResB, 40);
    EXPECT_EQ(c.Linkermass, -2.0156f);
    // The blank entry and DSS hold indices 0 and 1, so the added linker is 2.
    EXPECT_EQ(c.Icrosslinker, 2);
    EXPECT_EQ(c.Totalmass, static_cast<float>(double(a.mass) + double(b.mass) - 2.0156));
  }
  EXPECT_TRUE(Logged("Status - handling predefined S-S bond :1"));
}

TEST_F(DisulfideBonds, PairInsideOnePeptideLinksItWithItself) {
  const int p = ProteinWithPair(36, 44);
  AddPredefinedDisulfideBonds();
  ASSERT_EQ(Crosslinks.size(), 2u);
  EXPECT_EQ(Crosslinks[1].PeptideA, 3);
  EXPECT_EQ(Crosslinks[1].PeptideB, 3);
  EXPECT_EQ(Crosslinks[1].Totalmass, static_cast<float>(2.0 * double(PeptidesOf(p)[3].mass) - 2.0156));
}

TEST_F(DisulfideBonds, LaterSearchesReuseTheLinkerEntry) {
  ProteinWithPair(12, 40);
  AddPredefinedDisulfideBonds();
  Crosslinks.resize(1);  // the next cross-link search starts empty
  AddPredefinedDisulfideBonds();
  EXPECT_EQ(Crosslinkers.size(), 2u);
  // Without DSS here, the reused linker sits at index 1.
  EXPECT_EQ(Crosslinks[1].Icrosslinker, 1);
}

TEST_F(DisulfideBonds, NoPairsNoEntry) {
  AddProtein({{"CCCCCK", 1}});
  AddPredefinedDisulfideBonds();
  EXPECT_EQ(Crosslinkers.size(), 1u);
  EXPECT_EQ(Crosslinks.size(), 1u);
  EXPECT_TRUE(log_.empty());
}

}  // namespace
