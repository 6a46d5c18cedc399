/*
 * Merges the fragment peaks of groups of MS/MS scans into single spectra and writes them as MGF
 * blocks. Per precursor, CollapsePrecursor builds the combined peaks and presence counts,
 * MarkPresentPeaks flags the kept ones, SortCombinedPeaks orders them, and AppendCombinedBlock
 * writes them. Per de novo block, PatternPicker chooses scans, PoolPickedScans merges their peaks,
 * and AppendPooledBlock writes them. An EarliestPeakIndex passed in by the caller is reused across
 * calls: each collapse or pool prepares it again before its first Add or Find. The plain variants
 * get the same earliest match by linear search.
 */
#include "tools/combine_scans.h"

#include <algorithm>
#include <cmath>

#include "model/globals.h"
#include "tools/peak_order.h"
#include "ui/numbers.h"

namespace {

// Buckets at most this many; a wider spread shares buckets, which stays exact (every
// entry of a bucket is tested) and only costs time.
constexpr double kMostBuckets = 1 << 22;

// Ids below 1 or past the end give null and are skipped by callers, so slot 0 of Scans is never
// visited.
const TScan* ScanAt(int32_t s) {
  if (s < 1 || static_cast<size_t>(s) >= Scans.size()) return nullptr;
  return &Scans[static_cast<size_t>(s)];
}

// A scan whose intensity or charge array is shorter than its mz array reads 0 there rather than
// out of range.
float Intensity(const TScan& s, size_t p) { return p < s.intensity.size() ? s.intensity[p] : 0.0f; }
int32_t PeakChargeOf(const TScan& s, size_t p) { return p < s.peakCharge.size() ? s.peakCharge[p] : 0; }

template <class Visit>
void ForEachScan(const TUniquePrecursor& u, Visit&& visit) {
  // Element 0 of u.Scans is skipped: the list is 1-based.
  for (size_t i = 1; i < u.Scans.size(); ++i)
    if (const TScan* s = ScanAt(u.Scans[i])) visit(*s);
}

// Slot 0 is a placeholder, so combined peaks are 1-based like the scans' and an index of 0 can
// mean "none".
void StartPeaks(TScan& peaks) {
  peaks.mz.assign(1, 0.0f);
  peaks.intensity.assign(1, 0.0f);
  peaks.peakCharge.assign(1, 0);
  peaks.peakKeep.assign(1, false);
}

void NewCombinedPeak(TScan& peaks, std::vector<int32_t>& presence, float mz, float intensity, int32_t charge) {
  peaks.mz.push_back(mz);
  peaks.intensity.push_back(intensity);
  peaks.peakCharge.push_back(charge);
  peaks.peakKeep.push_back(false);
  presence.push_back(1);
}

// The m/z of peak j stays that of the peak that began it. Presence counts joined peaks, so two
// peaks of one scan within the tolerance add 2.
void JoinCombinedPeak(TScan& peaks, std::vector<int32_t>& presence, size_t j, float intensity) {
  peaks.intensity[j] += intensity;
  ++presence[j];
}

// The lowest and highest peak m/z of the scans, for the index.
template <class ScanRange>
bool PeakRange(const ScanRange& forEach, float& lowest, float& highest) {
  // With no peaks at all, lowest stays above highest and false is returned.
  lowest = INFINITY;
  highest = -INFINITY;
  forEach([&](const TScan& s) {
    for (size_t p = 1; p < s.mz.size(); ++p) {
      lowest = std::min(lowest, s.mz[p]);
      highest = std::max(highest, s.mz[p]);
    }
  });
  return lowest <= highest;
}

void AppendLine(std::string& out, const char* key, const std::string& value) {
  out += key;
  out += value;
  out += "\r\n";
}

}  // namespace

// --- EarliestPeakIndex ---

