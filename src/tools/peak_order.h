// The order in which the scan-set tools write peaks: ascending m/z, equal m/z in the
// order they were made (the program's readers and its deisotoping expect ascending peaks).
#pragma once
#include <algorithm>
#include <cstddef>
#include <numeric>
#include <vector>

// The indices 1..n - 1 of a 1-based m/z array, in that order.
inline std::vector<size_t> AscendingMzOrder(const std::vector<float>& mz) {
  std::vector<size_t> order(mz.empty() ? 0 : mz.size() - 1);
  std::iota(order.begin(), order.end(), size_t{1});
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return mz[a] < mz[b]; });
  return order;
}
