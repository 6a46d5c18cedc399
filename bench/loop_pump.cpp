// What a long loop pays per step for letting window messages run, when none is due.
#include <benchmark/benchmark.h>

#include "model/globals.h"
#include "model/loop_pump.h"

namespace {

void BM_LoopPumpStep(benchmark::State& state) {
  LoopPump pump;
  int32_t i = 0;
  for (auto _ : state) {
    ++i;
    benchmark::DoNotOptimize(pump.Step([&] { CurrentProtein = i; }));
  }
  state.counters["pumps"] = pump.Pumps();
}
BENCHMARK(BM_LoopPumpStep);

// The same loop without a pump, for the difference.
void BM_PlainStep(benchmark::State& state) {
  int32_t i = 0;
  for (auto _ : state) {
    ++i;
    benchmark::DoNotOptimize(i);
  }
}
BENCHMARK(BM_PlainStep);

}  // namespace
