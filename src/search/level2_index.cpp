#include "search/level2_index.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <numeric>
#include <span>

#include "model/globals.h"
#include "model/ion_series.h"
#include "model/ladder_input.h"
#include "model/large_pages.h"
#include "search/fragment_hits.h"
#include "search/scoring_records.h"

bool SearchableScan(const TScan& scan) {
  return !scan.flagZIgnore && !scan.flagFragIgnore && !scan.flagIgnoreScan && scan.MSLevel > 1;
}

void Level2RunIndex::Build(int threads) {
  if (threads > 1)
    BuildSpread(threads);
  else
    BuildPlain();
}

void Level2RunIndex::BuildOf(const std::vector<bool>& wanted) { BuildPlain(&wanted); }

namespace {

bool Wanted(const std::vector<bool>* wanted, size_t scan) {
  return wanted == nullptr || (scan < wanted->size() && (*wanted)[scan]);
}

}  // namespace

void CountingIndex::BuildUnlessPairTables() { BuildUnlessPairTables(std::vector<bool>(Scans.size(), true)); }

void CountingIndex::BuildUnlessPairTables(const std::vector<bool>& wanted) {
  built = false;
  for (const TProtein& p : Proteins)
    if (p.PYIFFpairs.Allocated()) return;
  index.BuildOf(wanted);
  covered.assign(Scans.size(), false);
  for (size_t s = 1; s < Scans.size(); ++s)
    covered[s] = SearchableScan(Scans[s]) && Scans[s].precursormass > 0 && Wanted(&wanted, s);
  built = true;
}

// Starts a build: the searchable scans by precursor mass. One short pass, on one thread
// for either build.
void Level2RunIndex::BuildScanMasses() {
  *this = Level2RunIndex{};
  std::vector<std::pair<float, int32_t>> byMass;
  for (size_t s = 1; s < Scans.size(); ++s) {
    const TScan& scan = Scans[s];
    if (!SearchableScan(scan)) continue;
    lastSearchable_ = static_cast<int>(s);
    if (scan.precursormass > 0) byMass.emplace_back(scan.precursormass, static_cast<int32_t>(s));
  }
  std::sort(byMass.begin(), byMass.end());
  scanMass_.reserve(byMass.size());
  scanIndex_.reserve(byMass.size());
  for (const auto& [mass, index] : byMass) {
    scanMass_.push_back(mass);
    scanIndex_.push_back(index);
  }
  if (scanMass_.empty()) return;
  // About a mass a cell: a lookup reads a line or two of masses.
  const size_t cells = scanMass_.size();
  lowestMass_ = scanMass_.front();
  const double span = static_cast<double>(scanMass_.back()) - lowestMass_;
  cellsPerDa_ = span > 0 ? static_cast<double>(cells) / span : 0;
  cellFrom_.assign(cells + 1, 0);
  for (const float m : scanMass_) ++cellFrom_[CellOf(m) + 1];
  for (size_t c = 1; c <= cells; ++c) cellFrom_[c] += cellFrom_[c - 1];
}

// Never decreases with the mass, so a mass of an earlier cell is below any mass of a
// later one.
size_t Level2RunIndex::CellOf(double mass) const {
  const size_t last = cellFrom_.size() - 2;
  const double c = (mass - lowestMass_) * cellsPerDa_;
  return c >= static_cast<double>(last) ? last : c > 0 ? static_cast<size_t>(c) : 0;
}

size_t Level2RunIndex::FirstMassFrom(float low) const {
  if (scanMass_.empty() || std::isnan(low)) return 0;
  const size_t c = CellOf(low);
  const auto from = scanMass_.begin() + cellFrom_[c], to = scanMass_.begin() + cellFrom_[c + 1];
  return static_cast<size_t>(std::lower_bound(from, to, low) - scanMass_.begin());
}

void Level2RunIndex::BuildPlain(const std::vector<bool>* wanted) {
  BuildScanMasses();

  scanInfo_.reserve(Scans.size());
  for (const TScan& scan : Scans)
    scanInfo_.push_back({scan.precursormass, scan.FileID, FragmentChargeLimit(scan, false), scan.ConditionNumber});

  bounds_.assign(2 * Scans.size() + 1, Range{0, 0});
  std::vector<uint32_t> order;
  for (size_t s = 0; s < Scans.size(); ++s) {
    const TScan& scan = Scans[s];
    const bool searchable = s > 0 && SearchableScan(scan) && scan.precursormass > 0 && Wanted(wanted, s);
    for (PeakFilter filter : {PeakFilter::Labelled, PeakFilter::Unlabelled}) {
      const size_t range = 2 * s + (filter == PeakFilter::Labelled ? 0 : 1);
      bounds_[range] = {static_cast<uint32_t>(peakMz_.size()), static_cast<uint32_t>(bins_.size())};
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
      // Eight bits or more per peak: most bins an ion asks about are clear.
      if (order.empty()) continue;
      size_t words = 1;
      while (words * 64 < 8 * order.size()) words *= 2;
      const size_t first = bins_.size();
      bins_.resize(first + words, 0);
      const uint64_t mask = words * 64 - 1;
      for (uint32_t j : order) {
        const uint64_t bit = static_cast<uint64_t>(MzBin(scan.mz[j])) & mask;
        bins_[first + bit / 64] |= uint64_t{1} << (bit % 64);
      }
    }
  }
  bounds_[2 * Scans.size()] = {static_cast<uint32_t>(peakMz_.size()), static_cast<uint32_t>(bins_.size())};
  built_ = true;
}