void EarliestPeakIndex::Prepare(float lowestMz, float highestMz, double toleranceMz) {
  // Clearing first resets the previous run's buckets before the sizes change.
  Clear();
  tolerance_ = toleranceMz;
  lowest_ = std::isfinite(lowestMz) ? lowestMz : 0.0;
  const double spread = std::isfinite(highestMz) && highestMz > lowestMz ? static_cast<double>(highestMz) - lowest_ : 0.0;
  // Example: m/z 100 to 1100 with tolerance 0.2 gives spread 1000 and width max(0.2, 1000/2^22,
  // 1e-6) = 0.2, so 5001 buckets. A non-finite tolerance gives width = spread, which is 2 buckets.
  // A spread of 1e7 widens buckets to about 2.38, capping them at 2^22 + 1.
  width_ = std::max({std::isfinite(toleranceMz) ? toleranceMz : spread, spread / kMostBuckets, 1e-6});
  buckets_ = static_cast<int64_t>(std::min(spread / width_, kMostBuckets)) + 1;
  // head_ only grows; the slots Clear reset and the new ones are all -1.
  if (static_cast<int64_t>(head_.size()) < buckets_) head_.resize(static_cast<size_t>(buckets_), -1);
}

int64_t EarliestPeakIndex::Bucket(double mz) const {
  // An m/z below lowest_, or NaN, goes to bucket 0 and one above the range goes to the last.
  // Example: lowest 100, width 0.2, m/z 100.5 gives floor(2.5) = 2.
  const double b = std::floor((mz - lowest_) / width_);
  if (!(b > 0)) return 0;  // NaN too
  return b >= static_cast<double>(buckets_ - 1) ? buckets_ - 1 : static_cast<int64_t>(b);
}

int32_t EarliestPeakIndex::Find(float mz, int32_t key) const {
  // A negative or NaN tolerance matches nothing, so every peak begins a combined peak of its own.
  if (!(tolerance_ >= 0)) return -1;
  // One bucket more on each side: the buckets' bounds are rounded.
  const int64_t from = std::max<int64_t>(Bucket(mz - tolerance_) - 1, 0);
  const int64_t to = std::min<int64_t>(Bucket(mz + tolerance_) + 1, buckets_ - 1);
  int32_t best = -1;
  // Each entry of the scanned buckets is tested exactly. Lists run newest first, so the earliest
  // is picked by the smallest stored index, not by list position.
  for (int64_t b = from; b <= to; ++b)
    for (int32_t e = head_[static_cast<size_t>(b)]; e >= 0; e = next_[static_cast<size_t>(e)]) {
      const auto eu = static_cast<size_t>(e);
      // Only entries of equal key match, so peaks of different charge never merge.
      if (key_[eu] == key && WithinTolerance(mz_[eu], mz, tolerance_) && (best < 0 || index_[eu] < best))
        best = index_[eu];
    }
  return best;
}

void EarliestPeakIndex::Add(float mz, int32_t key, int32_t index) {
  // An m/z outside the prepared range lands in an edge bucket, the same one Find clamps to, so it
  // is still found.
  const int64_t b = Bucket(mz);
  int32_t& head = head_[static_cast<size_t>(b)];
  // A bucket is recorded only on its first entry, so Clear resets each used bucket once.
  if (head < 0) touched_.push_back(b);
  next_.push_back(head);
  // The new entry's number is its position in mz_; it becomes the bucket's head, in front of the
  // older entries.
  head = static_cast<int32_t>(mz_.size());
  mz_.push_back(mz);
  key_.push_back(key);
  index_.push_back(index);
}

void EarliestPeakIndex::Clear() {
  // Only used buckets are reset, so Clear costs as much as the entries added rather than the
  // bucket count.
  for (int64_t b : touched_) head_[static_cast<size_t>(b)] = -1;
  touched_.clear();
  next_.clear();
  mz_.clear();
  key_.clear();
  index_.clear();
}

// --- By precursor ---

void CollapsePrecursorPlain(const TUniquePrecursor& u, double toleranceMz, TScan& peaks,
                            std::vector<int32_t>& presence) {
  // Each peak is compared with every combined peak so far in creation order, and the first match
  // (the earliest) wins; the cost grows with the square of the peak count.
  StartPeaks(peaks);
  presence.assign(1, 0);
  ForEachScan(u, [&](const TScan& s) {
    for (size_t p = 1; p < s.mz.size(); ++p) {
      const int32_t charge = PeakChargeOf(s, p);
      size_t joined = 0;
      for (size_t j = 1; j < peaks.mz.size() && joined == 0; ++j)
        if (peaks.peakCharge[j] == charge && WithinTolerance(peaks.mz[j], s.mz[p], toleranceMz)) joined = j;
      if (joined > 0)
        JoinCombinedPeak(peaks, presence, joined, Intensity(s, p));
      else
        NewCombinedPeak(peaks, presence, s.mz[p], Intensity(s, p), charge);
    }
  });
}

