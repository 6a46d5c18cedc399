// The peaks of one scan in m/z order, for passes that look a peak's partners up by m/z
// instead of comparing it with every other peak. Rebuilt per scan into reused storage.
//
// A lookup returns a superset: the window is widened by far more than the rounding of a
// single-precision test, and the caller's own test decides each candidate.
#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>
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
    const size_t first = static_cast<size_t>(std::lower_bound(mz_.begin(), mz_.end(), lo) - mz_.begin());
    for (size_t i = first; i < mz_.size() && mz_[i] <= hi; ++i)
      if (visit(index_[i])) return true;
    return false;
  }

 private:
  std::vector<float> mz_;
  std::vector<int32_t> index_;
  std::vector<std::pair<float, int32_t>> order_;
};