namespace {

// A searchable scan's peaks that pass each filter (labelled, unlabelled), by m/z; equal
// m/z keep the peaks' order. Read in one pass; peaks mostly come in m/z order already,
// which needs no sort.
void PassingByMz(const TScan& scan, std::vector<uint32_t> (&order)[2]) {
  order[0].clear();
  order[1].clear();
  for (size_t j = 1; j < scan.mz.size(); ++j) {
    if (std::isnan(scan.mz[j])) continue;
    if (PeakPasses(scan, j, PeakFilter::Labelled))
      order[0].push_back(static_cast<uint32_t>(j));
    else if (PeakPasses(scan, j, PeakFilter::Unlabelled))
      order[1].push_back(static_cast<uint32_t>(j));
  }
  const auto byMz = [&](uint32_t a, uint32_t b) { return scan.mz[a] < scan.mz[b]; };
  for (auto& o : order)
    if (!std::is_sorted(o.begin(), o.end(), byMz)) std::stable_sort(o.begin(), o.end(), byMz);
}

// How many peaks pass each filter: labelled into counts[0], unlabelled into counts[1].
void PassingCounts(const TScan& scan, size_t* counts) {
  size_t labelled = 0, unlabelled = 0;
  for (size_t j = 1; j < scan.mz.size(); ++j) {
    if (std::isnan(scan.mz[j])) continue;
    labelled += PeakPasses(scan, j, PeakFilter::Labelled);
    unlabelled += PeakPasses(scan, j, PeakFilter::Unlabelled);
  }
  counts[0] = labelled;
  counts[1] = unlabelled;
}

// Eight bits or more per peak, in a power of two of words; none for no peak.
size_t BinWords(size_t peaks) {
  if (peaks == 0) return 0;
  size_t words = 1;
  while (words * 64 < 8 * peaks) words *= 2;
  return words;
}

template <typename V>
std::pair<char*, size_t> Bytes(V& v) {
  return {reinterpret_cast<char*>(v.data()), v.size() * sizeof(typename V::value_type)};
}

template <typename V>
bool SameBytes(const V& a, const V& b) {
  using T = typename V::value_type;
  return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(T)) == 0);
}

}  // namespace

// The plain build's tables, made in two passes over the scans spread over threads: the
// first counts each range's peaks and bin words, which places every range; the second
// sorts and writes each range into its place.
void Level2RunIndex::BuildSpread(int threads) {
  BuildScanMasses();
  const size_t scanCount = Scans.size();

  constexpr size_t kScansPerBlock = 64;
  auto searchable = [](size_t s) { return s > 0 && SearchableScan(Scans[s]) && Scans[s].precursormass > 0; };
  scanInfo_.resize(scanCount);
  std::vector<size_t> counts(2 * scanCount, 0);
  SpreadBlocks(scanCount, kScansPerBlock, threads, nullptr, [&](size_t first, size_t end) {
    for (size_t s = first; s < end; ++s) {
      const TScan& scan = Scans[s];
      scanInfo_[s] = {scan.precursormass, scan.FileID, FragmentChargeLimit(scan, false), scan.ConditionNumber};
      if (!searchable(s)) continue;
      PassingCounts(scan, &counts[2 * s]);
    }
  });

  bounds_.resize(2 * scanCount + 1);
  size_t peaks = 0, bins = 0;
  for (size_t r = 0; r < 2 * scanCount; ++r) {
    bounds_[r] = {static_cast<uint32_t>(peaks), static_cast<uint32_t>(bins)};
    peaks += counts[r];
    bins += BinWords(counts[r]);
  }
  bounds_[2 * scanCount] = {static_cast<uint32_t>(peaks), static_cast<uint32_t>(bins)};
  // Unset: each element is written below, by the thread that works out its scan.
  peakMz_.resize(peaks);
  peakRelative_.resize(peaks);
  peakFlags_.resize(peaks);
  bins_.resize(bins);
  // Fresh memory, mapped a large page per thread at a time: written scan block by scan
  // block, every thread first stood in line for the page the others were clearing.
  const std::pair<char*, size_t> tables[] = {Bytes(peakMz_), Bytes(peakRelative_), Bytes(peakFlags_), Bytes(bins_)};
  constexpr size_t kPage = size_t{2} << 20;
  std::vector<std::pair<char*, size_t>> pages;
  for (const auto& [begin, bytes] : tables)
    for (char *at = begin, *next; at < begin + bytes; at = next) {
      next = std::min(begin + bytes, reinterpret_cast<char*>((reinterpret_cast<uintptr_t>(at) / kPage + 1) * kPage));
      pages.emplace_back(at, static_cast<size_t>(next - at));
    }
  SpreadBlocks(pages.size(), 1, threads, nullptr, [&](size_t p, size_t) { MapForWriting(pages[p].first, pages[p].second); });

  SpreadBlocks(scanCount, kScansPerBlock, threads, nullptr, [&](size_t first, size_t end) {
    std::vector<uint32_t> orders[2];
    for (size_t s = first; s < end; ++s) {
      if (!searchable(s) || counts[2 * s] + counts[2 * s + 1] == 0) continue;
      const TScan& scan = Scans[s];
      const float halfAverage = scan.AverageIntensity / 2;
      PassingByMz(scan, orders);
      for (int f = 0; f < 2; ++f) {
        const size_t range = 2 * s + static_cast<size_t>(f);
        const std::vector<uint32_t>& order = orders[f];
        if (order.empty()) continue;
        size_t at = bounds_[range].peaks;
        for (uint32_t j : order) {
          const float mz = scan.mz[j];
          const int relative = PeakRelativeIntensity(scan, j);
          const bool counted = CountsTowardHitIntensity(relative, mz);
          const bool strong = j < scan.intensity.size() && scan.intensity[j] >= halfAverage;
          peakMz_[at] = mz;
          peakRelative_[at] = counted ? relative : 0;
          peakFlags_[at] = static_cast<uint8_t>((counted ? kCountsTowardHit : 0) | (strong ? kHalfAverage : 0));
          ++at;
        }
        uint64_t* words = bins_.data() + bounds_[range].bins;
        const size_t wordCount = BinWords(order.size());
        std::fill(words, words + wordCount, uint64_t{0});
        const uint64_t mask = wordCount * 64 - 1;
        for (uint32_t j : order) {
          const uint64_t bit = static_cast<uint64_t>(MzBin(scan.mz[j])) & mask;
          words[bit / 64] |= uint64_t{1} << (bit % 64);
        }
      }
    }
  });
  built_ = true;
}

