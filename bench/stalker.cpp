// The approximate peptide search over the local protein databank, as SEARCH runs it: the
// example databank of the Debian package (20,000 entries, 9 M residues) when installed,
// else as many generated proteins; one read of the file per search. The plain loop, which
// tries every start, is measured beside it on the 10-residue query.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include "bench_size.h"
#include "model/settings.h"
#include "review/form_sequence_stalker.h"
#include "support/default_residues.h"
#include "support/gunzip.h"
#include "support/random_protein.h"
#include "ui/files.h"
#include "ui/host.h"
#include "ui/log.h"

namespace {

std::string Folder() {
  return (std::filesystem::temp_directory_path() / ("voskel-bench-stalker-" + std::to_string(::getpid()))).string();
}

// The databank file, written once; a record of at least 100 residues from the middle on
// gives the queries.
struct Databank {
  std::string path;
  std::string middle;
};

const Databank& Bank() {
  static const Databank* bank = [] {
    std::filesystem::create_directories(Folder());
    std::string text;
    if (!BenchSmokePass()) text = Gunzip("/usr/share/doc/mmseqs2/example-data/DB.fasta.gz");
    if (text.empty()) {
      std::mt19937 random(160);
      const size_t records = BenchSize(20000, 200);
      for (size_t r = 0; r < records; ++r) text += ">sp|G" + std::to_string(r) + "|\n" + RandomProtein(random) + "\n";
    }
    auto* b = new Databank{(std::filesystem::path(Folder()) / "uniprot_sprot.fasta").string(), {}};
    if (!ui::WriteFileAtomic(b->path, text)) std::abort();
    for (size_t at = text.find('>', text.size() / 2); b->middle.size() < 100; at = text.find('>', at)) {
      at = text.find('\n', at) + 1;
      b->middle = text.substr(at, text.find('\n', at) - at);
    }
    std::atexit([] { std::filesystem::remove_all(Folder()); });
    return b;
  }();
  return *bank;
}

struct Window {
  ui::ScopedTestHost host;
  std::unique_ptr<TFormSequenceStalker> form;
  Window() {
    ui::AttachLogSink([](const std::string&) {});
    BuildDefaultResidueSets();
    DataDir = Folder();
    form = std::make_unique<TFormSequenceStalker>();
    form->SSRBAllProteins.SetChecked(true);
  }
  ~Window() { ui::DetachLogSink(); }
};

void Search(benchmark::State& state, const std::string& query, const char* percent) {
  Bank();
  Window w;
  w.form->EFMBTolerance.SetText(percent);
  w.form->MMasterBaiter.Lines.SetText(query);
  for (auto _ : state) {
    w.host->answers.push_back(ui::mbOK);  // the wildcard question
    w.form->Button1.Click();
    benchmark::DoNotOptimize(StalkerHits.size());
  }
  state.counters["hits"] = static_cast<double>(StalkerHits.size() - 1);
}

void BM_Stalker10At35(benchmark::State& state) { Search(state, Bank().middle.substr(40, 10), "35"); }
BENCHMARK(BM_Stalker10At35)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Stalker20At5(benchmark::State& state) { Search(state, Bank().middle.substr(60, 20), "5"); }
BENCHMARK(BM_Stalker20At5)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_StalkerWildcard10At35(benchmark::State& state) {
  std::string query = Bank().middle.substr(40, 10);
  query[4] = '*';
  Search(state, query, "35");
}
BENCHMARK(BM_StalkerWildcard10At35)->Unit(benchmark::kMillisecond)->Iterations(1);

// The plain loop the prefilter stands beside.
void BM_StalkerPlainLoop10At35(benchmark::State& state) {
  const std::string query = Bank().middle.substr(40, 10);
  for (auto _ : state) {
    std::vector<StalkerMatcher> matchers;
    matchers.emplace_back(query, StalkerTolerance(query.size(), 35), 2, StalkerStarts::Every);
    std::vector<std::vector<TStalkerhit>> hits;
    StalkDatabank(Bank().path, matchers, hits, {});
    benchmark::DoNotOptimize(hits);
  }
}
BENCHMARK(BM_StalkerPlainLoop10At35)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
