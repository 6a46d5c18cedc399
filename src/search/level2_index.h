// The deep search's flat tables, built once per run beside the records: the searchable
// scans by precursor mass, and each scan's countable peaks sorted by m/z, labelled and
// unlabelled apart. Counting a compact ladder against them gives what the plain hit
// counters give on CidFragment.
//
// Index bases: Scans 1-based; the tables' own arrays 0-based. m/z in thomson, Da.
// Built from the scans as they stand: build after the last step that labels peaks.
#pragma once
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <new>
#include <span>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#ifdef __linux__
#include <sys/mman.h>
#endif

#include "model/compact_ladder.h"
#include "model/fragment.h"
#include "model/protein.h"
#include "model/scan.h"
#include "search/fragment_hits.h"

// Leaves the elements a resize adds unset: the spread build writes each one once, on the
// thread that works out its scan, so the pages are first touched there and in parallel.
// Large tables are mapped apart from the heap: carved from the heap's top, each one
// cleared a large page on this thread for the heap's own bookkeeping.
template <typename T>
struct UnsetOnResize : std::allocator<T> {
  template <typename U>
  struct rebind {
    using other = UnsetOnResize<U>;
  };
  UnsetOnResize() = default;
  template <typename U>
  UnsetOnResize(const UnsetOnResize<U>&) noexcept {}
  T* allocate(size_t n) {
#ifdef __linux__
    if (Mapped(n)) {
      void* p = ::mmap(nullptr, n * sizeof(T), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
      if (p == MAP_FAILED) throw std::bad_alloc();
      ::madvise(p, n * sizeof(T), MADV_HUGEPAGE);
      return static_cast<T*>(p);
    }
#endif
    return std::allocator<T>::allocate(n);
  }
  void deallocate(T* p, size_t n) {
#ifdef __linux__
    if (Mapped(n)) {
      ::munmap(p, n * sizeof(T));
      return;
    }
#endif
    std::allocator<T>::deallocate(p, n);
  }
  template <typename U>
  void construct(U* p) noexcept(std::is_nothrow_default_constructible_v<U>) {
    ::new (static_cast<void*>(p)) U;
  }
  template <typename U, typename... Args>
  void construct(U* p, Args&&... args) {
    ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
  }

 private:
  static bool Mapped(size_t n) { return n >= (size_t{1} << 20) / sizeof(T); }
};
template <typename T>
using UnsetVector = std::vector<T, UnsetOnResize<T>>;

// Equal to the bit, NaN included: whether a table made for one tolerance serves another.
inline bool SameBits(float a, float b) { return std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b); }

// Not ignored by any of its three flags and an MS/MS scan or higher.
bool SearchableScan(const TScan& scan);

class Level2RunIndex {
 public:
  // With threads above 1 the scans are spread over them; the tables come out the same.
  void Build(int threads = 1);
  // The same tables with the peaks of only the scans `wanted` marks (by scan index): a
  // tool that asks about a few scans of a run.
  void BuildOf(const std::vector<bool>& wanted);
  // Every table byte for byte.
  bool SameTables(const Level2RunIndex& other) const;
  bool Built() const { return built_; }

  // Searchable scans with a precursor mass above 0, by mass, ties by index.
  const std::vector<float>& ScanMasses() const { return scanMass_; }
  const std::vector<int32_t>& ScanIndices() const { return scanIndex_; }
  // The first of ScanMasses not below `low` (lower_bound), found within one cell of a
  // table of mass cells instead of by bisecting them all; NaN finds the first.
  size_t FirstMassFrom(float low) const;
  // The last searchable scan, 0 when there is none.
  int LastSearchableScan() const { return lastSearchable_; }
  // What a match reads of a scan, kept beside the peaks so that counting a candidate
  // never reaches into the scan's record: its precursor mass, file, charge limit and
  // the condition its results take.
  float PrecursorMassOf(int scanIndex) const { return scanInfo_[static_cast<size_t>(scanIndex)].precursorMass; }
  int FileIdOf(int scanIndex) const { return scanInfo_[static_cast<size_t>(scanIndex)].fileId; }
  int ConditionOf(int scanIndex) const { return scanInfo_[static_cast<size_t>(scanIndex)].condition; }
  void PrefetchInfo(int scanIndex) const { __builtin_prefetch(&scanInfo_[static_cast<size_t>(scanIndex)]); }
  int ChargeLimitOf(int scanIndex, bool deconvolutedScans) const {
    return deconvolutedScans ? 1 : scanInfo_[static_cast<size_t>(scanIndex)].chargeLimit;
  }

