/*
 * Sizes a scan's per-peak annotation arrays together, copies a scan's header fields to a working
 * copy, and makes a scan's side record on demand. SizePeakAnnotations takes peakKeep's length as
 * the sign that sizing already ran. TScanExtraSlot hands readers a shared empty record until a
 * writer calls Make.
 */
#include "model/scan_annotations.h"

namespace {

template <typename T>
void SizeTo(std::vector<T>& array, size_t n, T value) {
  // Only a size mismatch reassigns, so an array already of length n keeps what earlier steps
  // wrote.
  if (array.size() != n) array.assign(n, value);
}

}  // namespace

bool HasPeakAnnotations(const TScan& s) { return !s.mz.empty() && s.peakKeep.size() == s.mz.size(); }

void SizePeakAnnotations(TScan& s) {
  const size_t n = s.mz.size();
  // Returning when peakKeep already matches mz keeps repeat calls cheap and leaves every
  // annotation in place.
  if (n == 0 || HasPeakAnnotations(s)) return;
  SizeTo(s.peakKeep, n, true);
  SizeTo(s.IsSingleton, n, true);
  // n is at least 1 here, so element 0 exists.
  s.peakKeep[0] = false;  // element 0 holds no peak
  s.IsSingleton[0] = false;
  SizeTo(s.peakCharge, n, 0);  // the readers leave it empty when the file states no charge
  SizeTo(s.PeakError, n, 0.0f);
  SizeTo(s.Ioncount, n, 0);
  SizeTo(s.MonoPeak, n, 0);
  SizeTo(s.AvgMZ, n, 0.0f);
  SizeTo(s.IntensityRank, n, 0);
  SizeTo(s.peaktype, n, PeakLabel());
  SizeTo(s.Iontype, n, PeakLabel());
  SizeTo(s.IsTopPeak, n, false);
  SizeTo(s.IsLossPeak, n, false);
}

void CopyScanHeader(const TScan& from, TScan& to) {
  to.precursor = from.precursor;
  to.precursormass = from.precursormass;
  to.charge = from.charge;
  to.numcharge = from.numcharge;
  to.title = from.title;
  to.finnegan = from.finnegan;
  to.flagIgnoreScan = from.flagIgnoreScan;
  to.AverageIntensity = from.AverageIntensity;
  to.MaxIntensity = from.MaxIntensity;
  to.matched = from.matched;
  to.Iretention = from.Iretention;
  to.FileID = from.FileID;
}

const TScanExtra& TScanExtraSlot::Get() const {
  // One empty record is shared by every slot that has none of its own, so reads return default
  // values without allocating.
  static const TScanExtra kNone;
  return extra_ ? *extra_ : kNone;
}

TScanExtra& TScanExtraSlot::Make() {
  if (!extra_) extra_ = std::make_unique<TScanExtra>();
  return *extra_;
}
