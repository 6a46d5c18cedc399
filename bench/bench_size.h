// How much data a benchmark generates: the full size when it measures, a small one in
// the short pass the tests make of every benchmark (VOSKEL_BENCH_SMOKE set), which only
// shows that it still runs.
#pragma once
#include <cstddef>
#include <cstdlib>

inline bool BenchSmokePass() { return std::getenv("VOSKEL_BENCH_SMOKE") != nullptr; }

inline size_t BenchSize(size_t full, size_t smoke) { return BenchSmokePass() ? smoke : full; }
