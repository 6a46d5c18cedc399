#include "search/level2_index.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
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

namespace {

// A float's bits as an unsigned number of the same order; both zeros read as one, so
// they tie and keep the ladder's order.
uint32_t OrderedBits(float f) {
  if (f == 0) f = 0;
  uint32_t b;
  std::memcpy(&b, &f, sizeof b);
  return (b & 0x80000000u) ? ~b : (b | 0x80000000u);
}

}  // namespace

void LadderOrder::Build(const CompactLadder& ladder) {
  const auto& letters = SeriesLetters();
  // By m/z, then place: one number per ion, sorted.
  thread_local std::vector<uint64_t> byMz;
  byMz.clear();
  for (size_t i = 0; i < ladder.size(); ++i)
    if (!std::isnan(ladder.mz[i])) byMz.push_back(uint64_t{OrderedBits(ladder.mz[i])} << 32 | i);
  std::sort(byMz.begin(), byMz.end());
  mz.clear();
  ions.clear();
  mz.reserve(byMz.size());
  ions.reserve(byMz.size());
  for (const uint64_t key : byMz) {
    const auto i = static_cast<uint32_t>(key);
    const float m = ladder.mz[i];
    const uint64_t ion = ladder.ions[i];
    const int z = CompactLadder::ZOf(ion);
    mz.push_back(m);
    ions.push_back({i, letters[static_cast<size_t>(CompactLadder::SeriesOf(ion))], static_cast<int16_t>(z),
                    static_cast<int16_t>(z >= 3 ? ladder.steps[CompactLadder::StepIndex(ion)].ionMaxCharge : 0)});
  }
}

LadderHitCount CountLadderHits(const CompactLadder& ladder, const LadderOrder& order,
                               const Level2RunIndex::Peaks& peaks, float tolerance, int chargeLimit,
                               std::vector<uint8_t>& observed, std::vector<int32_t>& yiffTimes,
                               std::vector<uint8_t>& peakHit) {
  const auto& letters = SeriesLetters();
  const size_t n = ladder.size();
  observed.assign(n, 0);
  yiffTimes.assign(n, 0);
  peakHit.assign(peaks.size, 0);
  const float* mz = peaks.mz;
  const uint32_t size = peaks.size;
  // Float differences grow with the distance, so the peaks within tolerance of an ion are
  // one run, and the run of a heavier ion starts no earlier: `low` only moves forward.
  double sum = 0;
  int hits = 0;
  uint32_t low = 0;
  for (size_t r = 0; r < order.mz.size(); ++r) {
    const LadderOrder::Ion& ion = order.ions[r];
    if (!CountableIon(ion.letter, ion.z, ion.zCap, chargeLimit)) continue;
    const float m = order.mz[r];
    while (low < size && mz[low] < m && !(m - mz[low] <= tolerance)) ++low;
    int32_t strongHits = 0;
    for (uint32_t q = low; q < size && (mz[q] <= m || std::fabs(m - mz[q]) <= tolerance); ++q) {
      if (!(std::fabs(m - mz[q]) <= tolerance)) continue;
      observed[ion.at] = 1;
      strongHits += (peaks.flags[q] & Level2RunIndex::kHalfAverage) != 0;
      if (peakHit[q]) continue;
      peakHit[q] = 1;
      // Sums of whole percentages: exact in any order.
      if (peaks.flags[q] & Level2RunIndex::kCountsTowardHit) {
        sum += peaks.hitRelative[q];
        ++hits;
      }
    }
    if (ion.letter == 'y') yiffTimes[ion.at] = strongHits;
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
