// Result scores, the internal-fragment evidence, crunch, redundancy and normalisation.
#include <cmath>
#include <utility>
#include <vector>

#include "input/scan_statistics.h"
#include "search/internal_fragments.h"
#include "search/result_scoring.h"
#include "scoring_fixture.h"

namespace {

class ResultScoring : public ScoringTest {
 protected:
  void SetUp() override {
    ScoringTest::SetUp();
    peptide_ = AddPeptide("AVLDK");
    scan_ = AddScan(1000, 2, {{300, "", 100}});
  }
  // 6 monos of 9, 2 singletons, y and b scores of 1: a fragment sum of 17.7 at 0 ppm.
  int AddScoredResult(int scan) {
    const int r = AddResult(scan, peptide_, 8);
    TScanResult& result = Result(r);
    result.Frag_Monos = 6;
    result.Frag_singletons = 2;
    result.YIFFYScore = 1;
    result.YIFFBScore = 1;
    result.SNR = 0;
    return r;
  }
  int peptide_ = 0, scan_ = 0;
};

TEST_F(ResultScoring, ALinearScoreFollowsFragmentsErrorAndIntensityRatio) {
  struct Case {
    const char* name;
    float errorPpm, averageIntensity;
    int64_t totalIntensity;
    int hitIntensity;
    float snr, doubleFragmentation;
    double expected;
  };
  // R = 2000 / 100 = 20 (the scan's relative intensities summed over the mean relative hit
  // intensity), Q = B / ln R. Where ln R is below 1, Q = B = 17.7: the score no longer grows
  // without bound as ln R nears 0. A hit mean of 0 counts as 1, the weakest there is: R =
  // 2000, Q = 17.7 / ln 2000. A scan without intensity or of no summed intensity has no
  // ratio: Q = 1.
  const Case cases[] = {
      {"ratio 20", 0, 100, 2000, 100, 0, 0, 23.63362},
      {"10 ppm halves the sum", 10, 100, 2000, 100, 0, 0, 11.81681},
      {"signal to noise", 0, 100, 2000, 100, 1, 0, 27.63362},
      {"ln R just above 1", 0, 100, 2719, 1000, 0, 0, 70.78130},
      {"ln R just below 1", 0, 100, 2718, 1000, 0, 0, 70.8},
      {"no scan intensity", 0, 0, 2000, 100, 1.5f, 0.25f, 10.25},
      {"no hit intensity", 0, 100, 2000, 0, 1.5f, 0.25f, 15.56468},
      {"hit intensity 1", 0, 100, 2000, 1, 1.5f, 0.25f, 15.56468},
      {"no summed intensity", 0, 100, 0, 100, 1.5f, 0.25f, 10.25},
      {"ratio below 1", 0, 100, 50, 100, 1.5f, 0.25f, 77.05},
      {"ratio just above 1", 0, 100, 101, 100, 0, 0, 70.8},
      {"never negative", 0, 0, 2000, 100, -20, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScanResults.resize(1);
    Scan(scan_).AverageIntensity = c.averageIntensity;
    Scan(scan_).RelativeIntensity = {0, static_cast<int32_t>(c.totalIntensity)};
    TScanResult& r = Result(AddScoredResult(scan_));
    r.error_ppm = c.errorPpm;
    r.AverageRelativeHitIntensity = c.hitIntensity;
    r.SNR = c.snr;
    r.DoubleFragmentationScore = c.doubleFragmentation;
    ScoreLinearResults();
    EXPECT_EQ(r.FragmentCoverage, 67);
    EXPECT_NEAR(r.resultscore, c.expected, 1e-4);
  }
}

// A decoy whose 13 hits all sit on isotope peaks (relative intensity 0) against a target
// with fewer hits on the scan's strongest peaks, neither with signal to noise: the weakest
// hits must not give the largest Q.
TEST_F(ResultScoring, HitsOnIsotopePeaksDoNotOutrankHitsOnTheStrongPeaks) {
  struct Case {
    bool crosslink;
    int targetHits;
  };
  const Case cases[] = {{false, 8}, {false, 10}, {true, 8}, {true, 10}};
  const int target = AddPeptide("LVNEVTEFAKTC"), decoy = AddPeptide("CTKAFETVENVL"), other = AddPeptide("GGGGK");
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.crosslink ? "cross-link, " : "linear, ") << c.targetHits << " target hits");
    Scans.resize(1);
    ScanResults.resize(1);
    // 30 peaks falling from 1,000 to 100, each with an isotope peak beside it.
    std::vector<TestPeak> peaks;
    for (int k = 0; k < 30; ++k) {
      const float intensity = 1000.0f - 30.0f * static_cast<float>(k);
      peaks.push_back({210.0f + 20.0f * static_cast<float>(k), "", intensity});
      peaks.push_back({210.5f + 20.0f * static_cast<float>(k), "isotope", intensity / 2});
    }
    const int scan = AddScan(1500, 3, peaks);
    AnnotateMostIntensePeak();
    CalculateRelativeIntensities();
    Scan(scan).AverageIntensity = 500;
    double strong = 0;
    for (int k = 0; k < c.targetHits; ++k) strong += Scan(scan).RelativeIntensity[static_cast<size_t>(1 + 2 * k)];
    auto add = [&](int peptide, int hits, int meanHit) {
      TScanResult& r = Result(AddResult(scan, peptide, hits, c.crosslink));
      r.Frag_singletons = 2;
      r.YIFFYScore = r.YIFFBScore = 1;
      r.SNR = 0;
      r.AverageRelativeHitIntensity = meanHit;
      if (c.crosslink) {
        r.ProteinBID = 1;
        r.PeptideBID = other;
      }
      return ResultCount;
    };
    const int t = add(target, c.targetHits, static_cast<int>(std::lround(strong / c.targetHits)));
    const int d = add(decoy, 13, 0);
    c.crosslink ? ScoreCrosslinkResults() : ScoreLinearResults();
    EXPECT_GT(Result(t).resultscore, Result(d).resultscore);
    EXPECT_EQ(Scan(scan).Topresult, t);
  }
}

