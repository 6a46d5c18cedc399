// The MS1 steps on a generated run of 2,000 survey scans of 2,000 peaks: feature detection
// (with its derived passes), the search of 10,000 peptides at charges 1 to 6 against the
// survey peaks, and the search of those peptides against 100,000 features. The plain loops
// run on a tenth of the scans (feature detection) or of the peptides (searches) to show
// the gain; their results are the same, as the differential tests check.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "bench_size.h"
#include "input/ms1_features.h"
#include "input/ms1_search.h"
#include "model/globals.h"
#include "model/settings.h"
#include "ui/log.h"

namespace {

const int kSurveyScans = static_cast<int>(BenchSize(2000, 20));
const size_t kPeaks = BenchSize(2000, 100);
const int kPeptides = static_cast<int>(BenchSize(10000, 100));
const size_t kFeatures = BenchSize(100000, 1000);

// Species of one m/z and charge elute over 30 to 300 s; each scan holds the species in
// elution (intensity rising and falling) and noise, in m/z order, with the labels and
// relative intensities the earlier steps leave.
std::vector<TScan> GenerateSurveyRun(int scanCount) {
  std::mt19937 rng(21);
  std::uniform_real_distribution<float> unit(0, 1), mz(150, 2000);
  std::uniform_int_distribution<int> charge(0, 4);
  struct Species {
    float mz;
    int charge;
    float start, width, height;
  };
  const float runSec = 1.5f * static_cast<float>(scanCount);
  std::vector<Species> species(static_cast<size_t>(scanCount) * 10);
  for (Species& s : species)
    s = {mz(rng), 1 + charge(rng) % 4, unit(rng) * runSec, 30 + 270 * unit(rng), std::pow(10.0f, 3 + 3 * unit(rng))};
  std::sort(species.begin(), species.end(), [](const Species& a, const Species& b) { return a.start < b.start; });

  std::vector<TScan> scans(static_cast<size_t>(std::max(scanCount, 1)) + 1);
  for (int i = 1; i <= std::max(scanCount, 1); ++i) {
    TScan& s = scans[static_cast<size_t>(i)];
    s.MSLevel = 1;
    s.Iretention = 2 + static_cast<int>(1.5f * static_cast<float>(i));
    const float t = static_cast<float>(s.Iretention);
    std::vector<std::pair<float, std::pair<float, int>>> peaks;
    for (const Species& sp : species) {
      if (sp.start > t) break;
      if (t > sp.start + sp.width || peaks.size() >= kPeaks * 6 / 10) continue;
      const float phase = (t - sp.start) / sp.width;
      peaks.push_back({sp.mz * (1 + (unit(rng) - 0.5f) * 4e-6f), {sp.height * std::sin(3.14159f * phase) + 10, sp.charge}});
    }
    // Noise is mostly weak and, as a singleton, without charge.
    while (peaks.size() < kPeaks)
      peaks.push_back({mz(rng), {std::pow(10.0f, 1.5f + 2 * unit(rng)), unit(rng) < 0.9f ? 0 : charge(rng)}});
    std::sort(peaks.begin(), peaks.end());
    const size_t n = peaks.size() + 1;
    s.mz.assign(1, 0);
    s.intensity.assign(1, 0);
    s.peakCharge.assign(1, 0);
    s.RelativeIntensity.assign(n, 0);
    s.peaktype.assign(n, PeakLabel());
    for (const auto& [m, p] : peaks) {
      s.mz.push_back(m);
      s.intensity.push_back(p.first);
      s.peakCharge.push_back(p.second);
      s.RelativeIntensity[s.mz.size() - 1] = static_cast<int>(100 * unit(rng));
      if (unit(rng) < 0.2f) s.peaktype[s.mz.size() - 1] = PeakLabel("isotope");
    }
  }
  return scans;
}

// Proteins of 100 peptides each, accepted at level 1; a third of the peptides sit on a
// survey peak at some charge, the others anywhere in 400 to 6000 Da.
void GenerateProteins(int peptideCount) {
  std::mt19937 rng(22);
  std::uniform_real_distribution<float> unit(0, 1), mass(350, 6000);
  std::uniform_int_distribution<size_t> scan(1, Scans.size() - 1);
  std::uniform_int_distribution<int> charge(1, 6);
  Proteins.assign(1, TProtein());
  for (int made = 0; made < peptideCount;) {
    TProtein p;
    p.Name = "P" + std::to_string(Proteins.size());
    p.L1accept = true;
    p.Peptides.resize(1);
    for (int e = 0; e < 100 && made < peptideCount; ++e, ++made) {
      TPeptide pep;
      pep.maxcharge = charge(rng);
      pep.mass = mass(rng);
      if (unit(rng) < 0.33f) {
        const TScan& s = Scans[scan(rng)];
        const float z = static_cast<float>(charge(rng));
        pep.mass = s.mz[1 + static_cast<size_t>(unit(rng) * static_cast<float>(s.mz.size() - 2))] * z - z * HydrogenMass;
      }
      p.Peptides.push_back(pep);
    }
    p.Peptides.emplace_back();
    Proteins.push_back(std::move(p));
  }
}

void GenerateFeatures() {
  std::mt19937 rng(23);
  std::uniform_real_distribution<float> mz(200, 2000);
  std::uniform_int_distribution<int> charge(0, 4);
  MSPrecursors.assign(kFeatures + 1, TMSPrecursor());
  for (size_t k = 1; k < MSPrecursors.size(); ++k) {
    MSPrecursors[k].mz = mz(rng);
    MSPrecursors[k].charge = charge(rng);
  }
}

void Setup(int scanCount) {
  ClearGlobalLists();
  ui::AttachLogSink([](const std::string&) {});
  Scans = GenerateSurveyRun(scanCount);
  PeakListCount = 1;
}

const MS1Settings kSettings{};

void BM_AssignMSPrecursors(benchmark::State& state) {
  Setup(kSurveyScans);
  for (auto _ : state) {
    AssignMSPrecursors(kSettings);
    DeriveMSPrecursorFields(kSettings);
  }
  state.counters["features"] = static_cast<double>(MSPrecursors.size() - 1);
}

void BM_AssignMSPrecursorsPlainTenth(benchmark::State& state) {
  Setup(kSurveyScans / 10);
  for (auto _ : state) {
    AssignMSPrecursorsPlain(kSettings);
    MatchPrecursorsToMSMSPlain(kSettings);
  }
  state.counters["features"] = static_cast<double>(MSPrecursors.size() - 1);
}

void BM_AssignMSPrecursorsTenth(benchmark::State& state) {
  Setup(kSurveyScans / 10);
  for (auto _ : state) {
    AssignMSPrecursors(kSettings);
    MatchPrecursorsToMSMS(kSettings);
  }
  state.counters["features"] = static_cast<double>(MSPrecursors.size() - 1);
}

template <void (*Search)(const MS1Settings&)>
void BM_SearchMS1Peptides(benchmark::State& state) {
  Setup(kSurveyScans);
  GenerateProteins(std::max(1, kPeptides / static_cast<int>(state.range(0))));
  for (auto _ : state) Search(kSettings);
  state.counters["results"] = static_cast<double>(MS1Results.size() - 1);
}

template <void (*Search)(const MS1Settings&)>
void BM_SearchMS1Precursors(benchmark::State& state) {
  Setup(2);
  GenerateFeatures();
  Scans = GenerateSurveyRun(50);
  GenerateProteins(std::max(1, kPeptides / static_cast<int>(state.range(0))));
  for (auto _ : state) Search(kSettings);
  int64_t matches = 0;
  for (const TMSPrecursor& f : MSPrecursors) matches += f.RP;
  state.counters["matches"] = static_cast<double>(matches);
}

}  // namespace

BENCHMARK(BM_AssignMSPrecursors)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_AssignMSPrecursorsTenth)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_AssignMSPrecursorsPlainTenth)->Unit(benchmark::kMillisecond)->Iterations(1);
// The argument divides the number of peptides.
BENCHMARK(BM_SearchMS1Peptides<SearchMS1Peptides>)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_SearchMS1Peptides<SearchMS1PeptidesPlain>)->Arg(100)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_SearchMS1Precursors<SearchMS1Precursors>)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SearchMS1Precursors<SearchMS1PrecursorsPlain>)->Arg(10)->Unit(benchmark::kMillisecond)->Iterations(1);
