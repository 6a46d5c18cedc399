// The indexed deep search against the plain loop: on random proteins, scans, files and
// settings both must leave the same results in the same order, the same scan, peptide
// and pair counts, the same staging globals, current indices and fragment list.
#include <algorithm>
#include <cstring>
#include <functional>
#include <limits>
#include <numeric>
#include <random>
#include <tuple>

#include <omp.h>

#include "model/ladder_choice.h"
#include "model/peptide_state.h"
#include "search/level2_search.h"
#include "search/yiff_pairs.h"
#include "search_fixture.h"
#include "ui/host.h"

namespace {

using Level2Oracle = SearchTest;

struct Observable {
  std::vector<TScanResult> results;
  std::vector<std::array<int, 2>> scans;  // matched, Scanresults
  std::vector<int> massMatches, pairCounts;
  std::vector<std::string> peptides;  // every field, side record included
  std::vector<bool> toExport;
  Tfragment fragments;
  int highBC, highYZ, currentScan, currentPeptide;
  float labelledRI, unlabelledRI;
  // Where taken: the fragment list and current indices each protein's search left.
  std::vector<std::tuple<std::vector<float>, std::vector<bool>, int, int>> afterEach;
};

Observable Capture() {
  Observable o;
  o.results = ScanResults;
  for (const TScan& s : Scans) o.scans.push_back({s.matched, s.Scanresults});
  for (const TProtein& p : Proteins) {
    o.toExport.push_back(p.ToExport);
    for (const TPeptide& k : p.Peptides) {
      o.massMatches.push_back(k.mass_matches);
      o.peptides.push_back(PeptideState(k));
    }
    for (size_t e = 0; e < 401; ++e) o.pairCounts.push_back(p.PYIFFpairs[e].ObsInResults);
  }
  o.fragments = CidFragment;
  o.highBC = HighBCIon;
  o.highYZ = HighYZIon;
  o.currentScan = CurrentScan;
  o.currentPeptide = CurrentPeptide;
  o.labelledRI = LabelledHitRI;
  o.unlabelledRI = UnlabelledHitRI;
  return o;
}

bool SameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

void ExpectSameResult(const TScanResult& a, const TScanResult& b, size_t r) {
#define SAME(field) EXPECT_EQ(a.field, b.field) << "result " << r << " " #field
#define SAME_FLOAT(field) EXPECT_TRUE(SameBits(a.field, b.field)) << "result " << r << " " #field << " " << a.field << " " << b.field
  SAME(ignore);
  SAME(Crosslink);
  SAME(BestForScan);
  SAME(hasA1ion);
  SAME(ScanID);
  SAME(ProteinAID);
  SAME(PeptideAID);
  SAME(ProteinBID);
  SAME(PeptideBID);
  SAME(ProteinCID);
  SAME(PeptideCID);
  SAME(note);
  SAME(highbc);
  SAME(highyz);
  SAME_FLOAT(ModificationMass);
  SAME(Modifiedresidue);
  SAME(ModificationDescription);
  SAME(Crosslinkpointer);
  SAME(ICrosslinker);
  SAME(ResultGroup);
  SAME(Condition);
  SAME(Frag_Monos);
  SAME(Frag_singletons);
  SAME(Frag_Apeptide);
  SAME(Frag_Bpeptide);
  SAME(Frag_Cpeptide);
  SAME(Frag_Total);
  SAME_FLOAT(mass_error);
  SAME_FLOAT(error_ppm);
  SAME(DoubleFragmentations);
  SAME_FLOAT(DoubleFragmentationScore);
  SAME(AverageRelativeHitIntensity);
  SAME(AverageRelativeMissIntensity);
  SAME(averageRelativeinternalintensity);
  SAME(FragmentCoverage);
  SAME(YIFFYScore);
  SAME(YIFFBScore);
  SAME(YIFFExpected);
  SAME_FLOAT(resultscore);
  SAME_FLOAT(SNR);
  SAME(NormalizedScore);
  // The search writes neither side record: both stay unmade, so every field reads blank.
  EXPECT_FALSE(a.PrecursorIon.Allocated() || b.PrecursorIon.Allocated()) << "result " << r;
  EXPECT_FALSE(a.Extra.Allocated() || b.Extra.Allocated()) << "result " << r;
#undef SAME
#undef SAME_FLOAT
}

void ExpectSame(const Observable& plain, const Observable& indexed) {
  ASSERT_EQ(plain.results.size(), indexed.results.size());
  for (size_t r = 1; r < plain.results.size(); ++r) {
    ExpectSameResult(plain.results[r], indexed.results[r], r);
    if (testing::Test::HasFailure()) return;
  }
  EXPECT_EQ(plain.scans, indexed.scans);
  EXPECT_EQ(plain.massMatches, indexed.massMatches);
  EXPECT_EQ(plain.pairCounts, indexed.pairCounts);
  EXPECT_EQ(plain.peptides, indexed.peptides);
  EXPECT_EQ(plain.toExport, indexed.toExport);
  EXPECT_EQ(plain.fragments.mz, indexed.fragments.mz);
  EXPECT_EQ(plain.fragments.ion, indexed.fragments.ion);
  EXPECT_EQ(plain.fragments.sequence, indexed.fragments.sequence);
  EXPECT_EQ(plain.fragments.observed, indexed.fragments.observed);
  EXPECT_EQ(plain.highBC, indexed.highBC);
  EXPECT_EQ(plain.highYZ, indexed.highYZ);
  EXPECT_TRUE(SameBits(plain.labelledRI, indexed.labelledRI));
  EXPECT_TRUE(SameBits(plain.unlabelledRI, indexed.unlabelledRI));
  EXPECT_EQ(plain.currentScan, indexed.currentScan);
  EXPECT_EQ(plain.currentPeptide, indexed.currentPeptide);
  EXPECT_EQ(plain.afterEach, indexed.afterEach);
}

class RandomRun {
 public:
  // largePeptides: protein 2 gets that many peptides instead of a few.
  explicit RandomRun(uint32_t seed, int scans = 60, int largePeptides = 0, int proteins = 3)
      : rng_(seed), scans_(scans), large_(largePeptides), proteins_(proteins) {}

