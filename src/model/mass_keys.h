// A mass and a 32-bit index packed into one 64-bit key that sorts as the pair (mass,
// index) does, masses compared as floats (zero of either sign equal): a sort of plain
// integers, and one spread over threads, in place of a sort of pairs.
#pragma once
#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

// The mass must not be NaN; -0 comes back as +0.
inline uint64_t MassKey(float mass, uint32_t index) {
  const uint32_t u = std::bit_cast<uint32_t>(mass == 0 ? 0.0f : mass);
  const uint32_t ordered = (u & 0x80000000u) != 0 ? ~u : u | 0x80000000u;
  return uint64_t{ordered} << 32 | index;
}
inline float MassOfKey(uint64_t key) {
  const auto u = static_cast<uint32_t>(key >> 32);
  return std::bit_cast<float>((u & 0x80000000u) != 0 ? u & 0x7FFFFFFFu : ~u);
}
inline uint32_t IndexOfKey(uint64_t key) { return static_cast<uint32_t>(key); }

// Ascending, the same for any thread count: `threads` stretches sorted at once, then merged.
inline void SortMassKeys(std::vector<uint64_t>& keys, int threads) {
  const size_t parts = threads > 1 && keys.size() >= 8192 ? static_cast<size_t>(threads) : 1;
  std::vector<std::ptrdiff_t> edge(parts + 1);
  for (size_t k = 0; k <= parts; ++k) edge[k] = static_cast<std::ptrdiff_t>(keys.size() * k / parts);
  const auto at = [&](size_t k) { return keys.begin() + edge[k]; };
  const std::ptrdiff_t count = static_cast<std::ptrdiff_t>(parts);
#pragma omp parallel for num_threads(static_cast<int>(parts)) schedule(static, 1) if (parts > 1)
  for (std::ptrdiff_t k = 0; k < count; ++k) std::sort(at(static_cast<size_t>(k)), at(static_cast<size_t>(k) + 1));
  for (size_t k = 1; k < parts; ++k) std::inplace_merge(keys.begin(), at(k), at(k + 1));
}
