// The run index built on threads against the one-thread build: every table byte for byte,
// on random runs with scans no search reads, scans with no passing peak, NaN and infinite
// m/z, equal m/z, peaks in and out of m/z order and per-peak arrays shorter than the m/z
// list; a build of some scans against the whole build; the hit bound and its maps against
// the plain count.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "model/ladder_cid.h"
#include "model/ladder_input.h"
#include "search/fragment_hits.h"
#include "search/level2_index.h"
#include "search_fixture.h"

namespace {

using Level2Index = SearchTest;

// Scans 1.. of a seeded run of `count` scans.
void MakeScans(uint32_t seed, int count) {
  std::mt19937 rng(seed);
  auto coin = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
  auto uniform = [&](double a, double b) { return static_cast<float>(std::uniform_real_distribution<double>(a, b)(rng)); };
  const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
  const float masses[] = {1200.5f, 0.0f, -3.0f, nan, inf, 2400.25f};
  static const char* const kTypes[] = {"", "", "mono", "isotope", "MH2+"};
  Scans.clear();
  for (int s = 0; s < count; ++s) {
    std::vector<SearchTest::TestPeak> peaks;
    const int kind = coin(8);  // 0: no peak, 1: no peak passes the labelled filter
    for (int i = kind == 0 ? 0 : coin(60); i > 0; --i) {
      float mz = uniform(5, 2500);
      if (coin(20) == 0) mz = coin(2) ? nan : (coin(2) ? inf : -inf);
      if (coin(6) == 0 && !peaks.empty()) mz = peaks[static_cast<size_t>(coin(static_cast<int>(peaks.size())))].mz;
      peaks.push_back({mz, kind == 1 ? "" : kTypes[coin(5)], uniform(0, 200), coin(130)});
    }
    // As most peak lists come: in m/z order, NaN last.
    if (coin(3) == 0)
      std::stable_sort(peaks.begin(), peaks.end(), [](const SearchTest::TestPeak& a, const SearchTest::TestPeak& b) {
        return !std::isnan(a.mz) && (std::isnan(b.mz) || a.mz < b.mz);
      });
    const int at = SearchTest::AddScan(coin(4) == 0 ? masses[coin(6)] : uniform(300, 4000), 1 + coin(5), peaks,
                                       coin(3));
    TScan& scan = Scans[static_cast<size_t>(at)];
    scan.AverageIntensity = uniform(0, 150);
    switch (coin(12)) {
      case 0: scan.flagZIgnore = true; break;
      case 1: scan.flagFragIgnore = true; break;
      case 2: scan.flagIgnoreScan = true; break;
      case 3: scan.MSLevel = 1; break;
      case 4: scan.intensity.resize(scan.intensity.size() / 2); break;
      case 5: scan.RelativeIntensity.resize(scan.RelativeIntensity.size() / 2); break;
      case 6: scan.peaktype.resize(scan.peaktype.size() / 2); break;
      default: break;
    }
  }
}

TEST_F(Level2Index, BuiltOnThreadsMatchesTheOneThreadBuild) {
  struct Run {
    uint32_t seed;
    int scans;  // the blank scan 0 aside; -1: no scan list at all
  } const runs[] = {{1, -1},  {2, 0},     {3, 1},     {4, 7},  {5, 63}, {6, 64},
                    {7, 65},  {8, 300},   {9, 1000},  {10, 1000},
                    {11, 25000}};  // m/z past a megabyte: tables mapped apart from the heap
  size_t peaksSeen = 0;
  for (const Run& run : runs) {
    SCOPED_TRACE("seed " + std::to_string(run.seed) + ", " + std::to_string(run.scans) + " scans");
    if (run.scans < 0)
      Scans.clear();
    else
      MakeScans(run.seed, run.scans);
    Level2RunIndex plain;
    plain.Build();
    size_t peaks = 0;
    for (size_t s = 1; s < Scans.size(); ++s)
      for (PeakFilter filter : {PeakFilter::Labelled, PeakFilter::Unlabelled})
        peaks += plain.PeaksOf(static_cast<int>(s), filter).size;
    if (run.scans >= 25000) EXPECT_GT(peaks * sizeof(float), size_t{1} << 20);
    peaksSeen += peaks;
    for (int threads : {1, 2, 4, 8}) {
      SCOPED_TRACE(std::to_string(threads) + " threads");
      Level2RunIndex spread;
      spread.Build(threads);
      EXPECT_TRUE(spread.SameTables(plain));
      // A rebuild starts afresh.
      spread.Build(threads);
      EXPECT_TRUE(spread.SameTables(plain));
    }
  }
  EXPECT_GT(peaksSeen, 10000u);
}

// Tables that differ in any one place are told apart, so the comparison above means something.
TEST_F(Level2Index, TablesThatDifferAreToldApart) {
  auto make = [] {
    MakeScans(11, 50);
    return static_cast<size_t>(AddScan(1500, 3, {{500, "mono", 150, 50}, {700, "", 100, 20}}));
  };
  make();
  Level2RunIndex before;
  before.Build(4);
  EXPECT_FALSE(Level2RunIndex{}.SameTables(before));
  const auto changes = std::vector<void (*)(TScan&)>{
      [](TScan& s) { s.mz[1] = std::nextafter(s.mz[1], 1e9f); },
      [](TScan& s) { s.AverageIntensity *= 4; },
      [](TScan& s) { s.FileID += 1; },
      [](TScan& s) { s.peaktype.assign(s.peaktype.size(), "mono"); },
      [](TScan& s) { s.precursormass = std::numeric_limits<float>::quiet_NaN(); },
  };
  for (size_t c = 0; c < changes.size(); ++c) {
    SCOPED_TRACE("change " + std::to_string(c));
    const size_t at = make();
    Level2RunIndex same;
    same.Build(4);
    EXPECT_TRUE(same.SameTables(before));
    changes[c](Scans[at]);
    Level2RunIndex changed;
    changed.Build(4);
    EXPECT_FALSE(changed.SameTables(before));
  }
}

// A build of some scans holds their peaks as the whole run's build holds them, and none
// of the other scans'.
TEST_F(Level2Index, ABuildOfSomeScansHoldsTheirPeaksAsTheWholeBuild) {
  MakeScans(12, 300);
  Level2RunIndex whole;
  whole.Build();
  std::mt19937 rng(3);
  for (const int every : {1, 3, 1000}) {
    SCOPED_TRACE("every " + std::to_string(every));
    std::vector<bool> wanted(Scans.size() - 7, false);  // shorter than the run: the rest not wanted
    for (size_t s = 0; s < wanted.size(); ++s) wanted[s] = rng() % static_cast<unsigned>(every) == 0;
    Level2RunIndex some;
    some.BuildOf(wanted);
    size_t held = 0;
    for (size_t s = 1; s < Scans.size(); ++s)
      for (PeakFilter filter : {PeakFilter::Labelled, PeakFilter::Unlabelled}) {
        const Level2RunIndex::Peaks a = some.PeaksOf(static_cast<int>(s), filter), b = whole.PeaksOf(static_cast<int>(s), filter);
        if (s >= wanted.size() || !wanted[s]) {
          EXPECT_EQ(a.size, 0u) << s;
          continue;
        }
        ASSERT_EQ(a.size, b.size) << s;
        ASSERT_EQ(a.binMask, b.binMask) << s;
        held += a.size;
        EXPECT_TRUE(std::equal(a.mz, a.mz + a.size, b.mz, [](float x, float y) { return std::memcmp(&x, &y, sizeof x) == 0; })) << s;
        EXPECT_TRUE(std::equal(a.hitRelative, a.hitRelative + a.size, b.hitRelative)) << s;
        EXPECT_TRUE(std::equal(a.flags, a.flags + a.size, b.flags)) << s;
        if (a.binMask != 0) EXPECT_TRUE(std::equal(a.bins, a.bins + (a.binMask + 1) / 64, b.bins)) << s;
      }
    if (every < 1000) EXPECT_GT(held, 1000u);
    EXPECT_EQ(some.ScanMasses(), whole.ScanMasses());
  }
}

// Sorted peak lists: none, infinite, single, equal, far apart, below zero, and four of
// random peaks (`count(r)` of them, the odd ones with an infinite peak too).
template <typename Count>
std::vector<std::vector<float>> PeakLists(std::mt19937& rng, Count count) {
  const float inf = std::numeric_limits<float>::infinity();
  std::vector<std::vector<float>> lists = {{}, {inf}, {-inf, inf}, {500}, {500, 500, 500.0001f}, {0.05f, 150.5f, 1e7f}, {-20, 3, 1e30f}};
  for (int r = 0; r < 4; ++r) {
    std::vector<float> peaks;
    for (int i = 0; i < count(r); ++i) peaks.push_back(std::uniform_real_distribution<float>(100, 2000)(rng));
    if (r % 2) peaks.push_back(inf);
    lists.push_back(peaks);
  }
  for (std::vector<float>& peaks : lists) std::sort(peaks.begin(), peaks.end());
  return lists;
}

// The reach map calls no ion clear that a peak lies within the counters' tolerance of:
// peaks infinite, huge, equal, single or none, ions on them, a tolerance away and between
// them, for tolerances the map serves and those it cannot (negative, NaN, infinite); and
// a map made for another tolerance is not asked.
TEST_F(Level2Index, TheReachMapClearsNoIonAPeakIsWithinToleranceOf) {
  const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
  std::mt19937 rng(9);
  auto uniform = [&](float a, float b) { return std::uniform_real_distribution<float>(a, b)(rng); };
  int cleared = 0;
  for (const std::vector<float>& peaks : PeakLists(rng, [](int) { return 150; })) {
    const std::vector<int32_t> relative(peaks.size(), 0);
    const std::vector<uint8_t> flags(peaks.size(), 0);
    const Level2RunIndex::Peaks view{peaks.data(), relative.data(), flags.data(), static_cast<uint32_t>(peaks.size()), nullptr, 0};
    for (const float tolerance : {0.2f, 0.02f, 0.0f, 3.0f, -0.1f, nan, inf}) {
      SCOPED_TRACE(std::to_string(peaks.size()) + " peaks, tolerance " + std::to_string(tolerance));
      PeakReachMap map;
      map.Build(view, tolerance);
      EXPECT_EQ(map.usable, tolerance >= 0 && std::isfinite(tolerance));
      if (!map.usable) continue;
      std::vector<float> ions;
      for (const float p : peaks)
        for (const float d : {0.0f, tolerance, -tolerance, tolerance / 2})
          for (const float ion : {p + d, std::nextafter(p + d, 0.0f), std::nextafter(p + d, 1e9f)}) ions.push_back(ion);
      for (int i = 0; i < 2000; ++i) ions.push_back(uniform(-50, 2100));
      for (const float ion : ions) {
        const bool within = std::any_of(peaks.begin(), peaks.end(), [&](float p) { return std::fabs(ion - p) <= tolerance; });
        if (within) EXPECT_FALSE(map.Clear(ion)) << ion;
        cleared += map.Clear(ion);
      }
      EXPECT_FALSE(map.Clear(nan));
      EXPECT_TRUE(map.Clear(inf));
    }
  }
  EXPECT_GT(cleared, 10000) << "the map rules out ions far from every peak";
}

// The hit map answers every ion as the peaks do, for two lists of random, equal, single,
// infinite or no peaks, ions on and a float step either side of a tolerance from a peak,
// and tolerances from none through coarse to negative, NaN and infinite.
TEST_F(Level2Index, TheHitMapAnswersAsThePeaksDo) {
  const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
  std::mt19937 rng(17);
  auto uniform = [&](float a, float b) { return std::uniform_real_distribution<float>(a, b)(rng); };
  const std::vector<std::vector<float>> lists = PeakLists(rng, [](int r) { return 75 + 75 * r; });
  auto within = [](const std::vector<float>& peaks, float ion, float tolerance) {
    return std::any_of(peaks.begin(), peaks.end(), [&](float p) { return std::fabs(ion - p) <= tolerance; });
  };
  int hits = 0;
  for (size_t a = 0; a < lists.size(); ++a) {
    const std::vector<float>& labelled = lists[a];
    const std::vector<float>& unlabelled = lists[(a * 5 + 3) % lists.size()];
    const std::vector<int32_t> relative(std::max(labelled.size(), unlabelled.size()), 0);
    const std::vector<uint8_t> flags(relative.size(), 0);
    auto view = [&](const std::vector<float>& peaks) {
      return Level2RunIndex::Peaks{peaks.data(), relative.data(), flags.data(), static_cast<uint32_t>(peaks.size()), nullptr, 0};
    };
    for (const float tolerance : {0.2f, 0.02f, 0.0f, 0.5f, 3.0f, 400.0f, -0.1f, nan, inf}) {
      SCOPED_TRACE(std::to_string(a) + ": tolerance " + std::to_string(tolerance));
      ScanHitMap map;
      map.Build(view(labelled), view(unlabelled), tolerance);
      std::vector<float> ions = {nan, inf, -inf, 0.0f};
      for (const std::vector<float>* peaks : {&labelled, &unlabelled})
        for (const float p : *peaks)
          for (const float d : {0.0f, tolerance, -tolerance, tolerance / 2})
            for (const float ion : {p + d, std::nextafter(p + d, 0.0f), std::nextafter(p + d, 1e9f)}) ions.push_back(ion);
      for (int i = 0; i < 3000; ++i) ions.push_back(uniform(-50, 2100));
      int expected = 0;
      for (const float ion : ions) {
        const int lists = within(labelled, ion, tolerance) + within(unlabelled, ion, tolerance);
        ASSERT_EQ(PeakWithin(view(labelled), ion, tolerance), within(labelled, ion, tolerance)) << ion;
        ASSERT_EQ(map.Lists(ion), lists) << ion;
        expected += lists;
      }
      EXPECT_EQ(map.Count(ions), expected);
      hits += expected;
    }
  }
  EXPECT_GT(hits, 10000) << "the ions find peaks";
}

// The mass cells find what a bisection of all the masses finds, for masses bunched,
// spread, all equal or single, and for bounds between, on and past them, infinite and NaN.
TEST_F(Level2Index, MassCellsFindTheFirstMassABisectionFinds) {
  const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
  const std::vector<std::vector<float>> runs = {
      {}, {800}, {800, 800, 800}, {300.5f, 300.5f, 301, 1e6f}, {0.001f, 1, 1, 2, 3, 5, 8, 13, 5000, 5000.0005f},
      {std::nextafter(1000.0f, 0.0f), 1000, std::nextafter(1000.0f, 2000.0f)},
  };
  std::mt19937 rng(5);
  for (size_t r = 0; r < runs.size() + 3; ++r) {
    std::vector<float> masses = r < runs.size() ? runs[r] : std::vector<float>{};
    for (int i = r < runs.size() ? 0 : 500; i > 0; --i)
      masses.push_back(static_cast<float>(std::uniform_real_distribution<double>(300, r == runs.size() ? 301 : 6000)(rng)));
    SCOPED_TRACE("run " + std::to_string(r));
    Scans.clear();
    for (const float m : masses) AddScan(m, 2, {{500, "", 100, 50}});
    Level2RunIndex index;
    index.Build();
    const std::vector<float>& sorted = index.ScanMasses();
    ASSERT_EQ(sorted.size(), masses.size());
    std::vector<float> bounds = {nan, -inf, inf, -1, 0, 299, 300, 6001, 1e30f};
    for (const float m : sorted)
      for (const float b : {m, std::nextafter(m, -inf), std::nextafter(m, inf), m + 0.25f, m - 0.25f}) bounds.push_back(b);
    for (const float b : bounds) {
      const auto want = static_cast<size_t>(std::lower_bound(sorted.begin(), sorted.end(), b) - sorted.begin());
      EXPECT_EQ(index.FirstMassFrom(b), want) << "from " << b;
    }
  }
}

// The bound that lets a tool pass over a candidate without building its ladder never rules
// out the plain counter's labelled hits on the restricted CID ladder: random scans (NaN,
// infinite and equal m/z), peaks placed exactly a tolerance from an ion, a residue lighter
// than nothing (ions that fall), a modified first residue, a peptide too short for a
// ladder, a mass array shorter than its sequence, each choice of residue sets, fragment
// charges up to 2 and 4, with the run's bins, with finer, coarse and unmade peak maps and
// with reach maps; the same from residue masses held apart, and the most hits it tells.
TEST_F(Level2Index, TheCidHitBoundNeverRulesOutThePlainCount) {
  // The short mass array follows a longer peptide, whose masses a reused copy must not keep.
  const std::vector<int> peptides = {AddPeptide("PEPTIDEK"), AddPeptide("SAMPLERK", 15.995f), AddPeptide("K"),
                                     AddPeptide("HKRVLSTYMNNQWK"), AddPeptide("WWKRPEPTK"), AddPeptide("GAK")};
  Proteins[1].Peptides[static_cast<size_t>(peptides[5])].ResMass.Set(2, -80.0f);
  Proteins[1].Peptides[static_cast<size_t>(peptides[4])].ResMass.resize(5);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  int ruledOut = 0, ruledOutByReach = 0;
  for (const float tolerance : {0.2f, 0.02f, 0.0f, 0.5f, 3.0f}) {
    Settings().level2.ms2ToleranceMz = {tolerance};
    Apply();
    for (const int maxCharge : {2, 4}) {
      MaxFragmentCharge = maxCharge;
      MakeScans(71, 90);
      // Peaks on ions of the ladders and exactly a tolerance above and below them.
      CurrentProtein = 1;
      for (size_t s = 1; s < Scans.size(); ++s) {
        TScan& scan = Scans[s];
        if (s % 3 != 0 || scan.mz.size() < 4) continue;
        CurrentPeptide = peptides[s % peptides.size()];
        FragmentOneCID(static_cast<int>(s % 2), true, true);
        if (CidFragment.mz.empty()) continue;
        const float ion = CidFragment.mz[s % CidFragment.mz.size()];
        scan.mz[1] = ion + tolerance;
        scan.mz[2] = ion - tolerance;
        scan.mz[3] = ion;
      }
      Level2RunIndex index;
      index.Build();
      for (const int peptide : peptides) {
        CurrentPeptide = peptide;
        const TPeptide& record = Proteins[1].Peptides[static_cast<size_t>(peptide)];
        std::vector<float> held;
        const LadderPeptide read = MakeLadderPeptide(record);
        for (int i = 1; i <= read.Length(); ++i) held.push_back(read.Mass(i));
        for (const std::string sets : {"A", "B", "AB", "BA"}) {
          FragmentOneCID(sets == "B" ? 1 : 0, true, true);
          if (sets.size() == 2) FragmentOneCID(1, false, true);
          for (int s = 1; s < static_cast<int>(Scans.size()); ++s) {
            const TScan& scan = Scans[static_cast<size_t>(s)];
            if (!SearchableScan(scan) || !(scan.precursormass > 0)) continue;
            SCOPED_TRACE("tolerance " + std::to_string(tolerance) + " charges " + std::to_string(maxCharge) +
                         " peptide " + record.sequence + " sets " + sets + " scan " + std::to_string(s));
            const int plain = CountLabelledFragmentHits(s).A;
            const Level2RunIndex::Peaks peaks = index.PeaksOf(s, PeakFilter::Labelled);
            const int limit = FragmentChargeLimit(scan, false);
            EXPECT_TRUE(CidLadderMayReach(record, sets, maxCharge, limit, peaks, tolerance, plain));
            ruledOut += !CidLadderMayReach(record, sets, maxCharge, limit, peaks, tolerance, plain + 1);
            // The residue masses held apart from the record answer as the record does.
            for (const int enough : {plain, plain + 1, plain + 3})
              EXPECT_EQ(CidLadderMayReach(held, sets, maxCharge, limit, peaks, tolerance, enough),
                        CidLadderMayReach(record, sets, maxCharge, limit, peaks, tolerance, enough))
                  << enough;
            for (const double width : {static_cast<double>(tolerance) + 1e-3, 1e-4, 50.0, 0.0, static_cast<double>(nan)}) {
              PeakMap map;
              map.Build(peaks, width);
              EXPECT_TRUE(CidLadderMayReach(record, sets, maxCharge, limit, peaks, tolerance, plain, &map)) << width;
            }
            // The reach map, and one made for another tolerance.
            for (const float madeFor : {tolerance, tolerance / 4}) {
              PeakReachMap reachMap;
              reachMap.Build(peaks, madeFor);
              EXPECT_TRUE(CidLadderMayReach(record, sets, maxCharge, limit, peaks, tolerance, plain, reachMap)) << madeFor;
              ruledOutByReach += !CidLadderMayReach(record, sets, maxCharge, limit, peaks, tolerance, plain + 1, reachMap);
              for (const int enough : {plain, plain + 1})
                EXPECT_EQ(CidLadderMayReach(held, sets, maxCharge, limit, peaks, tolerance, enough, reachMap),
                          CidLadderMayReach(record, sets, maxCharge, limit, peaks, tolerance, enough, reachMap))
                    << madeFor << " " << enough;
              // The most hits it tells lies at or above the count, with or without the map.
              for (const int enough : {plain + 1, plain + 4, 1000})
                for (const PeakReachMap* m : {static_cast<const PeakReachMap*>(&reachMap), static_cast<const PeakReachMap*>(nullptr)})
                  EXPECT_GE(CidLadderHitsAtMost(held, sets, maxCharge, limit, peaks, tolerance, enough, m), plain)
                      << madeFor << " " << enough;
            }
          }
        }
      }
    }
  }
  EXPECT_GT(ruledOut, 0) << "the bound rules out what lies beyond the count";
  EXPECT_GT(ruledOutByReach, 0) << "and so it does with the reach map";
}

}  // namespace
