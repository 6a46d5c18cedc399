// Scan preparation over a generated run of 50,000 MS/MS scans of 300 peaks: deisotoping
// (algorithm I), the scan statistics, golden pairs and unique precursors, each alone and
// as the whole set in run-preparation order. Every iteration starts from the scans as the
// readers leave them.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "bench_size.h"
#include "input/deisotope.h"
#include "input/golden_pairs.h"
#include "input/scan_statistics.h"
#include "input/unique_precursors.h"
#include "model/globals.h"
#include "model/settings.h"
#include "support/default_residues.h"
#include "support/scan_statistics_passes.h"
#include "ui/log.h"

namespace {

const int kScans = static_cast<int>(BenchSize(50000, 200));
constexpr int kPeaks = 300;

// Peaks in m/z order, mostly short isotope clusters of charge 1 to 3, log-uniform
// intensities falling along each cluster; precursors drawn from a pool so that many scans
// share one (about 2.5 scans per precursor), with retention times rising over the run.
std::vector<TScan> GenerateRun() {
  std::mt19937 rng(14);
  std::uniform_real_distribution<float> mz(100, 2000), unit(0, 1), poolMass(800, 4000);
  std::uniform_int_distribution<int> charge(1, 3), precursorCharge(2, 4), members(0, 3);
  std::vector<std::pair<float, int>> pool(kScans * 2 / 5);
  for (auto& p : pool) p = {poolMass(rng), precursorCharge(rng)};
  std::uniform_int_distribution<size_t> pick(0, pool.size() - 1);

  std::vector<TScan> scans(kScans + 1);
  for (int i = 1; i <= kScans; ++i) {
    TScan& s = scans[static_cast<size_t>(i)];
    const auto [mass, z] = pool[pick(rng)];
    s.MSLevel = 2;
    s.numcharge = z;
    s.precursormass = mass * (1 + (unit(rng) - 0.5f) * 8e-6f);
    s.precursor = (s.precursormass + static_cast<float>(z) * HydrogenMass) / static_cast<float>(z);
    s.PrecursorIntensity = std::pow(10.0f, 4 + 3 * unit(rng));
    s.Iretention = i / 10;
    std::vector<std::pair<float, float>> peaks;
    while (peaks.size() < kPeaks) {
      const float head = mz(rng), spacing = 1.0f / static_cast<float>(charge(rng));
      float intensity = std::pow(10.0f, 1 + 5 * unit(rng));
      const int n = std::min<int>(1 + members(rng), kPeaks - static_cast<int>(peaks.size()));
      for (int m = 0; m < n; ++m, intensity *= 0.3f + 0.6f * unit(rng))
        peaks.emplace_back(head + static_cast<float>(m) * spacing, intensity);
    }
    std::sort(peaks.begin(), peaks.end());
    s.mz.assign(1, 0);
    s.intensity.assign(1, 0);
    for (const auto& [m, intensity] : peaks) {
      s.mz.push_back(m);
      s.intensity.push_back(intensity);
    }
    s.peakCharge.assign(s.mz.size(), 0);
  }
  return scans;
}

void Deisotope() { AnnotateIsotopes(1, TDeisotopeSettings()); }

void Statistics() { ScanStatisticsInLoadOrder(); }

void Precursors() { CalculateUniquePrecursors(TUniquePrecursorSettings()); }

void WholeSet() {
  Deisotope();
  Statistics();
  FindGoldenPairs();
  Precursors();
}

// The generated run, and one untimed pass over a copy, so the heap holds the memory a
// prepared run takes.
const std::vector<TScan>& Run() {
  static const std::vector<TScan> run = [] {
    BuildDefaultResidueSets();
    ui::AttachLogSink([](const std::string&) {});
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    std::vector<TScan> scans = GenerateRun();
    Scans = scans;
    WholeSet();
    Scans.clear();
    return scans;
  }();
  return run;
}

// Times `step` on scans prepared by `before` (untimed), from the scans as read: fresh
// records every iteration, so the annotation arrays are allocated within the timing, as
// after a load. The heap keeps the memory of earlier iterations, so the figure leaves out
// the first touch of fresh pages, which the cold variant measures.
enum class Heap { Warm, Cold };

template <class Before, class Step>
void Measure(benchmark::State& state, Before before, Step step, Heap heap = Heap::Warm) {
  const std::vector<TScan>& run = Run();
  mallopt(M_TRIM_THRESHOLD, heap == Heap::Warm ? 1 << 30 : 128 << 10);
  for (auto _ : state) {
    state.PauseTiming();
    Scans.clear();
    if (heap == Heap::Cold) malloc_trim(0);
    Scans = run;
    before();
    state.ResumeTiming();
    step();
    benchmark::DoNotOptimize(Scans.data());
  }
  state.counters["scans"] = kScans;
}

void BM_DeisotopeI(benchmark::State& state) {
  Measure(state, [] {}, Deisotope);
}
void BM_ScanStatistics(benchmark::State& state) {
  Measure(state, Deisotope, Statistics);
}
void BM_GoldenPairs(benchmark::State& state) {
  Measure(state, Deisotope, FindGoldenPairs);
}
void BM_UniquePrecursors(benchmark::State& state) {
  Measure(state, [] {}, Precursors);
}
void BM_WholeSet(benchmark::State& state) {
  Measure(state, [] {}, WholeSet);
}
// Every annotation array on pages the process has not touched yet.
void BM_WholeSetColdMemory(benchmark::State& state) {
  Measure(state, [] {}, WholeSet, Heap::Cold);
}

BENCHMARK(BM_DeisotopeI)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ScanStatistics)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_GoldenPairs)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_UniquePrecursors)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_WholeSet)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_WholeSetColdMemory)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
