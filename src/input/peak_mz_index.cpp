#include "input/peak_mz_index.h"

#include <algorithm>
#include <tuple>

#include "model/peak_types.h"

void PeakMzIndex::Build(const TScan& s) {
  mz_.clear();
  index_.clear();
  bool ascending = true;
  for (size_t i = 1; i < s.mz.size(); ++i) {
    // A peak of no m/z value matches no window; leaving it out keeps the order strict.
    if (IsIsotope(s, i) || std::isnan(s.mz[i])) continue;
    if (!mz_.empty() && !(mz_.back() <= s.mz[i])) ascending = false;
    mz_.push_back(s.mz[i]);
    index_.push_back(static_cast<int32_t>(i));
  }
  const size_t n = mz_.size();
  // Peak lists mostly come sorted; only the others pay for a sort.
  if (!ascending) {
    order_.resize(n);
    for (size_t i = 0; i < n; ++i) order_[i] = {mz_[i], index_[i]};
    std::sort(order_.begin(), order_.end());
    for (size_t i = 0; i < n; ++i) std::tie(mz_[i], index_[i]) = order_[i];
  }

  const double span = n > 1 ? static_cast<double>(mz_.back()) - mz_.front() : 0;
  const size_t buckets = span > 0 && std::isfinite(span) ? std::min<size_t>(n, 256) : 1;
  lowMz_ = n > 0 && std::isfinite(mz_.front()) ? mz_.front() : 0;
  bucketsPerMz_ = buckets > 1 ? static_cast<double>(buckets) / span : 0;
  bucketStart_.assign(buckets + 1, static_cast<uint32_t>(n));
  // Bucket() never falls as m/z rises, so each bucket starts at its first peak.
  for (size_t i = n; i-- > 0;) bucketStart_[Bucket(mz_[i])] = static_cast<uint32_t>(i);
  for (size_t b = buckets; b-- > 0;) bucketStart_[b] = std::min(bucketStart_[b], bucketStart_[b + 1]);
}