  struct Peaks {
    const float* mz;  // ascending
    const int32_t* hitRelative;  // the peak's share of the mean hit intensity, 0 when none
    const uint8_t* flags;
    uint32_t size;
    // A bit per half-thomson bin, folded onto bins & binMask: set where a peak lies. A
    // clear bit rules out every peak of its bins without reading them.
    const uint64_t* bins;
    uint32_t binMask;
  };
  static constexpr double kBinsPerThomson = 2;
  // The bin of an m/z, before folding; any m/z, infinities included, has one.
  static int32_t MzBin(double mz) {
    constexpr double kFar = 1e9;
    double b = mz * kBinsPerThomson;
    b = b > kFar ? kFar : b > -kFar ? b : -kFar;  // NaN too
    const auto t = static_cast<int32_t>(b);   // toward zero
    return t - (static_cast<double>(t) > b);  // floor, without a call
  }
  static constexpr uint8_t kCountsTowardHit = 1;  // adds hitRelative to the mean
  static constexpr uint8_t kHalfAverage = 2;      // at least half the scan's AverageIntensity
  Peaks PeaksOf(int scanIndex, PeakFilter filter) const;
  // Asks for a scan's peaks and bins to be brought near ahead of its count: the scans of
  // a run do not fit in the caches, and a count reads little else.
  void Prefetch(int scanIndex) const;
  // Asks for where a scan's peaks lie, which Prefetch reads: a step before it.
  void PrefetchPlace(int scanIndex) const {
    __builtin_prefetch(&bounds_[2 * static_cast<size_t>(scanIndex)]);
    __builtin_prefetch(&bounds_[2 * static_cast<size_t>(scanIndex) + 2]);
  }

 private:
  void BuildScanMasses();
  void BuildPlain(const std::vector<bool>* wanted = nullptr);
  void BuildSpread(int threads);
  bool built_ = false;
  std::vector<float> scanMass_;
  std::vector<int32_t> scanIndex_;
  // The masses in cells of equal width from the lowest to the highest: cellFrom_[c] is the
  // first mass of cell c or a later one.
  double lowestMass_ = 0, cellsPerDa_ = 0;
  std::vector<uint32_t> cellFrom_;
  size_t CellOf(double mass) const;
  int lastSearchable_ = 0;
  struct ScanInfo {
    float precursorMass;
    int32_t fileId;
    int32_t chargeLimit;  // FragmentChargeLimit of scans not deconvoluted
    int32_t condition;    // ConditionNumber
  };
  std::vector<ScanInfo> scanInfo_;  // by scan index
  UnsetVector<float> peakMz_;
  UnsetVector<int32_t> peakRelative_;
  UnsetVector<uint8_t> peakFlags_;
  // Per scan: labelled from 2s, unlabelled from 2s+1, end at 2s+2; where the range's
  // peaks and its bits begin, side by side so that a count finds both in one read.
  struct Range {
    uint32_t peaks, bins;
  };
  std::vector<Range> bounds_;
  UnsetVector<uint64_t> bins_;
};

// The run index of a tool that counts ladders on the scans where the plain counters would,
// and the scans it holds. Counting also tallies observed y-ion pairs into the proteins'
// residue-pair tables: while any protein keeps one, nothing is built and the tool counts
// the plain way.
struct CountingIndex {
  Level2RunIndex index;
  std::vector<bool> covered;  // by scan index: searchable, with a precursor mass above 0
  bool built = false;
  void BuildUnlessPairTables();
  // Holding and covering only the scans `wanted` marks.
  void BuildUnlessPairTables(const std::vector<bool>& wanted);
  bool Covers(int scan) const { return built && scan >= 0 && static_cast<size_t>(scan) < covered.size() && covered[static_cast<size_t>(scan)]; }
};