  void Make() {
    MGFFiles = {{.FragmentMode = "CID", .SResidueSet = "A"}, {.FragmentMode = "ETD", .SResidueSet = "B"},
                {.FragmentMode = "other", .SResidueSet = "AB"}, {.FragmentMode = "CID", .SResidueSet = "BA"},
                {.FragmentMode = "junk", .SResidueSet = "A"},  {.FragmentMode = "ETD", .SResidueSet = "C"}, {}};
    SearchSettings& s = SearchTest::Settings();
    s = SearchSettings{};
    s.level2.ppm = Coin(4) != 0;
    s.level2.da = !s.level2.ppm;
    s.level2.reportHiScoring = Coin(4) != 0;
    s.level2.deconvolutedScans = Coin(5) == 0;
    s.level2.ms2ToleranceMz = {Uniform(0.05, 0.6)};
    s.ladder.xIons = Coin(3) == 0;
    s.ladder.customFragmentation = Coin(6) == 0;
    s.ladder.customIons = {Coin(2) == 0, Coin(2) == 0, Coin(2) == 0, false, false, Coin(2) == 0, false,
                           Coin(2) == 0, false, false, Coin(2) == 0, false, false};
    SearchTest::Apply();
    TolerancePPM = static_cast<float>(Uniform(2, 30));
    ToleranceDa = static_cast<float>(Uniform(0.005, 1));
    ToleranceMS2 = static_cast<float>(Uniform(0.05, 0.6));
    MinFragments = 1 + Coin(6);
    MaxFragmentCharge = 1 + Coin(3);

    Proteins.resize(static_cast<size_t>(proteins_) + 1);
    for (size_t p = 1; p < Proteins.size(); ++p) {
      Proteins[p].Name = "P" + std::to_string(p);
      Proteins[p].Peptides.resize(1);
      const int n = p == 2 && large_ > 0 ? large_ : 5 + Coin(25);
      for (int k = 0; k < n; ++k) {
        if (Coin(12) == 0) {
          Proteins[p].Peptides.emplace_back();
          continue;
        }
        SearchTest::AddPeptide(RandomSequence(), Coin(5) == 0 ? 15.994915f : 0, static_cast<int>(p));
        Proteins[p].Sequence += Proteins[p].Peptides.back().sequence;
        // Results carry their peptide's text: empty, one letter (kept once for the
        // program), short or long.
        static const char* const kSuffixes[] = {"", "X", " Oxidation(3)", " Oxidation(1) Phospho(2) Deamidation(5)"};
        Proteins[p].Peptides.back().Mods.Edit().Suffix = kSuffixes[Coin(4)];
      }
      // Copies of a peptide sit after the blank entry, as modification expansion leaves them.
      Proteins[p].Peptides.push_back(Proteins[p].Peptides[1]);
    }
    Scans.resize(1);
    for (int s = 0; s < scans_; ++s) AddRandomScan();
    PrepareYiffPairs();
  }

