// The indexed passes of scan preparation against the plain loops that compare every peak
// (or entry) with every other: on seeded random scans, boundaries included, both must
// leave the same state.
#include <omp.h>

#include <algorithm>
#include <random>
#include <tuple>

#include "input/deisotope.h"
#include "input/golden_pairs.h"
#include "input/run_preparation.h"
#include "input/scan_statistics.h"
#include "input/unique_precursors.h"
#include "model/peak_types.h"
#include "model/residues.h"
#include "model/settings.h"
#include "search/top_peaks.h"
#include "scan_prep_fixture.h"
#include "support/scan_statistics_passes.h"

namespace {

// Adds a seeded generator to the shared fixture, so every run draws the same random scans and the
// round number in a failure message points to the same input again.
class ScanPrepOracleTest : public ScanPrepTest {
 protected:
  std::mt19937 rng_{20261212};

  // Picks uniformly among the listed values; a value listed twice has twice the chance, as with
  // charge 3 in the precursor-collapsing test and the unlabelled PeakLabel() in RandomScan.
  template <class T>
  T Pick(std::initializer_list<T> values) {
    std::uniform_int_distribution<size_t> at(0, values.size() - 1);
    return *(values.begin() + static_cast<std::ptrdiff_t>(at(rng_)));
  }
  double Uniform(double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng_); }
  bool Chance(double p) { return std::bernoulli_distribution(p)(rng_); }

  // An offset right at, just inside or just outside a tolerance, or anywhere near it.
  float NearTolerance(float tolerance) {
    // The four edges are the tolerance on either side and the next float beyond it on either side,
    // because nextafter toward 1.0 moves a tolerance below 1 outward by one step.
    const float edge = Pick({tolerance, -tolerance, std::nextafter(tolerance, 1.0f), -std::nextafter(tolerance, 1.0f)});
    // Edges are chosen 30% of the time; otherwise the offset is uniform over 1.2 times the
    // tolerance each way, so offsets inside and outside both occur.
    return Chance(0.3) ? edge : static_cast<float>(Uniform(-1.2 * tolerance, 1.2 * tolerance));
  }

  // Peaks with partners planted a loss or a complement away; labels, charges and tied
  // intensities at random; sorted by m/z or not.
  TScan RandomScan() {
    // Counts of 0 and 1 exercise empty and single-peak scans; the loop checks the count only
    // before each peak, so a planted partner can take a scan one peak past it.
    const int count = Pick({0, 1, 2, 3, 10, 40});
    const float precursorMass = static_cast<float>(Uniform(800, 3000));
    std::vector<Peak> peaks;
    while (static_cast<int>(peaks.size()) < count) {
      Peak p{static_cast<float>(Uniform(100, 2000)), Pick({0.0f, 1.0f, 5.0f, 10.0f, 10.4f, 2.5f, 1000.0f}),
             Pick({0, 1, 2, 3})};
      peaks.push_back(p);
      // A peak charge of 0 is treated as 1 for the loss and complement arithmetic, as in the
      // LossTable case ChargeZeroCountsAs1.
      const float z = static_cast<float>(p.charge == 0 ? 1 : p.charge);
      // The loss is the residue set's water or ammonia divided by the charge, so at charge 2 the
      // water partner lies about 9.005 above, not 18.011.
      const float loss = Pick({ResidueSets[0].water, ResidueSets[0].ammonia}) / z;
      // The complement is the precursor mass minus the peak's neutral mass (m/z times z minus z
      // hydrogens); w1 and w2 are that complement as a singly and a doubly protonated m/z. With z
      // = 2 and m/z 300, complement = precursorMass − 600 + 2·HydrogenMass.
      const float complement = precursorMass - (p.mz * z - z * HydrogenMass);
      const float w1 = complement + HydrogenMass, w2 = (complement + 2 * HydrogenMass) / 2;
      // Partner 0 plants nothing. Partner 1 plants a loss partner within about 0.2. Partners 2 and
      // 3 plant a complement within about 0.4, at a random charge.
      const int partner = Pick({0, 1, 2, 3});
      if (partner == 1) peaks.push_back({p.mz + loss + NearTolerance(0.2f), Pick({1.0f, 5.0f, 1000.0f})});
      if (partner == 2) peaks.push_back({w1 + NearTolerance(0.4f), 5, Pick({0, 1, 2})});
      if (partner == 3) peaks.push_back({w2 + NearTolerance(0.4f), 5, Pick({0, 1, 2})});
    }
    // Only half the scans are sorted, so the indexed passes are also checked on peaks out of m/z
    // order.
    if (Chance(0.5)) std::sort(peaks.begin(), peaks.end(), [](const Peak& a, const Peak& b) { return a.mz < b.mz; });
    TScan s = ReadScan(Pick({0, 1, 2, 3}), peaks);
    s.precursormass = precursorMass;
    // 70% of scans get random labels and MonoPeak indices that may point anywhere, element 0 and
    // the peak itself included; the rest reach the passes with no annotation arrays sized.
    if (Chance(0.7)) {
      SizePeakAnnotations(s);
      const int n = static_cast<int>(s.mz.size());
      for (int i = 1; i < n; ++i) {
        s.peaktype[static_cast<size_t>(i)] = Pick({PeakLabel(), PeakLabel(), kIsotope, kMono});
        s.MonoPeak[static_cast<size_t>(i)] = std::uniform_int_distribution<int>(0, n - 1)(rng_);
      }
    }
    return s;
  }
};