// A ladder's countable ions (series b, y, c and z within their ladder's charge cap),
// charge by charge and by m/z within a charge, built once per ladder and reused for every
// scan it is counted on: a count takes the charges up to its limit and never reads the
// rest. NaN ions, which match nothing, are left out; equal m/z keep the ladder's order.
// Each ion carries what a count reads of it, so a count never goes back to the ladder.
struct LadderOrder {
  struct Ion {
    uint32_t at;    // place in the ladder
    int32_t count;  // the ion's number
    int16_t z;
    char letter;    // first letter of its series' label
    char peptide;   // 'A', 'B' or 'C'
  };
  std::vector<float> mz;  // ascending within a charge
  std::vector<Ion> ions;  // parallel to mz
  struct Charge {
    int z;
    uint32_t end;  // its ions end here; the previous charge's end is where they begin
  };
  std::vector<Charge> charges;  // ascending
  // For the tolerance `binnedFor` (NaN: none), the first and last peak bins each ion can
  // match in, parallel to mz.
  float binnedFor = std::numeric_limits<float>::quiet_NaN();
  std::vector<int32_t> binFirst, binLast;
  std::vector<float> a1;  // the m/z of the ladder's a ions numbered 1
  // tolerance: the fragment tolerance the ladder will mostly be counted at.
  void Build(const CompactLadder& ladder, float tolerance = std::numeric_limits<float>::quiet_NaN());
  // a1 from another ladder of the same peptide, which holds more charges.
  void TakeA1(const CompactLadder& ladder);
  // The same from a ladder in the shared list's form (CidFragment), places and numbers
  // as the list has them.
  void Build(const Tfragment& list, float tolerance = std::numeric_limits<float>::quiet_NaN());
};

// One count of a compact ladder on one filter's peaks. observed gets one flag per ion;
// yiffTimes, for each y ion, how many examined peaks of at least half the average
// intensity it matched (0 for every other ion).
struct LadderHitCount {
  FragmentHitCounts counts;
  int32_t highBC = 0, highYZ = 0;
  float meanHitRI = 0;
};
// The ladder's sorted ions are merged with the sorted peaks: each ion's run of peaks
// within tolerance starts at or after the previous ion's.
LadderHitCount CountLadderHits(const CompactLadder& ladder, const LadderOrder& order,
                               const Level2RunIndex::Peaks& peaks, float tolerance, int chargeLimit,
                               std::vector<uint8_t>& observed, std::vector<int32_t>& yiffTimes,
                               std::vector<uint8_t>& peakHit);
// The same count without the per-ion arrays: yiff gets (ion number, times) of each y ion
// that matched peaks of at least half the average intensity, in ladder order, after what
// it held. The scratch is reused from count to count.
struct LadderCountScratch {
  std::vector<uint8_t> peakHit;
  std::vector<std::pair<uint32_t, std::pair<int32_t, int32_t>>> yiff;  // (place, pair)
};
LadderHitCount CountOrderedHits(const LadderOrder& order, const Level2RunIndex::Peaks& peaks, float tolerance,
                                int chargeLimit, LadderCountScratch& scratch,
                                std::vector<std::pair<int32_t, int32_t>>& yiff);
// The same count, telling the places of the ions it observed (in no set order) instead.
LadderHitCount CountOrderedHitPlaces(const LadderOrder& order, const Level2RunIndex::Peaks& peaks, float tolerance,
                                     int chargeLimit, std::vector<uint8_t>& peakHit, std::vector<uint32_t>& places);
// An a1 ion of the ladder within `tolerance` of a peak above m/z 10.
bool LadderHasA1Ion(const CompactLadder& ladder, const TScan& scan, float tolerance);
bool LadderHasA1Ion(const LadderOrder& order, const TScan& scan, float tolerance);

// Whether a count of the peptide's restricted CID ladder (its b and y ions; residue sets
// "A", "B", "AB" or "BA", built up to ladderCharges) on the peaks, at charges up to
// chargeLimit, may reach `enough` hits of peptide A: false only where fewer of its ions
// have a peak within the tolerance (widened past the ladder's rounding) than that. Needs
// no ladder, so a candidate it rules out is passed over without building one.
// A scan whose peaks are asked about many times may bring a finer map of where they lie
// than the run's folded bins.
struct PeakMap {
  bool usable = false;  // a map that could not be made rules nothing out
  double low = 0, binsPerThomson = 0;
  std::vector<uint64_t> bits;
  // Bins of about `width` thomson over the peaks' span.
  void Build(const Level2RunIndex::Peaks& peaks, double width);
  // Whether a bin holding part of [from, to] holds a peak (a peak in it is not ruled out).
  bool Any(double from, double to) const;
};
bool CidLadderMayReach(const TPeptide& peptide, const std::string& sets, int ladderCharges, int chargeLimit,
                       const Level2RunIndex::Peaks& peaks, float tolerance, int enough, const PeakMap* map = nullptr);
