/*
 * These tests check cross-link candidate evaluation. The fixture builds one linked candidate from
 * two peptides and makes scans whose peaks are taken from the candidate's own fragment ladder. The
 * tests check the acceptance rule and result group, the fields of a result record, the pre-peak
 * mass correction, and the choice of ETD or CID ladders from a file's fragment mode and residue
 * set. A seeded random test checks that the threaded indexed evaluator leaves every result and
 * every global value exactly as the plain loop does. Each step goes through program globals
 * (Crosslinks, Scans, ScanResults, CidFragment), so every case resets them first.
 */
#include "crosslink/crosslink_evaluation.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "crosslink/crosslink_ladders.h"
#include "crosslink_fixture.h"
#include "model/peptide_state.h"
#include "search/yiff_pairs.h"

namespace {

// Both peptides sit on protein 1. RelativeResA 3 is the K of PEKTIDER, and RelativeResB 2 is the K
// of AKLMNR. The total mass adds both peptide masses and the linker mass in double before rounding
// to float.
class CrosslinkEvaluation : public CrosslinkTest {
 protected:
  void SetUp() override {
    CrosslinkTest::SetUp();
    Settings().level2.ms2ToleranceMz = {0.02};
    Apply();
    MinXlinkIons = 5;
    linker_ = AddLinker("DSS", 138.068f, "K", "K");
    a_ = AddPeptide("PEKTIDER");
    b_ = AddPeptide("AKLMNR");
    Tcrosslink c;
    c.Description = "(XODYS) ";
    c.ProteinA = c.ProteinB = 1;
    c.PeptideA = a_;
    c.PeptideB = b_;
    c.RelativeResA = 3;
    c.RelativeResB = 2;
    c.Linkermass = 138.068f;
    c.Icrosslinker = linker_;
    c.MassError = 0.2f;
    c.Totalmass = static_cast<float>(double(Pep(1, a_).mass) + Pep(1, b_).mass + 138.068);
    c_ = AddCandidate(c);
  }
  // The m/z of the singly charged ions of this label and these numbers in c_'s set-A CID ladder.
  std::vector<TestPeak> Peaks(const std::string& label, std::vector<int> counts, const std::string& type) const {
    BuildCrosslinkLaddersCID(c_, 0, true);
    std::vector<TestPeak> peaks;
    for (int k : counts) peaks.push_back({*Ion(label, k), type});
    return peaks;
  }
  // Both arguments are kept as they are; the peaks of b follow those of a in a new list.
  static std::vector<TestPeak> Join(std::vector<TestPeak> a, const std::vector<TestPeak>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  }
  float Total() const { return Crosslinks[static_cast<size_t>(c_)].Totalmass; }
  int linker_ = 0, a_ = 0, b_ = 0, c_ = 0;
};

// L counts labelled A and B hits and U counts unlabelled hits. When minAB is 1, each peptide needs
// a hit, and an unlabelled one counts. Take the row {2, 1, 1, 1, 4}: L + U = 2 + 1 + 1 = 4, which
// meets a minimum of 4 and gives group 5. Against 5 the same hits give group 1.
TEST_F(CrosslinkEvaluation, AcceptanceAndResultGroup) {
  struct Case {
    int labelledA, labelledB, unlabelledB;
    int minAB, minIons;
    bool accepted;
    int group;
  };
  const std::vector<Case> cases = {
      {2, 0, 0, 1, 5, false, 0},  // B unseen with "Must have at least 1"
      {2, 0, 0, 0, 5, true, 1},   // unchecked: L > 0 is enough
      {0, 0, 3, 0, 5, false, 0},  // no labelled hit at all
      {2, 0, 1, 1, 5, true, 1},   // an unlabelled B hit counts for B
      {2, 1, 1, 1, 5, true, 1},   // L + U = 4
      {2, 1, 1, 1, 4, true, 5},   // ... against a minimum of 4
      {3, 1, 1, 1, 5, true, 5},   // L + U = 5
  };
  for (const Case& k : cases) {
    // Results and scans are cut back to entry 0 so that each case is judged on its own single
    // scan.
    ScanResults.resize(1);
    ResultCount = 0;
    Scans.resize(1);
    std::vector<int> aIons, bIons, uIons;
    for (int i = 1; i <= k.labelledA; ++i) aIons.push_back(i);
    // From y2 on: y1 of both peptides is the same R.
    for (int i = 0; i < k.labelledB; ++i) bIons.push_back(2 + i);
    // Unlabelled hits start at y4, so they never share a peak with the labelled y2 or y3.
    for (int i = 0; i < k.unlabelledB; ++i) uIons.push_back(4 + i);
    // Charge 2: only singly charged fragments count, so no other ion shares a peak.
    AddScan(Total(), 2,
            Join(Join(Peaks("b(A)", aIons, "mono"), Peaks("y(B)", bIons, "mono")), Peaks("y(B)", uIons, "")));
    // MinXlinkIons is set after Apply, in the same order as SetUp.
    Settings().crosslink.minABFragments = k.minAB;
    Settings().crosslink.minCharge = {2};
    Apply();
    MinXlinkIons = k.minIons;
    EvaluateCrosslinkCandidates(1);
    ASSERT_EQ(ResultCount, k.accepted ? 1 : 0) << k.labelledA << k.labelledB << k.unlabelledB << k.minAB;
    if (!k.accepted) continue;
    const TScanResult& r = ScanResults[1];
    EXPECT_EQ(r.ResultGroup, k.group);
    EXPECT_EQ(r.Frag_Monos, k.labelledA + k.labelledB);
    EXPECT_EQ(r.Frag_singletons, k.unlabelledB);
    EXPECT_EQ(r.Frag_Apeptide, k.labelledA);
    EXPECT_EQ(r.Frag_Bpeptide, k.labelledB + k.unlabelledB);
  }
}

// Two scans lie within tolerance and one is 0.6 off. Results follow scan order, and each holds its
// own scan's error.
TEST_F(CrosslinkEvaluation, ResultRecordsTheCandidateAndItsOwnScansError) {
  Crosslinks[static_cast<size_t>(c_)].ModificationA = "Oxidation";
  Crosslinks[static_cast<size_t>(c_)].ModificationB = "Phospho";
  const auto peaks = Join(Peaks("b(A)", {1, 2}, "mono"), Peaks("y(B)", {1, 2, 3}, "mono"));
  const int near = AddScan(Total() + 0.01f, 3, peaks);
  const int far = AddScan(Total() - 0.04f, 4, peaks);
  AddScan(Total() + 0.6f, 3, peaks);  // outside ToleranceDa
  EvaluateCrosslinkCandidates(1);
  ASSERT_EQ(ResultCount, 2);
  const TScanResult& r = ScanResults[1];
  EXPECT_EQ(r.ScanID, near);
  // The note is the description followed by the linked residues, each given as letter plus
  // relative position.
  EXPECT_EQ(r.note, "(XODYS) X-link ( K3 X K2 )");
  EXPECT_EQ(r.ModificationDescription, " mod.A: Oxidation mod.B: Phospho");
  EXPECT_TRUE(r.Crosslink);
  EXPECT_EQ(r.Crosslinkpointer, c_);
  EXPECT_EQ(r.ProteinBID, 1);
  EXPECT_EQ(r.PeptideBID, b_);
  EXPECT_EQ(r.ICrosslinker, linker_);
  EXPECT_NEAR(r.mass_error, 0.01, 2e-3);
  EXPECT_NEAR(r.error_ppm, 0.01 / Total() * 1e6, 1.0);
  EXPECT_EQ(ScanResults[2].ScanID, far);
  // A scan 0.04 below the total mass is still recorded with an error of plus 0.04.
  EXPECT_NEAR(ScanResults[2].mass_error, 0.04, 2e-3);
  // Results of one candidate hold one copy of its texts.
  EXPECT_TRUE(ScanResults[2].note.SharesWith(r.note));
  EXPECT_TRUE(ScanResults[2].ModificationDescription.SharesWith(r.ModificationDescription));
  // The matched count of the accepted scan goes up, and both peptides are flagged as seen
  // cross-linked.
  EXPECT_EQ(Scans[static_cast<size_t>(near)].matched, 1);
  EXPECT_TRUE(Pep(1, a_).Extra.Get().ObservedAsCrossLinked);
  EXPECT_TRUE(Pep(1, b_).Extra.Get().ObservedAsCrossLinked);
}

TEST_F(CrosslinkEvaluation, PrePeakCandidatesAreEvaluatedAtTheCorrectedMass) {
  Crosslinks[static_cast<size_t>(c_)].Description = " (Pre-peak correction)";
  const auto peaks = Join(Peaks("b(A)", {1, 2}, "mono"), Peaks("y(B)", {1, 2}, "mono"));
  AddScan(Total() - 1.0f + 0.02f, 3, peaks);
  EvaluateCrosslinkCandidates(1);
  ASSERT_EQ(ResultCount, 1);
  EXPECT_NEAR(ScanResults[1].mass_error, 0.02, 2e-3);
}

TEST_F(CrosslinkEvaluation, FileKindChoosesTheLadders) {
  const int scan = AddScan(Total(), 3, {});
  MGFFiles[0].FragmentMode = "ETD";
  MGFFiles[0].SResidueSet = "BA";
  // With ETD and the set "BA", the scan's ladder is set 0's ETD ladder followed by set 1's,
  // starting with c*(A).
  ASSERT_TRUE(BuildCandidateLaddersForScan(c_, scan));
  const Tfragment both = CidFragment;
  BuildCrosslinkLaddersETD(c_, 0, true);
  const Tfragment setA = CidFragment;
  BuildCrosslinkLaddersETD(c_, 1, true);
  const Tfragment setB = CidFragment;
  ASSERT_EQ(both.mz.size(), setA.mz.size() + setB.mz.size());
  EXPECT_EQ(both.ion[0], "c*(A)");
  for (size_t i = 0; i < setA.mz.size(); ++i) EXPECT_EQ(both.mz[i], setA.mz[i]);
  for (size_t i = 0; i < setB.mz.size(); ++i) EXPECT_EQ(both.mz[setA.mz.size() + i], setB.mz[i]);

  // A residue set the program does not know gets no ladder and no result, never the last
  // candidate's ladder.
  MGFFiles[0].FragmentMode = "CID";
  MGFFiles[0].SResidueSet = "C";
  // An unknown set returns false and leaves the ladder empty.
  EXPECT_FALSE(BuildCandidateLaddersForScan(c_, scan));
  EXPECT_TRUE(CidFragment.mz.empty());
  AddScan(Total(), 3, Join(Peaks("b(A)", {1, 2, 3}, "mono"), Peaks("y(B)", {1, 2}, "mono")));
  // Unary plus turns each captureless lambda into a function pointer, so both fit one initializer
  // list. Even with a matching scan, neither evaluator yields a result.
  for (auto evaluate : {+[] { EvaluateCrosslinkCandidates(1); }, +[] { EvaluateCrosslinkCandidatesPlain(); }}) {
    evaluate();
    EXPECT_EQ(ResultCount, 0);
  }
}

// Random candidates, scans and files: the indexed evaluation on 1 to 8 threads leaves
// what the plain loop leaves.
TEST_F(CrosslinkEvaluation, IndexedEvaluationAgreesWithThePlainLoop) {
  const char* residues = "ACDEFGHIKLMNPQRSTVWY";
  struct State {
    std::vector<TScanResult> results;
    int currentScan, currentProtein, currentPeptide, highBC, highYZ;
    float labelledRI, unlabelledRI;
    std::vector<float> ladder;
    std::vector<bool> observed;
    std::vector<int> matched, yiffObservations;
    std::vector<bool> observedAsLinked;
    std::vector<std::string> peptides;  // every field, side record included
  };
  // A snapshot of each global that evaluation writes: results, the current indices, the top ion
  // numbers, the hit intensities, the last ladder, the matched counts, every peptide's full state,
  // and the 400 pair observations of each allocated protein.
  auto capture = [] {
    State s;
    s.results = ScanResults;
    s.currentScan = CurrentScan;
    s.currentProtein = CurrentProtein;
    s.currentPeptide = CurrentPeptide;
    s.highBC = HighBCIon;
    s.highYZ = HighYZIon;
    s.labelledRI = LabelledHitRI;
    s.unlabelledRI = UnlabelledHitRI;
    s.ladder = CidFragment.mz;
    s.observed = CidFragment.observed;
    for (const TScan& scan : Scans) s.matched.push_back(scan.matched);
    for (size_t p = 1; p < Proteins.size(); ++p) {
      for (const TPeptide& q : Proteins[p].Peptides) {
        s.observedAsLinked.push_back(q.Extra.Get().ObservedAsCrossLinked);
        s.peptides.push_back(PeptideState(q));
      }
      if (Proteins[p].PYIFFpairs.Allocated())
        for (size_t e = 0; e < 400; ++e) s.yiffObservations.push_back(Proteins[p].PYIFFpairs.Edit(e).ObsInResults);
    }
    return s;
  };
  std::mt19937 rng(5);
  for (int round = 0; round < 6; ++round) {
    // Re-running SetUp gives each round a fresh candidate list. minABFragments cycles 0, 1, 2, and
    // round 4 scores only reporter scans.
    SetUp();
    Settings().crosslink.minABFragments = round % 3;
    Settings().crosslink.reporterScansOnly = round == 4;
    Apply();
    MaxFragmentCharge = 3;
    MGFFiles.resize(4);
    const char* sets[] = {"A", "AB", "BA", "X"};
    for (size_t f = 0; f < 4; ++f) {
      MGFFiles[f].FragmentMode = rng() % 3 == 0 ? "ETD" : "CID";
      // The sets rotate with the round and include "X", so some files get no ladder.
      MGFFiles[f].SResidueSet = sets[(f + static_cast<size_t>(round)) % 4];
    }
    for (int k = 0; k < 14; ++k) {
      std::string seq;
      for (int r = 0; r < 5 + int(rng() % 8); ++r) seq += residues[rng() % 20];
      // Every peptide gets a K at position 2, matching RelativeResB.
      seq[1] = 'K';
      AddPeptide(seq);
    }
    const int peptides = static_cast<int>(Proteins[1].Peptides.size()) - 1;
    // The last round has enough candidates that several threads work ahead at once.
    for (int k = 0; k < (round == 5 ? 400 : 25); ++k) {
      Tcrosslink x;
      x.Description = rng() % 4 == 0 ? " (Pre-peak correction)" : " (CrossWork)";
      x.ProteinA = x.ProteinB = 1;
      x.PeptideA = 1 + int(rng() % unsigned(peptides));
      x.PeptideB = 1 + int(rng() % unsigned(peptides));
      // About one candidate in ten has no peptide A. Such candidates get only the random noise
      // peaks.
      if (rng() % 10 == 0) x.PeptideA = 0;
      x.RelativeResA = 1 + int(rng() % 4);
      x.RelativeResB = 2;
      x.Linkermass = 138.068f;
      x.Icrosslinker = linker_;
      x.Totalmass = static_cast<float>(double(Pep(1, x.PeptideA).mass) + Pep(1, x.PeptideB).mass + 138.068);
      const int c = AddCandidate(x);
      // Scans made from this candidate's ladder, and a few more at its mass.
      for (int s = 0; s < 2; ++s) {
        const int file = int(rng() % 4);
        std::vector<TestPeak> peaks;
        if (x.PeptideA != 0) {
          BuildCrosslinkLaddersCID(c, 0, true);
          for (size_t i = 0; i < CidFragment.mz.size(); ++i)
            if (rng() % 6 == 0)
              peaks.push_back({CidFragment.mz[i] + (static_cast<int>(rng() % 5) - 2) * 0.01f, rng() % 2 ? "mono" : "",
                               static_cast<float>(20 + rng() % 200), int(rng() % 120)});
        }
        for (int n = 0; n < 10; ++n)
          peaks.push_back({static_cast<float>(150 + rng() % 1500), rng() % 3 ? "" : "isotope", 80.0f, 30});
        // The offset runs from -0.6 to +0.6 in 0.2 steps. Character 2 is 'P' only for pre-peak
        // descriptions, and half of those scans are moved a further 1 Da down.
        const float offset = (static_cast<int>(rng() % 7) - 3) * 0.2f - (x.Description[2] == 'P' && rng() % 2 ? 1.0f : 0.0f);
        const int scan = AddScan(x.Totalmass + offset, 2 + int(rng() % 4), peaks, file);
        Scans[static_cast<size_t>(scan)].XReporterCount = int(rng() % 2);
        if (rng() % 8 == 0) Scans[static_cast<size_t>(scan)].flagFragIgnore = true;
      }
    }
    // Scans and proteins are copied after pair preparation. reset restores them and clears every
    // running global, so both evaluators start from the same state.
    PrepareYiffPairs();
    const std::vector<TScan> scans = Scans;
    const std::vector<TProtein> proteins = Proteins;
    auto reset = [&] {
      Scans = scans;
      Proteins = proteins;
      ScanResults.resize(1);
      ResultCount = 0;
      CurrentScan = CurrentProtein = CurrentPeptide = 0;
      HighBCIon = HighYZIon = 0;
      LabelledHitRI = UnlabelledHitRI = 0;
      ClearFragments(CidFragment);
    };
    reset();
    EvaluateCrosslinkCandidatesPlain();
    const State plain = capture();
    // At least three results beyond entry 0 ensure that the comparison covers more than trivial
    // output.
    ASSERT_GT(plain.results.size(), 3u) << round;
    for (int threads : {1, 2, 4, 8}) {
      reset();
      EvaluateCrosslinkCandidates(threads);
      const State fast = capture();
      ASSERT_EQ(fast.results.size(), plain.results.size()) << round << " threads " << threads;
      // Results must match in count, in order and field by field.
      for (size_t r = 1; r < fast.results.size(); ++r) {
        const TScanResult &x = fast.results[r], &y = plain.results[r];
        EXPECT_EQ(x.ScanID, y.ScanID);
        EXPECT_EQ(x.Crosslinkpointer, y.Crosslinkpointer);
        EXPECT_EQ(x.note, y.note);
        EXPECT_EQ(x.Frag_Monos, y.Frag_Monos);
        EXPECT_EQ(x.Frag_singletons, y.Frag_singletons);
        EXPECT_EQ(x.Frag_Apeptide, y.Frag_Apeptide);
        EXPECT_EQ(x.Frag_Bpeptide, y.Frag_Bpeptide);
        EXPECT_EQ(x.ResultGroup, y.ResultGroup);
        EXPECT_EQ(x.mass_error, y.mass_error);
        EXPECT_EQ(x.error_ppm, y.error_ppm);
        EXPECT_EQ(x.hasA1ion, y.hasA1ion);
        EXPECT_EQ(x.highbc, y.highbc);
        EXPECT_EQ(x.highyz, y.highyz);
        EXPECT_EQ(x.AverageRelativeHitIntensity, y.AverageRelativeHitIntensity);
        EXPECT_EQ(x.FragmentCoverage, y.FragmentCoverage);
        EXPECT_EQ(x.Crosslink, y.Crosslink);
        EXPECT_EQ(x.ModificationDescription, y.ModificationDescription);
        EXPECT_EQ(x.ModificationMass, y.ModificationMass);
        EXPECT_EQ(std::tie(x.ProteinAID, x.PeptideAID, x.ProteinBID, x.PeptideBID, x.ProteinCID, x.PeptideCID),
                  std::tie(y.ProteinAID, y.PeptideAID, y.ProteinBID, y.PeptideBID, y.ProteinCID, y.PeptideCID));
        EXPECT_EQ(x.ICrosslinker, y.ICrosslinker);
        EXPECT_EQ(x.Frag_Cpeptide, y.Frag_Cpeptide);
        EXPECT_EQ(x.Frag_Total, y.Frag_Total);
        EXPECT_EQ(x.Condition, y.Condition);
      }
      // The globals left by the final candidate must also match the plain loop's.
      EXPECT_EQ(fast.currentScan, plain.currentScan);
      EXPECT_EQ(fast.currentProtein, plain.currentProtein);
      EXPECT_EQ(fast.currentPeptide, plain.currentPeptide);
      EXPECT_EQ(fast.highBC, plain.highBC);
      EXPECT_EQ(fast.highYZ, plain.highYZ);
      EXPECT_EQ(fast.labelledRI, plain.labelledRI);
      EXPECT_EQ(fast.unlabelledRI, plain.unlabelledRI);
      EXPECT_EQ(fast.ladder, plain.ladder);
      EXPECT_EQ(fast.observed, plain.observed);
      EXPECT_EQ(fast.matched, plain.matched);
      EXPECT_EQ(fast.observedAsLinked, plain.observedAsLinked);
      EXPECT_EQ(fast.peptides, plain.peptides);
      EXPECT_EQ(fast.yiffObservations, plain.yiffObservations);
    }
  }
}

}  // namespace
