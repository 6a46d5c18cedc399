// Reading speed of FASTA files and of the organism count, on the 20,000-entry UniProt
// example databank when it is installed, else on a file of the same shape.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "bench_size.h"
#include "input/fasta.h"
#include "input/mseq.h"
#include "input/organisms.h"
#include "model/globals.h"
#include "model/settings.h"
#include "support/gunzip.h"
#include "ui/host.h"

namespace fs = std::filesystem;

namespace {

// 20,000 entries over 5,000 organisms, each sequence a real one (human NEDD8) repeated.
std::string SameShape() {
  const std::string nedd8 = "MLIKVKTLTGKEIEIDIEPTDKVERIKERVEEKEGIPPQQQRLIYSGKQMNDEKTAADYKILGGSVLHLVLALRGGGGLRQ";
  std::string text;
  const int entries = static_cast<int>(BenchSize(20000, 500));
  // Organism i % 5000 makes each of the 5,000 organisms appear four times at full size.
  for (int i = 0; i < entries; ++i) {
    text += ">tr|B" + std::to_string(100000 + i) + "| Entry " + std::to_string(i) + " OS=Organism " +
            std::to_string(i % 5000) + " GN=G" + std::to_string(i) + " PE=4 SV=1\n";
    // Each entry holds the same sequence on four lines.
    for (int k = 0; k < 4; ++k) text += nedd8 + "\n";
  }
  return text;
}

const std::string& Databank() {
  static const std::string text = [] {
    // A smoke pass skips the installed databank, and an empty result, whether from a smoke pass or
    // a missing file, falls back to the generated text.
    std::string t = BenchSmokePass() ? "" : Gunzip("/usr/share/doc/mmseqs2/example-data/DB.fasta.gz");
    return t.empty() ? SameShape() : t;
  }();
  return text;
}

const std::string& DatabankFile() {
  static const std::string path = [] {
    // The process id in the name keeps runs that happen at the same time from sharing one file.
    fs::path p = fs::temp_directory_path() / ("voskel-bench-" + std::to_string(::getpid()) + ".fasta");
    // The file is written in binary so line ends are not translated; the temporary stream closes
    // at the end of the statement, so the file is complete before the path is returned.
    std::ofstream(p, std::ios::binary) << Databank();
    return p.string();
  }();
  return path;
}

void BM_LoadFasta(benchmark::State& state) {
  ui::ScopedTestHost host;
  const std::string& path = DatabankFile();
  for (auto _ : state) {
    // Lines are cleared before each load so they do not accumulate.
    FastaLines.clear();
    LoadFasta(path);
    benchmark::DoNotOptimize(FastaLines.data());
  }
  // Bytes are the databank size times the number of iterations.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(Databank().size()));
  FastaLines.clear();
}
BENCHMARK(BM_LoadFasta)->Unit(benchmark::kMillisecond);

void BM_ImportProteins(benchmark::State& state) {
  ui::ScopedTestHost host;
  FastaLines.clear();
  // The file is loaded once, before the timed loop; only the import is timed.
  LoadFasta(DatabankFile());
  for (auto _ : state) {
    // The lists are cleared so each import starts without the previous pass's proteins.
    ClearGlobalLists();
    benchmark::DoNotOptimize(ImportProteinLines(FastaLines));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(Databank().size()));
  FastaLines.clear();
  ClearGlobalLists();
}
BENCHMARK(BM_ImportProteins)->Unit(benchmark::kMillisecond);

void BM_CountOrganisms(benchmark::State& state) {
  for (auto _ : state) {
    // Organisms are counted from the text in memory, not from the file.
    CountOrganisms(Databank());
    benchmark::DoNotOptimize(Organisms.data());
  }
  // The count leaves out slot 0.
  state.counters["organisms"] = static_cast<double>(Organisms.size() - 1);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(Databank().size()));
  Organisms.clear();
}
BENCHMARK(BM_CountOrganisms)->Unit(benchmark::kMillisecond);

}  // namespace