void CollapsePrecursor(const TUniquePrecursor& u, double toleranceMz, TScan& peaks, std::vector<int32_t>& presence,
                       EarliestPeakIndex& index) {
  StartPeaks(peaks);
  presence.assign(1, 0);
  float lowest, highest;
  // Without any peaks, only the placeholder is left and the index is not prepared.
  if (!PeakRange([&](auto&& f) { ForEachScan(u, f); }, lowest, highest)) return;
  index.Prepare(lowest, highest, toleranceMz);
  ForEachScan(u, [&](const TScan& s) {
    for (size_t p = 1; p < s.mz.size(); ++p) {
      const int32_t charge = PeakChargeOf(s, p);
      const int32_t j = index.Find(s.mz[p], charge);
      // Find returns -1 on a miss, and added indices start at 1 behind the placeholder, so j > 0
      // means a match.
      if (j > 0) {
        JoinCombinedPeak(peaks, presence, static_cast<size_t>(j), Intensity(s, p));
      } else {
        NewCombinedPeak(peaks, presence, s.mz[p], Intensity(s, p), charge);
        index.Add(s.mz[p], charge, static_cast<int32_t>(peaks.mz.size()) - 1);
      }
    }
  });
}

bool CombinedPrecursorWritten(const TUniquePrecursor& u, const CombineByMassSettings& settings) {
  // The scan count excludes the placeholder slot 0.
  const size_t scans = u.Scans.empty() ? 0 : u.Scans.size() - 1;
  // A precursor needs a positive mass, and one with a single scan is written only when
  // ignoreSingle is off.
  return u.precursor > 0 && (scans >= 2 || !settings.ignoreSingle);
}

void MarkPresentPeaks(TScan& peaks, const std::vector<int32_t>& presence, size_t scanCount, double presencePercent) {
  for (size_t j = 1; j < peaks.mz.size(); ++j) {
    // Example: presence 3 of 8 scans is 37.5%, kept at 35; 2 of 8 is 25%, dropped. With no scans
    // the percent is 0, so the peak is kept only when presencePercent is 0 or less.
    const float percent =
        scanCount == 0 ? 0.0f : static_cast<float>(presence[j]) / static_cast<float>(scanCount) * 100.0f;
    peaks.peakKeep[j] = percent >= presencePercent;
  }
}

void SortCombinedPeaks(const TScan& collapsed, TScan& sorted) {
  sorted.mz.assign(1, 0.0f);
  sorted.intensity.assign(1, 0.0f);
  // peakCharge is not carried into the sorted copy.
  sorted.peakKeep.assign(1, false);
  for (size_t k : AscendingMzOrder(collapsed.mz)) {
    sorted.mz.push_back(collapsed.mz[k]);
    sorted.intensity.push_back(collapsed.intensity[k]);
    sorted.peakKeep.push_back(collapsed.peakKeep[k]);
  }
}

