// The FAP matrix window's template files: 1,000 theoretical templates with their matrices
// written as a results file and that file opened again into memory (each iteration writes
// a new file and reads it into a memory emptied by the open); and the window's "Make
// Theoretical Templates" for 20,000 proteins.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>
#include <string>

#include "bench_size.h"
#include "bench_windows.h"
#include "fapdb/fap_model.h"
#include "fapdb/form_visual_yiff.h"
#include "model/globals.h"
#include "model/settings.h"
#include "search/promob.h"
#include "support/default_residues.h"
#include "support/random_protein.h"

namespace {

namespace fs = std::filesystem;

fs::path& SetUp(size_t templates) {
  static fs::path folder;
  if (!folder.empty()) return folder;
  CreateBenchWindows("fap-files");
  BuildDefaultResidueSets();
  InitProMobTable();
  folder = fs::path(DatabaseDir);
  fs::create_directories(folder);
  db::Database master((folder / "YiffMaster.abs").string());
  fap::CreateTemplateTables(master);
  std::mt19937 random(3);
  Proteins.assign(templates + 1, TProtein{});
  for (size_t p = 1; p <= templates; ++p) {
    Proteins[p].Name = "PROT" + std::to_string(p);
    Proteins[p].Sequence = RandomProtein(random);
  }
  FormVisualYIFF->BTheoreticalFAPTemplatesClick();
  return folder;
}

void BM_SaveAndReopenTemplates(benchmark::State& state) {
  const fs::path folder = SetUp(BenchSize(1000, 20));
  auto& host = static_cast<ui::TestHost&>(ui::host());
  const std::string name = (folder / "bench").string();
  for (auto _ : state) {
    state.PauseTiming();
    fs::remove(name + "(result).abs");
    state.ResumeTiming();
    host.files.push_back({name});
    FormVisualYIFF->SaveMemTablesToFile(false);
    host.files.push_back({name + "(result).abs"});
    FormVisualYIFF->OpenExistingDatabase();
    state.PauseTiming();
    state.counters["templates"] = FormVisualYIFF->MemTemplates.RecordCount();
    host.messages.clear();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_SaveAndReopenTemplates)->Unit(benchmark::kMillisecond)->Iterations(3);

// The two halves apart.
void BM_SaveTemplates(benchmark::State& state) {
  const fs::path folder = SetUp(BenchSize(1000, 20));
  auto& host = static_cast<ui::TestHost&>(ui::host());
  const std::string name = (folder / "halves").string();
  for (auto _ : state) {
    state.PauseTiming();
    fs::remove(name + "(result).abs");
    state.ResumeTiming();
    host.files.push_back({name});
    FormVisualYIFF->SaveMemTablesToFile(false);
  }
}
BENCHMARK(BM_SaveTemplates)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_OpenTemplates(benchmark::State& state) {
  const fs::path folder = SetUp(BenchSize(1000, 20));
  auto& host = static_cast<ui::TestHost&>(ui::host());
  const std::string name = (folder / "halves").string();
  for (auto _ : state) {
    host.files.push_back({name + "(result).abs"});
    FormVisualYIFF->OpenExistingDatabase();
    state.PauseTiming();
    host.messages.clear();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_OpenTemplates)->Unit(benchmark::kMillisecond)->Iterations(3);

// "Make Theoretical Templates" through the window, with its list grid, progress and
// message pumps, for 20,000 proteins. Last: it replaces the proteins of the others.
void BM_MakeTemplatesInWindow(benchmark::State& state) {
  SetUp(BenchSize(1000, 20));
  std::mt19937 random(4);
  const size_t proteins = BenchSize(20000, 40);
  Proteins.assign(proteins + 1, TProtein{});
  for (size_t p = 1; p <= proteins; ++p) {
    Proteins[p].Name = "PROT" + std::to_string(p);
    Proteins[p].Sequence = RandomProtein(random);
  }
  for (auto _ : state) FormVisualYIFF->BTheoreticalFAPTemplatesClick();
  state.counters["templates"] = FormVisualYIFF->MemTemplates.RecordCount();
}
BENCHMARK(BM_MakeTemplatesInWindow)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
