// The peaks of one scan in m/z order, for passes that look a peak's partners up by m/z
// instead of comparing it with every other peak. Rebuilt per scan into reused storage.
//
// A lookup returns a superset: the window is widened by far more than the rounding of a
// single-precision test, and the caller's own test decides each candidate.
#pragma once
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "model/scan.h"

class PeakMzIndex {
 public:
  // Peaks 1 to the last that are not labelled "isotope".
  void Build(const TScan& scan);

  // Calls visit(peak index) for every indexed peak whose m/z may lie within tolerance of
  // center, in m/z order; stops early when visit returns true, and then returns true.
  // Nothing finite lies within a finite tolerance of an infinite center.
  template <class Visit>
  bool AnyNear(double center, double tolerance, Visit visit) const {
    if (!std::isfinite(center)) return false;
    const double slack = 1e-4 + 1e-6 * std::fabs(center);
    const double lo = center - tolerance - slack, hi = center + tolerance + slack;
    for (size_t i = FirstAtLeast(lo); i < mz_.size() && mz_[i] <= hi; ++i)
      if (visit(index_[i])) return true;
    return false;
  }

 private:
  // Peaks are spread over buckets of equal m/z width; a lookup starts at its bucket's first
  // peak instead of searching.
  size_t Bucket(double x) const {
    const double t = (x - lowMz_) * bucketsPerMz_;
    if (!(t >= 0)) return 0;
    return t >= static_cast<double>(bucketStart_.size() - 1) ? bucketStart_.size() - 1 : static_cast<size_t>(t);
  }
  size_t FirstAtLeast(double x) const {
    size_t i = bucketStart_[Bucket(x)];
    while (i < mz_.size() && mz_[i] < x) ++i;
    return i;
  }

  std::vector<float> mz_;
  std::vector<int32_t> index_;
  std::vector<std::pair<float, int32_t>> order_;
  std::vector<uint32_t> bucketStart_;
  double lowMz_ = 0, bucketsPerMz_ = 0;
};