 private:
  int Coin(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }
  double Uniform(double a, double b) { return std::uniform_real_distribution<double>(a, b)(rng_); }
  std::string RandomSequence() {
    static const std::string letters = "ACDEFGHIKLMNPQRSTVWY";
    std::string s;
    const int n = 1 + Coin(20);
    for (int i = 0; i < n; ++i) s += letters[static_cast<size_t>(Coin(static_cast<int>(letters.size())))];
    return s;
  }

  void AddRandomScan() {
    const TProtein& protein = Proteins[static_cast<size_t>(1 + Coin(3))];
    const TPeptide& peptide = protein.Peptides[static_cast<size_t>(Coin(static_cast<int>(protein.Peptides.size())))];
    const int file = Coin(static_cast<int>(MGFFiles.size()) + 1);  // one past the last: no file
    float mass = peptide.mass;
    switch (Coin(5)) {
      case 0: mass = static_cast<float>(Uniform(400, 3000)); break;
      case 1: mass *= static_cast<float>(1 + Uniform(-1, 1) * TolerancePPM * 1e-6); break;
      case 2: mass += static_cast<float>(Uniform(-1, 1) * ToleranceDa); break;
      case 3: mass *= static_cast<float>(1 + (Coin(2) ? 1 : -1) * TolerancePPM * 1e-6); break;
      default: break;
    }
    if (Coin(25) == 0) mass = 0;
    Tfragment ladder;
    SearchSettings settings = SearchTest::Settings();
    WriteLadderForFile(ladder, MGFFiles[static_cast<size_t>(std::min(file, 6))], &peptide, settings.ladder, 2);
    static const char* const kTypes[] = {"", "", "mono", "mono", "isotope", "MH2+"};
    std::vector<SearchTest::TestPeak> peaks;
    for (size_t i = 0; i < ladder.mz.size(); ++i)
      if (Coin(8) == 0)
        peaks.push_back({ladder.mz[i] + static_cast<float>(Uniform(-0.7, 0.7)), kTypes[Coin(6)],
                         static_cast<float>(Uniform(0, 200)), Coin(130)});
    for (int i = Coin(30); i > 0; --i)
      peaks.push_back({static_cast<float>(Uniform(5, 2500)), kTypes[Coin(6)], static_cast<float>(Uniform(0, 200)), Coin(130)});
    if (Coin(4) == 0 && !peaks.empty()) peaks.push_back(peaks.front());  // a peak at an m/z already present
    const int s = SearchTest::AddScan(mass, Coin(6), peaks, file);
    TScan& scan = Scans[static_cast<size_t>(s)];
    scan.AverageIntensity = static_cast<float>(Uniform(0, 150));
    scan.ConditionNumber = Coin(3);
    scan.flagZIgnore = Coin(15) == 0;
    scan.flagFragIgnore = Coin(20) == 0;
    scan.flagIgnoreScan = Coin(20) == 0;
    if (Coin(15) == 0) scan.MSLevel = 1;
    if (Coin(8) == 0) {  // a scan as the reader leaves it: no annotation arrays
      scan.peaktype.clear();
      scan.RelativeIntensity.clear();
      scan.Iontype.clear();
    }
  }

