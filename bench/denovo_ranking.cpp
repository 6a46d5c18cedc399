// The ranking of promising scans ("Find most promising scans"): slice coverage with the
// residue-spaced pair count, the a1/b2 check and the listing, over 20,000 generated scans
// of 150 peaks; and the pair count's plain loop on a share of them, for comparison.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bench_size.h"
#include "denovo/block_library.h"
#include "denovo/form_denovo.h"
#include "denovo/fragment_pairs.h"
#include "model/globals.h"
#include "model/scan_annotations.h"
#include "model/settings.h"
#include "support/default_residues.h"
#include "ui/files.h"
#include "ui/host.h"
#include "ui/log.h"

namespace {

// A data folder holding the trio file, written once per process.
const std::string& Folder() {
  // The string is built once by the lambda and is allocated with new and never deleted, so it
  // stays valid when the atexit handler calls Folder() again at exit to remove the folder.
  static const std::string* folder = [] {
    BuildDefaultResidueSets();
    // The process id in the folder name keeps concurrent benchmark processes from sharing or
    // deleting each other's folder.
    const auto dir = std::filesystem::temp_directory_path() / ("voskel-bench-ranking-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    // Abort rather than run with no trio file in the folder that Window later makes DataDir.
    if (!ui::WriteFileAtomic((dir / "DNI13.txt").string(), BlockLibraryText(BlockLibraryKind::DNI13))) std::abort();
    std::atexit([] { std::filesystem::remove_all(Folder()); });
    return new std::string(dir.string());
  }();
  return *folder;
}

// Scans of peaks in ascending m/z, a third of them a residue step above an earlier one.
void GenerateScans(size_t count, size_t peaks) {
  // The benchmarks index Scans[1..count] after these calls, and the reserve is count + 1, so the
  // cleared list keeps an entry 0 ahead of the generated scans.
  ClearGlobalLists();
  // A fixed seed gives every run and every benchmark the same scans.
  std::mt19937 random(105);
  std::uniform_real_distribution<float> mz(120, 1800), intensity(10, 10000), precursor(600, 3000);
  const float steps[] = {57.02146f, 71.03711f, 97.05276f, 99.06841f, 113.08406f, 128.09496f, 129.04259f, 156.10111f};
  Scans.reserve(count + 1);
  for (size_t s = 0; s < count; ++s) {
    TScan& scan = Scans.emplace_back();
    scan.precursormass = precursor(random);
    std::vector<float> m(peaks);
    // j % 3 == 1 is false at j = 0, so m[j - 1] always exists. For example, peaks 0, 2 and 3 are
    // random, while peaks 1 and 4 are peaks 0 and 3 plus one of the eight steps. Sorting
    // afterwards keeps each such pair a step apart.
    for (size_t j = 0; j < peaks; ++j) m[j] = j % 3 == 1 ? m[j - 1] + steps[random() % 8] : mz(random);
    std::sort(m.begin(), m.end());
    // Slot 0 is a zero placeholder, so the peaks sit at indices 1..peaks.
    scan.mz.assign(1, 0.f);
    scan.intensity.assign(1, 0.f);
    double sum = 0;
    float highest = 0;
    for (float x : m) {
      const float i = intensity(random);
      scan.mz.push_back(x);
      scan.intensity.push_back(i);
      sum += i;
      highest = std::max(highest, i);
    }
    // This has to run before the rank loop below, which writes IntensityRank by index without
    // resizing it.
    SizePeakAnnotations(scan);
    // The average divides by the peak count, not by mz.size(), which includes the placeholder.
    scan.AverageIntensity = static_cast<float>(sum / static_cast<double>(peaks));
    scan.MaxIntensity = highest;
    scan.RelativeIntensity.assign(scan.mz.size(), 0);
    std::vector<size_t> order(peaks);
    for (size_t j = 0; j < peaks; ++j) order[j] = j + 1;
    // order holds the peak indices 1..peaks sorted by falling intensity. For intensities 50, 900
    // and 300 at peaks 1, 2 and 3, order is 2, 3, 1, so ranks become [2]=1, [3]=2, [1]=3.
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return scan.intensity[a] > scan.intensity[b]; });
    for (size_t r = 0; r < peaks; ++r) scan.IntensityRank[order[r]] = static_cast<int32_t>(r + 1);
    // This is the percent of the highest peak, truncated: 5,000 of 10,000 gives 50, and the top
    // peak gets 100.
    for (size_t j = 1; j <= peaks; ++j)
      scan.RelativeIntensity[j] = static_cast<int32_t>(scan.intensity[j] / highest * 100.0f);
  }
}

// The host member is built before the body runs. The log is then silenced, and DataDir is pointed
// at the trio folder before the form is created.
struct Window {
  ui::ScopedTestHost host;
  std::unique_ptr<TFormDenovo> form;
  Window() {
    ui::AttachLogSink([](const std::string&) {});
    DataDir = Folder();
    form = std::make_unique<TFormDenovo>();
  }
  ~Window() { ui::DetachLogSink(); }
};

void BM_FindMostPromisingScans(benchmark::State& state) {
  Window w;
  GenerateScans(BenchSize(20000, 200), 150);
  w.form->LoadTrioBlocks();
  for (auto _ : state) {
    w.form->Button2Click();
    benchmark::DoNotOptimize(w.form->SgScans.RowCount());
  }
  // Reported as the grid's row count less two.
  state.counters["listed"] = w.form->SgScans.RowCount() - 2;
  // Leaves the global lists empty for the next benchmark.
  ClearGlobalLists();
}
BENCHMARK(BM_FindMostPromisingScans)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PairCountPlainLoop(benchmark::State& state) {
  Window w;
  const size_t count = BenchSize(500, 5);
  GenerateScans(count, 150);
  w.form->LoadTrioBlocks();
  // One slice buffer of 20 entries is passed to every call and reused across them.
  std::vector<int> slices(20);
  for (auto _ : state) {
    int pairs = 0;
    for (size_t s = 1; s <= count; ++s)
      for (int L = 1; L <= 2; ++L) pairs += plain::CountFragmentPairs(Scans[s], DenovoTrioBlocks, L, slices);
    benchmark::DoNotOptimize(pairs);
  }
  ClearGlobalLists();
}
BENCHMARK(BM_PairCountPlainLoop)->Unit(benchmark::kMillisecond)->UseRealTime();

// Same scans, blocks and slice buffer as the plain loop, so the two timings and pair totals are
// directly comparable.
void BM_PairCountIndexed(benchmark::State& state) {
  Window w;
  const size_t count = BenchSize(500, 5);
  GenerateScans(count, 150);
  w.form->LoadTrioBlocks();
  std::vector<int> slices(20);
  // The index is built once outside the timed loop, so only the counting is measured.
  const TrioMassIndex index(DenovoTrioBlocks);
  for (auto _ : state) {
    int pairs = 0;
    for (size_t s = 1; s <= count; ++s)
      for (int L = 1; L <= 2; ++L) pairs += CountFragmentPairs(Scans[s], index, L, slices);
    benchmark::DoNotOptimize(pairs);
  }
  ClearGlobalLists();
}
BENCHMARK(BM_PairCountIndexed)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