// A scan without intensity has no ratio: every result of it has Q = 1, whatever its
// fragments, and is scored (1 + SNR) x 4 + double fragmentation, or (1 + SNR) x 5 for a
// cross-link.
TEST_F(ResultScoring, AScanWithoutIntensityScoresItsResultsWithQOfOne) {
  struct Case {
    bool crosslink;
    int fragments, hitIntensity;
    float snr, doubleFragmentation;
    double expected;
  };
  const Case cases[] = {
      {false, 6, 40, 0.5f, 0.25f, 6.25}, {false, 9, 0, 0.5f, 0.25f, 6.25}, {false, 3, 90, 2, -1, 11},
      {true, 6, 40, 0.5f, 0.25f, 7.5},   {true, 9, 0, 0.5f, 0.25f, 7.5},   {true, 3, 90, -3, 0, -10},
  };
  const int b = AddPeptide("GGGGK");
  Scan(scan_).AverageIntensity = 0;
  Scan(scan_).RelativeIntensity = {0, 2000};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.crosslink ? "cross-link, " : "linear, ") << c.fragments << " fragments");
    ScanResults.resize(1);
    TScanResult& r = Result(AddScoredResult(scan_));
    r.Frag_Monos = r.Frag_Total = c.fragments;
    r.AverageRelativeHitIntensity = c.hitIntensity;
    r.SNR = c.snr;
    r.DoubleFragmentationScore = c.doubleFragmentation;
    r.Crosslink = c.crosslink;
    r.ProteinBID = 1;
    r.PeptideBID = b;
    c.crosslink ? ScoreCrosslinkResults() : ScoreLinearResults();
    EXPECT_NEAR(r.resultscore, c.expected, 1e-5);
  }
}