bool Level2RunIndex::SameTables(const Level2RunIndex& other) const {
  auto sameRanges = [](const std::vector<Range>& a, const std::vector<Range>& b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(),
                      [](const Range& x, const Range& y) { return x.peaks == y.peaks && x.bins == y.bins; });
  };
  auto sameInfo = [](const std::vector<ScanInfo>& a, const std::vector<ScanInfo>& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](const ScanInfo& x, const ScanInfo& y) {
             return std::memcmp(&x.precursorMass, &y.precursorMass, sizeof(float)) == 0 && x.fileId == y.fileId &&
                    x.chargeLimit == y.chargeLimit && x.condition == y.condition;
           });
  };
  return built_ == other.built_ && lastSearchable_ == other.lastSearchable_ && SameBytes(scanMass_, other.scanMass_) &&
         SameBytes(scanIndex_, other.scanIndex_) && sameInfo(scanInfo_, other.scanInfo_) &&
         SameBytes(peakMz_, other.peakMz_) && SameBytes(peakRelative_, other.peakRelative_) &&
         SameBytes(peakFlags_, other.peakFlags_) && sameRanges(bounds_, other.bounds_) &&
         SameBytes(bins_, other.bins_);
}

void Level2RunIndex::Prefetch(int scanIndex) const {
  const size_t at = 2 * static_cast<size_t>(scanIndex);
  const char* mz = reinterpret_cast<const char*>(peakMz_.data() + bounds_[at].peaks);
  const char* mzEnd = reinterpret_cast<const char*>(peakMz_.data() + bounds_[at + 2].peaks);
  for (; mz < mzEnd; mz += 64) __builtin_prefetch(mz);
  // What a matched peak adds is read for the few that match: their lines too.
  const char* flags = reinterpret_cast<const char*>(peakFlags_.data() + bounds_[at].peaks);
  const char* flagsEnd = reinterpret_cast<const char*>(peakFlags_.data() + bounds_[at + 2].peaks);
  for (; flags < flagsEnd; flags += 64) __builtin_prefetch(flags);
  const char* relative = reinterpret_cast<const char*>(peakRelative_.data() + bounds_[at].peaks);
  const char* relativeEnd = reinterpret_cast<const char*>(peakRelative_.data() + bounds_[at + 2].peaks);
  for (; relative < relativeEnd; relative += 64) __builtin_prefetch(relative);
  const char* bins = reinterpret_cast<const char*>(bins_.data() + bounds_[at].bins);
  const char* binsEnd = reinterpret_cast<const char*>(bins_.data() + bounds_[at + 2].bins);
  for (; bins < binsEnd; bins += 64) __builtin_prefetch(bins);
}

