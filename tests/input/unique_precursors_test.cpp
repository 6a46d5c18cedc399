// Unique precursors: the collapse of scans, sums, ratios, ranks and the figures the
// precursor window shows; the intensity score of proteins.
#include "input/unique_precursors.h"

#include "model/settings.h"
#include "scan_prep_fixture.h"
#include "tools/form_precursors.h"

namespace {

// One scan for Add. Fields not given stay 0, so {2, 1000.0f} is a charge-2 scan of mass 1000 with
// no m/z, retention, intensity or peaks.
struct Precursor {
  int charge;
  float mass;
  float mz = 0;
  int retentionSec = 0;
  float intensity = 0;
  int peaks = 0;
};

class UniquePrecursorsTest : public ScanPrepTest {
 protected:
  static TScan& Add(const Precursor& p) {
    // The scan gets `peaks` copies of Peak{100, 1} and its precursor fields; the reference is
    // returned so that a test can set flags on it.
    TScan& s = AddScan(ReadScan(p.charge, std::vector<Peak>(static_cast<size_t>(p.peaks), Peak{100, 1})));
    s.precursormass = p.mass;
    s.precursor = p.mz;
    s.Iretention = p.retentionSec;
    s.PrecursorIntensity = p.intensity;
    return s;
  }
  // Member scans of each entry, entries 1 to U.
  static std::vector<std::vector<int32_t>> Members() {
    // Entry 0 and each entry's Scans[0] are skipped, so {{1, 2}} means one entry holding scans 1
    // and 2.
    std::vector<std::vector<int32_t>> members;
    for (size_t k = 1; k < UniquePrecursors.size(); ++k)
      members.emplace_back(UniquePrecursors[k].Scans.begin() + 1, UniquePrecursors[k].Scans.end());
    return members;
  }
};

TUniquePrecursorSettings Ppm(float ppm) {
  // Only the ppm tolerance is set; the other settings keep their defaults.
  TUniquePrecursorSettings t;
  t.tolerancePpm = ppm;
  return t;
}

TUniquePrecursorSettings Da(float da) {
  TUniquePrecursorSettings t;
  // ppm is switched off and Da on.
  t.ppm = false;
  t.da = true;
  t.toleranceDa = da;
  return t;
}

TUniquePrecursorSettings Retention(int windowSec) {
  // Built on 0.1 Da so that the equal masses join and only the window decides.
  TUniquePrecursorSettings t = Da(0.1f);
  t.retention = true;
  t.retentionSec = windowSec;
  return t;
}

using Members = std::vector<std::vector<int32_t>>;

struct JoinCase {
  const char* name;
  std::vector<Precursor> scans;
  TUniquePrecursorSettings settings;
  Members members;
};

class JoinTable : public UniquePrecursorsTest, public testing::WithParamInterface<JoinCase> {};

// Scans are added in case order and then collapsed; the expected members list each entry's scans.
TEST_P(JoinTable, ScansJoinTheFirstMatchingEntry) {
  for (const Precursor& p : GetParam().scans) Add(p);
  CalculateUniquePrecursors(GetParam().settings);
  EXPECT_EQ(Members(), GetParam().members);
}

// 1000.005 is 5 ppm from 1000, within 10 ppm. 1000.02 is 20 ppm away, outside 10 ppm but within
// 0.1 Da. Retention 130 is 30 s from 100 and joins a 30 s window, while 131 does not. The last
// lambda names each test after its case.
INSTANTIATE_TEST_SUITE_P(
    UniquePrecursors, JoinTable,
    testing::Values(
        JoinCase{"FivePpmJoinAt10Ppm", {{2, 1000.0f}, {2, 1000.005f}}, Ppm(10), {{1, 2}}},
        JoinCase{"TwentyPpmStayApartAt10Ppm", {{2, 1000.0f}, {2, 1000.02f}}, Ppm(10), {{1}, {2}}},
        JoinCase{"TwentyPpmJoinAtATenthDa", {{2, 1000.0f}, {2, 1000.02f}}, Da(0.1f), {{1, 2}}},
        JoinCase{"ZeroToleranceJoinsOnlyEqualMasses", {{2, 1000.0f}, {2, 1000.0f}, {2, 1000.001f}}, Da(0), {{1, 2}, {3}}},
        JoinCase{"ChargesNeverMix", {{2, 1000.0f}, {3, 1000.0f}, {0, 1000.0f}, {2, 1000.0f}}, Ppm(10),
                 {{1, 4}, {2}, {3}}},
        // 7.5 ppm from both entries, which lie 15 ppm apart: the lower-numbered one takes it.
        JoinCase{"WithinTwoEntriesJoinsTheFirst", {{2, 1000.015f}, {2, 1000.0f}, {2, 1000.0075f}}, Ppm(10),
                 {{1, 3}, {2}}},
        // Without a charge the mass is 0; the precursor m/z decides.
        JoinCase{"ChargelessScansFiveDaApartStayApart", {{0, 0, 500.0f}, {0, 0, 505.0f}}, Ppm(10), {{1}, {2}}},
        JoinCase{"ChargelessScansFiveDaApartStayApartInDa", {{0, 0, 500.0f}, {0, 0, 505.0f}}, Da(0.1f), {{1}, {2}}},
        JoinCase{"ChargelessScansOfOneMzJoin", {{0, 0, 500.0f}, {0, 0, 500.002f}}, Ppm(10), {{1, 2}}},
        JoinCase{"RetentionWithinTheWindowJoins", {{2, 1000, 0, 100}, {2, 1000, 0, 130}}, Retention(30), {{1, 2}}},
        JoinCase{"RetentionOutsideTheWindowStaysApart", {{2, 1000, 0, 100}, {2, 1000, 0, 131}}, Retention(30),
                 {{1}, {2}}},
        // The window is measured from the first member, not from the latest.
        JoinCase{"RetentionAnchoredAtTheFirstScan", {{2, 1000, 0, 100}, {2, 1000, 0, 130}, {2, 1000, 0, 150}},
                 Retention(30), {{1, 2}, {3}}}),
    [](const testing::TestParamInfo<JoinCase>& info) { return std::string(info.param.name); });

// Scans 1 and 2 lie 1 ppm apart and join. Scans 3 to 6 are flagged or MS1 and join nothing. Scan 7
// has charge 3 and forms entry 2.
TEST_F(UniquePrecursorsTest, EntryFieldsAndLogLines) {
  Add({2, 1000, 501.0078f, 60, 300, 10}).MutableExtra().GoldenPairsCount = 4;
  Add({2, 1000.001f, 501.0083f, 70, 500, 20}).FlagStrongPrecursor = true;
  Add({2, 1000, 0, 0, 0, 5}).flagZIgnore = true;
  Add({2, 1000, 0, 0, 0, 5}).flagFragIgnore = true;
  Add({2, 1000, 0, 0, 0, 5}).flagIgnoreScan = true;
  Add({2, 1000, 0, 0, 0, 5}).MSLevel = 1;
  Add({3, 1500, 501.0f, 90, 200, 33});
  CalculateUniquePrecursors(Ppm(10));

  ASSERT_EQ(UniquePrecursors.size(), 3u);
  const TUniquePrecursor& u = UniquePrecursors[1];
  // Mass, m/z and retention come from the first member.
  EXPECT_EQ(u.precursormass, 1000);
  EXPECT_EQ(u.precursor, 501.0078f);
  EXPECT_EQ(u.Charge, 2);
  EXPECT_EQ(u.Retention, 60);
  EXPECT_EQ(u.observations, 2);
  EXPECT_EQ(u.Scans, (std::vector<int32_t>{0, 1, 2}));
  // Sums over the members: intensity 300 + 500 = 800, and peaks 10 + 20 = 30, which stays a sum
  // until the report turns it into a mean.
  EXPECT_EQ(u.CumulatedIntensity, 800);
  EXPECT_EQ(u.AvgPeakCount, 30);
  EXPECT_TRUE(u.FlagStrongPrecursor);
  EXPECT_TRUE(u.UniqueRETN);
  EXPECT_EQ(u.Bestscore, -1.0f);
  EXPECT_EQ(u.HighestGoldenPair, 4);
  // The total is 800 + 200 = 1000. Each ratio is a percentage of that total: 800 gives 80 and 200
  // gives 20.
  EXPECT_EQ(TotalPrecursorIntensity, 1000);
  EXPECT_FLOAT_EQ(u.IntensityRatio, 80);
  EXPECT_FLOAT_EQ(UniquePrecursors[2].IntensityRatio, 20);
  // Both tolerances are set as globals, though only ppm was chosen.
  EXPECT_EQ(TolerancePPM, 10);
  EXPECT_EQ(ToleranceDa, 0.1f);
  EXPECT_TRUE(LoggedEnding(" - Status: Calculating precursors"));
  EXPECT_TRUE(LoggedEnding(" - Status: Collapsing precursors"));
  EXPECT_TRUE(Logged("Retention window: 30"));
  EXPECT_TRUE(Logged("total precursor intensity is: 1000"));
  EXPECT_TRUE(LoggedEnding(" : Calculating the intensity ratio for each precursor"));
  // A total of exactly 1000 is not enough to rank.
  EXPECT_TRUE(Logged("Not enough information on precursor intensity to rank the precursors"));
  EXPECT_EQ(u.IntensityRank, 0);
  EXPECT_EQ(UniquePrecursors[2].IntensityRank, 0);
  // Three scans are counted: 1, 2 and 7.
  EXPECT_TRUE(Logged("counted 2 unique precursors in 3 scans"));
  EXPECT_GT(host_->processMessagesCalls, 0);  // the window stays alive while it collapses
}

TEST_F(UniquePrecursorsTest, EqualIntensitiesRankTheLaterEntryFirstAndZeroStaysUnranked) {
  // The total of 1200 is enough to rank. The two entries of 600 tie, and the later one takes rank
  // 1.
  Add({2, 1000, 0, 0, 600});
  Add({2, 1100, 0, 0, 600});
  Add({2, 1200, 0, 0, 0});
  CalculateUniquePrecursors(Ppm(10));
  EXPECT_EQ(UniquePrecursors[1].IntensityRank, 2);
  EXPECT_EQ(UniquePrecursors[2].IntensityRank, 1);
  EXPECT_EQ(UniquePrecursors[3].IntensityRank, 0);
  EXPECT_TRUE(LoggedEnding(" : Ranking each precursor by intensity"));
}

TEST_F(UniquePrecursorsTest, NoUsableScanLeavesAnEmptyList) {
  Add({2, 1000}).MSLevel = 1;
  // Old entries put in first must be gone, so only slot 0 is left.
  UniquePrecursors.resize(4);
  CalculateUniquePrecursors(Ppm(10));
  EXPECT_EQ(UniquePrecursors.size(), 1u);
  EXPECT_EQ(TotalPrecursorIntensity, 0);
  EXPECT_TRUE(Logged("counted 0 unique precursors in 0 scans"));
}

TEST_F(UniquePrecursorsTest, ReportTurnsPeakCountSumsIntoMeansOncePerBuild) {
  Add({2, 1000, 0, 0, 100, 10});
  Add({2, 1000, 0, 0, 100, 20});
  Add({2, 1000, 0, 0, 101, 33});
  CalculateUniquePrecursors(Ppm(10));
  // After the collapse, AvgPeakCount holds the sum 10 + 20 + 33 = 63.
  EXPECT_EQ(UniquePrecursors[1].AvgPeakCount, 63);
  TFormPrecursors window;
  window.ReportUniquePrecursors();
  // The report divides by the three observations: 63 / 3 = 21.
  EXPECT_EQ(UniquePrecursors[1].AvgPeakCount, 21);
  EXPECT_EQ(UniquePrecursors[1].AverageIntensity, 100);  // 301 / 3
  // A second report must not divide again, which would give 7.
  window.ReportUniquePrecursors();
  EXPECT_EQ(UniquePrecursors[1].AvgPeakCount, 21);
  // A new collapse sums again, and the next report divides that sum once.
  CalculateUniquePrecursors(Ppm(10));
  window.ReportUniquePrecursors();
  EXPECT_EQ(UniquePrecursors[1].AvgPeakCount, 21);
}

class IntensityScoreTest : public UniquePrecursorsTest {
 protected:
  void SetUp() override {
    // Three scans of intensity 100, 300 and 600 whose masses lie far more than 10 ppm apart, so
    // they form three entries with a total of 1000.
    UniquePrecursorsTest::SetUp();
    Add({2, 1000, 0, 0, 100});
    Add({2, 1100, 0, 0, 300});
    Add({2, 1200, 0, 0, 600});
    Proteins.resize(3);
    // Protein 1 has results on scans 1 and 2 with scores 3 and 4. A result of protein 0 lies on
    // scan 3. Protein 2 has no result and starts at 5.
    for (auto [protein, scan, score] : {std::tuple{1, 1, 3.0f}, {1, 2, 4.0f}, {0, 3, 9.0f}}) {
      TScanResult r;
      r.ProteinAID = protein;
      r.ScanID = scan;
      r.resultscore = score;
      ScanResults.push_back(r);
    }
    Proteins[2].intensityscore = 5;
  }
};

TEST_F(IntensityScoreTest, ShareOfPrecursorIntensityTimesSummedScore) {
  CalculateUniquePrecursors(Ppm(10));
  CalculateResultIntensityScore();
  // Scans 1 and 2 of protein 1 hold 400 of the 1000. That share of 0.4, times the summed score 7,
  // times 10 gives 28.
  EXPECT_FLOAT_EQ(Proteins[1].intensityscore, 400.0f / 1000 * 7 * 10);
  // Protein 2 loses its preset 5.
  EXPECT_EQ(Proteins[2].intensityscore, 0);  // no result
  EXPECT_TRUE(LoggedEnding(" - Status: Calculating intensity score"));
}

TEST_F(IntensityScoreTest, NothingWithoutPrecursorIntensity) {
  // Set directly, without a collapse: a total below 1 leaves every score unchanged, so protein 2
  // keeps 5.
  TotalPrecursorIntensity = 0.5f;
  CalculateResultIntensityScore();
  EXPECT_EQ(Proteins[1].intensityscore, 0);
  EXPECT_EQ(Proteins[2].intensityscore, 5);
}

}  // namespace