// A peak list in small intensity units: its rounded intensities sum to next to nothing, so
// ln(summed intensity / mean relative hit intensity) is 0 or below for most candidates.
// The candidates are still ranked by their fragments, with the scores the same scan gets in
// ordinary units, and no weak candidate is carried to the top by its signal to noise.
TEST_F(ResultScoring, InSmallIntensityUnitsCandidatesAreRankedByTheirFragments) {
  std::vector<float> intensities;
  for (int k = 0; k < 60; ++k) intensities.push_back(0.002f + 0.0013f * static_cast<float>((k * 37) % 50));
  struct Candidate {
    int monos, hitIntensity;
    float snr;
  };
  // The strongest first; the weakest has the highest signal to noise.
  const Candidate candidates[] = {{12, 55, 1.2f}, {9, 40, 1.5f}, {6, 30, 1.8f}, {4, 20, 2.1f}, {3, 12, 2.4f}};
  auto score = [&](float unit) {
    Scans.resize(1);
    ScanResults.resize(1);
    std::vector<TestPeak> peaks;
    double sum = 0;
    for (size_t k = 0; k < intensities.size(); ++k) {
      peaks.push_back({210.0f + 13.0f * static_cast<float>(k), "", intensities[k] * unit});
      sum += intensities[k] * unit;
    }
    const int scan = AddScan(1500, 2, peaks);
    AnnotateMostIntensePeak();
    CalculateRelativeIntensities();
    CalculateTotalIntensities();
    Scan(scan).AverageIntensity = static_cast<float>(sum / static_cast<double>(peaks.size()));
    int belowZero = 0;
    for (const Candidate& c : candidates) {
      TScanResult& r = Result(AddScoredResult(scan));
      r.Frag_Monos = c.monos;
      r.AverageRelativeHitIntensity = c.hitIntensity;
      r.SNR = c.snr;
      belowZero += !(std::log(static_cast<double>(Scan(scan).TotalPeakIntensity) / c.hitIntensity) > 0);
    }
    ScoreLinearResults();
    std::vector<float> scores;
    for (size_t r = 1; r < ScanResults.size(); ++r) scores.push_back(ScanResults[r].resultscore);
    return std::make_pair(scores, belowZero);
  };
  const auto [small, belowZero] = score(1e-3f);
  EXPECT_EQ(belowZero, 5) << "the fixture is not in small units";
  for (size_t k = 0; k < small.size(); ++k) {
    EXPECT_TRUE(std::isfinite(small[k]));
    EXPECT_LT(small[k], 200);
    if (k > 0) EXPECT_GT(small[k - 1], small[k]) << "candidate " << k;
  }
  EXPECT_EQ(Scan(1).Topresult, 1);
  const auto [ordinary, none] = score(1e6f);
  EXPECT_EQ(none, 0);
  for (size_t k = 0; k < small.size(); ++k) EXPECT_NEAR(small[k], ordinary[k], 1e-3f * ordinary[k]) << k;
}

// Coverage over both peptides with weight 0.2, five times Q + SNR, no floor, no
// double-fragmentation term; linear results are not touched.
TEST_F(ResultScoring, ACrosslinkScoreWeighsBothPeptidesAndMayBeNegative) {
  const int b = AddPeptide("GGGG");
  Scan(scan_).AverageIntensity = 100;
  Scan(scan_).RelativeIntensity = {0, 2000};
  const int linear = AddScoredResult(scan_);
  Result(linear).resultscore = 3;
  const int x = AddScoredResult(scan_);
  TScanResult& r = Result(x);
  r.Crosslink = true;
  r.ProteinBID = 1;
  r.PeptideBID = b;
  r.AverageRelativeHitIntensity = 100;
  r.SNR = 1;
  r.DoubleFragmentationScore = 5;
  ScoreCrosslinkResults();
  EXPECT_EQ(r.FragmentCoverage, 47);
  EXPECT_NEAR(r.resultscore, 39.04844, 1e-4);
  EXPECT_EQ(Result(linear).resultscore, 3);
  EXPECT_EQ(Scan(scan_).Topresult, x);
  EXPECT_EQ(Scan(scan_).Topscore, 39);

  Scan(scan_).AverageIntensity = 0;  // Q = 1
  r.SNR = -25;
  ScoreCrosslinkResults();
  EXPECT_NEAR(r.resultscore, -120, 1e-4);
}

// An index that names no protein or peptide (0 included) leaves the score at 0, linear or
// cross-linked, and the scan's top result alone.
TEST_F(ResultScoring, AResultWithoutItsPeptidesScoresZero) {
  struct Case {
    int proteinA, peptideA, proteinB, peptideB;
    bool crosslink;
  };
  const Case cases[] = {{0, 1, 1, 1, false},  {1, 0, 1, 1, false}, {2, 1, 1, 1, false}, {1, 9, 1, 1, false},
                        {-1, -1, 1, 1, false}, {1, 1, 0, 1, true},  {1, 1, 1, 9, true},  {3, 1, 1, 1, true}};
  Scan(scan_).AverageIntensity = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.proteinA << "/" << c.peptideA << " " << c.proteinB << "/" << c.peptideB);
    ScanResults.resize(1);
    TScanResult& r = Result(AddScoredResult(scan_));
    r.ProteinAID = c.proteinA;
    r.PeptideAID = c.peptideA;
    r.ProteinBID = c.proteinB;
    r.PeptideBID = c.peptideB;
    r.Crosslink = c.crosslink;
    r.SNR = 2;
    r.resultscore = 7;
    Scan(scan_).Topresult = 0;
    c.crosslink ? ScoreCrosslinkResults() : ScoreLinearResults();
    EXPECT_EQ(r.resultscore, 0);
    EXPECT_EQ(Scan(scan_).Topresult, 0);
  }
}