Level2RunIndex::Peaks Level2RunIndex::PeaksOf(int scanIndex, PeakFilter filter) const {
  const size_t at = 2 * static_cast<size_t>(scanIndex) + (filter == PeakFilter::Labelled ? 0 : 1);
  const uint32_t begin = bounds_[at].peaks, end = bounds_[at + 1].peaks;
  const uint32_t words = bounds_[at + 1].bins - bounds_[at].bins;
  return {peakMz_.data() + begin, peakRelative_.data() + begin, peakFlags_.data() + begin, end - begin,
          bins_.data() + bounds_[at].bins, words == 0 ? 0 : words * 64 - 1};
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

namespace {

// The widest tolerance the bins are asked about: a few bins per ion.
constexpr float kBinnedTolerance = 1.0f;

// Whether a tolerance is one the bins serve, and how far a float difference within it can
// be in reals.
bool Binned(float tolerance) { return tolerance >= 0 && tolerance <= kBinnedTolerance; }
double Reach(float tolerance) { return static_cast<double>(tolerance) * (1 + 1e-6) + 1e-30; }
// The hit bound's reach: far above the float rounding of an ion and of the count's
// difference.
double BoundReach(float tolerance) { return static_cast<double>(tolerance) * (1 + 1e-6) + 1e-3; }
// The reach about one ion, wider with its m/z.
double IonReach(double boundReach, double ion) { return boundReach + std::fabs(ion) * 1e-6; }

// Sorts keys made of ascending runs (a ladder's series are, as a rule) by merging the
// runs; any order of keys is sorted.
void SortRuns(std::vector<uint64_t>& keys, std::vector<uint64_t>& spare, std::vector<size_t>& starts) {
  starts.clear();
  for (size_t i = 0; i < keys.size(); ++i)
    if (i == 0 || keys[i] < keys[i - 1]) starts.push_back(i);
  starts.push_back(keys.size());
  while (starts.size() > 2) {
    spare.resize(keys.size());
    size_t kept = 0;
    for (size_t r = 0; r + 1 < starts.size(); r += 2) {
      const size_t from = starts[r], mid = starts[r + 1], to = r + 2 < starts.size() ? starts[r + 2] : mid;
      std::merge(keys.begin() + static_cast<ptrdiff_t>(from), keys.begin() + static_cast<ptrdiff_t>(mid),
                 keys.begin() + static_cast<ptrdiff_t>(mid), keys.begin() + static_cast<ptrdiff_t>(to),
                 spare.begin() + static_cast<ptrdiff_t>(from));
      starts[kept++] = from;
    }
    starts[kept++] = keys.size();
    starts.resize(kept);
    keys.swap(spare);
  }
}

}  // namespace

void LadderOrder::TakeA1(const CompactLadder& ladder) {
  const auto& letters = SeriesLetters();
  a1.clear();
  for (size_t i = 0; i < ladder.size(); ++i)
    if (letters[static_cast<size_t>(CompactLadder::SeriesOf(ladder.ions[i]))] == 'a' && ladder.Count(i) == 1)
      a1.push_back(ladder.mz[i]);
}

void LadderOrder::Build(const CompactLadder& ladder, float tolerance) {
  const auto& letters = SeriesLetters();
  // Only the ions a count can take part in are kept: the rest of a ladder (satellites,
  // losses) is often most of it. Each charge's keys are m/z then place, one number each.
  thread_local std::vector<std::vector<uint64_t>> byCharge;  // by z, each empty between ladders
  thread_local std::vector<uint64_t> spare;
  thread_local std::vector<size_t> starts;
  int low = std::numeric_limits<int>::max(), high = -1;  // the charges in use
  size_t kept = 0;
  a1.clear();
  for (size_t i = 0; i < ladder.size(); ++i) {
    const uint64_t ion = ladder.ions[i];
    const char letter = letters[static_cast<size_t>(CompactLadder::SeriesOf(ion))];
    if (letter == 'a') {
      if (ladder.Count(i) == 1) a1.push_back(ladder.mz[i]);
      continue;
    }
    // A charge no limit lets through either: above the ladder's cap of 3 or more. The cap
    // is read only for such charges: most ions are of charge 1 or 2.
    const int z = CompactLadder::ZOf(ion);
    if (!CountableIon(letter, z, 0, z) || std::isnan(ladder.mz[i])) continue;
    if (z >= 3 && !CountableIon(letter, z, ladder.steps[CompactLadder::StepIndex(ion)].ionMaxCharge, z)) continue;
    if (static_cast<size_t>(z) >= byCharge.size()) byCharge.resize(static_cast<size_t>(z) + 1);
    low = std::min(low, z);
    high = std::max(high, z);
    byCharge[static_cast<size_t>(z)].push_back(uint64_t{OrderedBits(ladder.mz[i])} << 32 | i);
    ++kept;
  }
  charges.clear();
  binnedFor = std::numeric_limits<float>::quiet_NaN();
  const bool binned = Binned(tolerance);
  const double reach = Reach(tolerance);
  if (binned) binnedFor = tolerance;
  // Written in place, each array sized once.
  mz.resize(kept);
  ions.resize(kept);
  binFirst.resize(binned ? kept : 0);
  binLast.resize(binned ? kept : 0);
  size_t at = 0;
  for (int z = low; z <= high; ++z) {
    auto& keys = byCharge[static_cast<size_t>(z)];
    if (keys.empty()) continue;
    SortRuns(keys, spare, starts);
    for (const uint64_t key : keys) {
      const auto i = static_cast<uint32_t>(key);
      const CompactLadder::Step& step = ladder.StepOf(i);
      const IonSeries series = ladder.Series(i);
      const float m = ladder.mz[i];
      mz[at] = m;
      ions[at] = {i, CountsByResidue(series) ? step.residue : step.count, static_cast<int16_t>(z),
                  letters[static_cast<size_t>(series)], step.peptide};
      if (binned) {
        binFirst[at] = Level2RunIndex::MzBin(m - reach);
        binLast[at] = Level2RunIndex::MzBin(m + reach);
      }
      ++at;
    }
    charges.push_back({z, static_cast<uint32_t>(at)});
    keys.clear();
  }
}

void LadderOrder::Build(const Tfragment& list, float tolerance) {
  struct Key {
    int32_t z;
    uint32_t mz;  // OrderedBits
    uint32_t at;
  };
  std::vector<Key> keys;
  a1.clear();
  for (size_t f = 0; f < list.mz.size(); ++f) {
    const char letter = list.ion[f].empty() ? '\0' : list.ion[f][0];
    if (letter == 'a') {
      if (list.count[f] == 1) a1.push_back(list.mz[f]);
      continue;
    }
    const int z = list.Z[f];
    if (!CountableIon(letter, z, list.IonMaxCharge[f], z) || std::isnan(list.mz[f])) continue;
    keys.push_back({z, OrderedBits(list.mz[f]), static_cast<uint32_t>(f)});
  }
  std::sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) {
    return a.z != b.z ? a.z < b.z : a.mz != b.mz ? a.mz < b.mz : a.at < b.at;
  });
  const bool binned = Binned(tolerance);
  const double reach = Reach(tolerance);
  binnedFor = binned ? tolerance : std::numeric_limits<float>::quiet_NaN();
  mz.resize(keys.size());
  ions.resize(keys.size());
  binFirst.resize(binned ? keys.size() : 0);
  binLast.resize(binned ? keys.size() : 0);
  charges.clear();
  for (size_t k = 0; k < keys.size(); ++k) {
    const uint32_t f = keys[k].at;
    const PeakLabel& abc = list.ABC[f];
    const char peptide = abc == "A" ? 'A' : abc == "B" ? 'B' : abc == "C" ? 'C' : '\0';
    mz[k] = list.mz[f];
    ions[k] = {f, list.count[f], static_cast<int16_t>(keys[k].z), list.ion[f][0], peptide};
    if (binned) {
      binFirst[k] = Level2RunIndex::MzBin(mz[k] - reach);
      binLast[k] = Level2RunIndex::MzBin(mz[k] + reach);
    }
    if (k + 1 == keys.size() || keys[k + 1].z != keys[k].z) charges.push_back({keys[k].z, static_cast<uint32_t>(k + 1)});
  }
}

