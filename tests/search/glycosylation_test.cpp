/*
 * Tests GlycosylateProteins against the fixture's global glycan and protein lists. Most tests
 * register glycans in EtdGlycans, add a protein, note how many peptides it holds, run the
 * expansion with a selection vector, and compare the suffixes of the copies appended past that
 * count. They cover residue numbering, site codes, blocked sites, the parent-mass cap, selection
 * flags, the residue limiter and the expansion cap with its log hint.
 */
#include "search/glycosylation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "expansion_fixture.h"
#include "search/modification_expansion.h"

namespace {

constexpr float kHexNAc = 203.079373f;

class Glycosylation : public ExpansionTest {
 protected:
  // Returns the glycan's index in EtdGlycans, which the tests compare with ResidueGlycan entries;
  // the list already holds an entry at index 0, so the first glycan added gets index 1.
  static int AddGlycan(const std::string& name, const std::string& residue, const std::string& terminal,
                       float mass = kHexNAc) {
    Tmodification& g = EtdGlycans.emplace_back();
    g.Name = name;
    g.residue = residue;
    g.terminal = terminal;
    g.mass = mass;
    return static_cast<int>(EtdGlycans.size() - 1);
  }
  // Every listed glycan chosen.
  static GlycosylationSettings AllChosen() {
    // One flag per glycan after slot 0, hence size() - 1: two glycans added make EtdGlycans size 3
    // and a vector of two trues.
    return GlycosylationSettings{std::vector<bool>(EtdGlycans.size() - 1, true)};
  }
  // Passing the peptide count taken before GlycosylateProteins makes this return only the new
  // copies, in the order they were appended.
  static std::vector<std::string> CopySuffixes(int protein, size_t from) {
    std::vector<std::string> out;
    for (size_t i = from; i < PeptidesOf(protein).size(); ++i) out.push_back(PeptidesOf(protein)[i].Mods.Get().Suffix);
    return out;
  }
};

// The peptide starts at protein residue 21, so its N at peptide position 3 is residue 21 + 3 - 1 =
// 23 and the one at position 7 is 27; each set of sites is copied once, singles first, then the
// pair.
TEST_F(Glycosylation, EverySetOfSitesOnceWithProteinResidueNumbers) {
  const int g = AddGlycan("HexNAc", "N", "0");
  const int p = AddProtein({{"AGNGGGNK", 21}});
  const size_t base = PeptidesOf(p).size();
  GlycosylateProteins(AllChosen());
  ASSERT_EQ(CopySuffixes(p, base),
            (std::vector<std::string>{"HexNAc(23) ", "HexNAc(27) ", "HexNAc(23) HexNAc(27) "}));
  // The last copy carries both glycans, so its mass is the bare peptide (index 1) plus two glycan
  // masses, and only residue 3 of ResMass gains one.
  const TPeptide& both = PeptidesOf(p).back();
  EXPECT_EQ(both.Mods.Get().ResidueGlycan[3], g);
  EXPECT_EQ(both.Mods.Get().ResidueGlycan[7], g);
  EXPECT_EQ(both.Mods.Get().Modifications, 2);
  EXPECT_FLOAT_EQ(both.mass, PeptidesOf(p)[1].mass + 2 * kHexNAc);
  EXPECT_FLOAT_EQ(both.ResMass[3], PeptidesOf(p)[1].ResMass[3] + kHexNAc);
  EXPECT_TRUE(Logged("now glycosylating proteins"));
  EXPECT_TRUE(Logged("adding glycan: HexNAc"));
  EXPECT_TRUE(Logged("Done: Glycosylating proteins"));
}

struct SiteCodeCase {
  const char* terminal;
  std::vector<std::string> suffixes;
};

TEST_F(Glycosylation, SiteCodes) {
  // Sites are S1 (protein residue 1), T10 and S15; the first peptide ends in K, so only the second
  // peptide has two sites and only it gets a combined copy.
  const SiteCodeCase cases[] = {
      {"1", {"Hex(1) "}},                       // the first residue of the protein only
      {"N", {"Hex(1) ", "Hex(10) "}},
      {"C", {"Hex(15) "}},
      {"0", {"Hex(1) ", "Hex(10) ", "Hex(15) ", "Hex(10) Hex(15) "}},
      {"X", {}},
  };
  for (const auto& c : cases) {
    // Resets the lists so the glycan and protein of an earlier case cannot add copies.
    ClearGlobalLists();
    AddGlycan("Hex", "[ST]", c.terminal, 162.05f);
    const int p = AddProtein({{"SAGGGK", 1}, {"TAGGGS", 10}});
    const size_t base = PeptidesOf(p).size();
    GlycosylateProteins(AllChosen());
    EXPECT_EQ(CopySuffixes(p, base), c.suffixes) << "code " << c.terminal;
  }
}

TEST_F(Glycosylation, BlockedSites) {
  AddGlycan("HexNAc", "N", "0");
  AddGlycan("Hex", "N", "0", 162.05f);
  const int p = AddProtein({{"AGNGGK", 1}, {"AGNGGR", 7}});
  // Puts a modification on the second peptide's N, so only the first peptide's N, residue 3, is
  // glycosylated.
  SetSlot(PeptidesOf(p)[2].Mods.Edit().ResidueSmod, PeptidesOf(p)[2].ResMass.size(), 3, 1);  // a modification on the N
  const size_t base = PeptidesOf(p).size();
  GlycosylateProteins(AllChosen());
  // The second glycan goes onto the bare peptide, not onto the first glycan's copy.
  EXPECT_EQ(CopySuffixes(p, base), (std::vector<std::string>{"HexNAc(3) ", "Hex(3) "}));

  ClearGlobalLists();
  AddGlycan("HexNAc", "N", "0");
  const int q = AddProtein({{"AGNGGK", 1}});
  // Sets the cap 0.01 below the bare peptide plus one HexNAc, so the only possible copy is too
  // heavy and the count AddProtein left stays unchanged.
  MaxParentMass = PeptidesOf(q)[1].mass + kHexNAc - 0.01f;
  GlycosylateProteins(AllChosen());
  EXPECT_EQ(PeptidesOf(q).size(), 3u) << "heavier than MaxParentMass";
}

TEST_F(Glycosylation, NothingChosenChangesNothingAndLogsNothing) {
  AddGlycan("HexNAc", "N", "0");
  EtdGlycans[1].FlagSelected = true;  // left from an earlier search: the list decides
  const int p = AddProtein({{"AGNGGK", 1}});
  GlycosylateProteins(GlycosylationSettings{{false}});
  EXPECT_FALSE(EtdGlycans[1].FlagSelected);
  EXPECT_EQ(PeptidesOf(p).size(), 3u);
  EXPECT_TRUE(log_.empty());
}

TEST_F(Glycosylation, ResidueLimiterAndCap) {
  const int g = AddGlycan("HexNAc", "N", "0");
  // Restricts the glycan to protein residue 7, which excludes the N at residue 3.
  EtdGlycans[static_cast<size_t>(g)].ResidueLimiter = 7;
  const int p = AddProtein({{"AGNGGGNK", 1}});
  const size_t base = PeptidesOf(p).size();
  GlycosylateProteins(AllChosen());
  EXPECT_EQ(CopySuffixes(p, base), (std::vector<std::string>{"HexNAc(7) "}));
  EXPECT_TRUE(Logged("Analysing glycosylation: HexNAc limited to residue: 7"));

  ClearGlobalLists();
  // A mass of 1 keeps every copy under the parent-mass cap, so only the expansion limit stops the
  // 2^20 - 1 site sets of the 20-N peptide.
  AddGlycan("HexNAc", "N", "0", 1.0f);
  const int q = AddProtein("Sticky", std::string(30, 'N'), {{std::string(20, 'N'), 1}});
  GlycosylateProteins(AllChosen());
  EXPECT_EQ(PeptidesOf(q).size() - 1, static_cast<size_t>(MaxExpandedPeptides) + 1);
  // The hint is logged exactly once, not once per copy refused.
  EXPECT_EQ(LoggedCount("Hint: too many modified copies of protein Sticky; expansion stopped at 10000 peptides"), 1);
}

}  // namespace
