// Chosen peaks of scans sorted by m/z, for lookups of the peaks within a tolerance of an
// m/z that find exactly the peaks a test of every peak with |peak - mz| <= tolerance finds.
//
// Index bases: a scan's peaks as TScan holds them (the caller picks the first); groups
// 0-based in the order they were added.
#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numeric>
#include <vector>

#include "model/scan.h"

class SortedPeaks {
 public:
  struct View {
    const float* mz = nullptr;
    const uint32_t* peak = nullptr;  // the peak's index in the scan
    uint32_t size = 0;
  };

  void Clear() {
    mz_.clear();
    peak_.clear();
    start_.assign(1, 0);
  }
  // Adds one group: the scan's peaks from firstPeak on that keep(j) accepts, sorted by
  // m/z with ties in peak order. A peak whose m/z is NaN matches nothing and is left out.
  template <typename Keep>
  void Add(const TScan& scan, size_t firstPeak, Keep keep) {
    if (start_.empty()) start_.assign(1, 0);
    const size_t begin = mz_.size();
    for (size_t j = firstPeak; j < scan.mz.size(); ++j)
      if (!std::isnan(scan.mz[j]) && keep(j)) {
        mz_.push_back(scan.mz[j]);
        peak_.push_back(static_cast<uint32_t>(j));
      }
    if (!std::is_sorted(mz_.begin() + static_cast<ptrdiff_t>(begin), mz_.end())) SortFrom(begin);
    start_.push_back(static_cast<uint32_t>(mz_.size()));
  }
  View Group(size_t g) const {
    if (g + 1 >= start_.size()) return {};
    return {mz_.data() + start_[g], peak_.data() + start_[g], start_[g + 1] - start_[g]};
  }

 private:
  void SortFrom(size_t begin) {
    order_.resize(mz_.size() - begin);
    std::iota(order_.begin(), order_.end(), static_cast<uint32_t>(begin));
    std::stable_sort(order_.begin(), order_.end(), [&](uint32_t a, uint32_t b) { return mz_[a] < mz_[b]; });
    scratchMz_.clear();
    scratchPeak_.clear();
    for (uint32_t k : order_) {
      scratchMz_.push_back(mz_[k]);
      scratchPeak_.push_back(peak_[k]);
    }
    std::copy(scratchMz_.begin(), scratchMz_.end(), mz_.begin() + static_cast<ptrdiff_t>(begin));
    std::copy(scratchPeak_.begin(), scratchPeak_.end(), peak_.begin() + static_cast<ptrdiff_t>(begin));
  }

  std::vector<float> mz_;
  std::vector<uint32_t> peak_;
  std::vector<uint32_t> start_{0};
  std::vector<uint32_t> order_, scratchPeak_;
  std::vector<float> scratchMz_;
};

// Calls visit(k) for every k of the sorted values with |values[k] - center| <= tolerance,
// in ascending order. The differences are rounded as the plain test rounds them, and a
// rounded difference never decreases as the value grows, so the matches are one run.
template <typename Visit>
void ForEachWithin(const float* values, uint32_t size, float center, float tolerance, Visit visit) {
  if (std::isnan(center) || !(tolerance >= 0)) return;
  const float* end = values + size;
  const float* p = std::partition_point(values, end, [&](float v) { return v - center < -tolerance; });
  for (; p != end && !(*p - center > tolerance); ++p)
    if (std::fabs(*p - center) <= tolerance) visit(static_cast<uint32_t>(p - values));
}

inline uint32_t CountWithin(const float* values, uint32_t size, float center, float tolerance) {
  uint32_t n = 0;
  ForEachWithin(values, size, center, tolerance, [&](uint32_t) { ++n; });
  return n;
}
