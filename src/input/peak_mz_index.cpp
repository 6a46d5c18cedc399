#include "input/peak_mz_index.h"

#include "model/peak_types.h"

void PeakMzIndex::Build(const TScan& s) {
  order_.clear();
  bool ascending = true;
  for (size_t i = 1; i < s.mz.size(); ++i) {
    // A peak of no m/z value matches no window; leaving it out keeps the order strict.
    if (IsIsotope(s, i) || std::isnan(s.mz[i])) continue;
    if (!order_.empty() && !(order_.back().first <= s.mz[i])) ascending = false;
    order_.emplace_back(s.mz[i], static_cast<int32_t>(i));
  }
  // Peak lists mostly come sorted; only the others pay for a sort.
  if (!ascending) std::sort(order_.begin(), order_.end());
  mz_.resize(order_.size());
  index_.resize(order_.size());
  for (size_t i = 0; i < order_.size(); ++i) {
    mz_[i] = order_[i].first;
    index_[i] = order_[i].second;
  }
}
