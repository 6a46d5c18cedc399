// The merge count of a sorted ladder against a scan's sorted peaks, against the plain
// counters on CidFragment: random ladders and peaks (peaks on ions, between them, twice at
// one m/z), at tolerances from none to any, and ones that are no tolerance at all.
#include <cmath>
#include <cstring>
#include <limits>
#include <random>

#include "model/compact_ladder.h"
#include "model/ladder_choice.h"
#include "search/fragment_hits.h"
#include "search/level2_index.h"
#include "search_fixture.h"

namespace {

using LadderMerge = SearchTest;

// Comparing bits makes a NaN equal to the same NaN and keeps 0.0f apart from -0.0f, which
// operator== would get wrong both ways.
bool SameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

TEST_F(LadderMerge, CountsWhatThePlainCountersCount) {
  // Includes zero of both signs, a value one ulp above 1, infinity, NaN and a negative tolerance:
  // the merged count must agree with the plain counters for every one of them.
  const float tolerances[] = {0.0f, -0.0f, 1e-4f, 0.02f, 0.3f, 1.0f, std::nextafter(1.0f, 2.0f), 2.0f, 40.0f,
                              std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN(), -0.1f};
  // Peaks a tolerance away from an ion, where the float test decides by an ulp, and peaks
  // far outside any ladder.
  const float edges[] = {0.02f, 0.3f, 1.0f};
  const float far[] = {-7.0f, 0.25f, 1e9f, 3e38f, std::numeric_limits<float>::infinity()};
  // The two empty entries make unannotated peaks two draws in five; coin(2) picks only from those
  // two, so the far peaks always go unannotated.
  static const char* const kTypes[] = {"", "", "mono", "isotope", "MH2+"};
  // A fixed seed makes every round repeat the same ladders and peaks, so a failure can be
  // reproduced.
  std::mt19937 rng(31);
  auto coin = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
  auto uniform = [&](double a, double b) { return std::uniform_real_distribution<double>(a, b)(rng); };
  MGFFiles[0].FragmentMode = "other";  // CID and ETD ions in one ladder: every series
  int observedSomewhere = 0;
  for (int round = 0; round < 40; ++round) {
    // Drops the peptide of the previous round, so each round's ladder comes from one fresh
    // peptide.
    Proteins[1].Peptides.resize(1);
    std::string sequence;
    // Between 4 and 23 residues.
    for (int i = 4 + coin(20); i > 0; --i) sequence += "ACDEFGHIKLMNPQRSTVWY"[coin(20)];
    const int k = AddPeptide(sequence);
    const TPeptide& peptide = Proteins[1].Peptides[static_cast<size_t>(k)];
    MaxFragmentCharge = 1 + coin(4);
    Tfragment plainLadder;
    WriteLadderForFile(plainLadder, MGFFiles[0], &peptide, {}, MaxFragmentCharge);
    std::vector<TestPeak> peaks;
    // About a third of the ions get a peak within ±0.5 or, at the smaller scale, ±0.005 of their
    // m/z.
    for (float mz : plainLadder.mz)
      if (coin(3) == 0)
        peaks.push_back({mz + static_cast<float>(uniform(-0.5, 0.5) * (coin(2) ? 1 : 0.01)), kTypes[coin(5)],
                         static_cast<float>(uniform(0, 200)), coin(130)});
    // About one ion in six gets a peak exactly one edge away, on one side or the other.
    for (float mz : plainLadder.mz)
      if (coin(6) == 0) peaks.push_back({coin(2) ? mz + edges[coin(3)] : mz - edges[coin(3)], kTypes[coin(5)]});
    for (float mz : far)
      if (coin(3) == 0) peaks.push_back({mz, kTypes[coin(2)]});
    for (int i = coin(40); i > 0; --i)
      peaks.push_back({static_cast<float>(uniform(5, 3000)), kTypes[coin(5)], static_cast<float>(uniform(0, 200)),
                       coin(130)});
    // Repeats a peak already drawn, so two peaks share one m/z.
    if (!peaks.empty()) peaks.push_back(peaks[static_cast<size_t>(coin(static_cast<int>(peaks.size())))]);
    Scans.clear();
    const int s = AddScan(peptide.mass, 1 + coin(5), peaks);
    Scans[static_cast<size_t>(s)].AverageIntensity = static_cast<float>(uniform(0, 150));
    // Built after the scan is added, because it indexes the current Scans.
    Level2RunIndex index;
    index.Build();
    CompactLadder ladder;
    WriteLadderForFile(ladder, MGFFiles[0], &peptide, {}, MaxFragmentCharge);
    LadderOrder order;
    order.Build(ladder);
    // Taken once per round, since it depends only on the scan.
    const int chargeLimit = FragmentChargeLimit(Scans[static_cast<size_t>(s)], false);

    for (float tolerance : tolerances) {
      SCOPED_TRACE("round " + std::to_string(round) + " tolerance " + std::to_string(tolerance));
      Settings().level2.ms2ToleranceMz = {tolerance};
      // Apply passes the new tolerance on to the globals that the plain counters read.
      Apply();
      std::vector<uint8_t> observed, peakHit;
      std::vector<int32_t> yiff;
      for (PeakFilter filter : {PeakFilter::Labelled, PeakFilter::Unlabelled}) {
        // The plain counters mark observed ions in CidFragment, so it is restored before each
        // filter, and the result compared below is that filter's alone.
        CidFragment = plainLadder;
        const FragmentHitCounts plain =
            filter == PeakFilter::Labelled ? CountLabelledFragmentHits(s) : CountUnlabelledFragmentHits(s);
        const float plainMean = filter == PeakFilter::Labelled ? LabelledHitRI : UnlabelledHitRI;
        // Fills observed, yiff and peakHit per ion; the lean count below is checked against this
        // result and against the yiff values.
        const LadderHitCount merged = CountLadderHits(ladder, order, index.PeaksOf(s, filter), tolerance, chargeLimit,
                                                      observed, yiff, peakHit);
        // An order made for this tolerance, counted without the per-ion arrays, agrees.
        LadderOrder forTolerance;
        forTolerance.Build(ladder, tolerance);
        LadderCountScratch scratch;
        std::vector<std::pair<int32_t, int32_t>> pairs;
        const LadderHitCount lean =
            CountOrderedHits(forTolerance, index.PeaksOf(s, filter), tolerance, chargeLimit, scratch, pairs);
        EXPECT_EQ(lean.counts, merged.counts);
        EXPECT_EQ(lean.highBC, merged.highBC);
        EXPECT_EQ(lean.highYZ, merged.highYZ);
        EXPECT_TRUE(SameBits(lean.meanHitRI, merged.meanHitRI));
        std::vector<std::pair<int32_t, int32_t>> expectedPairs;
        // The lean count must list (ladder.Count(i), yiff[i]) for every ion with a positive yiff,
        // in ion order.
        for (size_t i = 0; i < yiff.size(); ++i)
          if (yiff[i] > 0) expectedPairs.emplace_back(ladder.Count(i), yiff[i]);
        EXPECT_EQ(pairs, expectedPairs);
        EXPECT_EQ(merged.counts, plain);
        // The merged count must also equal the globals HighBCIon, HighYZIon and the mean hit
        // intensity set by the plain counters.
        EXPECT_EQ(merged.highBC, HighBCIon);
        EXPECT_EQ(merged.highYZ, HighYZIon);
        EXPECT_TRUE(SameBits(merged.meanHitRI, plainMean)) << merged.meanHitRI << " " << plainMean;
        ASSERT_EQ(observed.size(), CidFragment.observed.size());
        for (size_t i = 0; i < observed.size(); ++i) EXPECT_EQ(observed[i] != 0, CidFragment.observed[i]) << "ion " << i;
        // Summed over every round, tolerance and filter; the final check needs the total above
        // 500.
        observedSomewhere += plain.A;
      }
      // Stops at the first failing tolerance, so one fault does not repeat for every later round.
      if (HasFailure()) return;
    }
  }
  EXPECT_GT(observedSomewhere, 500);
}

// The ions by m/z, equal m/z (both zeros among them) in ladder order, NaN left out.
TEST(LadderOrderTest, SortsByMzThenPlace) {
  constexpr float inf = std::numeric_limits<float>::infinity();
  // Indices 0 to 9 hold 5, -1, 0, -0, NaN, 5, 2.5, -3, inf and -inf.
  const std::vector<float> mz = {5, -1, 0, -0.0f, std::numeric_limits<float>::quiet_NaN(), 5, 2.5f, -3, inf, -inf};
  CompactLadder ladder;
  ladder.steps.push_back({});
  for (float m : mz) {
    ladder.mz.push_back(m);
    // Every ion gets the same StepZBits(0, 1) code, so only m/z and place can decide the order.
    ladder.ions.push_back(CompactLadder::StepZBits(0, 1));
  }
  LadderOrder order;
  order.Build(ladder);
  std::vector<uint32_t> at;
  for (const LadderOrder::Ion& ion : order.ions) at.push_back(ion.at);
  // Traced: -inf(9), -3(7), -1(1), then 0(2) before -0(3) because they compare equal and 2 comes
  // first, 2.5(6), 5(0) before 5(5), inf(8); the NaN at 4 is dropped, leaving 9 entries.
  EXPECT_EQ(at, (std::vector<uint32_t>{9, 7, 1, 2, 3, 6, 0, 5, 8}));
  ASSERT_EQ(order.mz.size(), at.size());
  // Bit comparison checks that each zero keeps its own sign in order.mz.
  for (size_t r = 0; r < at.size(); ++r) EXPECT_TRUE(SameBits(order.mz[r], mz[at[r]])) << r;
}

}  // namespace
