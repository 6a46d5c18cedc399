// The whole load of a generated 100 MB MGF through the main window (reading and every
// preparation step), beside the MGF reader alone on the same file.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "generated_peak_lists.h"
#include "repository_root.h"
#include "input/mgf_reader.h"
#include "model/globals.h"
#include "model/settings.h"
#include "shell/forms.h"
#include "shell/startup.h"
#include "ui/host.h"
#include "ui/log.h"

namespace fs = std::filesystem;

namespace {

const GeneratedFile& File() {
  // The file is generated once per process and shared by both benchmarks.
  static const GeneratedFile file("-load-100MB.mgf", MakeMGF());
  return file;
}

void BM_LoadSelectedFiles(benchmark::State& state) {
  const GeneratedFile& file = File();
  const fs::path root = RepositoryRoot();
  // The load needs the shipped definition files, so the benchmark stops with an error when they
  // are not found.
  if (!fs::exists(root / "data" / "proteases.txt")) {
    state.SkipWithError("the repository's data folder is not found");
    return;
  }
  const fs::path before = fs::current_path();
  // The program is run from the repository root so its data folder resolves; the previous folder
  // is restored at the end.
  fs::current_path(root);
  ui::ScopedTestHost host;
  ui::AttachLogSink([](const std::string&) {});
  // The program is started once, outside the loop, and ended after it.
  StartProgram();
  // The test host holds the file that AddDataFiles then picks up.
  host->files.push_back({file.path});
  FormMain->AddDataFiles("CID");
  for (auto _ : state) {
    state.PauseTiming();
    // The lists are emptied untimed, so each load starts from nothing.
    ClearGlobalLists();
    state.ResumeTiming();
    FormMain->LoadSelectedFiles(false);
    benchmark::DoNotOptimize(Scans.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * file.bytes));
  state.counters["scans"] = static_cast<double>(Scans.size() - 1);
  state.counters["unique"] = static_cast<double>(UniquePrecursors.size() - 1);
  EndProgram();
  ClearGlobalLists();
  ui::DetachLogSink();
  fs::current_path(before);
}
BENCHMARK(BM_LoadSelectedFiles)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ReaderAlone(benchmark::State& state) {
  const GeneratedFile& file = File();
  ui::AttachLogSink([](const std::string&) {});
  for (auto _ : state) {
    state.PauseTiming();
    ClearGlobalLists();
    // The scan counter is reset with the lists so each read numbers its scans from 1 again.
    ScanCounter = 1;
    state.ResumeTiming();
    LoadMGF(0, file.path, 0);
    benchmark::DoNotOptimize(Scans.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * file.bytes));
  ClearGlobalLists();
  ui::DetachLogSink();
}
BENCHMARK(BM_ReaderAlone)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
