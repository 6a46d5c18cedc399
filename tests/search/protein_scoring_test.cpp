// Protein scores from the scored results: assignment, coverage, the sums, ranking, purge
// and the cross-link counts.
#include "search/protein_scoring.h"
#include "scoring_fixture.h"

namespace {

// Fixture over ScoringTest whose tests use a minimum score of 3 and a minimum fragment count of 3,
// with helpers that lay out proteins and reach their peptides.
class ProteinScoring : public ScoringTest {
 protected:
  // The base setup runs first, so the two thresholds set after it are the ones every test here
  // sees.
  void SetUp() override {
    ScoringTest::SetUp();
    MinScore = 3;
    MinFragments = 3;
  }
  // Protein p (added as needed) with a Voskel score.
  static void SetProteins(const std::vector<float>& scores) {
    // One element more than scores, since proteins are numbered from 1 and element 0 is left as it
    // is; the resize also drops any protein past the list.
    Proteins.resize(scores.size() + 1);
    for (size_t p = 1; p <= scores.size(); ++p) {
      Proteins[p].Name = "P" + std::to_string(p);
      Proteins[p].Voskelscore = scores[p - 1];
      Proteins[p].IncludeProtein = true;
    }
  }
  // Returns peptide k of the given protein by reference, through operator[] and without a bounds
  // check, so both indices must already exist.
  static TPeptide& Peptide(int k, int protein = 1) {
    return Proteins[static_cast<size_t>(protein)].Peptides[static_cast<size_t>(k)];
  }
};

// Protein 1 at exactly 3 stays, 2.99 falls below, and protein 3 stays excluded despite its 5; each
// result of an excluded protein is ignored, and a scan keeps matched only while a result of a kept
// protein that is not ignored remains on it.
TEST_F(ProteinScoring, PurgeExcludesProteinsBelowTheThresholdAndOnlyThose) {
  SetProteins({3.0f, 2.99f, 5.0f});
  Proteins[3].IncludeProtein = false;  // the user's exclusion stands
  // shared carries results of proteins 1 and 2, own only of protein 2, and keptOnly a protein-1
  // result that is already ignored beside a protein-2 one.
  const int shared = AddScan(1000, 2, {}), own = AddScan(1000, 2, {}), keptOnly = AddScan(1000, 2, {});
  // matched starts at 1 on each scan so that a drop to 0 shows.
  for (int s : {shared, own, keptOnly}) Scan(s).matched = 1;
  // Arguments: the scan, peptide 1, 5 fragments, linear, and protein 1.
  const int kept = AddResult(shared, 1, 5, false, 1);
  const int poorShared = AddResult(shared, 1, 5, false, 2);
  const int poorOwn = AddResult(own, 1, 5, false, 2);
  const int keptIgnored = AddResult(keptOnly, 1, 5, false, 1);
  Result(keptIgnored).ignore = true;
  const int poorOnKeptOnly = AddResult(keptOnly, 1, 5, false, 2);
  PurgePoorProteins(MinScore);
  EXPECT_TRUE(Proteins[1].IncludeProtein);
  EXPECT_FALSE(Proteins[2].IncludeProtein);
  EXPECT_FALSE(Proteins[3].IncludeProtein);
  EXPECT_FALSE(Result(kept).ignore);
  for (int r : {poorShared, poorOwn, poorOnKeptOnly}) EXPECT_TRUE(Result(r).ignore) << r;
  EXPECT_EQ(Scan(shared).matched, 1);   // a result of protein 1 stays on it
  EXPECT_EQ(Scan(own).matched, 0);
  EXPECT_EQ(Scan(keptOnly).matched, 0);  // its other result was ignored before
  EXPECT_EQ(LogWithoutTimes(), std::vector<std::string>{" - Status: Purging references to poorly scoring proteins"});
}

TEST_F(ProteinScoring, HighScoresCountFromTheRoundedScore) {
  struct Case {
    float score;
    int fragments, protein;
    bool ignore, crosslink;
  };
  // 2.5 rounds to 2; 3.5 to 4 adds 1; 5 adds 2 even ignored or cross-linked; too few
  // fragments, no protein and a protein past the list add nothing.
  const Case cases[] = {{2.5f, 5, 1, false, false}, {3.5f, 5, 1, false, false}, {5, 5, 1, true, false},
                        {5, 5, 1, false, true},     {9, 2, 1, false, false},    {9, 5, 0, false, false},
                        {9, 5, 7, false, false}};
  const int s = AddScan(1000, 2, {});
  for (const Case& c : cases) {
    TScanResult& r = Result(AddResult(s, 1, c.fragments, c.crosslink, c.protein));
    r.resultscore = c.score;
    r.ignore = c.ignore;
  }
  // The preset 50 is replaced, not added to: the expected 5 is 1 from the 3.5 result and 2 from
  // each of the two results scoring 5.
  Proteins[1].CumulatedScanScoreHI = 50;
  SumHighScores();
  EXPECT_EQ(Proteins[1].CumulatedScanScoreHI, 5);
  // The result naming protein 0 credits nothing to element 0.
  EXPECT_EQ(Proteins[0].CumulatedScanScoreHI, 0);
}

TEST_F(ProteinScoring, TheFinalScoreAddsTheSums) {
  TProtein& p = Proteins[1];
  p.FragmentScore = 10;
  p.L2PeptideCoverage = 12.5f;
  p.peptidescore = 4;
  p.L2YIFFscore = 3;
  const int s = AddScan(1000, 2, {});
  Result(AddResult(s, 1)).resultscore = 5;  // 2 above MinScore, times 1.5
  // The second pass expects the sum with 1, not that sum added to the first pass's score, so each
  // call recomputes Voskelscore from its parts.
  for (int internal : {0, 1}) {
    p.InternalFragmentScore = internal;
    // Cleared on each pass, so the log checked after the loop holds the second call's two lines
    // alone.
    log_.clear();
    CalculateFinalProteinScore();
    EXPECT_FLOAT_EQ(p.Voskelscore, 3 + 10 + 12.5f + 4 + 3 + internal);
  }
  EXPECT_EQ(LogWithoutTimes(),
            (std::vector<std::string>{" - Status: Calculating final Voskel score for each protein)",
                                      " - Done: Calculating Voskel scores.)"}));
}

// With scores 5, 7, 5, -1 and 0, protein 2 ranks 1, the tie at 5 puts protein 3 before protein 1,
// protein 5 with 0 ranks 4 and protein 4 with -1 ranks 6; rank 5 goes to none of proteins 1 to 5.
TEST_F(ProteinScoring, RanksGoByScoreWithTheHigherIndexFirstOnTies) {
  SetProteins({5, 7, 5, -1, 0});
  // The preset rank 9 is overwritten with 1.
  Proteins[2].Ranking = 9;
  RankProteins();
  const int expected[] = {0, 3, 1, 2, 6, 4};
  for (size_t p = 1; p < Proteins.size(); ++p) EXPECT_EQ(Proteins[p].Ranking, expected[p]) << p;
  EXPECT_EQ(LogWithoutTimes(),
            (std::vector<std::string>{" - Status: Ranking proteins.", " - Done: Ranking proteins."}));
}

// Only cross-links scoring above 20 count, so 20 itself and the linear 30 add nothing; a protein
// of 0 or one past the list on one side still lets the other side count.
TEST_F(ProteinScoring, CrosslinksCountAboveTwenty) {
  SetProteins({0, 0});
  const int s = AddScan(1000, 2, {});
  struct Case {
    float score;
    bool crosslink;
    int a, b;
  };
  for (const Case& c : {Case{20.0f, true, 1, 2}, Case{20.01f, true, 1, 2}, Case{30, false, 1, 2},
                        Case{25, true, 0, 2}, Case{25, true, 9, 1}}) {
    TScanResult& r = Result(AddResult(s, 1, 5, c.crosslink, c.a));
    r.resultscore = c.score;
    r.ProteinBID = c.b;
  }
  Proteins[2].XBPepObservations = 1;  // the driver clears them, not this step
  RankProteinsByCrosslinks();
  // From the 20.01 result on side A; the result naming proteins 9 and 1 gives protein 1 its side-B
  // count.
  EXPECT_EQ(Proteins[1].XAPepObservations, 1);
  EXPECT_EQ(Proteins[1].XBPepObservations, 1);
  // The preset 1, the 20.01 result and the result whose protein A is 0.
  EXPECT_EQ(Proteins[2].XBPepObservations, 3);
  // Each XAB count equals XA plus XB, the preset included: 0 + 3 for protein 2 and 1 + 1 for
  // protein 1.
  EXPECT_EQ(Proteins[2].XABPepObservations, 3);
  EXPECT_EQ(Proteins[1].XABPepObservations, 2);
  // The plain message, compared without LogWithoutTimes.
  EXPECT_EQ(log_, std::vector<std::string>{"Ranking proteins based on cross-links"});

  // Element 0 and a single result: the step logs that there are not enough results and leaves.
  ScanResults.resize(2);
  log_.clear();
  RankProteinsByCrosslinks();
  EXPECT_EQ(log_, (std::vector<std::string>{"Ranking proteins based on cross-links",
                                            "Not enough results, leaving this step"}));
}

TEST_F(ProteinScoring, ResultsAreAssignedToTheirPeptides) {
  Proteins[1].Sequence = "MKAVLDKGGR";
  const int avl = AddPeptide("AVLDK");
  const int oxidised = AddPeptide("AVLDK", 16);
  const int light = AddPeptide("AVLDK", 5);
  const int gg = AddPeptide("GGR");
  const int ggOxidised = AddPeptide("GGR", 16);
  Proteins[1].Peptides.emplace_back();  // a blank end
  const int s = AddScan(1000, 2, {});
  Peptide(gg).Extra.Edit().observations = 2;  // from the observation statistics
  Peptide(gg).Extra.Edit().ResultPointers = std::vector<int32_t>{99};
  // Of the two AVLDK results, 9.9 falls short of the cutoff and 10 reaches it though ignored, so
  // observations is 1 and the only pointer is to the 10.
  const int low = AddResult(s, avl);
  Result(low).resultscore = 9.9f;
  const int counted = AddResult(s, avl);
  Result(counted).resultscore = 10;
  Result(counted).ignore = true;
  Result(AddResult(s, ggOxidised)).resultscore = 40;
  // Peptide 0, and peptide 9 past the list, take no result.
  Result(AddResult(s, 0)).resultscore = 40;
  Result(AddResult(s, 9)).resultscore = 40;
  AssignResults(ScoringSettings{});
  EXPECT_EQ(Peptide(avl).Extra.Get().observations, 1);
  EXPECT_EQ(Peptide(avl).Extra.Get().ResultPointers, std::vector<int32_t>{counted});
  EXPECT_TRUE(Peptide(avl).Extra.Get().ObservedAboveCutoff);
  EXPECT_TRUE(Peptide(oxidised).Extra.Get().LenientObservedAbove);  // an unmodified copy was seen
  EXPECT_FALSE(Peptide(oxidised).Extra.Get().ObservedAboveCutoff);
  EXPECT_FALSE(Peptide(light).Extra.Get().LenientObservedAbove);    // +5 is no modified copy
  EXPECT_TRUE(Peptide(gg).Extra.Get().LenientObservedAbove);        // its +16 copy was seen
  EXPECT_FALSE(Peptide(gg).Extra.Get().ObservedAboveCutoff);
  // The preset pointer 99 is dropped while the preset count of 2 stays.
  EXPECT_TRUE(Peptide(gg).Extra.Get().ResultPointers.empty());
  EXPECT_EQ(Peptide(gg).Extra.Get().observations, 2);
  // Three entries have observations: AVLDK, GGR with its kept 2, and the +16 GGR.
  EXPECT_EQ(Proteins[1].PeptidesObserved, 3);
  EXPECT_FLOAT_EQ(Proteins[1].L2PeptideCoverage, 3.0f / 7 * 100);  // every entry counts, blanks too
  EXPECT_EQ(LogWithoutTimes(),
            (std::vector<std::string>{" - Status: Assigning results", " - Done: Assigning results"}));

  ScorePeptides();
  EXPECT_EQ(Proteins[1].peptidescore, 3 + 1 + 2 + 1);
  // The observed peptides are 5, 3 and 3 residues long: 11 / 3 in integer division is 3.
  EXPECT_EQ(Proteins[1].AvgPepLength, (5 + 3 + 3) / 3);

  // A strict read that failed raises its message here.
  ScoringSettings bad;
  bad.minScanScore.error = "not a whole number";
  EXPECT_THROW(AssignResults(bad), std::exception);
}

// Residues are numbered from 1: MK at 1 covers residues 1 and 2, the +16 GGR at 8 covers 8 to 10
// and AV at 9 adds nothing new; 5 of 10 is 50 percent.
TEST_F(ProteinScoring, CoverageCountsEveryObservedEntry) {
  TProtein& p = Proteins[1];
  p.Sequence = "MKAVLDKGGR";
  const int first = AddPeptide("MK");
  Peptide(first).FirstRes = 1;
  const int stray = AddPeptide("AV");
  Peptide(stray).FirstRes = 9;  // runs past the end of the sequence
  p.Peptides.emplace_back();  // the digest's blank end
  const int copy = AddPeptide("GGR", 16);  // appended by the expansion, last of the list
  Peptide(copy).FirstRes = 8;
  // Only these three are observed; the blank end and the entry before it are not.
  for (int k : {first, copy, stray}) Peptide(k).Extra.Edit().observations = 1;
  // Three preset flags set true, yet index 2 ends false, so the flags are cleared before marking.
  p.ResidueCovered.assign(3, true);
  CalculateResidueCoverage();
  const std::vector<bool> covered = {true, true, false, false, false, false, false, true, true, true};
  // Only the first 10 flags, one per residue of the sequence, are compared.
  EXPECT_EQ(std::vector<bool>(p.ResidueCovered.begin(), p.ResidueCovered.begin() + 10), covered);
  EXPECT_FLOAT_EQ(p.ResidueCoverage, 50);

  const std::vector<TPeptide> peptides = p.Peptides;
  // Protein 2 has the same peptides but no sequence, and its preset coverage of 9 becomes 0.
  Proteins.resize(3);
  Proteins[2].Peptides = peptides;
  Proteins[2].ResidueCoverage = 9;
  CalculateResidueCoverage();
  EXPECT_EQ(Proteins[2].ResidueCoverage, 0);
}

// Each scan list starts with 0; precursor 2, with a single scan after it, is ignored, and the
// total of 3 leaves element 0 of UniquePrecursors out.
TEST_F(ProteinScoring, PrecursorsSeenOnceAreSkipped) {
  UniquePrecursors.resize(4);
  UniquePrecursors[1].Scans = {0, 5, 6};
  UniquePrecursors[2].Scans = {0, 7};
  UniquePrecursors[3].Scans = {0, 8, 9, 10};
  CountPassingPrecursors();
  EXPECT_FALSE(UniquePrecursors[1].ignore);
  EXPECT_TRUE(UniquePrecursors[2].ignore);
  EXPECT_FALSE(UniquePrecursors[3].ignore);
  EXPECT_EQ(log_, std::vector<std::string>{"Total precursors: 3 ,PASS: 2 , skipped: 1"});
}

// The fragment sum takes Frag_Total of the linear results scoring at least 3, giving 5 + 11, while
// 2.9 and the cross-link add nothing; the internal sum is 2 + 1, from the first result and the
// cross-link, without the 4 of the group-3 result.
TEST_F(ProteinScoring, FragmentSumsTakeTheirResults) {
  const int s = AddScan(1000, 2, {});
  struct Case {
    float score;
    int total, group, doubles;
    bool crosslink;
  };
  for (const Case& c : {Case{3, 5, 2, 2, false}, Case{2.9f, 7, 2, 0, false}, Case{9, 11, 3, 4, false},
                        Case{9, 13, 2, 1, true}}) {
    TScanResult& r = Result(AddResult(s, 1, c.total, c.crosslink));
    r.resultscore = c.score;
    r.ResultGroup = c.group;
    r.DoubleFragmentations = c.doubles;
  }
  CalculateFragmentScore();
  CalculateInternalFragmentScore();
  EXPECT_EQ(Proteins[1].FragmentScore, 5 + 11);
  EXPECT_EQ(Proteins[1].InternalFragmentScore, 2 + 1);
  EXPECT_EQ(LogWithoutTimes(), (std::vector<std::string>{
                                   " - Status: Calculating fragmentation score",
                                   " - Done: Calculating fragmentation score",
                                   " - Status: Calculating Internal fragmentation score",
                                   " - Done: Calculating Internal fragmentation score",
                               }));
}

}  // namespace