// The indexed pass and the all-pairs pass each run on their own copy of the same scan, and every
// IsLossPeak flag must agree, element 0 included.
TEST_F(ScanPrepOracleTest, DelossByMzIndexMatchesTheFullComparison) {
  const float water = ResidueSets[0].water, ammonia = ResidueSets[0].ammonia;
  int losses = 0;
  for (int round = 0; round < 3000; ++round) {
    TScan fast = RandomScan();
    TScan plain = fast;
    DelossScan(fast, water, ammonia);
    DelossScanPlain(plain, water, ammonia);
    ASSERT_EQ(fast.IsLossPeak, plain.IsLossPeak) << "round " << round;
    losses += static_cast<int>(std::count(fast.IsLossPeak.begin(), fast.IsLossPeak.end(), true));
  }
  // Checks that the generator planted enough real losses (more than 1000 flags over 3000 rounds)
  // for the agreement to mean something.
  EXPECT_GT(losses, 1000);
}

// Golden pairs must agree in count and in both m/z lists, in the same order.
TEST_F(ScanPrepOracleTest, GoldenPairsByMzIndexMatchTheFullComparison) {
  int pairs = 0;
  for (int round = 0; round < 3000; ++round) {
    TScan fast = RandomScan();
    TScan plain = fast;
    FindScanGoldenPairs(fast);
    FindScanGoldenPairsPlain(plain);
    ASSERT_EQ(fast.Extra().GoldenPairsCount, plain.Extra().GoldenPairsCount) << "round " << round;
    ASSERT_EQ(fast.Extra().GPMZA, plain.Extra().GPMZA) << "round " << round;
    ASSERT_EQ(fast.Extra().GPMZB, plain.Extra().GPMZB) << "round " << round;
    pairs += fast.Extra().GoldenPairsCount;
  }
  EXPECT_GT(pairs, 1000);
}

TEST_F(ScanPrepOracleTest, ClusterAveragesInOneWalkMatchThePerHeadSearch) {
  for (int round = 0; round < 3000; ++round) {
    TScan fast = RandomScan();
    // The arrays are sized before the copy, so both passes start from identical arrays, even for
    // the 30% of scans RandomScan left unlabelled.
    SizePeakAnnotations(fast);
    TScan plain = fast;
    // Runs twice because the first pass can relabel a head as an isotope (see the
    // interleaved-isotope statistics test), and the second pass must treat those heads alike in
    // both versions.
    for (int pass = 1; pass <= 2; ++pass) {
      AverageClusterMZ(fast);
      AverageClusterMZPlain(plain);
    }
    ASSERT_EQ(fast.AvgMZ, plain.AvgMZ) << "round " << round;
    ASSERT_EQ(Labels(fast), Labels(plain)) << "round " << round;
  }
}

