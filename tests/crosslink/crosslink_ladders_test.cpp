/*
 * Tests of the fragment ladders that BuildCrosslinkLaddersCID and BuildCrosslinkLaddersETD write
 * into CidFragment for one cross-link candidate. Each test adds peptides to protein 1, fills a
 * Tcrosslink with link residues and linker mass, registers it with AddCandidate and reads ions
 * back with Ion by label, number and charge. Expected m/z values are built from ResidueMass,
 * HydrogenMass and the residue set's water, CO and atom masses, so they follow the same tables as
 * the builders. A last argument of true starts a fresh ladder and false appends to the current
 * one, which the heavy-ladder and empty-candidate tests rely on.
 */
#include "crosslink/crosslink_ladders.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "crosslink_fixture.h"
#include "model/residues.h"

namespace {

// The mass added once per charge in every expected m/z below.
constexpr double H = HydrogenMass;

class CrosslinkLadders : public CrosslinkTest {
 protected:
  // Residue mass of one letter in residue set `set`; the cast matches ResidueMass's char16_t
  // parameter.
  static double Res(char r, int set = 0) { return ResidueMass(static_cast<char16_t>(r), set); }
  // GKR linked at its K to a partner of mass 1000 with a 138.068 linker.
  int WorkedExample() {
    const int a = AddPeptide("GKR");
    const int b = AddPeptide("PEPTIDE");
    // The partner's mass is set outright, so any A ion holding the K gains exactly 138.068 + 1000.
    Pep(1, b).mass = 1000.0f;
    Tcrosslink c;
    c.ProteinA = c.ProteinB = 1;
    c.PeptideA = a;
    c.PeptideB = b;
    // Link positions are 1-based: 2 is the K of GKR, 1 the P of PEPTIDE.
    c.RelativeResA = 2;
    c.RelativeResB = 1;
    c.Linkermass = 138.068f;
    return AddCandidate(c);
  }
};

TEST_F(CrosslinkLadders, LinkMassEntersAtTheLinkResidue) {
  MaxFragmentCharge = 2;
  BuildCrosslinkLaddersCID(WorkedExample(), 0, true);
  const double link = 138.068 + 1000.0, g = Res('G'), k = Res('K'), r = Res('R'), water = ResidueSets[0].water;
  const double co = ResidueSets[0].CO;
  struct Case {
    std::string label;
    int count, z;
    double mz;
  };
  // Worked numbers: b(A)1 is G + H; b(A)2 holds the K, so it adds 1138.068; at charge 2 it is (G +
  // K + 1138.068 + 2H) / 2; a(A)2 is b(A)2 minus CO; y ions add water, and y(A)2 holds the K too.
  const std::vector<Case> cases = {
      {"b(A)", 1, 1, g + H},
      {"b(A)", 2, 1, g + k + link + H},
      {"a(A)", 2, 1, g + k + link + H - co},
      {"b(A)", 2, 2, (g + k + link + 2 * H) / 2},
      {"y(A)", 1, 1, r + water + H},
      {"y(A)", 2, 1, k + r + link + water + H},
  };
  for (const Case& c : cases) {
    const auto mz = Ion(c.label, c.count, c.z);
    ASSERT_TRUE(mz) << c.label << c.count;
    EXPECT_NEAR(*mz, c.mz, 2e-3) << c.label << c.count << " z" << c.z;
  }
  // Every array grew with every ion.
  const size_t n = CidFragment.mz.size();
  // CidFragment is a set of parallel arrays indexed by ion, so each must be as long as mz.
  EXPECT_EQ(CidFragment.IonMaxCharge.size(), n);
  EXPECT_EQ(CidFragment.CarriesXlink.size(), n);
  EXPECT_EQ(CidFragment.ABC.size(), n);
}

TEST_F(CrosslinkLadders, LinkOnFirstOrLastResidue) {
  // Which ions of A = AKAKA carry the 500 Da link, by link position.
  struct Case {
    int position;
    std::vector<int> bCarrying, yCarrying;  // ion numbers 1..4
  };
  // Link on residue 1: every b ion from b1 on holds it and no y ion; link on 5: the reverse; link
  // on 3: b3, b4, y3 and y4.
  for (const Case& c : std::vector<Case>{{1, {1, 2, 3, 4}, {}}, {5, {}, {1, 2, 3, 4}}, {3, {3, 4}, {3, 4}}}) {
    // Candidates and peptides are reset so each case reuses the same indices.
    Crosslinks.resize(1);
    Proteins[1].Peptides.resize(1);
    const int a = AddPeptide("AKAKA");
    Tcrosslink x;
    x.ProteinA = 1;
    x.PeptideA = a;
    x.RelativeResA = c.position;
    x.Linkermass = 500.0f;
    BuildCrosslinkLaddersCID(AddCandidate(x), 0, true);
    // y ions hold the C-terminal water, so their running sum starts there; b starts at zero.
    double b = 0, y = ResidueSets[0].water;
    const std::string seq = "AKAKA";
    for (int i = 1; i <= 4; ++i) {
      b += Res(seq[static_cast<size_t>(i - 1)]);
      // y(i) takes the i-th residue counted from the C-terminal end.
      y += Res(seq[static_cast<size_t>(5 - i)]);
      const bool bLinked = std::count(c.bCarrying.begin(), c.bCarrying.end(), i) > 0;
      const bool yLinked = std::count(c.yCarrying.begin(), c.yCarrying.end(), i) > 0;
      EXPECT_NEAR(*Ion("b(A)", i), b + H + (bLinked ? 500 : 0), 2e-3) << "link " << c.position << " b" << i;
      EXPECT_NEAR(*Ion("y(A)", i), y + H + (yLinked ? 500 : 0), 2e-3) << "link " << c.position << " y" << i;
    }
  }
}

TEST_F(CrosslinkLadders, EveryFragmentPairAddsUpToTheCandidateMass) {
  // For each peptide, b(i) + y(n - i) hold every residue once and the link once.
  const int a = AddPeptide("GSKEQR");
  const int b = AddPeptide("MKVNDR");
  const int mid = AddPeptide("LKAKTYR");
  for (const bool triple : {false, true}) {
    Tcrosslink x;
    x.ProteinA = x.ProteinB = 1;
    x.PeptideA = a;
    x.PeptideB = b;
    x.RelativeResA = 3;
    x.RelativeResB = 2;
    x.Linkermass = 138.068f;
    // The candidate's mass: both peptides plus one linker; the triple adds peptide C and a second
    // linker.
    double total = Pep(1, a).mass + Pep(1, b).mass + x.Linkermass;
    if (triple) {
      x.Extra.Edit().ProteinC = 1;
      x.Extra.Edit().PeptideC = mid;
      x.Extra.Edit().RelativeResCA = 2;
      x.Extra.Edit().RelativeResCB = 4;
      total += Pep(1, mid).mass + x.Linkermass;
    }
    for (const int set : {0, 1}) {
      BuildCrosslinkLaddersCID(AddCandidate(x), set, true);
      const double water = ResidueSets[static_cast<size_t>(set)].water;
      for (const auto& [letter, peptide] : std::vector<std::pair<std::string, int>>{{"A", a}, {"B", b}, {"C", mid}}) {
        const int n = static_cast<int>(Pep(1, peptide).sequence.size());
        // Without peptide C no C ladder is built at all.
        if (letter == "C" && !triple) {
          EXPECT_FALSE(Ion("b(C)", 1));
          continue;
        }
        for (int i = 1; i < n; ++i) {
          // b(i) and y(n - i) each lose H; the set's water is swapped for PeptideWaterMass so the
          // sum matches the stored peptide masses in `total`.
          const double sum = (*Ion("b(" + letter + ")", i) - H) + (*Ion("y(" + letter + ")", n - i) - H) - water +
                             PeptideWaterMass;
          EXPECT_NEAR(sum, total, 0.01) << letter << " b" << i << (triple ? " triple" : " pair") << " set " << set;
        }
      }
    }
  }
}

TEST_F(CrosslinkLadders, HeavyLadderUsesHeavyTerminiOnEverySeries) {
  // A label on the termini of set B only: every series of a set-B ladder carries it.
  ResidueSets[1].MNterm = 42.0106f;
  ResidueSets[1].MCterm = 17.0265f;
  const int c = WorkedExample();
  BuildCrosslinkLaddersCID(c, 0, true);
  const size_t light = CidFragment.mz.size();
  // false appends the heavy ladder after the light one, so heavy ions are searched from index
  // `light` on.
  BuildCrosslinkLaddersCID(c, 1, false);
  ASSERT_EQ(CidFragment.mz.size(), 2 * light);
  for (const std::string letter : {"A", "B"}) {
    for (const std::string series : {"b(", "y("}) {
      const std::string label = series + letter + ")";
      const float lightMz = *Ion(label, 1), heavyMz = *Ion(label, 1, 1, light);
      const double term = series == "b(" ? 42.0106 : 17.0265;
      // y ions also carry any difference between the two sets' water masses.
      EXPECT_NEAR(heavyMz - lightMz, term + (series == "y(" ? ResidueSets[1].water - ResidueSets[0].water : 0.0), 2e-3)
          << label;
    }
  }
  // Set A first, then set B, each a whole ladder.
  EXPECT_EQ(CidFragment.ion[0], CidFragment.ion[light]);
}

TEST_F(CrosslinkLadders, SeriesFollowTheSequence) {
  // The loss series need their residues; peptide C gets only b and y.
  using Labels = std::set<std::string>;
  struct Case {
    std::string a;
    Labels expectedA;
  };
  // The sequences differ only in their last residue: S adds ob and oy, K adds *b and *y, M adds
  // SO2, and P adds no loss series.
  const std::vector<Case> cases = {
      {"GAVLIP", {"b(A)", "a(A)", "y(A)"}},
      {"GAVLIS", {"b(A)", "a(A)", "y(A)", "ob", "oy"}},
      {"GAVLIK", {"b(A)", "a(A)", "y(A)", "*b", "*y"}},
      {"GAVLIM", {"b(A)", "a(A)", "y(A)", "SO2"}},
  };
  for (const Case& c : cases) {
    // Peptides are cut back each case so A and C take the same indices every time.
    Proteins[1].Peptides.resize(1);
    const int a = AddPeptide(c.a);
    const int mid = AddPeptide("SKMKNDR");
    Tcrosslink x;
    x.ProteinA = x.Extra.Edit().ProteinC = 1;
    x.PeptideA = a;
    x.Extra.Edit().PeptideC = mid;
    x.RelativeResA = 1;
    BuildCrosslinkLaddersCID(AddCandidate(x), 0, true);
    Labels labelsA, labelsC;
    for (size_t i = 0; i < CidFragment.mz.size(); ++i)
      (CidFragment.ABC[i] == "A" ? labelsA : labelsC).insert(CidFragment.ion[i]);
    EXPECT_EQ(labelsA, c.expectedA) << c.a;
    EXPECT_EQ(labelsC, (Labels{"b(C)", "y(C)"})) << c.a;
  }
}

TEST_F(CrosslinkLadders, IonMaxChargeAndSequence) {
  MaxFragmentCharge = 1;
  const int c = WorkedExample();  // partner PEPTIDE of maxcharge 3
  // Pep(1, 2) is PEPTIDE, the second peptide WorkedExample adds.
  Pep(1, 2).maxcharge = 3;
  BuildCrosslinkLaddersCID(c, 0, true);
  struct Case {
    std::string label;
    int count;
    std::string sequence;
    int maxCharge;
  };
  // Ions without the K keep MaxFragmentCharge 1; those holding the link get 5 once the partner's
  // maxcharge is 3.
  for (const Case& k : std::vector<Case>{{"b(A)", 1, "G", 1}, {"b(A)", 2, "GK", 5}, {"y(A)", 1, "R", 1}, {"y(A)", 2, "KR", 5}}) {
    size_t i = 0;
    while (!(CidFragment.ion[i] == k.label && CidFragment.count[i] == k.count)) ++i;
    EXPECT_EQ(CidFragment.sequence[i], k.sequence);
    EXPECT_EQ(CidFragment.IonMaxCharge[i], k.maxCharge) << k.label << k.count;
  }
}

TEST_F(CrosslinkLadders, EtdSeries) {
  MaxFragmentCharge = 2;
  const int c = WorkedExample();
  BuildCrosslinkLaddersETD(c, 0, true);
  const TresidueSet& s = ResidueSets[0];
  const double link = 138.068 + 1000.0, g = Res('G'), k = Res('K'), r = Res('R');
  // c* at charge 2: b(A)2 plus one nitrogen and three hydrogens, over two charges; c'' adds one
  // more hydrogen.
  const double cStar2 = (g + k + link + 2 * H + s.NAtom + 3 * s.Hatom) / 2;
  EXPECT_NEAR(*Ion("c*(A)", 2, 2), cStar2, 2e-3);
  EXPECT_NEAR(*Ion("c''(A)", 2, 2), cStar2 + s.Hatom, 2e-3);
  // z*(A)1 is y(A)1 less one nitrogen and four hydrogens; the test expects y(A)1 one oxygen above
  // it.
  const double zStar1 = r + s.water + H - s.NAtom - 4 * s.Hatom;
  EXPECT_NEAR(*Ion("z*(A)", 1), zStar1, 2e-3);
  EXPECT_NEAR(*Ion("y(A)", 1), zStar1 + s.Oatom, 2e-3);
  // PEPTIDE has 7 residues, so 6 is the longest z' ion of B.
  EXPECT_TRUE(Ion("z'(B)", 6));
  // ETD ions leave IonMaxCharge at 0 and sequence empty.
  for (size_t i = 0; i < CidFragment.mz.size(); ++i) {
    EXPECT_EQ(CidFragment.IonMaxCharge[i], 0);
    EXPECT_TRUE(CidFragment.sequence[i].empty());
  }
}

TEST_F(CrosslinkLadders, NothingWithoutPeptideA) {
  WorkedExample();
  // Candidate 1 is the one WorkedExample added, since SetUp leaves only entry 0.
  BuildCrosslinkLaddersCID(1, 0, true);
  ASSERT_FALSE(CidFragment.mz.empty());
  // With PeptideA 0 the builder adds nothing; false keeps the earlier ions, while true clears the
  // ladder and leaves it empty.
  Crosslinks[1].PeptideA = 0;
  BuildCrosslinkLaddersCID(1, 0, false);
  const size_t kept = CidFragment.mz.size();
  EXPECT_GT(kept, 0u);
  BuildCrosslinkLaddersETD(1, 0, true);
  EXPECT_TRUE(CidFragment.mz.empty());
  // An index past the end of Crosslinks also yields an empty ladder.
  BuildCrosslinkLaddersCID(99, 0, true);
  EXPECT_TRUE(CidFragment.mz.empty());
}

}  // namespace
