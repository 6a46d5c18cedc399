// Per-scan passes spread over the search's threads. Each scan's work touches that scan
// alone (scratch is per thread), so the scans end as the serial loop leaves them at any
// thread count; what the serial loop does between scans (pumps, progress) the calling
// thread does after each chunk, for the chunk's scans in order.
#pragma once
#include <algorithm>
#include <cstddef>

#include "model/search_threads.h"
#include "model/settings.h"
#include "model/parallel_failure.h"

// work(i) for every i in [first, last), then after(i) in index order. With Multithreading
// off (or one thread) this is the plain loop: work(i), after(i), one scan at a time.
template <class Work, class After>
void ForEachScanOnThreads(size_t first, size_t last, Work&& work, After&& after) {
  const int threads = Multithreading ? MaxSearchThreads() : 1;
  if (threads <= 1) {
    for (size_t i = first; i < last; ++i) {
      work(i);
      after(i);
    }
    return;
  }
  // Chunks keep the pumps of the serial loop frequent enough.
  constexpr size_t kChunk = 2048;
  for (size_t from = first; from < last; from += kChunk) {
    const size_t to = std::min(last, from + kChunk);
    ParallelFailure failure;
#pragma omp parallel for schedule(dynamic, 16) num_threads(threads)
    for (size_t i = from; i < to; ++i) failure.Run([&] { work(i); });
    failure.Rethrow();
    for (size_t i = from; i < to; ++i) after(i);
  }
}

template <class Work>
void ForEachScanOnThreads(size_t first, size_t last, Work&& work) {
  ForEachScanOnThreads(first, last, work, [](size_t) {});
}