  std::mt19937 rng_;
  int scans_;
  int large_;
  int proteins_;
};

TEST_F(Level2Oracle, TheIndexedSearchLeavesWhatThePlainLoopLeaves) {
  int results = 0, strong = 0;
  for (uint32_t seed = 1; seed <= 25; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    ClearGlobalLists();
    RandomRun(seed).Make();
    for (int p = 1; p <= 3; ++p) {
      CurrentProtein = p;
      Level2FragmentSearchPlain();
    }
    const Observable plain = Capture();

    ClearGlobalLists();
    RandomRun(seed).Make();
    PrepareLevel2Run();
    for (int p = 1; p <= 3; ++p) {
      CurrentProtein = p;
      Level2FragmentSearch();
    }
    ReleaseLevel2Run();
    ExpectSame(plain, Capture());
    if (HasFailure()) return;
    results += ResultCount;
    strong += static_cast<int>(std::count_if(ScanResults.begin(), ScanResults.end(),
                                             [](const TScanResult& r) { return r.ResultGroup > 1; }));
  }
  // The random runs reach both kinds of result.
  EXPECT_GT(results, 100);
  EXPECT_GT(strong, 20);
}

// Spread over threads, the indexed search leaves exactly what it leaves in one, order
// included: with the proteins worked out ahead by worker threads (all of them, or a list
// that leaves one out, which the search then works out itself), and spread within a
// protein when it is searched alone; with the run's index built on threads of its own
// while this one goes on; on small runs and on runs of many scans.
TEST_F(Level2Oracle, AnyThreadCountLeavesWhatOneThreadLeaves) {
  struct Way {
    const char* name;
    bool ahead;
    std::vector<int> list;
    bool beside = false;  // the index begun apart, then waited for
  } const ways[] = {{"within a protein", false, {}},
                    {"ahead", true, {1, 2, 3}},
                    {"ahead but 2", true, {1, 3}},
                    {"index built beside", true, {1, 2, 3}, true}};
  int scans = 60, large = 0, proteins = 3;
  auto run = [&scans, &large, &proteins](uint32_t seed, int threads, const Way& way) {
    ClearGlobalLists();
    RandomRun(seed, scans, large, proteins).Make();
    SearchTest::Settings().level2.multithreading = true;
    SearchTest::Apply();
    omp_set_num_threads(threads);
    if (way.beside) BeginLevel2Run();
    PrepareLevel2Run();
    if (way.ahead) StartLevel2Ahead(way.list);
    for (int p = 1; p <= proteins; ++p) {
      CurrentProtein = p;
      Level2FragmentSearch();
    }
    ReleaseLevel2Run();
    return Capture();
  };
  const int saved = omp_get_max_threads();
  for (uint32_t seed = 100; seed < 106; ++seed) {
    const Observable one = run(seed, 1, ways[0]);
    for (const Way& way : ways)
      for (int threads : {2, 4, 8}) {
        SCOPED_TRACE("seed " + std::to_string(seed) + " " + way.name + " threads " + std::to_string(threads));
        ExpectSame(one, run(seed, threads, way));
        if (HasFailure()) return;
      }
  }
  scans = 2000;
  for (uint32_t seed = 200; seed < 202; ++seed) {
    const Observable one = run(seed, 1, ways[0]);
    // Some protein of the three then has 256 candidates or more, a block that is spread.
    EXPECT_GE(ResultCount, 3 * 256);
    for (const Way& way : ways) {
      SCOPED_TRACE("large seed " + std::to_string(seed) + " " + way.name);
      ExpectSame(one, run(seed, 4, way));
      if (HasFailure()) return;
    }
  }
  // A protein of many peptides, worked out ahead in parts on several threads and merged.
  scans = 600;
  large = 900;
  for (uint32_t seed = 300; seed < 302; ++seed) {
    const Observable one = run(seed, 1, ways[0]);
    ASSERT_GE(Proteins[2].Peptides.size(), 900u);
    // Matches among its first peptides and its last, so in several parts.
    auto matched = [](int from, int to) {
      return std::any_of(ScanResults.begin(), ScanResults.end(), [&](const TScanResult& r) {
        return r.ProteinAID == 2 && r.PeptideAID >= from && r.PeptideAID < to;
      });
    };
    EXPECT_TRUE(matched(1, 200));
    EXPECT_TRUE(matched(700, 900));
    for (const Way& way : {ways[1], ways[2]})
      for (int threads : {2, 4, 8}) {
        SCOPED_TRACE("many peptides seed " + std::to_string(seed) + " " + way.name + " threads " + std::to_string(threads));
        ExpectSame(one, run(seed, threads, way));
        if (HasFailure()) return;
      }
  }
  // More proteins than the workers may run ahead of the search: they wait for it, and work
  // on later proteins in what earlier ones handed back.
  scans = 80;
  large = 0;
  proteins = 150;
  Way all{"ahead, many proteins", true, {}}, gap{"ahead, many proteins but one", true, {}};
  for (int p = 1; p <= proteins; ++p) {
    all.list.push_back(p);
    if (p != 120) gap.list.push_back(p);
  }
  for (uint32_t seed = 400; seed < 402; ++seed) {
    const Observable one = run(seed, 1, ways[0]);
    for (const Way& way : {all, gap})
      for (int threads : {2, 4, 8}) {
        SCOPED_TRACE("many proteins seed " + std::to_string(seed) + " " + way.name + " threads " + std::to_string(threads));
        ExpectSame(one, run(seed, threads, way));
        if (HasFailure()) return;
      }
  }
  omp_set_num_threads(saved);
}

// What the user may do while the proteins are worked out ahead: each is done at the first
// pump inside the search of protein 2 (or the next protein that has candidates), after
// its first candidate was applied from the work handed over.
struct Disturbance {
  const char* name;
  std::function<void()> act;
};

void MoveSettings(const std::function<void(SearchSettings&)>& change) {
  change(SearchTest::Settings());
  SearchTest::Apply();
}

// A run of many proteins handed ahead on `threads` threads, disturbed as above, on a
// result list that holds entries of an earlier run past ResultCount; with `shrink` the
// list gives back the room reserved for the run, so that results move it as they come.
Observable DisturbedRun(uint32_t seed, int threads, const Disturbance& disturbance, bool shrink) {
  constexpr int kProteins = 60;
  ClearGlobalLists();
  RandomRun(seed, 80, 0, kProteins).Make();
  SearchTest::Settings().level2.multithreading = true;
  SearchTest::Apply();
  omp_set_num_threads(threads);
  ScanResults.resize(25);
  for (TScanResult& r : ScanResults) {
    r.ScanID = 9999;
    r.note = "left from before";
    r.Crosslink = true;
  }
  ResultCount = 0;
  PrepareLevel2Run();
  std::vector<int> list(kProteins);
  std::iota(list.begin(), list.end(), 1);
  StartLevel2Ahead(list);
  if (shrink) ScanResults.shrink_to_fit();
  ui::ScopedTestHost host;
  // Pumps while the search waits for its work, before a protein's loop, leave CurrentScan 0.
  std::function<void()> watch = [&] {
    if (CurrentProtein >= 2 && CurrentScan > 0) disturbance.act();
    else host->pumpActions.push_back(watch);
  };
  host->pumpActions.push_back(watch);
  decltype(Observable::afterEach) afterEach;
  for (int p = 1; p <= kProteins; ++p) {
    CurrentProtein = p;
    CurrentScan = 0;
    Level2FragmentSearch();
    afterEach.emplace_back(CidFragment.mz, CidFragment.observed, CurrentScan, CurrentPeptide);
  }
  host->pumpActions.clear();
  ReleaseLevel2Run();
  AbortSearch = false;
  Observable o = Capture();
  o.afterEach = std::move(afterEach);
  return o;
}

TEST_F(Level2Oracle, WorkHandedAheadLeavesWhatOneThreadLeavesWhenTheSearchIsDisturbed) {
  const Disturbance disturbances[] = {
      {"nothing", [] {}},
      {"ladder series", [] { MoveSettings([](SearchSettings& s) { s.ladder.xIons = !s.ladder.xIons; }); }},
      {"custom ladder", [] { MoveSettings([](SearchSettings& s) { s.ladder.customFragmentation = !s.ladder.customFragmentation; }); }},
      {"fragment tolerance", [] { MoveSettings([](SearchSettings& s) { s.level2.ms2ToleranceMz = {0.9}; }); }},
      {"high-scoring results", [] { MoveSettings([](SearchSettings& s) { s.level2.reportHiScoring = !s.level2.reportHiScoring; }); }},
      {"ppm and Da swapped", [] { MoveSettings([](SearchSettings& s) { std::swap(s.level2.ppm, s.level2.da); }); }},
      {"ABORT", [] { AbortSearch = true; }},
  };
  const int saved = omp_get_max_threads();
  int runs = 0;
  for (uint32_t seed = 500; seed < 530 && runs < 2; ++seed) {
    const bool shrink = seed % 2 == 1;
    // Runs whose protein 2 leaves a ladder, which a move of the settings may change.
    if (std::get<0>(DisturbedRun(seed, 1, disturbances[0], shrink).afterEach[1]).empty()) continue;
    ++runs;
    for (const Disturbance& d : disturbances) {
      const Observable one = DisturbedRun(seed, 1, d, shrink);
      for (int threads : {2, 4, 8}) {
        SCOPED_TRACE("seed " + std::to_string(seed) + " " + d.name + " threads " + std::to_string(threads));
        ExpectSame(one, DisturbedRun(seed, threads, d, shrink));
        if (HasFailure()) return;
      }
    }
  }
  EXPECT_EQ(runs, 2);
  omp_set_num_threads(saved);
}

// The room made before the search holds every result it adds: the list never moves while
// the workers map its memory ahead. Under each kind of window, the widest included, and
// with peptides of masses no scan has.
TEST_F(Level2Oracle, RoomMadeAheadHoldsEveryResult) {
  constexpr float kInf = std::numeric_limits<float>::infinity();
  struct Window {
    const char* name;
    bool ppm, da;
    float tolerancePpm, toleranceDa;
  } const windows[] = {
      {"ppm", true, false, 10, 0},           {"Da", false, true, 0, 0.5f},
      {"both", true, true, 30, 1},           {"none", false, false, 10, 0.5f},
      {"nothing wide", true, true, 0, 0},    {"ppm past a million", true, false, 2e6f, 0},
      {"Da of infinity", false, true, 0, kInf}, {"ppm of infinity", true, false, kInf, 0},
  };
  const int saved = omp_get_max_threads();
  constexpr int kProteins = 8;
  for (const Window& w : windows)
    for (int threads : {1, 4}) {
      SCOPED_TRACE(std::string(w.name) + " threads " + std::to_string(threads));
      ClearGlobalLists();
      RandomRun(40 + static_cast<uint32_t>(threads), 150, 0, kProteins).Make();
      SearchTest::Settings().level2.multithreading = threads > 1;
      SearchTest::Settings().level2.ppm = w.ppm;
      SearchTest::Settings().level2.da = w.da;
      SearchTest::Apply();
      TolerancePPM = w.tolerancePpm;
      ToleranceDa = w.toleranceDa;
      omp_set_num_threads(threads);
      for (const float odd : {kInf, -kInf, 0.0f, -500.0f}) {
        SearchTest::AddPeptide("PEPTIDE", 0, 3);
        Proteins[3].Peptides.back().mass = odd;
      }
      PrepareLevel2Run();
      std::vector<int> list(kProteins);
      std::iota(list.begin(), list.end(), 1);
      StartLevel2Ahead(list);
      const TScanResult* room = ScanResults.data();
      for (int p = 1; p <= kProteins; ++p) {
        CurrentProtein = p;
        Level2FragmentSearch();
      }
      ReleaseLevel2Run();
      EXPECT_EQ(ScanResults.data(), room) << ResultCount << " results";
      if (w.ppm || w.da) EXPECT_GT(ResultCount, 0);
      if (HasFailure()) break;
    }
  omp_set_num_threads(saved);
}

}  // namespace
