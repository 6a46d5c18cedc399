/*
 * Tests of CrossWorkSearch, which pairs cross-linkable peptides of selected proteins with partner
 * peptides and adds a Tcrosslink for each pair whose mass plus linker fits a unique precursor,
 * under CurrentCrosslinker. SetUp leaves one empty precursor, accepts and selects protein 1 and
 * makes DSS the current linker; Linkable adds a peptide usable on both sides with its first
 * residue, and AddPrecursor appends a precursor and returns its index. Settings take effect only
 * after Apply. The tests check candidate fields, duplicate suppression, neighbour and protein
 * scope, the progress bar and log, and agreement with CrossWorkSearchPlain.
 */
#include "crosslink/crosswork.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "crosslink/neighbour_peptides.h"
#include "crosslink_fixture.h"

namespace {

class CrossWork : public CrosslinkTest {
 protected:
  void SetUp() override {
    CrosslinkTest::SetUp();
    // Entry 0 is empty, so the first precursor added gets index 1.
    UniquePrecursors.assign(1, TUniquePrecursor{});
    Proteins[1].L1accept = Proteins[1].SelectedForCrosslink = true;
    linker_ = AddLinker("DSS", 138.068f, "K", "K");
    CurrentCrosslinker = linker_;
  }
  static int AddPrecursor(double mass, int charge = 3) {
    TUniquePrecursor& u = UniquePrecursors.emplace_back();
    u.precursormass = static_cast<float>(mass);
    u.Charge = charge;
    return static_cast<int>(UniquePrecursors.size()) - 1;
  }
  static int Linkable(const std::string& sequence, int firstRes, int protein = 1) {
    const int p = AddPeptide(sequence, 0, protein);
    // Both flags set, so the peptide may take either side of a pair.
    Pep(protein, p).CrossLinkableA = Pep(protein, p).CrossLinkableB = true;
    Pep(protein, p).FirstRes = firstRes;
    return p;
  }
  static double PairMass(int a, int b, int proteinB = 1) {
    // The precursor mass a pair must match: both peptides plus the 138.068 linker.
    return double(Pep(1, a).mass) + Pep(proteinB, b).mass + 138.068;
  }
  int linker_ = 0;
};

TEST_F(CrossWork, OnePairOneCandidateForItsFirstPrecursor) {
  const int a = Linkable("PEKTIDER", 1), b = Linkable("AKLMNR", 9);
  AddPrecursor(100.0);
  const int second = AddPrecursor(PairMass(a, b) + 0.05, 4);
  // An exact match at charge 3 still loses to the earlier `second`: a pair yields one candidate,
  // for the first precursor within tolerance.
  AddPrecursor(PairMass(a, b), 3);
  AddPrecursor(PairMass(a, b), 2);  // below the minimum charge
  CrossWorkSearch();
  // Intra-protein pairs are tried as (a, b) and (b, a) and as (a, a) and (b, b); only the
  // first ordering of the matching pair becomes a candidate.
  ASSERT_EQ(Crosslinks.size(), 2u);
  const Tcrosslink& c = Crosslinks[1];
  EXPECT_EQ(c.Description, " (CrossWork)");
  EXPECT_EQ(c.PeptideA, a);
  EXPECT_EQ(c.PeptideB, b);
  EXPECT_EQ(c.Precursor, second);
  EXPECT_NEAR(c.MassError, 0.05, 1e-3);
  // Relative positions are the K of each peptide: 3rd of PEKTIDER and 2nd of AKLMNR; absolute is
  // FirstRes + relative - 1, so 1 + 3 - 1 = 3 and 9 + 2 - 1 = 10.
  EXPECT_EQ(c.RelativeResA, 3);
  EXPECT_EQ(c.RelativeResB, 2);
  EXPECT_EQ(c.AbsoluteResA, 3);
  EXPECT_EQ(c.AbsoluteResB, 10);
  EXPECT_EQ(c.Icrosslinker, linker_);
  EXPECT_FLOAT_EQ(c.Totalmass, static_cast<float>(PairMass(a, b)));
}

TEST_F(CrossWork, KnownPairsAreNotAddedAgainButASecondLinkerAddsItsOwn) {
  const int a = Linkable("PEKTIDER", 1), b = Linkable("AKLMNR", 9);
  AddPrecursor(PairMass(a, b));
  Tcrosslink xodys;
  xodys.Description = "(XODYS) ";
  xodys.ProteinA = xodys.ProteinB = 1;
  xodys.PeptideA = b;  // found the other way round
  xodys.PeptideB = a;
  xodys.Icrosslinker = linker_;
  AddCandidate(xodys);
  CrossWorkSearch();
  EXPECT_EQ(Crosslinks.size(), 2u);

  // The same mass under another linker: a candidate of its own.
  CurrentCrosslinker = AddLinker("DSS-2", 138.068f, "K", "K");
  CrossWorkSearch();
  ASSERT_EQ(Crosslinks.size(), 3u);
  EXPECT_EQ(Crosslinks[2].Icrosslinker, CurrentCrosslinker);
  // A second run under DSS-2 finds its candidate already recorded and adds nothing.
  CrossWorkSearch();
  EXPECT_EQ(Crosslinks.size(), 3u);
}

TEST_F(CrossWork, PrePeakNeighboursAndScope) {
  const int a = Linkable("PEKTIDER", 1), b = Linkable("AKLMNR", 9);
  // One dalton below the pair mass: no match unless autoUndercharge allows that shift.
  AddPrecursor(PairMass(a, b) - 1.0);
  CrossWorkSearch();
  EXPECT_EQ(Crosslinks.size(), 1u) << "no pre-peak match unless asked";

  Settings().crosslink.autoUndercharge = true;
  Settings().crosslink.noNeighbours = true;
  Apply();
  CrossWorkSearch();
  EXPECT_EQ(Crosslinks.size(), 1u) << "neighbours are kept apart";
  // PEKTIDER covers residues 1 to 8 and AKLMNR starts at 9, so they are neighbours in either
  // order.
  EXPECT_TRUE(IsNeighbourPeptide(Settings().crosslink, 1, a, 1, b));
  EXPECT_TRUE(IsNeighbourPeptide(Settings().crosslink, 1, b, 1, a));

  Settings().crosslink.noNeighbours = false;
  Settings().crosslink.intraProtein = false;
  Apply();
  EXPECT_FALSE(IsNeighbourPeptide(Settings().crosslink, 1, a, 1, b));
  CrossWorkSearch();
  EXPECT_EQ(Crosslinks.size(), 1u) << "intra-protein pairs switched off";

  Settings().crosslink.intraProtein = true;
  Apply();
  CrossWorkSearch();
  ASSERT_EQ(Crosslinks.size(), 2u);
  EXPECT_EQ(Crosslinks[1].Description, " (Pre-peak correction)");
  EXPECT_FLOAT_EQ(Crosslinks[1].Totalmass, static_cast<float>(PairMass(a, b)));
}

TEST_F(CrossWork, PartnerProteinsFollowTheSelection) {
  const int p2 = AddProteinNamed("P2");
  // Protein 2 can only be a partner, and only while `including` is on.
  Proteins[static_cast<size_t>(p2)].L1accept = true;  // not selected
  const int a = Linkable("PEKTIDER", 1);
  const int b = Linkable("AKLMNR", 9, p2);
  AddPrecursor(PairMass(a, b, p2));
  Settings().crosslink.including = false;
  Apply();
  CrossWorkSearch();
  EXPECT_EQ(Crosslinks.size(), 1u);
  Settings().crosslink.including = true;
  Apply();
  CrossWorkSearch();
  ASSERT_EQ(Crosslinks.size(), 2u);
  EXPECT_EQ(Crosslinks[1].ProteinB, p2);
}

// The bar counts the pairing's own work, each peptide A walking every peptide of its
// partner: it rises at every peptide A from 0 to its maximum, reached with the last one,
// while the state label names the step. Nothing is logged per peptide: ten times the
// peptides write the same lines.
TEST_F(CrossWork, TheBarRisesOnceToItsMaximumAndTheLogDoesNotGrowWithThePeptides) {
  std::vector<size_t> lines;
  for (const int perProtein : {3, 30}) {
    SCOPED_TRACE(perProtein);
    // Each round starts again from the fixture's state; log_ is cleared so the count covers this
    // round only.
    SetUp();
    log_.clear();
    const int p2 = AddProteinNamed("P2"), p3 = AddProteinNamed("P3");
    Proteins[static_cast<size_t>(p2)].L1accept = Proteins[static_cast<size_t>(p2)].SelectedForCrosslink = true;
    Proteins[static_cast<size_t>(p3)].L1accept = true;  // a partner only
    for (int protein : {1, p2, p3})
      for (int k = 0; k < perProtein; ++k) {
        // PEK + one residue + R, the residue varying with k and protein, keeps sequences and
        // masses apart.
        const int p = Linkable(std::string("PEK") + "ACDEFGHILMNPQRSTVWY"[(k * 7 + protein) % 19] + "R", 1 + k * 5, protein);
        // Every third peptide is not linkable as A, so visits differ from the peptide count.
        Pep(protein, p).CrossLinkableA = k % 3 != 1;
      }
    // Peptides 1 and 2 of protein 1 match this precursor, so the run finds at least one candidate.
    AddPrecursor(PairMass(1, 2));
    Settings().crosslink.including = Settings().crosslink.intraProtein = Settings().crosslink.interProtein = true;
    Apply();
    // What the loops do: every selected protein A with every partner from itself on.
    int64_t work = 0;
    int visits = 0;
    for (size_t i = 1; i < Proteins.size(); ++i) {
      if (!Proteins[i].SelectedForCrosslink) continue;
      int peptidesA = 0;
      for (const TPeptide& pa : Proteins[i].Peptides) peptidesA += pa.CrossLinkableA;
      for (size_t k = i; k < Proteins.size(); ++k) {
        visits += peptidesA;
        work += int64_t{peptidesA} * static_cast<int64_t>(Proteins[k].Peptides.size());
      }
    }

    RecordedProgress progress;
    CrossWorkSearch();
    ASSERT_GT(Crosslinks.size(), 1u);
    ASSERT_FALSE(progress.moves.empty());
    int rises = 0;
    for (size_t m = 0; m < progress.moves.size(); ++m) {
      const RecordedProgress::Move& move = progress.moves[m];
      EXPECT_EQ(move.max, work) << m;
      EXPECT_LE(move.position, move.max) << m;
      EXPECT_EQ(move.activity, "DSS CrossWork") << m;
      if (m > 0) {
        // After the opening move at 0 the bar moves once per visit, always upward.
        EXPECT_GT(move.position, progress.moves[m - 1].position) << m;
        ++rises;
      }
    }
    EXPECT_EQ(progress.moves.front().position, 0);
    EXPECT_EQ(progress.moves.back().position, work);
    EXPECT_EQ(rises, visits);
    for (const std::string& line : log_)
      EXPECT_FALSE(!line.empty() && line.find_first_not_of("0123456789") == std::string::npos) << line;
    lines.push_back(log_.size());
  }
  // The log is as long with 30 peptides per protein as with 3.
  EXPECT_EQ(lines[0], lines[1]);
}

TEST_F(CrossWork, IndexedPairingAgreesWithThePlainWalk) {
  const char* residues = "ACDEFGHIKLMNPQRSTVWY";
  // A fixed seed keeps every round reproducible.
  std::mt19937 rng(11);
  for (int round = 0; round < 8; ++round) {
    SetUp();
    const int p2 = AddProteinNamed("P2");
    Proteins[static_cast<size_t>(p2)].L1accept = true;
    // Protein 2 is selected in even rounds and partner only in odd ones.
    Proteins[static_cast<size_t>(p2)].SelectedForCrosslink = round % 2 == 0;
    std::vector<double> masses;
    for (int protein : {1, p2})
      for (int k = 0; k < 12; ++k) {
        std::string seq;
        for (int r = 0; r < 4 + int(rng() % 6); ++r) seq += residues[rng() % 20];
        const int p = Linkable(seq, 1 + k * 6, protein);
        Pep(protein, p).CrossLinkableB = rng() % 4 != 0;
        masses.push_back(Pep(protein, p).mass);
      }
    for (int k = 0; k < 40; ++k) {
      const double m = masses[rng() % masses.size()] + masses[rng() % masses.size()] + 138.068;
      // Offsets run from -1.00 to +0.99 Da in 0.01 steps, a third of them one dalton lower for
      // pre-peaks; charges run from 2 to 4.
      AddPrecursor(m + (static_cast<int>(rng() % 200) - 100) * 0.01 - (rng() % 3 == 0 ? 1.0 : 0.0), 2 + int(rng() % 3));
    }
    Settings().crosslink.autoUndercharge = round % 3 != 0;
    Settings().crosslink.noNeighbours = round % 4 == 1;
    Apply();
    CrossWorkSearch();
    CurrentCrosslinker = AddLinker("DSS-2", 138.068f, "K", "K");
    CrossWorkSearch();
    const std::vector<Tcrosslink> fast = Crosslinks;
    Crosslinks.resize(1);
    // The plain walk runs with the same linkers in the same order: DSS, then the last-added DSS-2.
    CurrentCrosslinker = linker_;
    CrossWorkSearchPlain();
    CurrentCrosslinker = static_cast<int>(Crosslinkers.size()) - 1;
    CrossWorkSearchPlain();
    ASSERT_EQ(fast.size(), Crosslinks.size()) << round;
    for (size_t c = 1; c < fast.size(); ++c) {
      const Tcrosslink &x = fast[c], &y = Crosslinks[c];
      EXPECT_EQ(x.ProteinA, y.ProteinA);
      EXPECT_EQ(x.ProteinB, y.ProteinB);
      EXPECT_EQ(x.PeptideA, y.PeptideA);
      EXPECT_EQ(x.PeptideB, y.PeptideB);
      EXPECT_EQ(x.Precursor, y.Precursor);
      EXPECT_EQ(x.Description, y.Description);
      // Mass errors must match exactly, so both paths compute them the same way.
      EXPECT_EQ(x.MassError, y.MassError);
      EXPECT_EQ(x.Icrosslinker, y.Icrosslinker);
    }
    // Each round must find candidates, so agreement is not empty.
    EXPECT_GT(fast.size(), 3u) << round;
  }
}

}  // namespace