void AppendCombinedBlock(std::string& out, size_t k, const TUniquePrecursor& u, const TScan& sorted) {
  const size_t scans = u.Scans.empty() ? 0 : u.Scans.size() - 1;
  // The mean as the precursor table has it; the reload before combining leaves the
  // precursors' AverageIntensity unset.
  const double mean = u.observations > 0
                          ? static_cast<double>(ui::Round(static_cast<double>(u.CumulatedIntensity) / u.observations))
                          : 0.0;
  out += "BEGIN IONS\r\n";
  AppendLine(out, "TITLE=Collapsed precursor of ", ui::IntToStr(static_cast<int64_t>(scans)) + " scans");
  out += "PEPMASS=";
  ui::AppendDecimalsOrZero(out, 5, u.precursor);
  out += ' ';
  ui::AppendDecimalsOrZero(out, 3, mean);
  out += "\r\n";
  AppendLine(out, "CHARGE=", ui::IntToStr(u.Charge) + "+");
  AppendLine(out, "RTINSECONDS=", ui::IntToStr(u.Retention));
  AppendLine(out, "SCANS=", ui::IntToStr(static_cast<int64_t>(k)));
  for (size_t j = 1; j < sorted.mz.size(); ++j) {
    // Peaks not kept, or with m/z or intensity not above 10, are left out; NaN fails the test too.
    if (!sorted.peakKeep[j] || !(sorted.mz[j] > 10) || !(sorted.intensity[j] > 10)) continue;
    ui::AppendDecimalsOrZero(out, 3, sorted.mz[j]);
    out += ' ';
    ui::AppendDecimalsOrZero(out, 3, sorted.intensity[j]);
    out += "\r\n";
  }
  out += "END IONS\r\n\r\n";
}

// --- By fragmentation pattern ---

int PatternHitsPlain(const DenovoBlockList& blocks, size_t b, const TScan& scan) {
  if (!blocks.HasLadder(b)) return 0;
  int hits = 0;
  // Each ion-peak pair within the tolerance counts, so one peak near two ions scores 2.
  for (int l = 1; l <= blocks.residues(b); ++l)
    for (size_t p = 1; p < scan.mz.size(); ++p)
      if (WithinTolerance(blocks.IonMz(b, l), scan.mz[p], kPatternToleranceMz)) ++hits;
  return hits;
}

PatternPicker::PatternPicker(const std::vector<TScan>& scans) : scans_(scans) {
  // Slot 0 is skipped, and only scans of charge kPatternCharge are kept, in Scans order, so each
  // block's picks come out in that order.
  for (size_t s = 1; s < scans.size(); ++s)
    if (scans[s].numcharge == kPatternCharge) doublyCharged_.push_back(static_cast<int32_t>(s));
}

void PatternPicker::Pick(const DenovoBlockList& blocks, size_t first, size_t count,
                         std::vector<std::vector<int32_t>>& picks) {
  picks.assign(count, {});
  ions_.clear();
  for (size_t b = 0; b < count; ++b) {
    if (!blocks.HasLadder(first + b)) continue;
    const float* ladder = blocks.IonMzs(first + b);
    // Ions of all blocks are flattened and sorted by m/z, so each peak reaches its candidate ions
    // by binary search instead of walking every ladder.
    for (int l = 0; l < blocks.residues(first + b); ++l) ions_.push_back({ladder[l], static_cast<uint32_t>(b)});
  }
  std::sort(ions_.begin(), ions_.end(), [](const Ion& a, const Ion& b) { return a.mz < b.mz; });
  hits_.assign(count, 0);
  // A little wider than the tolerance: the exact test decides.
  const double reach = kPatternToleranceMz + 1e-3;
  for (int32_t s : doublyCharged_) {
    const std::vector<float>& mz = scans_[static_cast<size_t>(s)].mz;
    touched_.clear();
    for (size_t p = 1; p < mz.size(); ++p) {
      const float peak = mz[p];
      // Finds the first ion at or above peak - reach; the loop below walks while ions stay within
      // peak + reach.
      auto ion = std::lower_bound(ions_.begin(), ions_.end(), peak - reach,
                                  [](const Ion& a, double v) { return static_cast<double>(a.mz) < v; });
      for (; ion != ions_.end() && static_cast<double>(ion->mz) <= peak + reach; ++ion) {
        if (!WithinTolerance(ion->mz, peak, kPatternToleranceMz)) continue;
        // A block's first hit in this scan enters touched_, so the reset below clears exactly
        // those counts and hits_ is zero again for the next scan.
        if (hits_[ion->block]++ == 0) touched_.push_back(ion->block);
      }
    }
    for (uint32_t b : touched_) {
      // Example: with kPatternHits 3, a block whose ions meet the scan's peaks in 3 pairs picks
      // the scan.
      if (hits_[b] >= kPatternHits) picks[b].push_back(s);
      hits_[b] = 0;
    }
  }
}

