// The digest statistics over a large search space of random tryptic proteins with one
// missed cleavage: the isobaric-pair search alone (5,000 proteins), the window's search
// with its grid filled (every pair is a grid row, so it runs on 500 proteins), and the
// theoretical-peptide list (5,000 proteins).
#include <benchmark/benchmark.h>

#include <random>

#include "bench_size.h"
#include "bench_windows.h"
#include "generated_search_space.h"
#include "tools/form_theoretical_peptides.h"
#include "tools/isobaric_peptides.h"

namespace {

void SetUpSpace(size_t full, size_t smoke) {
  static bool windows = false;
  if (!windows) CreateBenchWindows("isobaric");
  windows = true;
  const int count = static_cast<int>(BenchSize(full, smoke));
  if (static_cast<int>(Proteins.size()) - 1 == count) return;
  std::mt19937 random(3);
  MakeRandomTrypticSpace(random, count, 1);
}

void BM_IsobaricPairSearch(benchmark::State& state) {
  SetUpSpace(5000, 100);
  int64_t pairs = 0;
  for (auto _ : state) {
    pairs = 0;
    FindIsobaricPairs([&](int, int, const IsobaricPartner&) { ++pairs; }, [](int) {});
  }
  state.counters["pairs"] = static_cast<double>(pairs);
}
BENCHMARK(BM_IsobaricPairSearch)->Unit(benchmark::kMillisecond);

void BM_FindIdenticalPeptides(benchmark::State& state) {
  SetUpSpace(500, 50);
  for (auto _ : state) FormTheoreticalPeptides->FindIdenticalPeptides();
  state.counters["rows"] = FormTheoreticalPeptides->SgIdenticalPeptides.RowCount() - 1;
}
BENCHMARK(BM_FindIdenticalPeptides)->Unit(benchmark::kMillisecond);

void BM_ListPeptides(benchmark::State& state) {
  SetUpSpace(5000, 100);
  auto& host = dynamic_cast<ui::TestHost&>(ui::host());
  for (auto _ : state) {
    host.answers.push_back(ui::mbOK);  // the question above 30,000 peptides
    FormTheoreticalPeptides->ListPeptides(0);
  }
  host.answers.clear();
  state.counters["rows"] = FormTheoreticalPeptides->StringGriddigest.RowCount() - 2;
  // Rows not yet drawn hold their peptides' texts: let them go before the program ends.
  FormTheoreticalPeptides->StringGriddigest.SetRowCount(2);
}
BENCHMARK(BM_ListPeptides)->Unit(benchmark::kMillisecond);

}  // namespace
