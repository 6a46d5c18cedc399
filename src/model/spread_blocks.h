// Work on consecutive blocks of an index range spread over threads, and the pump of such a
// walk over the results that lasts seconds at scale: window messages run between slices of
// blocks, and the log hears how far the walk got every few seconds.
#pragma once
#include <algorithm>
#include <chrono>
#include <cstddef>
#include <string>
#include <utility>

#include "model/log_clock.h"
#include "model/loop_pump.h"
#include "model/parallel_failure.h"
#include "ui/log.h"

// Calls work(first, end) for consecutive blocks of [0, n), spread over `threads`, each
// block on one thread. With a pump, this thread lets window messages run between slices
// of blocks, while no block is being worked on; just before a pump, publish(done) hears
// how many of the n are done.
template <typename Work, typename Publish>
void SpreadBlocks(size_t n, size_t block, int threads, LoopPump* pump, Work work, Publish publish) {
  if (n == 0) return;
  block = std::max<size_t>(block, 1);
  const size_t blocks = (n + block - 1) / block;
  const size_t perSlice = pump != nullptr ? 16 * static_cast<size_t>(std::max(threads, 1)) : blocks;
  for (size_t slice = 0; slice < blocks; slice += perSlice) {
    const long first = static_cast<long>(slice), end = static_cast<long>(std::min(blocks, slice + perSlice));
    ParallelFailure failure;
#pragma omp parallel for schedule(dynamic, 1) num_threads(std::max(threads, 1)) if (threads > 1 && end - first > 1)
    for (long b = first; b < end; ++b)
      failure.Run([&] { work(static_cast<size_t>(b) * block, std::min(n, (static_cast<size_t>(b) + 1) * block)); });
    failure.Rethrow();
    if (pump != nullptr) pump->Poll([&] { publish(std::min(n, static_cast<size_t>(end) * block)); });
  }
}
template <typename Work>
void SpreadBlocks(size_t n, size_t block, int threads, LoopPump* pump, Work work) {
  SpreadBlocks(n, block, threads, pump, work, [](size_t) {});
}

// The pump of a step that walks the results, and its progress line
// "<time>: <step>: <done> of <n> results done", due every few seconds at a pump. Such a
// step does not stop at ABORT: every result found is still worked out.
class ResultWalk {
 public:
  ResultWalk(std::string step, size_t results) : step_(std::move(step)), results_(results) {}

  // The interval of the pumps of the walks made from now on; tests set 0 to pump at every
  // look at the clock.
  static std::chrono::nanoseconds& PumpInterval() {
    static std::chrono::nanoseconds interval = LoopPump::kInterval;
    return interval;
  }

  LoopPump pump{PumpInterval()};

  // At every result of a walk on this thread: pumps when due.
  void Step(size_t done) {
    pump.Step([&] { Publish(done); });
  }
  // The publish of SpreadBlocks.
  void Publish(size_t done) {
    if (clock_.Due())
      ui::Log(ui::TimeText() + ": " + step_ + ": " + std::to_string(done) + " of " + std::to_string(results_) + " results done");
  }

 private:
  std::string step_;
  size_t results_;
  LogClock clock_;
};

// The publish of SpreadBlocks over the list's entries 0..n for a walk, if any: the blank
// entry 0 is not counted.
inline auto PublishEntries(ResultWalk* walk) {
  return [walk](size_t entries) {
    if (walk != nullptr && entries > 0) walk->Publish(entries - 1);
  };
}

// SpreadBlocks over the results with the walk's pump and progress lines.
template <typename Work>
void SpreadBlocks(size_t n, size_t block, int threads, ResultWalk& walk, Work work) {
  SpreadBlocks(n, block, threads, &walk.pump, work, [&walk](size_t done) { walk.Publish(done); });
}