namespace {

// How a count compares an ion with a peak: within the tolerance as a float difference.
// The peaks within tolerance of an ion are one run of the sorted peaks: those before it
// lie below the ion and out of reach, and it ends at the first above and out of reach.
bool InTolerance(float ion, float peak, float tolerance) { return std::fabs(ion - peak) <= tolerance; }
bool BeforeRun(float ion, float peak, float tolerance) { return peak < ion && !(ion - peak <= tolerance); }
bool InRun(float ion, float peak, float tolerance) { return peak <= ion || InTolerance(ion, peak, tolerance); }
// The first peak of the ion's run, at `from` or after.
uint32_t RunStart(const float* mz, uint32_t from, uint32_t size, float ion, float tolerance) {
  return static_cast<uint32_t>(
      std::partition_point(mz + from, mz + size, [&](float peak) { return BeforeRun(ion, peak, tolerance); }) - mz);
}

// The merge of a ladder's sorted ions with a filter's sorted peaks, charge by charge up
// to the limit; hit(ion, strongHits) is told of every ion a peak matches. Which ion of a
// peak comes first changes nothing: a peak adds to the mean once, an ion counts once.
template <typename Hit>
LadderHitCount MergeHits(const LadderOrder& order, const Level2RunIndex::Peaks& peaks, float tolerance,
                         int chargeLimit, std::vector<uint8_t>& peakHit, Hit hit) {
  peakHit.assign(peaks.size, 0);
  const float* mz = peaks.mz;
  const uint32_t size = peaks.size;
  LadderHitCount result;
  if (size == 0) return result;
  // The highest places of the observed y/z and b/c ions: their numbers are the result's.
  int64_t lastYZ = -1, lastBC = -1;
  double sum = 0;
  int hits = 0;
  // A tolerance of a few bins: an ion whose bins are all clear matches nothing, and the
  // rest find their run by bisection.
  const bool binned = peaks.binMask != 0 && Binned(tolerance);
  const bool cached = binned && SameBits(order.binnedFor, tolerance);
  const double reach = Reach(tolerance);
  uint32_t begin = 0;
  for (const LadderOrder::Charge& charge : order.charges) {
    if (charge.z > chargeLimit) break;
    // Float differences grow with the distance, so the peaks within tolerance of an ion
    // are one run, and the run of a heavier ion starts no earlier: `low` only moves on.
    uint32_t low = 0;
    for (uint32_t r = begin; r < charge.end; ++r) {
      const float m = order.mz[r];
      if (binned) {
        const int32_t first = cached ? order.binFirst[r] : Level2RunIndex::MzBin(m - reach);
        const int32_t last = cached ? order.binLast[r] : Level2RunIndex::MzBin(m + reach);
        bool any = false;
        for (int32_t b = first; b <= last && !any; ++b) {
          const uint32_t bit = static_cast<uint32_t>(b) & peaks.binMask;
          any = (peaks.bins[bit / 64] >> (bit % 64)) & 1;
        }
        if (!any) continue;
        low = RunStart(mz, low, size, m, tolerance);
      } else {
        while (low < size && BeforeRun(m, mz[low], tolerance)) ++low;
      }
      bool seen = false;
      int32_t strongHits = 0;
      for (uint32_t q = low; q < size && InRun(m, mz[q], tolerance); ++q) {
        if (!InTolerance(m, mz[q], tolerance)) continue;
        seen = true;
        strongHits += (peaks.flags[q] & Level2RunIndex::kHalfAverage) != 0;
        if (peakHit[q]) continue;
        peakHit[q] = 1;
        // Sums of whole percentages: exact in any order.
        if (peaks.flags[q] & Level2RunIndex::kCountsTowardHit) {
          sum += peaks.hitRelative[q];
          ++hits;
        }
      }
      if (!seen) continue;
      const LadderOrder::Ion& ion = order.ions[r];
      switch (ion.peptide) {
        case 'A': ++result.counts.A; break;
        case 'B': ++result.counts.B; break;
        case 'C': ++result.counts.C; break;
        default: break;
      }
      if (ion.letter == 'y' || ion.letter == 'z') {
        if (static_cast<int64_t>(ion.at) > lastYZ) {
          lastYZ = ion.at;
          result.highYZ = ion.count;
        }
      } else if (static_cast<int64_t>(ion.at) > lastBC) {
        lastBC = ion.at;
        result.highBC = ion.count;
      }
      hit(ion, strongHits);
    }
    begin = charge.end;
  }
  if (hits > 0) result.meanHitRI = static_cast<float>(sum / hits);
  return result;
}

}  // namespace

LadderHitCount CountLadderHits(const CompactLadder& ladder, const LadderOrder& order,
                               const Level2RunIndex::Peaks& peaks, float tolerance, int chargeLimit,
                               std::vector<uint8_t>& observed, std::vector<int32_t>& yiffTimes,
                               std::vector<uint8_t>& peakHit) {
  observed.assign(ladder.size(), 0);
  yiffTimes.assign(ladder.size(), 0);
  return MergeHits(order, peaks, tolerance, chargeLimit, peakHit, [&](const LadderOrder::Ion& ion, int32_t strong) {
    observed[ion.at] = 1;
    if (ion.letter == 'y') yiffTimes[ion.at] = strong;
  });
}

