#include "search/level2_index.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numeric>

#include "model/globals.h"
#include "model/ion_series.h"

bool SearchableScan(const TScan& scan) {
  return !scan.flagZIgnore && !scan.flagFragIgnore && !scan.flagIgnoreScan && scan.MSLevel > 1;
}

void Level2RunIndex::Build() {
  *this = Level2RunIndex{};
  std::vector<std::pair<float, int32_t>> byMass;
  for (size_t s = 1; s < Scans.size(); ++s) {
    const TScan& scan = Scans[s];
    if (!SearchableScan(scan)) continue;
    lastSearchable_ = static_cast<int>(s);
    if (scan.precursormass > 0) byMass.emplace_back(scan.precursormass, static_cast<int32_t>(s));
  }
  std::sort(byMass.begin(), byMass.end());
  for (const auto& [mass, index] : byMass) {
    scanMass_.push_back(mass);
    scanIndex_.push_back(index);
  }

  bounds_.assign(2 * Scans.size() + 1, 0);
  bucketBase_.assign(2 * Scans.size(), 0);
  bucketScale_.assign(2 * Scans.size(), 0);
  bucketStart_.assign(2 * Scans.size() * kBuckets, 0);
  std::vector<uint32_t> order;
  for (size_t s = 0; s < Scans.size(); ++s) {
    const TScan& scan = Scans[s];
    const bool searchable = s > 0 && SearchableScan(scan) && scan.precursormass > 0;
    for (PeakFilter filter : {PeakFilter::Labelled, PeakFilter::Unlabelled}) {
      const size_t range = 2 * s + (filter == PeakFilter::Labelled ? 0 : 1);
      bounds_[range] = static_cast<uint32_t>(peakMz_.size());
      if (!searchable) continue;
      order.clear();
      for (size_t j = 1; j < scan.mz.size(); ++j)
        if (PeakPasses(scan, j, filter) && !std::isnan(scan.mz[j])) order.push_back(static_cast<uint32_t>(j));
      std::stable_sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) { return scan.mz[a] < scan.mz[b]; });
      const float halfAverage = scan.AverageIntensity / 2;
      for (uint32_t j : order) {
        const float mz = scan.mz[j];
        const int relative = PeakRelativeIntensity(scan, j);
        const bool counts = CountsTowardHitIntensity(relative, mz);
        const bool strong = j < scan.intensity.size() && scan.intensity[j] >= halfAverage;
        peakMz_.push_back(mz);
        peakRelative_.push_back(counts ? relative : 0);
        peakFlags_.push_back(static_cast<uint8_t>((counts ? kCountsTowardHit : 0) | (strong ? kHalfAverage : 0)));
      }
      FillBuckets(range, order.empty() ? 0 : scan.mz[order.front()], order.empty() ? 0 : scan.mz[order.back()]);
    }
  }
  bounds_[2 * Scans.size()] = static_cast<uint32_t>(peakMz_.size());
  built_ = true;
}

void Level2RunIndex::FillBuckets(size_t range, float first, float last) {
  const uint32_t begin = bounds_[range];
  const uint32_t n = static_cast<uint32_t>(peakMz_.size()) - begin;
  const double span = static_cast<double>(last) - first;
  bucketBase_[range] = first;
  bucketScale_[range] = span > 0 && std::isfinite(span) ? kBuckets / span : 0;
  uint32_t* start = &bucketStart_[range * kBuckets];
  uint32_t q = 0;
  for (int b = 0; b < kBuckets; ++b) {
    while (q < n && (peakMz_[begin + q] - bucketBase_[range]) * bucketScale_[range] < b) ++q;
    start[b] = q;
  }
}

Level2RunIndex::Peaks Level2RunIndex::PeaksOf(int scanIndex, PeakFilter filter) const {
  const size_t at = 2 * static_cast<size_t>(scanIndex) + (filter == PeakFilter::Labelled ? 0 : 1);
  const uint32_t begin = bounds_[at], end = bounds_[at + 1];
  return {peakMz_.data() + begin, peakRelative_.data() + begin, peakFlags_.data() + begin, end - begin,
          bucketBase_[at], bucketScale_[at], &bucketStart_[at * kBuckets]};
}

