// Seeded differential tests: the indexed MS1 steps against their plain loops, on random
// scans and peptides crowded onto a fine m/z grid so that tolerance edges, ties, equal
// retention times, unordered peak lists and repeated masses all occur.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "input/ms1_features.h"
#include "input/ms1_search.h"
#include "ms1_fixture.h"

namespace {

// Each seed from 1 to 25 builds its own random scans and peptides from a generator seeded with
// that number, so a failure can be rerun from its seed.
class MS1OracleTest : public MS1Test, public testing::WithParamInterface<int> {
 protected:
  std::mt19937 rng_{static_cast<unsigned>(GetParam())};

  // Both bounds are inclusive.
  int Uniform(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
  // m/z on a 0.005 grid from 199.99: neighbours lie on both sides of a 0.02 tolerance.
  float GridMz(int span) { return 199.99f + 0.005f * static_cast<float>(Uniform(0, span)); }
  float Intensity() {
    // The levels straddle the 1000 seeding limit with 999, 1000 and 1000.5, and 3.5e9 makes
    // quantity sums exceed 32 bits.
    static const float levels[] = {400, 999, 1000, 1000.5f, 1500, 2500.5f, 5000, 3.5e9f};
    return levels[Uniform(0, 7)];
  }

  // Builds 120 scans over one or two files. About a quarter get retention 0, and the rest are n ×
  // 1..6 plus 0..2, so times repeat and go backwards.
  void MakeScans(int span) {
    const int files = Uniform(1, 2);
    for (int n = 0; n < 120; ++n) {
      const int file = Uniform(0, files - 1);
      const int retention = Uniform(0, 3) == 0 ? 0 : n * Uniform(1, 6) + Uniform(0, 2);
      // About a quarter become fragment scans with charge 0 to 3 and a parent index drawn from the
      // scans so far, which may be 0 or another fragment.
      if (Uniform(0, 3) == 0) {
        TScan s = FragmentScan(file, GridMz(span), Uniform(0, 3), Uniform(0, static_cast<int>(Scans.size()) - 1), retention);
        AddScan(s);
        continue;
      }
      std::vector<MS1Peak> peaks;
      const int count = Uniform(0, 40);
      for (int k = 0; k < count; ++k) {
        static const char* const types[] = {"", "mono", "isotope"};
        peaks.push_back({GridMz(span), Intensity(), Uniform(0, 3), types[Uniform(0, 2)], Uniform(5, 15)});
      }
      // Four scans in five get their peaks sorted by m/z; the rest keep random order, so the
      // indexed code cannot assume sorted peaks.
      if (Uniform(0, 4) != 0)
        std::stable_sort(peaks.begin(), peaks.end(), [](const MS1Peak& a, const MS1Peak& b) { return a.mz < b.mz; });
      AddScan(SurveyScan(file, retention, peaks));
    }
  }

  void MakePeptides(int span) {
    for (int p = 0; p < 4; ++p) {
      std::vector<std::pair<float, int>> peptides;
      for (int e = 0; e < 40; ++e) {
        const int z = Uniform(1, 6);
        // One peptide in ten gets a repeated mass of 400. The rest sit exactly on a grid m/z at
        // charge 1 to 6, while maxcharge is drawn separately from 0 to 6.
        const float mass = Uniform(0, 9) == 0 ? 400.0f : GridMz(span) * static_cast<float>(z) - static_cast<float>(z) * HydrogenMass;
        peptides.push_back({mass, Uniform(0, 6)});
      }
      AddProtein(peptides);
      // About one protein in five is left unaccepted at level 1.
      Proteins.back().L1accept = Uniform(0, 4) != 0;
    }
  }

  float Tolerance() {
    // Zero and infinite tolerances are included as edge cases.
    static const float tolerances[] = {0.02f, 0.015f, 0.0f, 0.1f, std::numeric_limits<float>::infinity()};
    return tolerances[Uniform(0, 4)];
  }
};

using Members = std::tuple<float, int32_t, float, int32_t, std::vector<int32_t>, std::vector<int32_t>,
                           std::vector<int32_t>, std::vector<int32_t>, int64_t, int32_t, int32_t, int32_t>;
// Turns every feature, including the index-0 entry, into a tuple, so a whole table compares in one
// EXPECT_EQ; MSMSscans is compared separately.
std::vector<Members> FeatureState() {
  std::vector<Members> state;
  for (const TMSPrecursor& f : MSPrecursors)
    state.emplace_back(f.mz, f.charge, f.mass, f.AvgRETN, f.msscan, f.mspeak, f.msintensity, f.MsRETN, f.Quant,
                       f.MostIntense, f.LeastIntense, f.FileID);
  return state;
}
std::vector<std::vector<bool>> PeakUsedState() {
  std::vector<std::vector<bool>> used;
  for (const TScan& s : Scans) used.push_back(s.Extra().PeakUsed);
  return used;
}

TEST_P(MS1OracleTest, FeatureDetectionMatchesThePlainLoops) {
  MakeScans(Uniform(20, 400));
  settings_.toleranceMS1Mz = Tolerance();
  // The plain loops run first, and the indexed steps then run on the same globals; matching sizes
  // show that the indexed run replaces the features rather than adding to them.
  AssignMSPrecursorsPlain(settings_);
  MatchPrecursorsToMSMSPlain(settings_);
  const auto features = FeatureState();
  const auto used = PeakUsedState();
  std::vector<std::vector<int32_t>> msms;
  for (const TMSPrecursor& f : MSPrecursors) msms.push_back(f.MSMSscans);
  // Keeps the plain run's log and clears it, so only the indexed run's messages are compared.
  const auto log = log_;
  log_.clear();

  AssignMSPrecursors(settings_);
  MatchPrecursorsToMSMS(settings_);
  EXPECT_EQ(FeatureState(), features);
  EXPECT_EQ(PeakUsedState(), used);
  for (size_t k = 0; k < MSPrecursors.size(); ++k) EXPECT_EQ(MSPrecursors[k].MSMSscans, msms[k]) << k;
  EXPECT_EQ(log_, log);
}

TEST_P(MS1OracleTest, FeatureSearchMatchesThePlainLoop) {
  const int span = Uniform(20, 400);
  MakeScans(span);
  MakePeptides(span);
  settings_.toleranceMS1Mz = Tolerance();
  AssignMSPrecursors(settings_);
  for (size_t k = 1; k < MSPrecursors.size(); ++k)
    if (Uniform(0, 5) == 0) MSPrecursors[k].charge = 0;
  auto slots = [] {
    std::vector<std::tuple<int32_t, int32_t, int32_t, int32_t>> all;
    for (const TMSPrecursor& f : MSPrecursors)
      for (size_t n = 0; n < TMSresultSlots::size(); ++n)
        all.emplace_back(f.RP, f.MSresult[n].PA, f.MSresult[n].EA, f.MSresult[n].Pepcharge);
    return all;
  };
  // Both searches run over the same features, and the indexed one overwrites the slots that the
  // plain one filled.
  SearchMS1PrecursorsPlain(settings_);
  const auto plain = slots();
  SearchMS1Precursors(settings_);
  EXPECT_EQ(slots(), plain);
}

TEST_P(MS1OracleTest, PeakSearchMatchesThePlainLoop) {
  const int span = Uniform(20, 400);
  MakeScans(span);
  MakePeptides(span);
  settings_.toleranceMS1Mz = Tolerance();
  // Reads the results and each peptide's observedinMS1 flag, then clears every flag that was made,
  // so the indexed search does not inherit marks from the plain search.
  auto state = [] {
    std::vector<std::tuple<int32_t, int32_t, int32_t, int32_t, int32_t, int32_t>> results;
    for (const TMS1Result& r : MS1Results)
      results.emplace_back(r.ProteinA, r.peptideA, r.ProteinB, r.peptideB, r.MS1Scan, r.Peak);
    std::vector<bool> observed;
    for (TProtein& p : Proteins)
      for (TPeptide& e : p.Peptides) {
        observed.push_back(e.Extra.Get().observedinMS1);
        if (TPeptideExtra* extra = e.Extra.EditIfMade()) extra->observedinMS1 = false;
      }
    return std::make_pair(results, observed);
  };
  SearchMS1PeptidesPlain(settings_);
  const auto plain = state();
  SearchMS1Peptides(settings_);
  EXPECT_EQ(state(), plain);
}

// Range excludes its end, giving seeds 1 to 25.
INSTANTIATE_TEST_SUITE_P(Seeds, MS1OracleTest, testing::Range(1, 26));

}  // namespace
