// The unique precursors that pass a filter, sorted by mass once per search, so a peptide
// looks only at the precursors near its own mass. A window is widened a little beyond the
// tolerance and every candidate still meets the exact test of the search: a float
// difference on the bound may round either way.
#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "model/globals.h"

// The unique precursors that pass, by mass, equal masses in index order: their masses in
// `mass` and their indices in `order`. Mass and index are sorted side by side, so the sort
// reads no precursor record.
template <typename Passes>
void SortPrecursorsByMass(Passes&& passes, std::vector<float>& mass, std::vector<int32_t>& order) {
  std::vector<std::pair<float, int32_t>> sorted;
  for (size_t i = 1; i < UniquePrecursors.size(); ++i)
    if (passes(UniquePrecursors[i])) sorted.emplace_back(UniquePrecursors[i].precursormass, static_cast<int32_t>(i));
  std::sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) {
    return a.first < b.first || (!(b.first < a.first) && a.second < b.second);
  });
  mass.resize(sorted.size());
  order.resize(sorted.size());
  for (size_t k = 0; k < sorted.size(); ++k) {
    mass[k] = sorted[k].first;
    order[k] = sorted[k].second;
  }
}

class PrecursorMassIndex {
 public:
  template <typename Filter>
  void Build(Filter&& passes) {
    // A NaN mass matches nothing and would break the sort.
    SortPrecursorsByMass([&](const auto& p) { return !std::isnan(p.precursormass) && passes(p); }, mass_, order_);
  }

  // Appends to `out` the indices of the precursors whose mass lies in centre ± halfWidth
  // (widened), in ascending precursor index.
  void Window(double centre, double halfWidth, std::vector<int32_t>& out) const {
    const size_t first = out.size();
    ForEachInWindow(centre, halfWidth, [&](int32_t index, float) { out.push_back(index); });
    std::sort(out.begin() + static_cast<std::ptrdiff_t>(first), out.end());
  }

  // Calls take(index, mass) for the precursors whose mass lies in centre ± halfWidth
  // (widened), in ascending mass; the mass is the precursor's own, so a caller's exact test
  // needs no read of the precursor.
  template <typename Take>
  void ForEachInWindow(double centre, double halfWidth, Take&& take) const {
    const double slack = 1e-3 + 1e-5 * std::abs(centre);
    const double lo = centre - halfWidth - slack, hi = centre + halfWidth + slack;
    auto it = std::lower_bound(mass_.begin(), mass_.end(), lo, [](float m, double v) { return m < v; });
    for (size_t k = static_cast<size_t>(it - mass_.begin()); k < mass_.size() && mass_[k] <= hi; ++k)
      take(order_[k], mass_[k]);
  }

  bool Empty() const { return order_.empty(); }

 private:
  std::vector<float> mass_;
  std::vector<int32_t> order_;
};
