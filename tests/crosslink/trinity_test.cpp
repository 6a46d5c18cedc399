/*
 * Tests the three-peptide ("Trinity") cross-link search, in which a scan's precursor mass matches
 * three peptides joined by two linker molecules. The fixture selects protein 1, makes DSS the
 * current linker and enables threePeptides; tests call SetUp again to reset all state before each
 * case. LadderPeaks places b-ion peaks from each peptide's XODYS ladder into a scan so the
 * fragments support a match, and TripleMass gives the expected precursor mass. The tests check the
 * entries a triple adds, that a known triple is not added twice, that a stop ends the search, and
 * that the indexed search matches the plain walk.
 */
#include "crosslink/trinity.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "crosslink/crosslink_candidates.h"
#include "crosslink/xodys_search.h"
#include "crosslink_fixture.h"

namespace {

class Trinity : public CrosslinkTest {
 protected:
  void SetUp() override {
    CrosslinkTest::SetUp();
    // The protein must be both accepted and selected for its peptides to take part.
    Proteins[1].L1accept = Proteins[1].SelectedForCrosslink = true;
    CurrentCrosslinker = AddLinker("DSS", 138.068f, "K", "K");
    Settings().crosslink.threePeptides = true;
    Apply();
  }
  // Must run after the peptides are added and before any search.
  void Activate() { ActivateCrosslinkPeptides(Settings().crosslink); }
  // Singly charged peaks on the first three b ions of each peptide's XODYS ladder.
  static std::vector<TestPeak> LadderPeaks(const std::vector<int>& peptides) {
    std::vector<TestPeak> peaks;
    for (int p : peptides) {
      // Each call refills CidFragment.mz, so its first three values are read before the next
      // peptide's ladder replaces them.
      BuildXodysLadder(1, p);
      for (int k = 0; k < 3; ++k) peaks.push_back({CidFragment.mz[static_cast<size_t>(k)], "", 100});
    }
    return peaks;
  }
  static float TripleMass(int a, int b, int c) {
    // Sums in double before the cast, adding two DSS masses for the two links.
    return static_cast<float>(double(Pep(1, a).mass) + Pep(1, b).mass + Pep(1, c).mass + 2 * 138.068);
  }
};

TEST_F(Trinity, ANewTripleAddsTwoEntriesAndOnlyOnce) {
  struct Case {
    std::string middle;
    size_t entries;
  };
  // A middle peptide needs two targets before its last residue.
  for (const Case& k : std::vector<Case>{{"GAKLMKR", 2}, {"GAKLMNR", 0}}) {
    // Resets the fixture so the cases share no peptides, scans or candidates.
    SetUp();
    const int a = AddPeptide("PEKTIDER"), b = AddPeptide("AKLMNGR"), c = AddPeptide(k.middle);
    // With FirstRes 20, relative residue r of the middle peptide is absolute residue 19 + r, so 3
    // becomes 22 and 6 becomes 25.
    Pep(1, c).FirstRes = 20;
    Activate();
    const std::vector<TestPeak> peaks = LadderPeaks({a, c});
    // Precursor 0.05 above the triple, which shows up as the mass error.
    AddScan(TripleMass(a, b, c) + 0.05f, 4, peaks);
    AddScan(TripleMass(a, b, c), 5, peaks);  // the same triple again
    AddScan(TripleMass(a, b, c), 3, peaks);  // below EminZDBX
    XodysDoubleCrosslinkSearch();
    // One more than the entries, for the placeholder in slot 0.
    ASSERT_EQ(Crosslinks.size(), k.entries + 1) << k.middle;
    if (k.entries == 0) continue;
    // One entry per way of assigning the middle peptide's two lysines to the outer peptides.
    const Tcrosslink &first = Crosslinks[1], &second = Crosslinks[2];
    for (const Tcrosslink* x : {&first, &second}) {
      EXPECT_EQ(x->Description, "(Trinity) ");
      EXPECT_EQ(x->PeptideA, a);
      EXPECT_EQ(x->PeptideB, b);
      EXPECT_EQ(x->Extra.Get().PeptideC, c);
      // The lysines of PEKTIDER (third residue) and AKLMNGR (second residue).
      EXPECT_EQ(x->RelativeResA, 3);
      EXPECT_EQ(x->RelativeResB, 2);
      EXPECT_FLOAT_EQ(x->Totalmass, TripleMass(a, b, c));
      EXPECT_NEAR(x->MassError, 0.05, 2e-3);
    }
    // The first entry links the middle peptide's residue 3 towards A and residue 6 towards B; the
    // second swaps them.
    EXPECT_EQ(first.Extra.Get().RelativeResCA, 3);
    EXPECT_EQ(first.Extra.Get().RelativeResCB, 6);
    EXPECT_EQ(second.Extra.Get().RelativeResCA, 6);
    EXPECT_EQ(second.Extra.Get().RelativeResCB, 3);
    EXPECT_EQ(second.Extra.Get().AbsoluteResCA, 25);
    EXPECT_EQ(second.Extra.Get().AbsoluteResCB, 22);
  }
}

TEST_F(Trinity, TheSameTripleOfOtherProteinsIsANewOne) {
  const int a = AddPeptide("PEKTIDER"), b = AddPeptide("AKLMNGR"), c = AddPeptide("GAKLMKR");
  Tcrosslink known;
  // Same peptide numbers as the pending triple, but on other proteins, so it must not count as the
  // same triple.
  known.ProteinA = known.ProteinB = 2;  // same peptide numbers, other proteins
  known.Extra.Edit().ProteinC = 1;
  known.PeptideA = a;
  known.PeptideB = b;
  known.Extra.Edit().PeptideC = c;
  known.Icrosslinker = CurrentCrosslinker;
  AddCandidate(known);
  Xodys.proteinA = Xodys.proteinB = Xodys.proteinC = 1;
  // The pending pair is given in swapped order, which must make no difference.
  Xodys.peptideA = b;  // either way round
  Xodys.peptideB = a;
  Xodys.peptideC = c;
  AddTrinityCandidates();
  // Placeholder, the known entry and the two new orientations.
  EXPECT_EQ(Crosslinks.size(), 4u);
  // A second call finds the triple known and adds nothing.
  AddTrinityCandidates();
  EXPECT_EQ(Crosslinks.size(), 4u);
}

// Stop pressed while the double links are searched: the search ends at that pump with
// nothing added, on the fast and the plain walk alike.
TEST_F(Trinity, StopEndsTheSearchAtItsPump) {
  for (const bool indexed : {true, false})
    for (const bool stop : {false, true}) {
      SetUp();
      const int a = AddPeptide("PEKTIDER"), b = AddPeptide("AKLMNGR"), c = AddPeptide("GAKLMKR");
      Activate();
      AddScan(TripleMass(a, b, c), 4, LadderPeaks({a, c}));
      // Only the stop action, if any, is queued, so it runs at the search's first pump.
      host_->pumpActions.clear();
      if (stop) host_->pumpActions.push_back([] { AbortSearch = true; });
      indexed ? XodysDoubleCrosslinkSearch() : XodysDoubleCrosslinkSearchPlain();
      // Cleared at once so later cases and tests are not stopped.
      AbortSearch = false;
      // Without a stop, the placeholder plus the triple's two entries.
      EXPECT_EQ(Crosslinks.size(), stop ? 1u : 3u) << (indexed ? "indexed" : "plain") << (stop ? ", stopped" : "");
    }
}

TEST_F(Trinity, IndexedSearchAgreesWithThePlainWalk) {
  const char* residues = "ACDEFGHILMNPQSTVWY";
  std::mt19937 rng(3);
  for (int round = 0; round < 4; ++round) {
    SetUp();
    for (int k = 0; k < 16; ++k) {
      std::string seq;
      for (int r = 0; r < 6 + int(rng() % 5); ++r) seq += residues[rng() % 18];
      // Every peptide has a lysine at its second residue and half have another at the fourth, so
      // some can be middle peptides.
      seq[1] = 'K';
      if (rng() % 2) seq[3] = 'K';
      const int p = AddPeptide(seq);
      // Starts 12 residues apart, more than the longest peptide of 10, so peptides never overlap.
      Pep(1, p).FirstRes = 1 + 12 * k;
    }
    Activate();
    // Number of peptides, not counting slot 0.
    const int n = static_cast<int>(Proteins[1].Peptides.size()) - 1;
    for (int s = 0; s < 12; ++s) {
      const int a = 1 + int(rng() % unsigned(n)), b = 1 + int(rng() % unsigned(n)), c = 1 + int(rng() % unsigned(n));
      std::vector<int> shown = {a, c};
      // Sometimes the ladder of an unrelated peptide is added as a distraction.
      if (rng() % 2) shown.push_back(1 + int(rng() % unsigned(n)));
      // Precursor off by -0.2 to 0.2 in steps of 0.1, charge 4 or 5.
      AddScan(TripleMass(a, b, c) + (static_cast<int>(rng() % 5) - 2) * 0.1f, 4 + int(rng() % 2), LadderPeaks(shown));
    }
    XodysDoubleCrosslinkSearch();
    // The candidates and the last ladder from the fast run are saved before the plain run
    // overwrites both.
    const std::vector<Tcrosslink> fast = Crosslinks;
    const std::vector<float> fastLadder = CidFragment.mz;
    Crosslinks.resize(1);
    ClearFragments(CidFragment);
    XodysDoubleCrosslinkSearchPlain();
    ASSERT_EQ(fast.size(), Crosslinks.size()) << round;
    // At least one candidate must be found, so the comparison is not empty.
    EXPECT_GT(fast.size(), 1u) << round;
    for (size_t i = 1; i < fast.size(); ++i) {
      const Tcrosslink &x = fast[i], &y = Crosslinks[i];
      EXPECT_EQ(x.PeptideA, y.PeptideA);
      EXPECT_EQ(x.PeptideB, y.PeptideB);
      EXPECT_EQ(x.Extra.Get().PeptideC, y.Extra.Get().PeptideC);
      EXPECT_EQ(x.Extra.Get().RelativeResCA, y.Extra.Get().RelativeResCA);
      EXPECT_EQ(x.Extra.Get().RelativeResCB, y.Extra.Get().RelativeResCB);
      // Compared exactly, since both walks must compute the same value.
      EXPECT_EQ(x.MassError, y.MassError);
    }
    // Both walks must leave the same last ladder behind.
    EXPECT_EQ(fastLadder, CidFragment.mz);
  }
}

}  // namespace
