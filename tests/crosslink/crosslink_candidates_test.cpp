/*
 * Tests the crosslink candidate steps on global protein, peptide, linker and candidate lists that
 * the CrosslinkTest helpers fill. The tests cover the flags that activation sets on each peptide
 * for the current linker, and adding candidates with their duplicates and refusals. They also
 * cover domain names at the link sites, residue-set pair masses (plain and threaded), neighbour
 * peptides, and protein selection for crosslinking. Table-driven tests shrink the shared lists at
 * the start of each case so cases do not see one another.
 */
#include "crosslink/crosslink_candidates.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <random>
#include <string>
#include <vector>

#include "crosslink/neighbour_peptides.h"
#include "crosslink/protein_selection.h"
#include "crosslink_fixture.h"
#include "search/disulfide_bonds.h"  // DisulfideBondMass
#include "ui/host.h"

namespace {

class CrosslinkCandidates : public CrosslinkTest {};

TEST_F(CrosslinkCandidates, ActivationMarksWhatALinkerCanJoin) {
  // One case: both linker end targets, the amine flag, the two settings, a peptide with its first
  // residue and mods suffix, and the expected A, B, C and N flags.
  struct Case {
    std::string name;
    std::string targetA, targetB;
    bool amine, threePeptides, linkModified;
    std::string sequence;
    int firstRes;
    std::string suffix;
    bool a, b, c, n;
  };
  // The cases show that a K on the last residue does not count, that PKR is too short, and that
  // "*" takes any residue. An amine counts only at first residue 1. C needs threePeptides and two
  // usable targets; in PKETTK the last K does not count, so C stays false. A modified peptide
  // needs linkModified.
  const std::vector<Case> cases = {
      {"K on the last residue only", "K", "K", false, false, true, "PEPTIDEK", 5, "", false, false, false, false},
      {"K before the last residue", "K", "K", false, false, true, "PEKTIDEK", 5, "", true, true, false, false},
      {"shorter than the minimum", "K", "K", false, false, true, "PKR", 5, "", false, false, false, false},
      {"ends differ", "K", "S", false, false, true, "PEKTIDER", 5, "", true, false, false, false},
      {"any residue", "*", "*", false, false, true, "PEPTIDEK", 5, "", true, true, false, false},
      {"amine at the protein N-terminus", "K", "K", true, false, true, "MSTPEDR", 1, "", true, true, false, true},
      {"amine elsewhere", "K", "K", true, false, true, "MSTPEDR", 2, "", false, false, false, false},
      {"two targets with CbTNT", "K", "K", false, true, true, "PKEKTR", 5, "", true, true, true, false},
      {"two targets without CbTNT", "K", "K", false, false, true, "PKEKTR", 5, "", true, true, false, false},
      {"one target of each end with CbTNT", "K", "S", false, true, true, "PKESTR", 5, "", true, true, true, false},
      {"one target with CbTNT", "K", "K", false, true, true, "PKETTK", 5, "", true, true, false, false},
      {"modified with CbXlinkModified", "K", "K", false, false, true, "PEKTIDER", 5, " Ox(3)", true, true, false, false},
      {"modified without it", "K", "K", false, false, false, "PEKTIDER", 5, " Ox(3)", false, false, false, false},
  };
  for (const Case& c : cases) {
    // Each case adds its own linker after the entries kept from before.
    Crosslinkers.resize(1);
    Proteins[1].Peptides.resize(1);
    CurrentCrosslinker = AddLinker("L", 138.068f, c.targetA, c.targetB, c.amine);
    const int p = AddPeptide(c.sequence);
    Pep(1, p).FirstRes = c.firstRes;
    Pep(1, p).Mods.Edit().Suffix = c.suffix;
    // Every case that expects c false thereby checks that activation clears this flag.
    Pep(1, p).CrossLinkableC = true;  // left over from an earlier linker
    CrosslinkSettings s;
    s.threePeptides = c.threePeptides;
    s.linkModified = c.linkModified;
    ActivateCrosslinkPeptides(s);
    const TPeptide& r = Pep(1, p);
    EXPECT_EQ(r.CrossLinkableA, c.a) << c.name;
    EXPECT_EQ(r.CrossLinkableB, c.b) << c.name;
    EXPECT_EQ(r.CrossLinkableC, c.c) << c.name;
    EXPECT_EQ(r.CrosslinkableN, c.n) << c.name;
  }
  EXPECT_TRUE(Logged("Activating peptides for cross-linking. "));
}

class AddCandidate : public CrosslinkTest {
 protected:
  // DSS joins K to K. Peptide A starts at residue 11 and B at 40, and each ResidueSmod is one
  // longer than its sequence.
  void SetUp() override {
    CrosslinkTest::SetUp();
    CurrentCrosslinker = AddLinker("DSS", 138.068f, "K", "K");
    a_ = AddPeptide("PEKTIDER");
    b_ = AddPeptide("GGKLMR");
    Pep(1, a_).FirstRes = 11;
    Pep(1, b_).FirstRes = 40;
    Pep(1, a_).Mods.Edit().ResidueSmod.assign(9, 0);
    Pep(1, b_).Mods.Edit().ResidueSmod.assign(7, 0);
  }
  PendingCrosslink Pending(int positionA, int positionB) const {
    // Peptide A and peptide B of protein 1, the two sites, a mass error of 0.004 and the DSS mass.
    return {1, a_, 1, b_, positionA, positionB, 0.004f, 138.068f};
  }
  int a_ = 0, b_ = 0;
};

TEST_F(AddCandidate, AppendsOnceWhicheverWayRound) {
  ASSERT_TRUE(AddCrosslinkCandidate("(Custom)", Pending(3, 0)));
  // An entry already stands at index 0, so the first candidate is at index 1.
  ASSERT_EQ(Crosslinks.size(), 2u);
  const Tcrosslink& c = Crosslinks[1];
  EXPECT_EQ(c.Description, "(Custom)");
  EXPECT_EQ(c.RelativeResA, 3);
  EXPECT_EQ(c.RelativeResB, 1);  // 0 becomes 1
  // Absolute sites are FirstRes + relative - 1: A gives 11 + 3 - 1 = 13, and B gives 40 + 1 - 1 =
  // 40.
  EXPECT_EQ(c.AbsoluteResA, 13);
  EXPECT_EQ(c.AbsoluteResB, 40);
  EXPECT_EQ(c.Icrosslinker, CurrentCrosslinker);
  EXPECT_EQ(c.Totalmass, Pep(1, a_).mass + 138.068f + Pep(1, b_).mass);
  EXPECT_EQ(c.MassError, 0.004f);
  EXPECT_EQ(c.Linkermass, 138.068f);

  // Pending(3, 1) equals the stored candidate, since its 0 was stored as 1.
  EXPECT_FALSE(AddCrosslinkCandidate("(Custom)", Pending(3, 1)));               // the same
  // The same pair with the peptides and sites swapped is a duplicate, whatever its description,
  // error and mass.
  EXPECT_FALSE(AddCrosslinkCandidate("(Optimised)", {1, b_, 1, a_, 1, 3, 0, 0}));  // exchanged
  // A different site on B makes a new candidate, so the list grows to three entries.
  EXPECT_TRUE(AddCrosslinkCandidate("(Custom)", Pending(3, 3)));                   // other sites
  EXPECT_EQ(Crosslinks.size(), 3u);
}

TEST_F(AddCandidate, ModifiedLinkResidueOnEitherPeptideIsRefused) {
  struct Case {
    std::string name;
    int modA, modB;  // modified residue positions, 0 = none
    bool added;
  };
  // Residue 3 is the K of both PEKTIDER and GGKLMR, the link site of Pending(3, 3).
  const std::vector<Case> cases = {
      {"link residue of B modified, A unmodified", 0, 3, false},
      {"link residue of A modified", 3, 0, false},
      {"other residues modified", 1, 2, true},
  };
  for (const Case& c : cases) {
    Crosslinks.resize(1);
    log_.clear();
    // Both peptides are reset each case, so a modification from an earlier case does not carry
    // over.
    for (auto [p, pos] : {std::pair{a_, c.modA}, std::pair{b_, c.modB}}) {
      TPeptide& pep = Pep(1, p);
      pep.Mods.Edit().ResidueSmod.assign(pep.ResMass.size(), 0);
      pep.Mods.Edit().Modifications = pos > 0 ? 1 : 0;
      if (pos > 0) pep.Mods.Edit().ResidueSmod.Set(static_cast<size_t>(pos), 2);
    }
    EXPECT_EQ(AddCrosslinkCandidate("(Custom)", Pending(3, 3)), c.added) << c.name;
    EXPECT_TRUE(log_.empty()) << c.name;  // a step offers a candidate a result: counted, not logged
    // Case 3 expects 1 after case 2 also counted 1, so taking the count empties it.
    EXPECT_EQ(TakeModifiedPeptideACandidates(), c.modA > 0 ? 1 : 0) << c.name;
  }
  // The step that offered them says how many in one line, and nothing when there were none.
  log_.clear();
  // Peptide A still carries case 3's modification and (3, 3) is already stored, so all three
  // offers are duplicates, yet each one is counted.
  for (int k = 0; k < 3; ++k) AddCrosslinkCandidate("(Custom)", Pending(3, 3));
  LogModifiedPeptideACandidates();
  // The second call logs nothing, because the first emptied the count.
  LogModifiedPeptideACandidates();
  EXPECT_EQ(log_, (std::vector<std::string>{"Debug: 3 candidates with modified residues in peptide A"}));
}

TEST_F(CrosslinkCandidates, DomainsOfTheLinkSites) {
  auto& domains = Proteins[1].Domain;
  // Keeps the entry at index 0, then adds N-domain over residues 1..10 and Middle over 5..20.
  domains.resize(1);
  domains.push_back({"N-domain", 1, 10});
  domains.push_back({"Middle", 5, 20});
  Tcrosslink c;
  c.ProteinA = c.ProteinB = c.Extra.Edit().ProteinC = 1;
  c.AbsoluteResA = 7;    // in both: the last wins
  c.AbsoluteResB = 30;   // in none
  c.Extra.Edit().AbsoluteResCA = 2;
  // "stale" must be overwritten with an empty name, since residue 30 lies in no domain.
  c.Extra.Edit().DomainB = "stale";
  AddCandidate(c);
  // Pairs: one outside every domain, which gets no extra record, and one inside.
  Tcrosslink pair;
  pair.ProteinA = pair.ProteinB = 1;
  pair.AbsoluteResA = pair.AbsoluteResB = 30;
  AddCandidate(pair);
  pair.AbsoluteResB = 3;
  AddCandidate(pair);
  // Runs again on the same candidates with four threads and expects the same names.
  for (int threads : {1, 4}) {
    AssignCrosslinkDomains(threads);
    EXPECT_EQ(Crosslinks[1].Extra.Get().DomainA, "Middle");
    EXPECT_EQ(Crosslinks[1].Extra.Get().DomainB, "");
    EXPECT_EQ(Crosslinks[1].Extra.Get().DomainC, "N-domain");
    EXPECT_FALSE(Crosslinks[2].Extra.Allocated()) << threads;
    EXPECT_EQ(Crosslinks[2].Extra.Get().DomainA, "");
    EXPECT_EQ(Crosslinks[3].Extra.Get().DomainA, "");
    EXPECT_EQ(Crosslinks[3].Extra.Get().DomainB, "N-domain");
    EXPECT_EQ(Crosslinks[3].Extra.Get().ProteinC, 0);
  }
}

TEST_F(CrosslinkCandidates, ResidueSetPairMassesUseEachCandidatesOwnLinker) {
  // Adds a peptide of protein 1 in residue set A or B with the given mass and modification mass.
  const auto peptide = [](const std::string& seq, const char* set, float mass, float modmass = 0) {
    const int p = AddPeptide(seq);
    Pep(1, p).SResidueSet = set;
    Pep(1, p).mass = mass;
    Pep(1, p).Mods.Edit().modmass = modmass;
    return p;
  };
  // Set A is the light form and set B the heavy form of the same sequence.
  const int aLight = peptide("PEPK", "A", 100), aHeavy = peptide("PEPK", "B", 104);
  const int bLight = peptide("GGKR", "A", 50), bHeavy = peptide("GGKR", "B", 53);
  const int cLight = peptide("LLKR", "A", 70);  // no heavy form
  const int aModified = peptide("PEPK", "A", 116, 16);
  (void)aHeavy;
  (void)bHeavy;
  const int dss = AddLinker("DSS", 138.068f, "K", "K");
  Crosslinkers.emplace_back().name = "Disulfide bond";
  Crosslinkers.back().mass = DisulfideBondMass;
  const int disulfide = static_cast<int>(Crosslinkers.size()) - 1;
  CurrentCrosslinker = dss;
  Tcrosslink first;
  first.ProteinA = first.ProteinB = 1;
  first.PeptideA = aModified;
  first.PeptideB = bLight;
  // Uses the disulfide linker while DSS is current, so the masses must come from the candidate's
  // own linker.
  first.Icrosslinker = disulfide;
  AddCandidate(first);
  Tcrosslink second = first;
  second.PeptideA = aLight;
  second.PeptideB = cLight;
  second.Icrosslinker = dss;
  AddCandidate(second);
  CalculateResidueSetPairMasses();
  const Tcrosslink& one = Crosslinks[1];
  // Each mass is the unmodified A peptide plus B peptide in the named sets, plus the linker, plus
  // the candidate's modification mass: 100 + 50 + disulfide + 16.
  EXPECT_FLOAT_EQ(one.Extra.Get().MAA, 100 + 50 + DisulfideBondMass + 16);
  EXPECT_FLOAT_EQ(one.Extra.Get().MAB, 100 + 53 + DisulfideBondMass + 16);
  EXPECT_FLOAT_EQ(one.Extra.Get().MBA, 104 + 50 + DisulfideBondMass + 16);
  EXPECT_FLOAT_EQ(one.Extra.Get().MBB, 104 + 53 + DisulfideBondMass + 16);
  // The heavy GGKR of the first candidate does not stand in for the missing heavy LLKR.
  const Tcrosslink& two = Crosslinks[2];
  EXPECT_FLOAT_EQ(two.Extra.Get().MAA, 100 + 70 + 138.068f);
  // A missing heavy form adds 0 to the sums that need it.
  EXPECT_FLOAT_EQ(two.Extra.Get().MAB, 100 + 0 + 138.068f);
  EXPECT_FLOAT_EQ(two.Extra.Get().MBB, 104 + 0 + 138.068f);
}

// Many random candidates over peptides of two proteins in both sets, some missing from one
// set, some modified, some repeated with another mass, some candidates pointing nowhere:
// every thread count gives each candidate the masses the plain search gives it.
TEST_F(CrosslinkCandidates, ResidueSetPairMassesAgreeOnAnyThreadCount) {
  // A fixed seed keeps the random data the same on every run.
  std::mt19937 rng(11);
  const char* residues = "ACDEFGHKLMNPQRSTVWY";
  const int second = AddProteinNamed("P2");
  for (int protein : {1, second}) {
    for (int k = 0; k < 40; ++k) {
      std::string seq;
      // Sequences of 4 to 9 residues drawn from the 19 listed.
      for (int r = 0; r < 4 + int(rng() % 6); ++r) seq += residues[rng() % 19];
      for (const char* set : {"A", "B", "A", "B"}) {
        // Each sequence is offered twice per set and a third of the offers are skipped, so some
        // peptides are missing from a set and others are repeated.
        if (rng() % 3 == 0) continue;
        const int p = AddPeptide(seq, 0, protein);
        Pep(protein, p).SResidueSet = set;
        Pep(protein, p).mass = static_cast<float>(400 + rng() % 1600) + (set[0] == 'B' ? 4.0f : 0.0f);
        Pep(protein, p).Mods.Edit().modmass = rng() % 4 == 0 ? 15.995f : 0.0f;
      }
    }
  }
  const int dss = AddLinker("DSS", 138.068f, "K", "K");
  const auto anyPeptide = [&](int protein) {
    // Picks from index 1 up, never index 0.
    return 1 + int(rng() % unsigned(Proteins[static_cast<size_t>(protein)].Peptides.size() - 1));
  };
  for (int k = 0; k < 1500; ++k) {
    Tcrosslink c;
    // About one in 50 candidates gets protein 7, and one in 10 gets linker 99; these are the
    // candidates pointing nowhere.
    c.ProteinA = rng() % 50 == 0 ? 7 : 1 + int(rng() % 2);
    c.ProteinB = 1 + int(rng() % 2);
    c.PeptideA = c.ProteinA == 7 ? 1 : anyPeptide(c.ProteinA);
    c.PeptideB = rng() % 50 == 0 ? 0 : anyPeptide(c.ProteinB);
    c.Icrosslinker = rng() % 10 == 0 ? 99 : dss;
    c.Linkermass = 100;
    AddCandidate(c);
  }
  // Each thread count starts from the same candidates, so the results can be compared with the
  // plain pass.
  const std::vector<Tcrosslink> before = Crosslinks;
  const auto masses = [] {
    std::vector<std::array<float, 4>> out;
    for (const Tcrosslink& c : Crosslinks) out.push_back({c.Extra.Get().MAA, c.Extra.Get().MAB, c.Extra.Get().MBA, c.Extra.Get().MBB});
    return out;
  };
  CalculateResidueSetPairMassesPlain();
  const auto plain = masses();
  // At least one candidate must get both its light and heavy sums, so an all-zero result cannot
  // pass.
  ASSERT_TRUE(std::any_of(plain.begin(), plain.end(), [](const auto& m) { return m[0] != 0 && m[3] != 0; }));
  for (int threads : {1, 2, 4, 8}) {
    Crosslinks = before;
    CalculateResidueSetPairMasses(threads);
    EXPECT_EQ(masses(), plain) << threads << " threads";
  }
}

TEST_F(CrosslinkCandidates, NeighbourPeptides) {
  // Residues 11..18. next starts at 19, right after a; gap starts at 20, one residue on.
  const int a = AddPeptide("PEKTIDER");  // residues 11..18
  const int next = AddPeptide("GGKR");   // 19..22
  const int gap = AddPeptide("LLKR");    // 20..23
  Pep(1, a).FirstRes = 11;
  Pep(1, next).FirstRes = 19;
  Pep(1, gap).FirstRes = 20;
  const int p2 = AddProteinNamed("P2");
  const int other = AddPeptide("GGKR", 0, p2);
  Pep(p2, other).FirstRes = 19;
  CrosslinkSettings on;
  on.noNeighbours = true;
  struct Case {
    bool checked;
    int proteinA, peptideA, proteinB, peptideB;
    bool neighbours;
  };
  // The rows are: adjacent in either order is true; setting off is false; not adjacent is false;
  // other protein is false; peptide 0 is false.
  for (const Case& c : std::vector<Case>{{true, 1, a, 1, next, true},
                                         {true, 1, next, 1, a, true},
                                         {false, 1, a, 1, next, false},
                                         {true, 1, a, 1, gap, false},
                                         {true, 1, a, p2, other, false},
                                         {true, 1, 0, 1, next, false}})
    EXPECT_EQ(IsNeighbourPeptide(c.checked ? on : CrosslinkSettings{}, c.proteinA, c.peptideA, c.proteinB, c.peptideB),
              c.neighbours)
        << c.peptideA << "-" << c.peptideB;
}

TEST_F(CrosslinkCandidates, SelectAllHintsFromTwentyFiveProteins) {
  // 24 proteins give no hint and 25 give the hint.
  for (const int count : {24, 25}) {
    Proteins.resize(1);
    ui::TestHost& host = *host_;
    host.messages.clear();
    for (int i = 1; i <= count; ++i) {
      AddProteinNamed("P" + std::to_string(i));
      // Protein 3 is not accepted, so selecting all must leave it out.
      Proteins.back().L1accept = i != 3;
    }
    SelectAllProteinsForCrosslink();
    if (count == 24)
      EXPECT_TRUE(host.messages.empty());
    else
      EXPECT_EQ(host.messages, std::vector<std::string>{"Hint: You have 25 proteins. Crosslinking them all will take time."});
    for (int i = 1; i <= count; ++i) EXPECT_EQ(Proteins[static_cast<size_t>(i)].SelectedForCrosslink, i != 3) << i;
  }
}

TEST_F(CrosslinkCandidates, TopOnlySelectsRanksOneToN) {
  // Only ranks 1 to 25 are chosen, and the hand selection is cleared for 0 and 26: 3, 1, 25 and 2
  // stay selected.
  const std::vector<int> ranks = {3, 0, 1, 26, 25, 2};
  Proteins.resize(1);
  for (const int r : ranks) {
    AddProteinNamed("P");
    Proteins.back().Ranking = r;
    Proteins.back().SelectedForCrosslink = true;  // chosen by hand before
  }
  SelectTopProteinsForCrosslink(25);
  std::vector<bool> selected;
  for (size_t i = 1; i < Proteins.size(); ++i) selected.push_back(Proteins[i].SelectedForCrosslink);
  EXPECT_EQ(selected, (std::vector<bool>{true, false, true, false, true, true}));
}

}  // namespace
