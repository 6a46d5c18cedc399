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
  std::vector<uint32_t> order;
  for (size_t s = 0; s < Scans.size(); ++s) {
    const TScan& scan = Scans[s];
    const bool searchable = s > 0 && SearchableScan(scan) && scan.precursormass > 0;
    for (PeakFilter filter : {PeakFilter::Labelled, PeakFilter::Unlabelled}) {
      bounds_[2 * s + (filter == PeakFilter::Labelled ? 0 : 1)] = static_cast<uint32_t>(peakMz_.size());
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
    }
  }
  bounds_[2 * Scans.size()] = static_cast<uint32_t>(peakMz_.size());
  built_ = true;
}

Level2RunIndex::Peaks Level2RunIndex::PeaksOf(int scanIndex, PeakFilter filter) const {
  const size_t at = 2 * static_cast<size_t>(scanIndex) + (filter == PeakFilter::Labelled ? 0 : 1);
  const uint32_t begin = bounds_[at], end = bounds_[at + 1];
  return {peakMz_.data() + begin, peakRelative_.data() + begin, peakFlags_.data() + begin, end - begin};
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
  const float* first = peaks.mz;
  const float* last = peaks.mz + peaks.size;
  for (size_t i = 0; i < n; ++i) {
    const uint64_t ion = ladder.ions[i];
    const char letter = letters[static_cast<size_t>(CompactLadder::SeriesOf(ion))];
    const int z = CompactLadder::ZOf(ion);
    if (!CountableIon(letter, z, z >= 3 ? ladder.steps[CompactLadder::StepIndex(ion)].ionMaxCharge : 0, chargeLimit))
      continue;
    const float m = ladder.mz[i];
    // Float differences grow with the distance, so the peaks within tolerance are one
    // run: skip those below it, then take every peak up to the first one above it.
    const float* p = std::partition_point(first, last, [&](float x) { return x < m && !(m - x <= tolerance); });
    int32_t strongHits = 0;
    for (; p != last && (*p <= m || std::fabs(m - *p) <= tolerance); ++p) {
      if (!(std::fabs(m - *p) <= tolerance)) continue;
      const size_t q = static_cast<size_t>(p - first);
      observed[i] = 1;
      peakHit[q] = 1;
      strongHits += (peaks.flags[q] & Level2RunIndex::kHalfAverage) != 0;
    }
    if (letter == 'y') yiffTimes[i] = strongHits;
  }
  LadderHitCount result;
  double sum = 0;
  int hits = 0;
  for (uint32_t q = 0; q < peaks.size; ++q) {
    if (peakHit[q] && (peaks.flags[q] & Level2RunIndex::kCountsTowardHit)) {
      sum += peaks.hitRelative[q];
      ++hits;
    }
  }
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