TEST_F(ScanPrepOracleTest, StableSortRanksMatchTheInsertionSort) {
  for (int round = 0; round < 3000; ++round) {
    TScan fast = RandomScan();
    // Gives both ranking passes a RelativeIntensity array the length of the peaks, zero
    // throughout, so nothing but the ranking itself differs.
    fast.RelativeIntensity.assign(fast.intensity.size(), 0);
    TScan plain = fast;
    RankScanIntensities(fast);
    RankScanIntensitiesPlain(plain);
    ASSERT_EQ(fast.IntensityRank, plain.IntensityRank) << "round " << round;
  }
}

// Holds the fields of each unique-precursor entry that collapsing and ranking write; the defaulted
// == compares them all, floats exactly, and the Scans list in order.
struct EntryState {
  float precursormass, precursor, CumulatedIntensity;
  int32_t Charge, Retention, observations, AvgPeakCount, IntensityRank;
  bool FlagStrongPrecursor;
  std::vector<int32_t> Scans;
  bool operator==(const EntryState&) const = default;
};

std::vector<EntryState> EntryStates() {
  std::vector<EntryState> states;
  for (const TUniquePrecursor& u : UniquePrecursors)
    states.push_back({u.precursormass, u.precursor, u.CumulatedIntensity, u.Charge, u.Retention, u.observations,
                      u.AvgPeakCount, u.IntensityRank, u.FlagStrongPrecursor, u.Scans});
  return states;
}

// Each of 200 rounds rebuilds 150 scans around 4 of 12 random base masses, so many scans fall near
// each other and collapse into shared entries.
TEST_F(ScanPrepOracleTest, CollapseByChargeAndMassIndexMatchesTheEntryByEntrySearch) {
  for (int round = 0; round < 200; ++round) {
    ClearGlobalLists();
    std::vector<float> bases;
    for (int b = 0; b < 12; ++b) bases.push_back(static_cast<float>(Uniform(400, 3000)));
    for (int i = 0; i < 150; ++i) {
      // Peak counts of 0, 3 and 8 give AvgPeakCount different values to average.
      TScan& s = AddScan(ReadScan(Pick({0, 1, 2, 3, 3}), std::vector<Peak>(static_cast<size_t>(Pick({0, 3, 8})))));
      // Adds 0, 0.01 or 0.02 to the base, so nearly equal masses sit close to the Dalton
      // tolerances.
      const float base = Pick({bases[0], bases[1], bases[2], bases[3]}) + static_cast<float>(i % 3) * 0.01f;
      // Up to ±15 ppm of jitter plus 0.05 or −0.1 Da lands masses on both sides of the ppm and Da
      // tolerances.
      const float near = base * static_cast<float>(1 + Uniform(-15e-6, 15e-6)) + Pick({0.0f, 0.05f, -0.1f});
      // 10% of scans have a precursor of 0 or −1.
      s.precursor = Chance(0.1) ? Pick({0.0f, -1.0f}) : near / 2;
      // Charge-0 scans get mass 0, and 5% of the others get a negative mass.
      s.precursormass = s.numcharge == 0 ? 0 : Chance(0.05) ? -s.precursor : near;
      s.Iretention = std::uniform_int_distribution<int>(0, 200)(rng_);
      s.PrecursorIntensity = Pick({0.0f, 1.0f, 100.5f, 1e5f});
      s.FlagStrongPrecursor = Chance(0.1);
      s.flagZIgnore = Chance(0.05);
      s.MSLevel = Chance(0.05) ? 1 : 2;
    }
    TUniquePrecursorSettings t;
    t.ppm = Chance(0.7);
    t.da = Chance(0.5);
    // Tolerances of zero, a negative value and a very large 7e5 ppm reach the boundary handling of
    // the index.
    t.tolerancePpm = Pick({0.0f, 5.0f, 10.0f, 20.0f, 7e5f, -1.0f});
    t.toleranceDa = Pick({0.0f, 0.05f, 0.1f, 0.2f});
    t.retention = Chance(0.4);
    t.retentionSec = Pick({0, 30, 100});

    // The fast result is copied before the plain pass writes the same global list; both passes
    // must also return the same usable count.
    const int32_t usable = CollapsePrecursors(t);
    const std::vector<EntryState> fast = EntryStates();
    ASSERT_EQ(CollapsePrecursorsPlain(t), usable);
    ASSERT_EQ(EntryStates(), fast) << "round " << round;
  }
}

