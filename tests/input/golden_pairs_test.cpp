// Golden pairs: a fragment and its complement within one scan.
#include "input/golden_pairs.h"

#include "model/settings.h"
#include "scan_prep_fixture.h"

namespace {

constexpr float H = HydrogenMass;

class GoldenPairsTest : public ScanPrepTest {};

struct PairCase {
  const char* name;
  std::vector<Peak> peaks;
  std::vector<std::string> labels;
  int count;
  std::vector<float> first, second;  // GPMZA and GPMZB after element 0
};

class PairTable : public GoldenPairsTest, public testing::WithParamInterface<PairCase> {};

TEST_P(PairTable, CountsAndLists) {
  const PairCase& c = GetParam();
  TScan& s = AddScan(ReadScan(2, c.peaks));
  s.precursormass = 1000;
  if (!c.labels.empty()) Label(s, c.labels);
  FindGoldenPairs();
  EXPECT_EQ(Scans[1].Extra().GoldenPairsCount, c.count);
  if (c.first.empty()) {
    EXPECT_TRUE(Scans[1].Extra().GPMZA.empty());
    EXPECT_TRUE(Scans[1].Extra().GPMZB.empty());
  } else {
    std::vector<float> first{0}, second{0};
    first.insert(first.end(), c.first.begin(), c.first.end());
    second.insert(second.end(), c.second.begin(), c.second.end());
    EXPECT_EQ(Scans[1].Extra().GPMZA, first);
    EXPECT_EQ(Scans[1].Extra().GPMZB, second);
  }
  EXPECT_TRUE(Logged("Total number of scans with GPs: " + std::to_string(c.count > 0 ? 1 : 0)));
}

// Precursor mass 1000; a singly charged fragment at 300 has its complement at
// W1 = 1000 - 300 + 2H (702.016) singly and W2 = (W1 + H) / 2 (351.512) doubly charged.
INSTANTIATE_TEST_SUITE_P(
    GoldenPairs, PairTable,
    testing::Values(
        PairCase{"SinglyCharged", {{300, 1, 1}, {702.3f, 1, 1}}, {}, 1, {300}, {702.3f}},
        PairCase{"DoublyCharged", {{300, 1, 1}, {351.2f, 1, 1}}, {}, 1, {300}, {351.2f}},
        PairCase{"BeyondTolerance", {{300, 1, 1}, {702.5f, 1, 1}}, {}, 0, {}, {}},
        PairCase{"ChargeZeroCountsAs1", {{300, 1, 0}, {702.0f, 1, 0}}, {}, 1, {300}, {702.0f}},
        // A fragment as heavy as the precursor: both complements lie near 1.008, one peak
        // there matches twice and is listed once; the later index opens no pair.
        PairCase{"BothPositionsCountTwiceListOnce", {{1000 + H, 1}, {1.0f, 1}}, {}, 2, {1000 + H}, {1.0f}},
        PairCase{"OwnComplement", {{500 + H, 1}, {100, 1}}, {}, 1, {500 + H}, {500 + H}},
        PairCase{"IsotopeFirstPeakExcluded", {{300, 1, 1}, {702.0f, 1, 1}}, {"isotope"}, 0, {}, {}},
        PairCase{"IsotopeSecondPeakExcluded", {{300, 1, 1}, {702.0f, 1, 1}}, {"", "isotope"}, 0, {}, {}},
        // Element 0 (m/z 0) would find the 2+ precursor's isotope at (1000 + 3H) / 2.
        PairCase{"ElementZeroOpensNoPair", {{(1000 + 3 * H) / 2, 1}, {100, 1}}, {}, 0, {}, {}}),
    [](const testing::TestParamInfo<PairCase>& info) { return std::string(info.param.name); });

TEST_F(GoldenPairsTest, IgnoredAndMS1ScansKeepTheirCounts) {
  TScan s = ReadScan(2, {{300, 1, 1}, {702.0f, 1, 1}});
  s.precursormass = 1000;
  s.MutableExtra().GoldenPairsCount = 7;
  s.flagIgnoreScan = true;
  AddScan(s);
  s.flagIgnoreScan = false;
  s.MSLevel = 1;
  AddScan(s);
  s.MSLevel = 2;
  AddScan(s);
  FindGoldenPairs();
  EXPECT_EQ(Scans[1].Extra().GoldenPairsCount, 7);
  EXPECT_EQ(Scans[2].Extra().GoldenPairsCount, 7);
  EXPECT_EQ(Scans[3].Extra().GoldenPairsCount, 1);
  EXPECT_TRUE(Logged("Status: Finding golden pairs"));
  EXPECT_TRUE(Logged("Done: Golden pairing"));
  EXPECT_TRUE(Logged("Total number of scans with GPs: 1"));
}

TEST_F(GoldenPairsTest, HighestGoldenPairIsTheBestOfThePrecursorsScans) {
  for (int count : {0, 3, 2}) AddScan(ReadScan(2, {})).MutableExtra().GoldenPairsCount = count;
  UniquePrecursors.resize(3);
  UniquePrecursors[1].Scans = {0, 1, 2, 3};
  UniquePrecursors[2].Scans = {0};
  UniquePrecursors[2].HighestGoldenPair = 5;
  SetHighestGoldenPairs();
  EXPECT_EQ(UniquePrecursors[1].HighestGoldenPair, 3);
  EXPECT_EQ(UniquePrecursors[2].HighestGoldenPair, 0);
}

}  // namespace
