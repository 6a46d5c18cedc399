// A flood of log lines into the system-messages window, as a search of hours writes them:
// the log keeps its first and latest lines, so its memory stays flat however many come.
// Counters: the peak resident memory the flood added, the lines kept and those let go.
// Arguments: lines written, bytes a line.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench_size.h"
#include "resident_memory.h"
#include "shell/form_debug.h"
#include "ui/host.h"
#include "ui/log.h"

namespace {

void BM_LogFlood(benchmark::State& state) {
  const auto lines = static_cast<long>(BenchSize(static_cast<size_t>(state.range(0)), 100000));
  const auto width = static_cast<size_t>(state.range(1));
  ui::ScopedTestHost host;
  for (auto _ : state) {
    state.PauseTiming();
    auto form = std::make_unique<TFormDebug>();
    const long start = ResidentKiB("VmRSS:");
    ResetPeakResident();
    state.ResumeTiming();
    for (long i = 0; i < lines; ++i) {
      std::string line = ui::TimeText() + ": CrossWork: " + std::to_string(i) + " peptides A done";
      if (line.size() < width) line.append(width - line.size(), '.');
      ui::Log(line);
    }
    state.PauseTiming();
    state.counters["peak_MiB_added"] = static_cast<double>(PeakResidentKiB() - start) / 1024;
    state.counters["kept"] = form->Minfo.Lines.Count();
    state.counters["not_kept"] = static_cast<double>(form->Minfo.Lines.Dropped());
    form.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * lines);
}
BENCHMARK(BM_LogFlood)->Args({2000000, 60})->Args({200000, 2000})->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