namespace {

// The first letter of each series' label, which decides what the counters do with it.
const std::array<char, kIonSeriesCount>& SeriesLetters() {
  static const std::array<char, kIonSeriesCount> letters = [] {
    std::array<char, kIonSeriesCount> l{};
    for (int s = 0; s < kIonSeriesCount; ++s) {
      const PeakLabel label = IonSeriesLabel(static_cast<IonSeries>(s));
      l[static_cast<size_t>(s)] = label.empty() ? '\0' : label[0];
    }
    return l;
  }();
  return letters;
}

}  // namespace

LadderHitCount CountLadderHits(const CompactLadder& ladder, const Level2RunIndex::Peaks& peaks, float tolerance,
                               int chargeLimit, std::vector<uint8_t>& observed, std::vector<int32_t>& yiffTimes,
                               std::vector<uint8_t>& peakHit) {
  const auto& letters = SeriesLetters();
  const size_t n = ladder.size();
  observed.assign(n, 0);
  yiffTimes.assign(n, 0);
  peakHit.assign(peaks.size, 0);
  const float* mz = peaks.mz;
  const uint32_t size = peaks.size;
  // Float differences grow with the distance, so the peaks within tolerance are one run:
  // skip those below it, then take every peak up to the first one above it. The bucket
  // start lies before the run whatever the tolerance (an odd one starts at the front).
  const double slack = std::isfinite(tolerance) ? std::fabs(static_cast<double>(tolerance)) * 1.01 + 1e-3 : -1;
  double sum = 0;
  int hits = 0;
  for (size_t i = 0; i < n; ++i) {
    const uint64_t ion = ladder.ions[i];
    const char letter = letters[static_cast<size_t>(CompactLadder::SeriesOf(ion))];
    const int z = CompactLadder::ZOf(ion);
    if (!CountableIon(letter, z, z >= 3 ? ladder.steps[CompactLadder::StepIndex(ion)].ionMaxCharge : 0, chargeLimit))
      continue;
    const float m = ladder.mz[i];
    uint32_t q = slack >= 0 && std::isfinite(m) ? peaks.StartAt(m - slack - std::fabs(m) * 1e-6) : 0;
    while (q < size && mz[q] < m && !(m - mz[q] <= tolerance)) ++q;
    int32_t strongHits = 0;
    for (; q < size && (mz[q] <= m || std::fabs(m - mz[q]) <= tolerance); ++q) {
      if (!(std::fabs(m - mz[q]) <= tolerance)) continue;
      observed[i] = 1;
      strongHits += (peaks.flags[q] & Level2RunIndex::kHalfAverage) != 0;
      if (peakHit[q]) continue;
      peakHit[q] = 1;
      // Sums of whole percentages: exact in any order.
      if (peaks.flags[q] & Level2RunIndex::kCountsTowardHit) {
        sum += peaks.hitRelative[q];
        ++hits;
      }
    }
    if (letter == 'y') yiffTimes[i] = strongHits;
  }
  LadderHitCount result;
  if (hits > 0) result.meanHitRI = static_cast<float>(sum / hits);
  for (size_t i = 0; i < n; ++i) {
    if (!observed[i]) continue;
    switch (ladder.Peptide(i)) {
      case 'A': ++result.counts.A; break;
      case 'B': ++result.counts.B; break;
      case 'C': ++result.counts.C; break;
      default: break;
    }
    const char letter = letters[static_cast<size_t>(ladder.Series(i))];
    if (letter == 'y' || letter == 'z') result.highYZ = ladder.Count(i);
    else if (letter == 'b' || letter == 'c') result.highBC = ladder.Count(i);
  }
  return result;
}

bool LadderHasA1Ion(const CompactLadder& ladder, const TScan& scan, float tolerance) {
  const auto& letters = SeriesLetters();
  for (size_t i = 0; i < ladder.size(); ++i) {
    if (letters[static_cast<size_t>(ladder.Series(i))] != 'a' || ladder.Count(i) != 1) continue;
    for (size_t j = 1; j < scan.mz.size(); ++j)
      if (scan.mz[j] > 10.0f && std::fabs(ladder.mz[i] - scan.mz[j]) <= tolerance) return true;
  }
  return false;
}