TEST_F(ScanPrepOracleTest, PrecursorRanksBySortMatchRepeatedPicking) {
  for (int round = 0; round < 500; ++round) {
    // Element 0 is a default entry, as in Scans, and the ranked entries follow it.
    UniquePrecursors.assign(1, TUniquePrecursor());
    const int count = Pick({0, 1, 2, 5, 30});
    for (int k = 0; k < count; ++k) {
      TUniquePrecursor u;
      // Duplicate 600 values test ties, 0 and −3 test non-positive intensities, and 10% of entries
      // start with a stale rank of 7.
      u.CumulatedIntensity = Pick({0.0f, -3.0f, 600.0f, 600.0f, 1e4f, 2.5f});
      u.IntensityRank = Chance(0.1) ? 7 : 0;
      UniquePrecursors.push_back(u);
    }
    // Keeps the starting list, stale ranks included, so the plain pass begins from exactly what
    // the sorting pass saw.
    const std::vector<TUniquePrecursor> start = UniquePrecursors;
    RankPrecursorsByIntensity();
    const std::vector<EntryState> fast = EntryStates();
    UniquePrecursors = start;
    RankPrecursorsByIntensityPlain();
    ASSERT_EQ(EntryStates(), fast) << "round " << round;
  }
}

// The per-scan passes of run preparation on the search's threads against the serial
// loop (Multithreading off): every scan, every field the passes write, and the log lines
// must come out the same at 1 and 4 threads, over several chunks of scans.
TEST_F(ScanPrepOracleTest, PerScanPassesOnThreadsLeaveWhatTheSerialLoopLeaves) {
  // The same tolerance plants the precursor peaks and is passed to AnnotatePrecursor, so the
  // planted offsets fall at its edges.
  constexpr float kPrecursorTolerance = 0.02f;
  // Starts with a blank element 0, following the convention that Scans[0] holds no scan.
  std::vector<TScan> input(1);
  for (int i = 0; i < 5000; ++i) {
    TScan s = RandomScan();
    s.MSLevel = Chance(0.1) ? 1 : 2;
    s.flagIgnoreScan = Chance(0.05);
    s.PrecursorIntensity = Chance(0.2) ? 0.0f : static_cast<float>(Uniform(1, 1e6));
    // Precursor peaks at, just within and just beyond the tolerance, of the precursor and
    // of its charge-reduced forms, some far above the scan's mean intensity.
    const size_t peaks = s.mz.size();
    // Half the scans with peaks get a precursor m/z at a peak's m/z, offset near the tolerance;
    // the rest get one drawn from 300 to 1500.
    s.precursor = peaks > 1 && Chance(0.5) ? s.mz[1 + static_cast<size_t>(i) % (peaks - 1)] + NearTolerance(kPrecursorTolerance)
                                           : static_cast<float>(Uniform(300, 1500));
    for (int z = 1; z <= s.numcharge && peaks > 1; ++z)
      if (Chance(0.4)) {
        // The index is never 0 and differs with z and i, so the planted peaks for each charge
        // usually land on different peaks.
        const size_t j = 1 + static_cast<size_t>(z * 7 + i) % (peaks - 1);
        // Charge-reduced m/z: (precursormass + z) / z, so a mass of 1500 at z = 2 plants a peak
        // near 751.
        s.mz[j] = (s.precursormass + static_cast<float>(z)) / static_cast<float>(z) + NearTolerance(kPrecursorTolerance);
        s.intensity[j] = Pick({1.0f, 5000.0f});
      }
    // A mean intensity of 0, 10 or 400 puts the 5000-intensity planted peaks far above it in some
    // scans and not in others.
    s.AverageIntensity = Pick({0.0f, 10.0f, 400.0f});
    input.push_back(std::move(s));
  }
  const TDeisotopeSettings deisotoping;
  // Each call restores Scans and clears the log from the same input, so the serial and threaded
  // runs start identical.
  auto prepare = [&](bool threaded, bool algorithmI) {
    Scans = input;
    log_.clear();
    Multithreading = threaded;
    if (algorithmI) AnnotateIsotopes(1, deisotoping);
    else AnnotateIsotopePattern(1, deisotoping);
    AnnotateTopPeaks(algorithmI ? 15 : 3);
    ScanStatisticsInLoadOrder();
    AnnotatePrecursor(kPrecursorTolerance);
    // Multithreading is switched off again so that any later code in the process runs serially.
    Multithreading = false;
    // The time of day a line may start with is no part of what is compared.
    for (std::string& line : log_)
      if (line.size() > 9 && line[2] == ':' && line[5] == ':' && line[8] == ' ') line.erase(0, 9);
    // The two counters the passes leave beside the scans.
    log_.push_back("charges " + std::to_string(ChargeHistogram[0]) + " " + std::to_string(ChargeHistogram[1]) +
                   ", most peaks " + std::to_string(MaxPeakCount));
    return std::pair(Scans, log_);
  };
  // The thread count is saved here and restored at the end, since omp_set_num_threads changes it
  // for the whole process.
  const int threadsBefore = omp_get_max_threads();
  for (bool algorithmI : {true, false}) {
    // One serial run per algorithm is the baseline for both the 1-thread and 4-thread runs.
    const auto [serial, serialLog] = prepare(false, algorithmI);
    for (int threads : {1, 4}) {
      omp_set_num_threads(threads);
      const auto [spread, spreadLog] = prepare(true, algorithmI);
      const std::string at = std::to_string(threads) + " threads, algorithm " + (algorithmI ? "I" : "II");
      ASSERT_EQ(spreadLog, serialLog) << at;
      // Starts at 1 because element 0 holds no scan.
      for (size_t i = 1; i < serial.size(); ++i) {
        const TScan &a = spread[i], &b = serial[i];
        ASSERT_EQ(std::tie(a.mz, a.intensity, a.peakCharge, a.peaktype, a.peakKeep, a.MonoPeak, a.IsSingleton, a.AvgMZ,
                           a.RelativeIntensity, a.IsLossPeak, a.IntensityRank, a.MonoisotopeCount),
                  std::tie(b.mz, b.intensity, b.peakCharge, b.peaktype, b.peakKeep, b.MonoPeak, b.IsSingleton, b.AvgMZ,
                           b.RelativeIntensity, b.IsLossPeak, b.IntensityRank, b.MonoisotopeCount))
            << at << ", scan " << i;
        ASSERT_EQ(std::tie(a.AveragePeakCharge, a.MaxIntensity, a.AverageMonoIntensity, a.MonoToPrecursor,
                           a.TotalPeakIntensity, a.TotalSignalIntensity, a.AverageMZ),
                  std::tie(b.AveragePeakCharge, b.MaxIntensity, b.AverageMonoIntensity, b.MonoToPrecursor,
                           b.TotalPeakIntensity, b.TotalSignalIntensity, b.AverageMZ))
            << at << ", scan " << i;
        ASSERT_EQ(std::tie(a.IsTopPeak, a.Iontype, a.FlagStrongPrecursor), std::tie(b.IsTopPeak, b.Iontype, b.FlagStrongPrecursor))
            << at << ", scan " << i;
      }
      // Counted only once, at 4 threads, to show that the planted precursor peaks were labelled
      // "p" and flagged strong often enough for the comparison to cover them.
      if (threads == 4) {
        // The planted peaks were labelled and flagged, so the comparison saw them.
        int labelled = 0, strong = 0;
        for (const TScan& scan : spread) {
          labelled += static_cast<int>(std::count(scan.Iontype.begin(), scan.Iontype.end(), PeakLabel("p")));
          strong += scan.FlagStrongPrecursor;
        }
        EXPECT_GT(labelled, 1000) << at;
        EXPECT_GT(strong, 100) << at;
      }
    }
  }
  omp_set_num_threads(threadsBefore);
}

}  // namespace