namespace {

void StartPool(PooledScans& out) {
  out.pool.mz.assign(1, 0.0f);
  out.pool.intensity.assign(1, 0.0f);
  out.count = 0;
  out.precursorSum = out.intensitySum = 0;
}

void AddPicked(PooledScans& out, const TScan& s) {
  ++out.count;
  // Only sums are kept; AppendPooledBlock divides them by count.
  out.precursorSum += s.precursor;
  out.intensitySum += s.PrecursorIntensity;
}

}  // namespace

void PoolPickedScansPlain(const std::vector<int32_t>& picked, PooledScans& out) {
  StartPool(out);
  // Ids that ScanAt rejects are skipped and not counted.
  for (int32_t id : picked) {
    const TScan* s = ScanAt(id);
    if (!s) continue;
    AddPicked(out, *s);
    for (size_t p = 1; p < s->mz.size(); ++p) {
      size_t joined = 0;
      for (size_t j = 1; j < out.pool.mz.size() && joined == 0; ++j)
        if (WithinTolerance(out.pool.mz[j], s->mz[p], kPatternToleranceMz)) joined = j;
      if (joined > 0) {
        out.pool.intensity[joined] += Intensity(*s, p);
      } else {
        out.pool.mz.push_back(s->mz[p]);
        out.pool.intensity.push_back(Intensity(*s, p));
      }
    }
  }
}

void PoolPickedScans(const std::vector<int32_t>& picked, PooledScans& out, EarliestPeakIndex& index) {
  StartPool(out);
  float lowest, highest;
  auto forEach = [&](auto&& f) {
    for (int32_t id : picked)
      if (const TScan* s = ScanAt(id)) f(*s);
  };
  // When no picked scan has a peak, nothing is looked up or added below, so the index is not
  // prepared.
  if (PeakRange(forEach, lowest, highest)) index.Prepare(lowest, highest, kPatternToleranceMz);
  forEach([&](const TScan& s) {
    AddPicked(out, s);
    for (size_t p = 1; p < s.mz.size(); ++p) {
      // Key 0 for every peak, so pooling merges peaks regardless of charge.
      const int32_t j = index.Find(s.mz[p], 0);
      if (j > 0) {
        out.pool.intensity[static_cast<size_t>(j)] += Intensity(s, p);
      } else {
        out.pool.mz.push_back(s.mz[p]);
        out.pool.intensity.push_back(Intensity(s, p));
        index.Add(s.mz[p], 0, static_cast<int32_t>(out.pool.mz.size()) - 1);
      }
    }
  });
}

void AppendPooledBlock(std::string& out, const PooledScans& pooled, std::string_view sequence) {
  // Dividing by 1 when the count is 0 leaves both means at 0, since the sums are 0.
  const double n = pooled.count > 0 ? pooled.count : 1;
  out += "BEGIN IONS\r\n";
  AppendLine(out, "TITLE=Collapsed precursor of ", ui::IntToStr(pooled.count) + " scans");
  out += "PEPMASS=";
  ui::AppendDecimalsOrZero(out, 5, pooled.precursorSum / n);
  out += ' ';
  ui::AppendDecimalsOrZero(out, 3, pooled.intensitySum / n);
  out += "\r\n";
  // The charge is written as a bare number, without the "+" that AppendCombinedBlock adds.
  AppendLine(out, "CHARGE=", ui::IntToStr(kPatternCharge));
  out += "RTINSECONDS=0\r\nSCANS=0\r\n";
  AppendLine(out, "BLOCK=", std::string(sequence));
  // Peaks not above m/z 50, NaN included, are left out; m/z has 5 decimals here against 3 in
  // AppendCombinedBlock.
  for (size_t j : AscendingMzOrder(pooled.pool.mz)) {
    if (!(pooled.pool.mz[j] > 50)) continue;
    ui::AppendDecimalsOrZero(out, 5, pooled.pool.mz[j]);
    out += ' ';
    ui::AppendDecimalsOrZero(out, 3, pooled.pool.intensity[j]);
    out += "\r\n";
  }
  out += "END IONS\r\n\r\n";
}