LadderHitCount CountOrderedHits(const LadderOrder& order, const Level2RunIndex::Peaks& peaks, float tolerance,
                                int chargeLimit, LadderCountScratch& scratch,
                                std::vector<std::pair<int32_t, int32_t>>& yiff) {
  auto& strong = scratch.yiff;
  strong.clear();
  const LadderHitCount result =
      MergeHits(order, peaks, tolerance, chargeLimit, scratch.peakHit, [&](const LadderOrder::Ion& ion, int32_t times) {
        if (ion.letter == 'y' && times > 0) strong.push_back({ion.at, {ion.count, times}});
      });
  // Places are distinct: the ladder's order is the order of places.
  std::sort(strong.begin(), strong.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (const auto& s : strong) yiff.push_back(s.second);
  return result;
}

LadderHitCount CountOrderedHitPlaces(const LadderOrder& order, const Level2RunIndex::Peaks& peaks, float tolerance,
                                     int chargeLimit, std::vector<uint8_t>& peakHit, std::vector<uint32_t>& places) {
  places.clear();
  return MergeHits(order, peaks, tolerance, chargeLimit, peakHit,
                   [&](const LadderOrder::Ion& ion, int32_t) { places.push_back(ion.at); });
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

bool LadderHasA1Ion(const LadderOrder& order, const TScan& scan, float tolerance) {
  for (const float m : order.a1)
    for (size_t j = 1; j < scan.mz.size(); ++j)
      if (scan.mz[j] > 10.0f && std::fabs(m - scan.mz[j]) <= tolerance) return true;
  return false;
}

void PeakMap::Build(const Level2RunIndex::Peaks& peaks, double width) {
  usable = false;
  bits.clear();
  if (peaks.size == 0) {
    usable = true;  // no peak anywhere
    return;
  }
  low = peaks.mz[0];
  const double span = static_cast<double>(peaks.mz[peaks.size - 1]) - low;
  if (!(width > 0) || !std::isfinite(span) || !std::isfinite(low)) return;
  // Wider bins where the span would need too many.
  const double bins = std::min(span / width, 64.0 * std::max<uint32_t>(peaks.size, 64));
  binsPerThomson = span > 0 ? bins / span : 1;
  bits.assign(static_cast<size_t>(bins) / 64 + 1, 0);
  const double top = static_cast<double>(bits.size() * 64 - 1);
  for (uint32_t q = 0; q < peaks.size; ++q) {
    const double b = std::clamp((static_cast<double>(peaks.mz[q]) - low) * binsPerThomson, 0.0, top);
    const auto bit = static_cast<size_t>(b);
    bits[bit / 64] |= uint64_t{1} << (bit % 64);
  }
  usable = true;
}

bool PeakMap::Any(double from, double to) const {
  if (!usable || std::isnan(from) || std::isnan(to)) return true;
  if (bits.empty()) return false;
  const double top = static_cast<double>(bits.size() * 64 - 1);
  // A bin more on either side: the products here and in Build may round apart.
  const double first = std::floor((from - low) * binsPerThomson) - 1, last = std::floor((to - low) * binsPerThomson) + 1;
  if (last < 0 || first > top) return false;
  for (auto b = static_cast<size_t>(std::max(0.0, first)), e = static_cast<size_t>(std::min(top, last)); b <= e; ++b)
    if ((bits[b / 64] >> (b % 64)) & 1) return true;
  return false;
}

namespace {

// Where the peaks of one list lie about the ions of a series, for the bound. `clear(ion)`
// may answer true only where no peak lies within IonReach of the ion; the peaks are then
// bisected for the rest.
template <typename Clear>
struct ReachWalk {
  const float* mz;
  uint32_t size;
  double reach;
  Clear clear;
  // The ions of a series at one charge mostly rise: the first peak not below an ion's
  // reach is looked for (by bisection) from the last one's onward, and from the start
  // where they fall.
  uint32_t low = 0;
  double lastIon = -std::numeric_limits<double>::infinity();
  void Restart() {
    low = 0;
    lastIon = -std::numeric_limits<double>::infinity();
  }
  bool Near(double ion) {
    if (std::isnan(ion)) return true;
    if (clear(ion)) return false;
    const double r = IonReach(reach, ion);
    if (ion < lastIon) low = 0;
    lastIon = ion;
    low = static_cast<uint32_t>(
        std::partition_point(mz + low, mz + size, [&](float peak) { return static_cast<double>(peak) < ion - r; }) - mz);
    return low < size && static_cast<double>(mz[low]) <= ion + r;
  }
};
template <typename Clear>
ReachWalk<Clear> WalkOf(const Level2RunIndex::Peaks& peaks, float tolerance, Clear clear) {
  return {peaks.mz, peaks.size, BoundReach(tolerance), std::move(clear)};
}

// The bound's walk over the b and y ions of a peptide of residue masses `masses` (residue i
// at i - 1): the most hits a count on the walk's peaks may give, or `enough` once it may
// reach that.
template <typename Walk>
int CidIonsAtMost(std::span<const float> masses, const std::string& sets, int ladderCharges, int chargeLimit,
                  float tolerance, int enough, Walk& walk) {
  const bool both = sets == "AB" || sets == "BA";
  if (enough <= 0) return enough;
  if (sets != "A" && sets != "B" && !both) return 0;  // such a file gets no ladder
  const int n = static_cast<int>(masses.size());
  const int charges = std::min(LadderMaxCharge(ladderCharges), chargeLimit);
  if (n < 2 || charges < 1) return 0;
  // NaN (a tolerance that is no number) reaches every peak.
  if (!(BoundReach(tolerance) >= 0)) return enough;
  const double h = HydrogenMass;
  const int firstSet = sets == "B" ? 1 : 0, lastSet = both || sets == "B" ? 1 : 0;
  // Each set's running b and y masses summed once for every charge.
  thread_local std::vector<float> bSums, ySums;
  bSums.resize(static_cast<size_t>(n));
  ySums.resize(static_cast<size_t>(n) + 1);
  // Once the ions left cannot make up what is missing, `enough` is out of reach.
  int64_t left = static_cast<int64_t>(lastSet - firstSet + 1) * charges * 2 * (n - 1);
  int found = 0;
  for (int set = firstSet; set <= lastSet; ++set) {
    const TresidueSet* rs = LadderResidueSet(set);
    if (rs == nullptr) {
      left -= static_cast<int64_t>(charges) * 2 * (n - 1);
      continue;
    }
    float m = rs->MNterm;
    for (int i = 1; i <= n - 1; ++i) bSums[static_cast<size_t>(i)] = m = AddResidueMass(m, masses[static_cast<size_t>(i - 1)]);
    float q = rs->MCterm;
    for (int j = n; j >= 2; --j) ySums[static_cast<size_t>(j)] = q = AddResidueMass(q, masses[static_cast<size_t>(j - 1)]);
    const double water = rs->water;
    for (int z = 1; z <= charges; ++z) {
      // A product for the quotient: the reach covers the difference many times over.
      const double zh = z * h, perZ = 1.0 / z;
      walk.Restart();
      for (int i = 1; i <= n - 1; ++i, --left) {
        if (found + left < enough) return static_cast<int>(found + left);
        if (walk.Near((bSums[static_cast<size_t>(i)] + zh) * perZ) && ++found >= enough) return enough;
      }
      walk.Restart();
      for (int j = n; j >= 2; --j, --left) {
        if (found + left < enough) return static_cast<int>(found + left);
        if (walk.Near((ySums[static_cast<size_t>(j)] + zh + water) * perZ) && ++found >= enough) return enough;
      }
    }
  }
  return found;
}

// The peptide's residue masses read once into a copy (residue i at i - 1); residues past a
// shorter mass array count as 0 Da, as LadderPeptide::Mass has them. Valid until the
// thread's next call.
std::span<const float> HeldResidues(const TPeptide& peptide) {
  thread_local std::vector<float> residues;
  const size_t n = static_cast<size_t>(MakeLadderPeptide(peptide).Length());
  residues.assign(n + 1, 0.0f);
  peptide.ResMass.CopyTo(std::span<float>(residues.data(), std::min(residues.size(), peptide.ResMass.size())));
  return std::span<const float>(residues).subspan(1);
}

}  // namespace

bool CidLadderMayReach(const TPeptide& peptide, const std::string& sets, int ladderCharges, int chargeLimit,
                       const Level2RunIndex::Peaks& peaks, float tolerance, int enough, const PeakMap* map) {
  return CidLadderMayReach(HeldResidues(peptide), sets, ladderCharges, chargeLimit, peaks, tolerance, enough, map);
}

bool CidLadderMayReach(const TPeptide& peptide, const std::string& sets, int ladderCharges, int chargeLimit,
                       const Level2RunIndex::Peaks& peaks, float tolerance, int enough, const PeakReachMap& map) {
  return CidLadderMayReach(HeldResidues(peptide), sets, ladderCharges, chargeLimit, peaks, tolerance, enough, map);
}

namespace {

// Clear by the run's bins, or by a finer PeakMap where one is given.
struct BinsClear {
  const Level2RunIndex::Peaks* peaks;
  double reach;
  const PeakMap* map;
  // A few bins an ion: where all are clear, no peak is near it.
  bool binned = peaks->binMask != 0 && reach <= 2.0;
  bool operator()(double ion) const {
    const double r = IonReach(reach, ion);
    if (map != nullptr) return !map->Any(ion - r, ion + r);
    if (!binned) return false;
    for (int32_t b = Level2RunIndex::MzBin(ion - r), last = Level2RunIndex::MzBin(ion + r); b <= last; ++b) {
      const uint32_t bit = static_cast<uint32_t>(b) & peaks->binMask;
      if ((peaks->bins[bit / 64] >> (bit % 64)) & 1) return false;
    }
    return true;
  }
};
const PeakReachMap* ServingMap(const PeakReachMap* map, float tolerance) {
  return map != nullptr && map->usable && SameBits(map->madeFor, tolerance) ? map : nullptr;
}

}  // namespace

bool CidLadderMayReach(std::span<const float> masses, const std::string& sets, int ladderCharges, int chargeLimit,
                       const Level2RunIndex::Peaks& peaks, float tolerance, int enough, const PeakMap* map) {
  auto walk = WalkOf(peaks, tolerance, BinsClear{&peaks, BoundReach(tolerance), map});
  return CidIonsAtMost(masses, sets, ladderCharges, chargeLimit, tolerance, enough, walk) >= enough;
}

namespace {

// [first, last] widened to hold the finite peaks: infinite ones are within no finite
// tolerance of any ion, and no map needs to reach them.
void WidenToFinitePeaks(const Level2RunIndex::Peaks& peaks, double& first, double& last) {
  for (uint32_t q = 0; q < peaks.size; ++q) {
    const double m = peaks.mz[q];
    if (!std::isfinite(m)) continue;
    first = std::min(first, m);
    last = std::max(last, m);
  }
}

}  // namespace

void PeakReachMap::Build(const Level2RunIndex::Peaks& peaks, float tolerance) {
  usable = false;
  madeFor = tolerance;
  bits.clear();
  bitCount = 0;
  const double reach = BoundReach(tolerance);
  if (!(reach >= 0) || !std::isfinite(reach)) return;
  double first = std::numeric_limits<double>::infinity(), last = -first;
  WidenToFinitePeaks(peaks, first, last);
  usable = true;
  low = 0;
  binsPerThomson = 1;
  if (first > last) return;  // no peak any ion could reach
  // The widest reach the bound gives an ion near any of these peaks: such an ion lies at
  // most its reach farther out than the peak.
  const double r = IonReach(reach, std::max(std::fabs(first), std::fabs(last))) * (1 + 1e-5);
  // A margin of a reach beyond the outer peaks keeps rounding away from the ends.
  low = first - 2 * r;
  const double span = last + 2 * r - low;
  constexpr double kMostBits = 1 << 19;
  binsPerThomson = std::min(2 / r, kMostBits / span);
  if (!(binsPerThomson > 0) || !std::isfinite(binsPerThomson) || !std::isfinite(span)) {
    usable = false;
    return;
  }
  bitCount = static_cast<size_t>(span * binsPerThomson) + 2;
  bits.assign(bitCount / 64 + 1, 0);
  const auto top = static_cast<double>(bitCount - 1);
  for (uint32_t q = 0; q < peaks.size; ++q) {
    const double m = peaks.mz[q];
    if (!std::isfinite(m)) continue;
    // A bin more on either side: the products here and in Clear may round apart.
    const double from = std::clamp(std::floor((m - r - low) * binsPerThomson) - 1, 0.0, top);
    const double to = std::clamp(std::floor((m + r - low) * binsPerThomson) + 1, 0.0, top);
    for (auto b = static_cast<size_t>(from), e = static_cast<size_t>(to); b <= e; ++b) bits[b / 64] |= uint64_t{1} << (b % 64);
  }
}

bool CidLadderMayReach(std::span<const float> masses, const std::string& sets, int ladderCharges, int chargeLimit,
                       const Level2RunIndex::Peaks& peaks, float tolerance, int enough, const PeakReachMap& map) {
  return CidLadderHitsAtMost(masses, sets, ladderCharges, chargeLimit, peaks, tolerance, enough, &map) >= enough;
}

int CidLadderHitsAtMost(std::span<const float> masses, const std::string& sets, int ladderCharges, int chargeLimit,
                        const Level2RunIndex::Peaks& peaks, float tolerance, int enough, const PeakReachMap* map) {
  if (const PeakReachMap* serving = ServingMap(map, tolerance)) {
    auto walk = WalkOf(peaks, tolerance, [serving](double ion) { return serving->Clear(ion); });
    return CidIonsAtMost(masses, sets, ladderCharges, chargeLimit, tolerance, enough, walk);
  }
  auto walk = WalkOf(peaks, tolerance, BinsClear{&peaks, BoundReach(tolerance), nullptr});
  return CidIonsAtMost(masses, sets, ladderCharges, chargeLimit, tolerance, enough, walk);
}

bool PeakWithin(const Level2RunIndex::Peaks& peaks, float ion, float tolerance) {
  for (uint32_t q = RunStart(peaks.mz, 0, peaks.size, ion, tolerance); q < peaks.size && InRun(ion, peaks.mz[q], tolerance); ++q)
    if (InTolerance(ion, peaks.mz[q], tolerance)) return true;
  return false;
}

void ScanHitMap::Build(const Level2RunIndex::Peaks& labelled, const Level2RunIndex::Peaks& unlabelled, float tolerance) {
  peaks_[0] = labelled;
  peaks_[1] = unlabelled;
  tolerance_ = tolerance;
  usable_ = true;
  bins_.clear();
  low_ = 0;
  binsPerThomson_ = 0;
  // A tolerance below 0 or NaN reaches no peak: no bin, and every ion misses.
  if (!(tolerance >= 0)) return;
  if (!std::isfinite(tolerance)) {
    usable_ = false;
    return;
  }
  double first = std::numeric_limits<double>::infinity(), last = -first;
  for (const Level2RunIndex::Peaks& peaks : peaks_) WidenToFinitePeaks(peaks, first, last);
  if (first > last) return;
  const double t = tolerance;
  constexpr double kMostBins = 1 << 14;
  double width = std::max(t / 2, (last - first + 2 * t) / kMostBins);
  if (!(width > 0)) width = 1;
  // Far above the float rounding of an ion's difference to a peak and of a bin's place.
  const double margin = (t + width) * 1e-6 + (std::fabs(first) + std::fabs(last) + t + 1) * 1e-9;
  binsPerThomson_ = 1 / width;
  low_ = first - t - 2 * width;
  const double bins = std::ceil((last + t + 2 * width - low_) * binsPerThomson_) + 1;
  if (!std::isfinite(bins) || !(bins <= 2 * kMostBins + 8)) {
    usable_ = false;
    return;
  }
  bins_.assign(static_cast<size_t>(bins), 0);
  const double top = bins - 1;
  for (int f = 0; f < 2; ++f) {
    const Level2RunIndex::Peaks& peaks = peaks_[f];
    for (uint32_t q = 0; q < peaks.size; ++q) {
      const double m = peaks.mz[q];
      if (!std::isfinite(m)) continue;
      // A bin more on either side: the products here and in Lists may round apart.
      const double from = std::clamp(std::floor((m - t - margin - low_) * binsPerThomson_) - 1, 0.0, top);
      const double to = std::clamp(std::floor((m + t + margin - low_) * binsPerThomson_) + 1, 0.0, top);
      for (auto b = static_cast<size_t>(from), e = static_cast<size_t>(to); b <= e; ++b) {
        const double begin = low_ + static_cast<double>(b) * width, end = begin + width;
        const bool sure = begin >= m - t + margin && end <= m + t - margin;
        bins_[b] |= sure ? kSure[f] : kEdge[f];
      }
    }
  }
}

int ScanHitMap::Asked(float ion, uint8_t lists) const {
  int n = 0;
  for (int f = 0; f < 2; ++f)
    if (lists & kSure[f]) n += PeakWithin(peaks_[f], ion, tolerance_);
  return n;
}
