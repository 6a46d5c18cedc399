// De novo sequencing: a cold load of the five-residue library (in a fresh process, with the
// heap the two block lists hold), re-fragmenting it at a new offset, one first step on a
// 150-peak scan (scoring, grid fill, sort) with the four- and five-residue libraries, and
// writing DNNCR.txt. The smoke pass of the tests reads the small tryptic library instead.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "bench_size.h"
#include "denovo/block_library.h"
#include "denovo/form_denovo.h"
#include "input/deisotope.h"
#include "input/scan_peaks.h"
#include "input/scan_statistics.h"
#include "model/globals.h"
#include "model/settings.h"
#include "support/default_residues.h"
#include "support/simulated_run.h"
#include "ui/files.h"
#include "ui/host.h"
#include "ui/log.h"

namespace {

// A data folder with the libraries the benchmarks read, written once per process. Its
// name outlives the statics, as the exit handler that removes the folder runs after them.
const std::string& Folder() {
  static const std::string* folder = [] {
    BuildDefaultResidueSets();
    const auto dir = std::filesystem::temp_directory_path() / ("voskel-bench-denovo-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    for (auto kind : {BlockLibraryKind::DNI4, BlockLibraryKind::DNI5}) {
      const std::string path = (dir / (std::string(BlockLibraryName(kind)) + ".txt")).string();
      if (!ui::WriteFileAtomic(path, BlockLibraryText(BenchSmokePass() ? BlockLibraryKind::DNC3 : kind))) std::abort();
    }
    std::atexit([] { std::filesystem::remove_all(Folder()); });
    return new std::string(dir.string());
  }();
  return *folder;
}

// The window the steps run on, over the benchmark's data folder.
struct Window {
  ui::ScopedTestHost host;
  std::unique_ptr<TFormDenovo> form;
  explicit Window(bool fiveBlocks) {
    ui::AttachLogSink([](const std::string&) {});
    BuildDefaultResidueSets();
    DataDir = Folder();
    form = std::make_unique<TFormDenovo>();
    (fiveBlocks ? form->Rb5Block : form->Rb4Block).SetChecked(true);
    // Not tryptic: the y series reads DNI4 or DNI5.
    form->CbTrypticDigest.SetChecked(false);
  }
  ~Window() { ui::DetachLogSink(); }
};

// Scan 1: a doubly charged tryptic peptide, its b and y ions with isotope peaks among
// noise up to 150 peaks, prepared as a loaded run's scans.
void MakeScan() {
  ClearGlobalLists();
  std::mt19937 random(150);
  sim::SpectrumShape shape;
  shape.totalPeaks = 150;
  const sim::Spectrum s = sim::Simulate("SAMPLERVEDTIK", 2, random, shape);
  TScan& scan = AppendNewScan();
  std::vector<float> mz, intensity;
  for (const auto& [m, i] : s.peaks) {
    mz.push_back(static_cast<float>(m));
    intensity.push_back(static_cast<float>(i));
  }
  StorePeaks(scan, mz.data(), intensity.data(), nullptr, mz.size());
  scan.numcharge = 2;
  scan.precursor = static_cast<float>(s.precursorMz);
  scan.precursormass = PrecursorMass(scan.precursor, 2);
  std::vector<char> claimed;
  DeisotopeScan(scan, IsotopeAlgorithm::I, TDeisotopeSettings{}, claimed);
  AnnotateMostIntensePeak();
  CalculateRelativeIntensities();
  RankIntensities();
  CurrentScan = 1;
}

size_t HeldBytes() {
  const struct mallinfo2 m = ::mallinfo2();
  return m.uordblks + m.hblkhd;
}

struct ColdLoad {
  double seconds = 0;
  double loadedMB = 0;  // both lists after the load
  double scoredMB = 0;  // after a y and a b step have written their figures
};

// In a forked child, so the load meets a fresh heap as a user's first load does.
ColdLoad LoadInChild() {
  int fds[2];
  if (::pipe(fds) != 0) std::abort();
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(fds[0]);
    ColdLoad r;
    {
      MakeScan();
      Window w(true);
      const size_t before = HeldBytes();
      const auto start = std::chrono::steady_clock::now();
      w.form->ReLoadBlocks(0, false);
      r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      r.loadedMB = static_cast<double>(HeldBytes() - before) / 1e6;
      w.form->DenovoY();
      w.form->DenovoB();
      w.form->ClearStepGrids();
      r.scoredMB = static_cast<double>(HeldBytes() - before) / 1e6;
    }
    if (::write(fds[1], &r, sizeof r) != static_cast<ssize_t>(sizeof r)) ::_exit(1);
    ::_exit(0);
  }
  ::close(fds[1]);
  ColdLoad r;
  const bool got = ::read(fds[0], &r, sizeof r) == static_cast<ssize_t>(sizeof r);
  ::close(fds[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  if (!got || status != 0) std::abort();
  return r;
}

void BM_DenovoColdLoadDNI5(benchmark::State& state) {
  Folder();
  ColdLoad last;
  for (auto _ : state) {
    last = LoadInChild();
    state.SetIterationTime(last.seconds);
  }
  state.counters["lists_MB"] = last.loadedMB;
  state.counters["scored_MB"] = last.scoredMB;
}
BENCHMARK(BM_DenovoColdLoadDNI5)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

void BM_DenovoRefragmentDNI5(benchmark::State& state) {
  Window w(true);
  w.form->ReLoadBlocks(0, false);
  float offset = 300;
  for (auto _ : state) w.form->ReLoadBlocks(offset += 1, false);
  state.counters["blocks"] = static_cast<double>(DenovoBlocksY.size());
}
BENCHMARK(BM_DenovoRefragmentDNI5)->Unit(benchmark::kMillisecond)->Iterations(5);

void FirstStep(benchmark::State& state, bool fiveBlocks) {
  MakeScan();
  Window w(fiveBlocks);
  w.form->ReLoadBlocks(0, false);
  for (auto _ : state) w.form->DenovoY();
  state.counters["blocks"] = static_cast<double>(DenovoBlocksY.size());
  state.counters["rows"] = w.form->SgDeNovoB1.RowCount() - 1;
}

void BM_DenovoStepDNI4(benchmark::State& state) { FirstStep(state, false); }
BENCHMARK(BM_DenovoStepDNI4)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_DenovoStepDNI5(benchmark::State& state) { FirstStep(state, true); }
BENCHMARK(BM_DenovoStepDNI5)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_CreateDeNovoBlocks(benchmark::State& state) {
  ui::ScopedTestHost host;
  BuildDefaultResidueSets();
  DataDir = Folder();
  for (auto _ : state) {
    if (BenchSmokePass()) {
      std::string reason;
      benchmark::DoNotOptimize(WriteBlockLibrary(BlockLibraryKind::DNC3, DataDir, reason));
    } else {
      CreateDeNovoBlocks();
    }
  }
}
BENCHMARK(BM_CreateDeNovoBlocks)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
