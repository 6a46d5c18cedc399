// The scoring of a finished deep search, as the search driver runs it: 200,000 results on
// 50,000 scans of 100 peaks and 20,000 proteins, with the internal-fragment validation on;
// and the level-1 proton-mobility count of the same proteins against one precursor per scan.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "bench_size.h"
#include "model/globals.h"
#include "model/residues.h"
#include "model/search_settings.h"
#include "model/settings.h"
#include "search/peptide_observations.h"
#include "search/promob.h"
#include "search/protein_scoring.h"
#include "search/result_scoring.h"
#include "search/top_peaks.h"
#include "support/default_residues.h"
#include "ui/log.h"

namespace {

const int kProteins = static_cast<int>(BenchSize(20000, 200));
const int kScans = static_cast<int>(BenchSize(50000, 500));
const int kResults = static_cast<int>(BenchSize(200000, 2000));
// Each scan has this many real peaks after its blank 0th entry; at most about a fifth of them come
// from the peptide's fragment ions, and noise fills the rest.
constexpr size_t kPeaks = 100;

std::string RandomSequence(std::mt19937& random, size_t length) {
  // Each weight in `frequency` belongs to the letter at the same index of `letters`.
  // discrete_distribution normalises them, so their sum of 100.3 needs no adjustment.
  static const std::string letters = "GASPVTCINDQKEMHFRYWL";
  static const std::vector<double> frequency = {7.4, 7.4, 8.1, 5.0, 6.8, 6.2, 3.3, 3.8, 4.4, 5.9,
                                                3.7, 7.2, 5.8, 1.8, 2.9, 4.0, 4.4, 3.3, 1.3, 7.6};
  std::discrete_distribution<int> residue(frequency.begin(), frequency.end());
  // Every sequence starts with M because the loop fills only from index 1; a length of 1 gives "M"
  // and a length of 0 gives an empty string.
  std::string s(length, 'M');
  for (size_t i = 1; i < length; ++i) s[i] = letters[static_cast<size_t>(residue(random))];
  return s;
}

TPeptide MakePeptide(std::string_view sequence, int firstRes, float modmass) {
  TPeptide p;
  p.sequence = sequence;
  p.FirstRes = firstRes;
  // Mods is edited only for a nonzero modmass, so unmodified peptides keep their default
  // modifications.
  if (modmass != 0) p.Mods.Edit().modmass = modmass;
  p.SResidueSet = "A";
  // The mass is neutral and includes water: water plus modmass plus each residue's mass, summed in
  // double and stored as float.
  double mass = PeptideWaterMass + modmass;
  for (char c : sequence) mass += ResidueMass(static_cast<unsigned char>(c), 0);
  p.mass = static_cast<float>(mass);
  return p;
}

// A scan whose peaks are a fifth the peptide's singly charged b and y ions, the rest noise,
// sorted by m/z as the readers leave them.
TScan MakeScan(std::mt19937& random, const TPeptide& peptide) {
  std::uniform_real_distribution<float> unit(0, 1);
  std::vector<float> mz;
  // b starts at one hydrogen, so after residue i it is the singly charged b(i+1) ion. The loop
  // stops before the last residue, so no b ion covers the whole peptide.
  float b = HydrogenMass;
  // The limit is checked before each b/y pair, so 19 collected ions can become 21.
  for (size_t i = 0; i + 1 < peptide.sequence.size() && mz.size() < kPeaks / 5; ++i) {
    b += ResidueMass(static_cast<unsigned char>(peptide.sequence[i]), 0);
    // Each ion is kept with probability 0.6 and shifted by up to ±0.05 Da, inside the 0.2 Da
    // ToleranceMS2 set in SetUpRun.
    if (unit(random) < 0.6f) mz.push_back(b + (unit(random) - 0.5f) * 0.1f);
    // The complementary y ion is derived from b: y = M + 2H − b. For example, M = 1000 and b = 101
    // give y = 1000 + 2H − 101.
    const float y = peptide.mass + 2 * HydrogenMass - b;
    if (unit(random) < 0.6f) mz.push_back(y + (unit(random) - 0.5f) * 0.1f);
  }
  while (mz.size() < kPeaks) mz.push_back(100 + unit(random) * 1900);
  std::sort(mz.begin(), mz.end());
  TScan s;
  s.precursormass = peptide.mass;
  // unit is below 1, so the charge is 2 or 3.
  s.numcharge = 2 + static_cast<int>(unit(random) * 2);
  s.MSLevel = 2;
  // Index 0 of every peak array holds a 0 placeholder, and real peaks start at 1, like the blank
  // first entries of Scans, Proteins and ScanResults.
  s.mz.assign(1, 0);
  s.mz.insert(s.mz.end(), mz.begin(), mz.end());
  const size_t n = s.mz.size();
  s.intensity.assign(n, 0);
  s.peaktype.assign(n, "");
  double total = 0;
  s.RelativeIntensity.assign(n, 0);
  for (size_t j = 1; j < n; ++j) {
    s.intensity[j] = unit(random) * 1000;
    // Intensities are below 1000, so relative intensities run from 0 to 99.
    s.RelativeIntensity[j] = static_cast<int32_t>(s.intensity[j] / 10);
    total += s.intensity[j];
    const float kind = unit(random);
    // About 60 % of peaks are "mono", 30 % unlabelled and 10 % "isotope".
    s.peaktype[j] = kind < 0.6f ? "mono" : kind < 0.9f ? "" : "isotope";
  }
  // The division is by kPeaks because exactly kPeaks real peaks follow the placeholder.
  s.AverageIntensity = static_cast<float>(total / kPeaks);
  s.TotalPeakIntensity = static_cast<int64_t>(total);
  return s;
}

// Scoring rewrites ScanResults, so `results` keeps the unscored results for restoring before each
// timed iteration.
struct Run {
  std::vector<TScanResult> results;
  ScoringSettings settings;
};

Run& SetUpRun() {
  // The static local builds the run once per process; every benchmark in this file then shares the
  // same global lists and tolerances.
  static Run run = [] {
    ui::AttachLogSink([](const std::string&) {});
    ClearGlobalLists();
    BuildDefaultResidueSets();
    InitProMobTable();
    ToleranceMS2 = 0.2f;
    ToleranceDa = 0.05f;
    MinFragments = 4;
    MinScore = 10;
    std::mt19937 random(42);
    std::uniform_real_distribution<float> unit(0, 1);

    // Proteins cut into pieces of 6 to 20 residues, a blank end, and an oxidised copy of
    // every tenth piece after it, as the expansion appends them.
    Proteins.assign(1, TProtein{});
    std::vector<std::pair<int, int>> pieces;
    for (int i = 1; i <= kProteins; ++i) {
      TProtein& p = Proteins.emplace_back();
      p.Name = "P" + std::to_string(i);
      p.IncludeProtein = true;
      p.L1ForwardToYiff = true;
      p.Sequence = RandomSequence(random, 100 + static_cast<size_t>(unit(random) * 100));
      p.Peptides.resize(1);
      // Pieces are 6 to 20 residues long, clipped to what remains. Cutting stops when fewer than 6
      // residues are left, so a tail can stay uncovered; for example, at = 145 in a 150-residue
      // protein stops the loop.
      for (size_t at = 0; at + 6 <= p.Sequence.size();) {
        const size_t length = std::min<size_t>(6 + static_cast<size_t>(unit(random) * 15), p.Sequence.size() - at);
        p.Peptides.push_back(MakePeptide(p.Sequence.substr(at, length), static_cast<int>(at) + 1, 0));
        p.Peptides.back().MassMatched = unit(random) < 0.3f;
        at += length;
      }
      // `digested` excludes the blank separator and the oxidised copies, so copies are made of
      // pieces 1, 11, 21 and so on.
      const size_t digested = p.Peptides.size();
      p.Peptides.emplace_back();
      for (size_t k = 1; k < digested; k += 10) {
        p.Peptides.push_back(MakePeptide(p.Peptides[k].sequence, p.Peptides[k].FirstRes, 15.994915f));
        p.Peptides.back().MassMatched = unit(random) < 0.3f;
      }
      // The blank separator is skipped, so `pieces` lists every real peptide, oxidised copies
      // included, as (protein, peptide index).
      for (size_t k = 1; k < p.Peptides.size(); ++k)
        if (!p.Peptides[k].sequence.empty()) pieces.emplace_back(i, static_cast<int>(k));
    }
    ProteinCount = kProteins;

    // Scans from random pieces; each scan's precursor is a unique precursor of its own.
    Scans.assign(1, TScan{});
    UniquePrecursors.assign(1, TUniquePrecursor{});
    std::uniform_int_distribution<size_t> piece(0, pieces.size() - 1);
    // scanPiece is indexed by scan number; it lets result r ≤ kScans point back at the piece that
    // made scan r.
    std::vector<std::pair<int, int>> scanPiece(1);
    while (Scans.size() <= static_cast<size_t>(kScans)) {
      const auto [p, k] = pieces[piece(random)];
      const TPeptide& peptide = Proteins[static_cast<size_t>(p)].Peptides[static_cast<size_t>(k)];
      Scans.push_back(MakeScan(random, peptide));
      scanPiece.emplace_back(p, k);
      TUniquePrecursor& u = UniquePrecursors.emplace_back();
      u.precursormass = peptide.mass;
      // The scan's index follows a leading 0, like the 1-based lists used elsewhere here.
      u.Scans = {0, static_cast<int32_t>(Scans.size()) - 1};
    }
    AnnotateTopPeaks(15);

    // Four results a scan: the piece that made it and three others of similar mass or not.
    ScanResults.assign(1, TScanResult{});
    std::uniform_int_distribution<int> scan(1, kScans);
    for (int r = 1; r <= kResults; ++r) {
      TScanResult& result = ScanResults.emplace_back();
      // Results 1 to kScans give each scan its true piece. The remaining results go to random
      // scans with random pieces, so four a scan holds only on average.
      result.ScanID = r <= kScans ? r : scan(random);
      const auto [p, k] = r <= kScans ? scanPiece[static_cast<size_t>(r)] : pieces[piece(random)];
      result.ProteinAID = p;
      result.PeptideAID = k;
      result.Frag_Monos = static_cast<int>(unit(random) * 12);
      result.Frag_singletons = static_cast<int>(unit(random) * 4);
      result.Frag_Total = result.Frag_Monos + result.Frag_singletons;
      result.error_ppm = unit(random) * 10;
      result.AverageRelativeHitIntensity = 10 + static_cast<int>(unit(random) * 50);
      result.SNR = 1 + unit(random) * 4;
      // ResultGroup is 3 for a modified peptide and 2 for an unmodified one.
      result.ResultGroup = Proteins[static_cast<size_t>(p)].Peptides[static_cast<size_t>(k)].Mods.Get().modmass != 0 ? 3 : 2;
      // Scanresults and matched are updated per result, so each scan's count equals the number of
      // results pointing at it.
      ++Scans[static_cast<size_t>(result.ScanID)].Scanresults;
      Scans[static_cast<size_t>(result.ScanID)].matched = 1;
    }
    ResultCount = kResults;
    Run r;
    // The snapshot is taken before any scoring step runs.
    r.results = ScanResults;
    r.settings.internalValidation = true;
    return r;
  }();
  return run;
}

void BM_ScoringSequence200000ResultsOn50000Scans(benchmark::State& state) {
  Run& run = SetUpRun();
  const ScoringSettings& settings = run.settings;
  for (auto _ : state) {
    state.PauseTiming();
    // Only ScanResults is restored, untimed; Proteins and Scans carry over the changes of earlier
    // iterations.
    ScanResults = run.results;
    state.ResumeTiming();
    YiffScoreAllResults();
    ScoreLinearResults();
    PeptideObservationStats();
    // The internal-fragment steps run only with internalValidation, which SetUpRun turns on.
    if (settings.internalValidation) {
      CountInternalFragmentHits();
      CalculateDoubleFragmentationScores();
    }
    CalculateFragmentScore();
    if (settings.internalValidation) CalculateInternalFragmentScore();
    CrunchResults();
    AssignResults(settings);
    ScorePeptides();
    CalculateResidueCoverage();
    SumYiffScores();
    CalculateFinalProteinScore();
    RankProteins();
    if (!settings.forwardAll) PurgePoorProteins(MinScore);
    CheckResultRedundancy();
    NormaliseResultScores();
  }
  // The counters read the state left by the last iteration.
  int64_t kept = 0;
  for (const TScanResult& r : ScanResults) kept += r.ignore ? 0 : 1;
  state.counters["kept results"] = static_cast<double>(kept);
  state.counters["top protein score"] = static_cast<double>(
      std::max_element(Proteins.begin(), Proteins.end(), [](const TProtein& a, const TProtein& b) {
        return a.Voskelscore < b.Voskelscore;
      })->Voskelscore);
}
BENCHMARK(BM_ScoringSequence200000ResultsOn50000Scans)->Unit(benchmark::kMillisecond)->Iterations(3);

// Each step alone on the scored run, to see where the time goes.
template <void (*Step)()>
void BM_Step(benchmark::State& state) {
  Run& run = SetUpRun();
  // Each step is timed after only the first two scoring steps, not the whole preceding sequence,
  // and repeated iterations start from the previous iteration's output.
  ScanResults = run.results;
  YiffScoreAllResults();
  ScoreLinearResults();
  for (auto _ : state) Step();
}
// These wrappers give the steps that take an argument the void() signature the template needs.
// AssignWithDefaults uses default ScoringSettings, not run.settings.
void AssignWithDefaults() { AssignResults(ScoringSettings{}); }
void PurgeAtMinScore() { PurgePoorProteins(MinScore); }
BENCHMARK(BM_Step<YiffScoreAllResults>)->Name("BM_YiffScoreAllResults")->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Step<CountInternalFragmentHits>)->Name("BM_CountInternalFragmentHits")->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Step<CrunchResults>)->Name("BM_CrunchResults")->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Step<AssignWithDefaults>)->Name("BM_AssignResults")->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Step<RankProteins>)->Name("BM_RankProteins")->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Step<PurgeAtMinScore>)->Name("BM_PurgePoorProteins")->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_YiffLevel1On20000ProteinsAnd50000Precursors(benchmark::State& state) {
  SetUpRun();
  for (auto _ : state) YiffLevel1();
  int64_t total = 0;
  // The counter sums L1YiffyScore over every protein after the last iteration.
  for (const TProtein& p : Proteins) total += p.L1YiffyScore;
  state.counters["matches"] = static_cast<double>(total);
}
BENCHMARK(BM_YiffLevel1On20000ProteinsAnd50000Precursors)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