TEST_F(ResultScoring, TopResultsComeFromThisRunOnly) {
  const int other = AddScan(1000, 2, {{300, "", 100}});
  Scan(scan_).AverageIntensity = 0;
  Scan(other).AverageIntensity = 0;
  const int low = AddScoredResult(scan_);
  const int high = AddScoredResult(scan_);
  const int elsewhere = AddScoredResult(other);
  Result(low).SNR = 1;       // (1 + 1) x 4 = 8
  Result(high).SNR = 1.6f;   // 10.4
  Result(elsewhere).SNR = 2;
  ScoreLinearResults();
  EXPECT_EQ(Scan(scan_).Topresult, high);
  EXPECT_EQ(Scan(scan_).Topscore, 10);
  EXPECT_EQ(Scan(other).Topresult, elsewhere);
  // A second run without the other scan's result: no pointer to a result of the first.
  ScanResults.resize(static_cast<size_t>(elsewhere));
  Result(high).SNR = 0.5f;  // 6
  ScoreLinearResults();
  EXPECT_EQ(Scan(other).Topresult, 0);
  EXPECT_EQ(Scan(other).Topscore, 0);
  EXPECT_EQ(Scan(scan_).Topresult, low);
  EXPECT_EQ(Scan(scan_).Topscore, 8);
}

TEST_F(ResultScoring, DoubleFragmentationScoresFromHitAndInternalIntensity) {
  struct Case {
    int hit, internal, count;
    float expected;
  };
  const Case cases[] = {
      {50, 25, 0, 0},             // d = 0 with h/m not 1
      {40, 40, 3, -1},            // h = m: g = 0
      {0, 0, 3, -1},              // h = 0
      {100, 10, 3, 0.3453878f},   // ln 10 x 3 / 20
      {10, 20, 2, -1.3862944f},   // a negative l is kept whole
      {10, 25, 2, -1},            // m above 2h becomes h
      {1, 0, 2, -1},              // m below 1 becomes 1
  };
  ScanResults.resize(1);
  for (const Case& c : cases) {
    TScanResult& r = Result(AddResult(scan_, peptide_));
    r.AverageRelativeHitIntensity = c.hit;
    r.averageRelativeinternalintensity = c.internal;
    r.DoubleFragmentations = c.count;
  }
  CalculateDoubleFragmentationScores();
  EXPECT_EQ(Result(0).DoubleFragmentationScore, -1);
  for (size_t i = 0; i < std::size(cases); ++i)
    EXPECT_NEAR(Result(static_cast<int>(i) + 1).DoubleFragmentationScore, cases[i].expected, 1e-6) << i;
}

// For each internal fragment the first peak in peak order that is no isotope peak, even
// where a later peak lies closer.
TEST_F(ResultScoring, InternalFragmentsTakeTheFirstNonIsotopePeak) {
  const int k = AddPeptide("GAVLK");
  InternalFragmentsOfPeptide(1, k);  // AVL, AVLK, VLK: six entries
  ASSERT_EQ(InternalFragments.size(), 7u);
  const float avl = InternalFragments[1].mz, vlk = InternalFragments[5].mz;
  const int s = AddScan(1000, 2,
                        {{avl + 0.1f, "isotope", 1000}, {avl + 0.15f, "", 30}, {avl, "mono", 500}, {vlk - 0.19f, "", 61}});
  MinFragments = 3;
  const int counted = AddResult(s, k, 3);
  const int atMinScore = AddResult(s, k, 3);
  const int fewFragments = AddResult(s, k, 2);
  const int noPeptide = AddResult(s, 0, 3);
  for (int r : {counted, atMinScore, fewFragments, noPeptide}) {
    Result(r).resultscore = 10.5f;
    Result(r).DoubleFragmentations = 4;
    Result(r).averageRelativeinternalintensity = 77;
  }
  Result(atMinScore).resultscore = 10;
  InternalFragments.resize(1);
  CountInternalFragmentHits();
  EXPECT_EQ(Result(counted).DoubleFragmentations, 2);
  EXPECT_EQ(Result(counted).averageRelativeinternalintensity, 46);  // (30 + 61) / 2 = 45.5, halves to even
  for (int r : {atMinScore, fewFragments, noPeptide}) {
    EXPECT_EQ(Result(r).DoubleFragmentations, 0) << r;
    EXPECT_EQ(Result(r).averageRelativeinternalintensity, 77) << r;
  }
  EXPECT_EQ(InternalFragments.size(), 7u);
  EXPECT_EQ(LogWithoutTimes(), std::vector<std::string>{"counting internal fragment hits"});

  ToleranceMS2 = 0.01f;
  EXPECT_EQ(CountObservedInternalFragments(counted), 1);
  EXPECT_EQ(Result(counted).averageRelativeinternalintensity, 500);
  ToleranceMS2 = 0.001f;
  InternalFragments[1].mz = 1;
  EXPECT_EQ(CountObservedInternalFragments(counted), 0);
  EXPECT_EQ(Result(counted).averageRelativeinternalintensity, 0);
}

