/*
 * Tests the cross-link post-processing steps on the shared CrosslinkTest fixture: reporter-ion
 * annotation of scan peaks, dead-end marking on peptides and proteins, grouping of cross-link
 * results into unique links, and choosing each candidate's best result. Site appends a candidate
 * to the global Crosslinks and AddXResult appends a result for one to ScanResults, so the numbers
 * they return are positions in those vectors, with slot 0 left as a placeholder. The last test
 * runs random rounds that compare the fast summaries with their Plain counterparts field by field.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "crosslink/crosslink_postprocess.h"
#include "crosslink_fixture.h"

namespace {

class CrosslinkPostprocess : public CrosslinkTest {
 protected:
  // A cross-link result of candidate c (its sites give the unique key) with this score.
  static int AddXResult(int c, float score, int fragments = 6, int condition = 0, int linker = 1) {
    TScanResult& r = ScanResults.emplace_back();
    // Keeps ResultCount equal to the index of the newest result, so it stays in step with the
    // vector it counts.
    ResultCount = static_cast<int>(ScanResults.size()) - 1;
    // The candidate must already exist; its two proteins are copied onto the result.
    const Tcrosslink& x = Crosslinks[static_cast<size_t>(c)];
    r.Crosslink = true;
    r.Crosslinkpointer = c;
    r.ProteinAID = x.ProteinA;
    r.ProteinBID = x.ProteinB;
    r.resultscore = score;
    r.Frag_Total = fragments;
    r.Condition = condition;
    r.ICrosslinker = linker;
    return ResultCount;
  }
  // Two calls with the same sites still make two distinct candidates, which the grouping test
  // relies on to show that results join by sites and not by candidate number.
  static int Site(int proteinA, int resA, int proteinB, int resB) {
    Tcrosslink c;
    c.ProteinA = proteinA;
    c.ProteinB = proteinB;
    c.PeptideA = c.PeptideB = 1;
    c.AbsoluteResA = resA;
    c.AbsoluteResB = resB;
    return AddCandidate(c);
  }
};

TEST_F(CrosslinkPostprocess, ReporterPeaksStrictlyAboveHalfTheAverage) {
  // With a tolerance of 0.02, 222.16 lies 0.01 from the reporter mass and matches, while 222.20
  // lies 0.05 away and does not.
  Settings().level2.ms2ToleranceMz = {0.02};
  Apply();
  const int dss = AddLinker("DSS", 138.068f, "K", "K");
  // The reporter list starts at index 1, as the peak arrays do, so slot 0 holds 0.
  Crosslinkers[static_cast<size_t>(dss)].ReporterIons = {0, 222.15f};
  AddLinker("Other", 100.0f, "K", "K");  // selected, no reporter ions
  // Average intensity 100: a peak of 50 is not annotated, 50.01 is; one beyond the
  // tolerance is not.
  const int scan = AddScan(2000, 3, {{222.15f, "", 50.0f}, {222.16f, "mono", 50.01f}, {222.20f, "", 90.0f}});
  // This scan has a peak right on the reporter mass, but once it is made MS1 it must stay
  // unannotated.
  const int ms1 = AddScan(2000, 3, {{222.15f, "", 90.0f}});
  Scans[static_cast<size_t>(ms1)].MSLevel = 1;
  AnnotateCrosslinkReporterIons();
  const TScan& s = Scans[static_cast<size_t>(scan)];
  // Only the second peak counts; its "mono" label is replaced by XREP.
  EXPECT_EQ(s.XReporterCount, 1);
  EXPECT_EQ(s.peaktype[1], "");
  EXPECT_EQ(s.peaktype[2], "XREP");
  // The ion text names the linker and gives the reporter mass to two decimals.
  EXPECT_EQ(s.Iontype[2], "DSS Rep. (222.15)");
  EXPECT_EQ(s.peaktype[3], "");
  EXPECT_EQ(Scans[static_cast<size_t>(ms1)].XReporterCount, 0);
  EXPECT_EQ(Scans[static_cast<size_t>(ms1)].peaktype[1], "");
}

TEST_F(CrosslinkPostprocess, DeadEndsMarkTheParentPeptideAndCanLimitTheSelection) {
  const int parent = AddPeptide("PEKTIDEK");
  const int modified = AddPeptide("PEKTIDEK");
  // The modified copy is flagged as a dead end and points back at its unmodified parent.
  Pep(1, modified).Mods.Edit().DeadEndModified = true;
  Pep(1, modified).Extra.Edit().ParentPeptide = parent;
  const int other = AddProteinNamed("P2");
  // Both proteins start selected, so the test shows the dead-end filter removing one.
  Proteins[1].SelectedForCrosslink = Proteins[static_cast<size_t>(other)].SelectedForCrosslink = true;
  // Two results on the modified peptide; only the 10.5 one clears the threshold.
  for (float score : {10.0f, 10.5f}) {
    TScanResult& r = ScanResults.emplace_back();
    r.ResultGroup = 3;
    r.ProteinAID = 1;
    r.PeptideAID = modified;
    r.resultscore = score;
  }
  Settings().crosslink.deadEndProteinsOnly = true;
  Apply();
  CountCrosslinkDeadEnds();
  EXPECT_TRUE(Pep(1, parent).Extra.Get().DeadEndObserved);
  // The observation is recorded on the parent peptide, not on the modified entry the result names.
  EXPECT_FALSE(Pep(1, modified).Extra.Get().DeadEndObserved);
  EXPECT_TRUE(Proteins[1].HasDeadEnds);
  EXPECT_TRUE(Proteins[1].SelectedForCrosslink);
  // With deadEndProteinsOnly, a protein without dead ends loses its selection.
  EXPECT_FALSE(Proteins[static_cast<size_t>(other)].SelectedForCrosslink);

  // A score of exactly 10 is not enough.
  Pep(1, parent).Extra.Edit().DeadEndObserved = false;
  // Keeps the placeholder and the 10.0 result only, dropping the 10.5 one.
  ScanResults.resize(2);
  CountCrosslinkDeadEnds();
  EXPECT_FALSE(Pep(1, parent).Extra.Get().DeadEndObserved);
  // The protein flag is recomputed, not just set, so it clears when no result qualifies.
  EXPECT_FALSE(Proteins[1].HasDeadEnds);
}

TEST_F(CrosslinkPostprocess, UniqueCrosslinksGroupBySitesOrientationConditionAndLinker) {
  AddProteinNamed("P2");
  MGFFiles[0].ConditionDescription = "control";
  // xy and xy2 are separate candidates on the same sites; yx names the same residues in the
  // opposite orientation.
  const int xy = Site(1, 10, 2, 20), yx = Site(2, 20, 1, 10), xy2 = Site(1, 10, 2, 20);
  const CrosslinkSettings s;  // score 10, 5 fragments
  const int scan = AddScan(2000, 3, {});
  // Only this result has a real scan, and the group's condition text comes from that scan's file.
  const int first = AddXResult(xy, 12);
  ScanResults[static_cast<size_t>(first)].ScanID = scan;
  AddXResult(xy2, 20);            // other candidate, same sites: joins
  AddXResult(yx, 30);             // the other orientation
  AddXResult(xy, 40, 6, 1);       // another condition
  AddXResult(xy, 50, 6, 0, 2);    // another linker
  AddXResult(xy, 9.9f);           // below the score
  AddXResult(xy, 60, 4);          // too few fragments
  AddXResult(xy, 10, 5);          // exactly at both cut-offs: joins
  BuildUniqueCrosslinks(s);
  // Slot 0 plus four groups: xy (12, 20 and 10), yx, condition 1 and linker 2; the 9.9-score and
  // 4-fragment results are dropped.
  ASSERT_EQ(UniqueCrosslinks.size(), 5u);
  const TUniqueCrosslink& u = UniqueCrosslinks[1];
  EXPECT_EQ(u.ProteinA, 1);
  EXPECT_EQ(u.AbsoluteResA, 10);
  EXPECT_EQ(u.ProteinB, 2);
  EXPECT_EQ(u.AbsoluteResB, 20);
  EXPECT_EQ(u.observations, 3);
  // Average (12 + 20 + 10) / 3 = 14; the top score is 20.
  EXPECT_FLOAT_EQ(u.averagescore, 14.0f);
  EXPECT_FLOAT_EQ(u.Topscore, 20.0f);
  EXPECT_EQ(u.ConditionDescription, "control");
  // Groups appear in the order their first results do.
  EXPECT_EQ(UniqueCrosslinks[2].ProteinA, 2);
  EXPECT_EQ(UniqueCrosslinks[3].Condition, 1);
  EXPECT_EQ(UniqueCrosslinks[4].ICrosslinker, 2);

  // The last result can start a group of its own.
  AddXResult(Site(1, 3, 1, 4), 11);
  // A rebuild gives six entries, not eleven, so it replaces the earlier list instead of appending
  // to it.
  BuildUniqueCrosslinks(s);
  ASSERT_EQ(UniqueCrosslinks.size(), 6u);
  EXPECT_EQ(UniqueCrosslinks[5].AbsoluteResA, 3);
}

TEST_F(CrosslinkPostprocess, BestResultTakesTheLaterOnATieAndNeedsOneCandidateOnly) {
  const int only = Site(1, 1, 1, 2);
  const int a = AddXResult(only, 20);
  // A candidate with a single result takes that result.
  AssignBestCrosslinkResults();
  EXPECT_EQ(Crosslinks[static_cast<size_t>(only)].bestResult, a);

  const int none = Site(1, 5, 1, 6);
  AddXResult(only, 10);
  // Equal to the first score of 20, so the later result must win the tie.
  const int tie = AddXResult(only, 20);
  AssignBestCrosslinkResults();
  EXPECT_EQ(Crosslinks[static_cast<size_t>(only)].bestResult, tie);
  // A candidate no result names keeps 0.
  EXPECT_EQ(Crosslinks[static_cast<size_t>(none)].bestResult, 0);
}

// The hashed grouping and the one-pass best results against their plain loops: every
// field of every entry, results that name no candidate or scan, and scans of files with
// their own condition texts, one too long to be kept in place.
TEST_F(CrosslinkPostprocess, FastSummariesAgreeWithThePlainLoops) {
  AddProteinNamed("P2");
  MGFFiles[0].ConditionDescription = "control";
  MGFFiles[1].ConditionDescription = "treated with a linker for a long while";
  std::vector<int> scans;
  // Three scans, alternating between the two files so both condition texts are met.
  for (int k = 0; k < 3; ++k) scans.push_back(AddScan(2000, 3, {}, k % 2));
  // A fixed seed makes every round reproducible.
  std::mt19937 rng(7);
  auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  // Each unique link becomes one tuple of all its fields, so two whole lists compare with ==.
  const auto entries = [] {
    std::vector<std::tuple<int, int, int, int, int, float, float, float, int, std::vector<int32_t>, bool, int, int, std::string, int>> out;
    for (const TUniqueCrosslink& u : UniqueCrosslinks)
      out.emplace_back(u.ProteinA, u.ProteinB, u.AbsoluteResA, u.AbsoluteResB, u.observations, u.averagescore, u.Stdeviation,
                       u.Topscore, u.averagefragments, u.Resultpointer, u.flagAllLinkers, u.Condition, u.ICrosslinker,
                       u.ConditionDescription, u.Setscore);
    return out;
  };
  for (int round = 0; round < 20; ++round) {
    // Each round starts from the placeholders alone.
    Crosslinks.resize(1);
    ScanResults.resize(1);
    // Sites are drawn from 2 proteins and 3 residues each, so many of the 12 candidates share
    // keys; each gets a random Setscore from 0 to 3.
    for (int c = 0; c < 12; ++c) Crosslinks[static_cast<size_t>(Site(1 + pick(2), 1 + pick(3), 1 + pick(2), 1 + pick(3)))].Extra.Edit().Setscore = pick(4);
    for (int r = 0; r < 80 + 40 * round; ++r) {
      // Scores are multiples of 2.5 from 0 to 17.5, so ties and the cut-off of 5 both occur;
      // fragments run from 3 to 6.
      const int id = AddXResult(pick(14), static_cast<float>(pick(8) * 2.5), 3 + pick(4), pick(2), 1 + pick(2));
      TScanResult& x = ScanResults[static_cast<size_t>(id)];
      // About one result in five is not marked as a cross-link.
      x.Crosslink = pick(5) != 0;
      // About one in five names scan 99, which does not exist.
      x.ScanID = pick(5) == 0 ? 99 : scans[static_cast<size_t>(pick(3))];
    }
    CrosslinkSettings s;
    s.scoreCutoff = 5;
    // The plain build runs first; its snapshot is then compared with the fast build on the same
    // data.
    BuildUniqueCrosslinksPlain(s);
    const auto plain = entries();
    BuildUniqueCrosslinks(s);
    EXPECT_EQ(entries(), plain) << "round " << round;
    // Best results from the one-pass method are saved before the plain loop overwrites them.
    AssignBestCrosslinkResults();
    std::vector<int> best;
    for (const Tcrosslink& c : Crosslinks) best.push_back(c.bestResult);
    AssignBestCrosslinkResultsPlain();
    for (size_t c = 0; c < Crosslinks.size(); ++c) EXPECT_EQ(best[c], Crosslinks[c].bestResult) << c;
  }
}

}  // namespace