// The same for a peptide known by its residue masses alone (residue i at i - 1), as
// MakeLadderPeptide reads them: a copy held near while the peptide's record is far.
bool CidLadderMayReach(std::span<const float> residueMasses, const std::string& sets, int ladderCharges, int chargeLimit,
                       const Level2RunIndex::Peaks& peaks, float tolerance, int enough, const PeakMap* map = nullptr);

// A finer answer for the bound, made once per scan and tolerance: a bit per bin of a
// fraction of the reach, set wherever an ion may lie within the bound's reach of a peak.
// One bit rules most ions out, where PeakMap reads several bins.
struct PeakReachMap {
  bool usable = false;  // a map that could not be made rules nothing out
  float madeFor = 0;    // the tolerance
  double low = 0, binsPerThomson = 0;
  size_t bitCount = 0;
  std::vector<uint64_t> bits;
  void Build(const Level2RunIndex::Peaks& peaks, float tolerance);
  // No peak within the bound's reach of the ion (NaN is near).
  bool Clear(double ion) const {
    const double x = (ion - low) * binsPerThomson;
    if (!(x >= 0 && x < static_cast<double>(bitCount))) return !std::isnan(x);
    const auto b = static_cast<size_t>(x);
    return !((bits[b / 64] >> (b % 64)) & 1);
  }
};
// The same bound, asking the map first; a map made for another tolerance, or one that
// could not be made, is not asked.
bool CidLadderMayReach(const TPeptide& peptide, const std::string& sets, int ladderCharges, int chargeLimit,
                       const Level2RunIndex::Peaks& peaks, float tolerance, int enough, const PeakReachMap& map);
bool CidLadderMayReach(std::span<const float> residueMasses, const std::string& sets, int ladderCharges, int chargeLimit,
                       const Level2RunIndex::Peaks& peaks, float tolerance, int enough, const PeakReachMap& map);
// The most hits of peptide A the count may give, as far as the bound tells, below
// `enough`; `enough` where it may reach that. A map may be null.
int CidLadderHitsAtMost(std::span<const float> residueMasses, const std::string& sets, int ladderCharges, int chargeLimit,
                        const Level2RunIndex::Peaks& peaks, float tolerance, int enough, const PeakReachMap* map);

// Whether a peak lies within the tolerance of the ion, as a count decides it: |ion - peak|
// in floats at most the tolerance.
bool PeakWithin(const Level2RunIndex::Peaks& peaks, float ion, float tolerance);

// For one scan, in how many of its two peak lists (labelled, unlabelled) a peak lies within
// the tolerance of an ion, bin by bin: a bin answers for every ion in it, and only a bin at
// the edge of a peak's reach asks the peaks. Made once for a scan that many ladders are
// counted on; any tolerance and any peaks, the map only speeds the answer.
class ScanHitMap {
 public:
  void Build(const Level2RunIndex::Peaks& labelled, const Level2RunIndex::Peaks& unlabelled, float tolerance);
  // 0, 1 or 2.
  int Lists(float ion) const {
    const double x = (static_cast<double>(ion) - low_) * binsPerThomson_;
    if (!(x >= 0 && x < bins_.size())) return usable_ ? 0 : Asked(ion, kSure[0] | kSure[1]);
    const uint8_t v = bins_[static_cast<size_t>(x)];
    const int sure = (v & kSure[0]) + ((v & kSure[1]) >> 1);
    // The lists at whose edge the bin lies and that no peak answers for.
    const auto ask = static_cast<uint8_t>((v >> 2) & ~v & (kSure[0] | kSure[1]));
    return ask == 0 ? sure : sure + Asked(ion, ask);
  }
  // The sum of Lists over the ions.
  int Count(std::span<const float> ions) const {
    int n = 0;
    for (const float ion : ions) n += Lists(ion);
    return n;
  }

 private:
  static constexpr uint8_t kSure[2] = {1, 2}, kEdge[2] = {4, 8};
  // How many of the lists marked (as kSure marks them) hold a peak within the tolerance.
  int Asked(float ion, uint8_t lists) const;
  Level2RunIndex::Peaks peaks_[2]{};
  float tolerance_ = 0;
  bool usable_ = false;  // otherwise every ion asks the peaks
  double low_ = 0, binsPerThomson_ = 0;
  std::vector<uint8_t> bins_;
};