TEST_F(ResultScoring, CrunchIgnoresWhatIsBelowTheBestOfItsScan) {
  const int other = AddScan(1000, 2, {{300, "", 100}});
  const float scores[] = {12.3f, 12.0f, 12.3f};
  for (float score : scores) Result(AddResult(scan_, peptide_)).resultscore = score;
  const int alone = AddResult(other, peptide_);
  Result(alone).resultscore = 1;
  CrunchResults();
  EXPECT_FALSE(Result(1).ignore);
  EXPECT_TRUE(Result(2).ignore);
  EXPECT_FALSE(Result(3).ignore);
  EXPECT_FALSE(Result(alone).ignore);
  EXPECT_EQ(LogWithoutTimes(), (std::vector<std::string>{" - Status: Crunching results", " - Done: Crunching results"}));

  // One result alone is no crunch.
  ScanResults.resize(2);
  Result(1).resultscore = -1;
  log_.clear();
  CrunchResults();
  EXPECT_FALSE(Result(1).ignore);
  EXPECT_TRUE(log_.empty());
}

TEST_F(ResultScoring, ResultsWithinHalfAPointOfTheirScansBestAreBestForScan) {
  const int other = AddScan(1000, 2, {{300, "", 100}});
  const float scores[][2] = {{12.3f, 12.0f}, {12.3f, 11.7f}};
  const int first = AddResult(scan_, peptide_), second = AddResult(scan_, peptide_);
  const int third = AddResult(other, peptide_), fourth = AddResult(other, peptide_);
  Result(first).resultscore = scores[0][0];
  Result(second).resultscore = scores[0][1];
  Result(third).resultscore = scores[1][0];
  Result(fourth).resultscore = scores[1][1];
  Result(second).ignore = true;
  Scan(scan_).HighestScore = 40;
  CheckResultRedundancy();
  EXPECT_FLOAT_EQ(Scan(scan_).HighestScore, 12.3f);
  EXPECT_TRUE(Result(first).BestForScan);
  EXPECT_TRUE(Result(second).BestForScan);
  EXPECT_TRUE(Result(third).BestForScan);
  EXPECT_FALSE(Result(fourth).BestForScan);
  EXPECT_EQ(LogWithoutTimes(), std::vector<std::string>{" - Status: Checking result redundancy"});
}

TEST_F(ResultScoring, NormalisedScoresFollowTheLargestRoundedScore) {
  const float scores[] = {12.4f, 12.45f, 6.2f};
  for (float score : scores) {
    TScanResult& r = Result(AddResult(scan_, peptide_));
    r.resultscore = score;
    r.NormalizedScore = 77;
  }
  NormaliseResultScores();
  // 12.45 does not raise 12: above 100 percent.
  EXPECT_EQ(Result(1).NormalizedScore, 103);
  EXPECT_EQ(Result(2).NormalizedScore, 104);
  EXPECT_EQ(Result(3).NormalizedScore, 52);

  for (TScanResult& r : ScanResults) {
    r.resultscore = 0.49f;
    r.NormalizedScore = 77;
  }
  NormaliseResultScores();
  for (const TScanResult& r : ScanResults) EXPECT_EQ(r.NormalizedScore, 77);
}

}  // namespace
