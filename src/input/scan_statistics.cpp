/*
 * Derives the per-scan figures that follow deisotoping, each pass walking Scans from index 1. Most
 * passes run on the search threads through ForEachScanOnThreads and write only the fields of the
 * scan they visit. The two passes that fill a shared global, the charge histogram and the largest
 * peak count, walk the scans serially instead. The heavy steps come in two forms: a plain form
 * that compares peak with peak, and a fast form using one-walk totals, a packed radix sort or an
 * m/z index, with per-thread scratch buffers. MaxIntensity must be set before relative intensities
 * are taken.
 */
#include "input/scan_statistics.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <string>
#include <utility>

#include "input/deisotope.h"
#include "input/peak_mz_index.h"
#include "input/progress.h"
#include "model/globals.h"
#include "model/loop_pump.h"
#include "model/peak_types.h"
#include "model/residues.h"
#include "model/scan_threads.h"
#include "model/scan_annotations.h"
#include "ui/log.h"
#include "ui/numbers.h"

// Each pass that fills these globals resets them first, so a repeated call does not add to an
// earlier count.
std::array<int32_t, 10> ChargeHistogram{};
int32_t MaxPeakCount = 0;

namespace {

// Inclusive: with a loss of 9.0, peaks at 400.0 and 409.1 pair, while 400.0 and 409.5 do not.
constexpr float LossToleranceMz = 0.2f;
constexpr double ClusterDriftMz = 5;  // an average further above the peak means the peak is no head

float Single(double x) { return static_cast<float>(x); }

// Serial, from index 1, for passes that write shared state; the visit gets the scan and its index.
template <class Visit>
void ForEachScan(Visit visit) {
  for (size_t i = 1; i < Scans.size(); ++i) visit(Scans[i], static_cast<int>(i));
}

// The same for passes whose visit touches its own scan alone: on the search's threads.
template <class Visit>
void ForEachOwnScan(Visit visit) {
  ForEachScanOnThreads(1, Scans.size(), [&visit](size_t i) { visit(Scans[i], static_cast<int>(i)); });
}

bool IsMSMS(const TScan& s) { return s.MSLevel > 1; }

// One cluster member's share of the averaged m/z.
double WeightedMz(const TScan& s, size_t k, double total) {
  // The share and the product are each rounded to float before they are added in double; e.g.
  // intensity 300 of a total 1200 at m/z 500 gives 0.25 x 500 = 125.
  return Single(Single(s.intensity[k] / total) * s.mz[k]);
}

// Steps 2 to 4 of the averaging for head j, given its total intensity g and its last member h.
void StoreClusterAverage(TScan& s, size_t j, double g, size_t h) {
  // A zero total weighs nothing, so the head keeps its own m/z.
  if (g == 0) {
    s.AvgMZ[j] = s.mz[j];
    return;
  }
  // The head's own share starts the sum; then the isotope-labelled peaks after j, up to h, add
  // theirs.
  double a = WeightedMz(s, j, g);
  for (size_t k = j + 1; k <= h; ++k)
    if (IsIsotope(s, k)) a += WeightedMz(s, k, g);
  // Example: a head at 500.0 whose average comes to 505.5 lies 5.5 above it and is relabelled
  // isotope; its AvgMZ is still stored.
  if (a - s.mz[j] > ClusterDriftMz) s.peaktype[j] = kIsotope;
  // The sum is 0 when every share rounds to 0 (e.g. m/z 0), and then the head's own m/z is kept.
  s.AvgMZ[j] = a == 0 ? s.mz[j] : Single(a);
}

bool IsLossPartner(float loss, const TScan& s, size_t k, size_t l) {
  const float d = s.mz[l] - s.mz[k];
  // A NaN loss fails this test, which is how DelossScans marks nothing without residue sets.
  return std::fabs(loss - d) <= LossToleranceMz;
}

int PeakChargeOr1(const TScan& s, size_t k) {
  // peakCharge stays empty for files that state no peak charge, so any index past its end reads as
  // 0 and then as charge 1.
  const int z = k < s.peakCharge.size() ? s.peakCharge[k] : 0;
  return z == 0 ? 1 : z;
}

int64_t RoundedIntensity(const TScan& s, size_t i) { return ui::Round(s.intensity[i]); }

// Ranking stops at the shortest of the three arrays, so a scan whose RelativeIntensity is not yet
// sized ranks nothing.
size_t RankedLength(const TScan& s) {
  return std::min({s.RelativeIntensity.size(), s.intensity.size(), s.mz.size()});
}

// Each search thread reuses its own buffers from scan to scan; resizing keeps their capacity, and
// no two threads share one.
thread_local PeakMzIndex lossIndex;
thread_local std::vector<double> clusterTotal;
thread_local std::vector<size_t> clusterEnd;
thread_local std::vector<std::pair<int64_t, int32_t>> rankOrder;
thread_local std::vector<uint64_t> packedOrder, radixScratch;

// Byte by byte from the lowest, skipping the bytes all keys share: a scan's keys differ in
// a few bytes only, and a comparison sort of them stalls on every unpredictable branch.
void SortAscending(std::vector<uint64_t>& keys, std::vector<uint64_t>& scratch) {
  // Gathers every bit in which some key differs from the first; a byte with no such bit needs no
  // pass. keys must not be empty.
  uint64_t differing = 0;
  for (uint64_t k : keys) differing |= k ^ keys.front();
  scratch.resize(keys.size());
  for (int shift = 0; shift < 64; shift += 8) {
    if (((differing >> shift) & 0xFF) == 0) continue;
    // Counts go one slot up, so after the prefix sum start[b] is the first output slot of byte
    // value b.
    std::array<uint32_t, 257> start{};
    for (uint64_t k : keys) ++start[((k >> shift) & 0xFF) + 1];
    for (size_t b = 1; b < start.size(); ++b) start[b] += start[b - 1];
    // Each pass is stable, so the order left by the lower bytes holds among keys equal in this
    // byte.
    for (uint64_t k : keys) scratch[start[(k >> shift) & 0xFF]++] = k;
    keys.swap(scratch);
  }
}

}  // namespace

void CalculateAveragePeakCharge() {
  ForEachOwnScan([](TScan& s, int) {
    // Element 0 and uncharged peaks are not counted; peaks of 2+, 2+ and 3+ give 7 / 3, about
    // 2.33.
    if (s.flagIgnoreScan) return;
    double sum = 0;
    int count = 0;
    for (int32_t z : s.peakCharge)
      if (z > 0) {
        sum += z;
        ++count;
      }
    s.AveragePeakCharge = count > 0 ? Single(sum / count) : 0;
  });
}

void AverageClusterMZPlain(TScan& s) {
  // For each head, every later peak is checked for an isotope label naming it, about n squared / 2
  // checks per scan.
  SizePeakAnnotations(s);
  const size_t n = s.mz.size();
  for (size_t j = 0; j < n; ++j) {
    if (IsIsotope(s, j)) continue;
    double g = s.intensity[j];
    size_t h = j;
    for (size_t k = j; k < n; ++k)
      if (IsIsotope(s, k) && s.MonoPeak[k] == static_cast<int32_t>(j)) {
        g += s.intensity[k];
        h = k;
      }
    StoreClusterAverage(s, j, g, h);
  }
}

void AverageClusterMZ(TScan& s) {
  SizePeakAnnotations(s);
  const size_t n = s.mz.size();
  // Every head's total and last member in one walk. A head's relabelling touches no total
  // of a later head, whose members all lie behind it.
  clusterTotal.resize(n);
  clusterEnd.resize(n);
  for (size_t k = 0; k < n; ++k) {
    clusterTotal[k] = s.intensity[k];
    clusterEnd[k] = k;
    if (!IsIsotope(s, k)) continue;
    const int32_t head = s.MonoPeak[k];
    // A head index that is negative or lies after the isotope is skipped, as the plain form never
    // looks before its head.
    if (head < 0 || static_cast<size_t>(head) > k) continue;
    clusterTotal[static_cast<size_t>(head)] += s.intensity[k];
    clusterEnd[static_cast<size_t>(head)] = k;
  }
  for (size_t j = 0; j < n; ++j) {
    if (IsIsotope(s, j)) continue;
    // A head without members weighs its own m/z by exactly 1.
    if (clusterEnd[j] == j && std::isfinite(s.intensity[j]))
      s.AvgMZ[j] = s.mz[j];
    else
      StoreClusterAverage(s, j, clusterTotal[j], clusterEnd[j]);
  }
}

// Mode 0 picks HDX scans and any other mode the scans that are not HDX, so calls with modes 0 and
// 1 cover each MS/MS scan once.
void AverageScanMZ(int, int mode) {
  ui::Log("Now: Averaging scan MZ");
  ForEachOwnScan([mode](TScan& s, int) {
    if (!s.flagIgnoreScan && IsMSMS(s) && IsHDXScan(s) == (mode == 0)) AverageClusterMZ(s);
  });
  ui::Log("Done: Averaging scan MZ");
}

void CalculateAverageMZ() {
  ui::Log("Now: Calculating average mz values");
  ForEachOwnScan([](TScan& s, int) {
    if (s.flagIgnoreScan || !IsMSMS(s)) return;
    double sum = 0;
    int count = 0;
    // With IsTopPeak unsized, no peak counts and AverageMZ is 0.
    for (size_t k = 0; k < s.mz.size() && k < s.IsTopPeak.size(); ++k)
      if (s.mz[k] > 100 && s.IsTopPeak[k]) {
        sum += s.mz[k];
        ++count;
      }
    s.AverageMZ = count > 0 ? Single(sum / count) : 0;
  });
  ui::Log("Done: Calculating average mz values");
}

void CalculateMonoToPrecursor() {
  ForEachOwnScan([](TScan& s, int) {
    double sum = 0;
    int count = 0;
    for (size_t i = 0; i < s.intensity.size(); ++i)
      if (IsMono(s, i)) {
        sum += s.intensity[i];
        ++count;
      }
    s.AverageMonoIntensity = count > 0 ? Single(sum / count) : 0;
    // Example: mono peaks of 200 and 300 against a PrecursorIntensity of 1000 give
    // AverageMonoIntensity 250 and MonoToPrecursor 50.
    s.MonoToPrecursor = s.PrecursorIntensity > 0 ? Single(100 * sum / s.PrecursorIntensity) : 0;
  });
}

void CalculateTotalIntensities() {
  ForEachOwnScan([](TScan& s, int) {
    int64_t peaks = 0, signal = 0;
    for (size_t i = 0; i < s.intensity.size(); ++i) {
      // Each intensity is rounded before it is added, so two peaks of 0.4 add to 0, not 1.
      const int64_t rounded = RoundedIntensity(s, i);
      signal += rounded;
      if (!IsIsotope(s, i)) peaks += rounded;
    }
    s.TotalPeakIntensity = peaks;
    s.TotalSignalIntensity = signal;
  });
}

void AnnotateMostIntensePeak() {
  ui::Log("Annotating most intense peak per scan");
  ForEachOwnScan([](TScan& s, int) {
    // Starting at 0 gives 0 to a scan without peaks or with only negative intensities; std::max
    // keeps the current value against a NaN.
    float highest = 0;
    for (float x : s.intensity) highest = std::max(highest, x);
    s.MaxIntensity = highest;
  });
}

void CalculateRelativeIntensities() {
  ui::Log("Now: Calculating relative peak-intensities");
  StartProgress(static_cast<int>(Scans.size()) - 1);
  LoopPump pump;
  // The second callback steps the progress bar through the pump with each scan's index.
  ForEachScanOnThreads(
      1, Scans.size(),
      [](size_t index) {
        TScan& s = Scans[index];
        // Zeroed at full length, so element 0 and isotope peaks read 0; e.g. 250 of a maximum of
        // 1000 gives 25.
        s.RelativeIntensity.assign(s.intensity.size(), 0);
        if (s.MaxIntensity > 0)
          for (size_t i = 0; i < s.intensity.size(); ++i)
            if (!IsIsotope(s, i))
              s.RelativeIntensity[i] = static_cast<int32_t>(ui::Round(Single(s.intensity[i] / s.MaxIntensity * 100)));
      },
      [&pump](size_t index) { pump.Step([index] { StepProgress(static_cast<int>(index)); }); });
  EndProgress();
  ui::Log("Done: Calculating relative peak-intensities");
}

void CountScansByCharge() {
  ChargeHistogram.fill(0);
  // Serial, as every scan adds to the one shared histogram; a 2+ scan adds to entry 1, and charges
  // of 0, below 0 or above 10 are left out.
  ForEachScan([](TScan& s, int) {
    if (s.numcharge >= 1 && s.numcharge <= 10) ++ChargeHistogram[static_cast<size_t>(s.numcharge - 1)];
  });
}

void FindMaxPeakCount() {
  MaxPeakCount = 0;
  ForEachScan([](TScan& s, int) {
    // Serial, for the shared maximum; 120 peaks give 121, and a scan without peaks gives 0.
    if (IsMSMS(s)) MaxPeakCount = std::max(MaxPeakCount, static_cast<int32_t>(s.mz.size()));
  });
}

void RankScanIntensitiesPlain(TScan& s) {
  const size_t n = RankedLength(s);
  if (n == 0) return;
  SizePeakAnnotations(s);
  // Insertion sort, highest rounded intensity first; it shifts only past strictly lower keys, so
  // equal keys keep their index order.
  std::vector<std::pair<int64_t, int32_t>> entries;
  for (size_t i = 0; i < n; ++i) {
    std::pair<int64_t, int32_t> entry(RoundedIntensity(s, i), static_cast<int32_t>(i));
    size_t at = entries.size();
    entries.push_back(entry);
    for (; at > 0 && entries[at - 1].first < entry.first; --at) entries[at] = entries[at - 1];
    entries[at] = entry;
  }
  for (size_t p = 0; p < n; ++p) s.IntensityRank[static_cast<size_t>(entries[p].second)] = static_cast<int32_t>(p + 1);
}

void RankScanIntensities(TScan& s) {
  const size_t n = RankedLength(s);
  if (n == 0) return;
  SizePeakAnnotations(s);
  // Keys that fit beside the index sort as one number: higher key first, and on equal
  // keys the lower index, as a stable sort leaves them. Others sort as pairs, alike.
  const int indexBits = std::bit_width(n);
  // Example: n = 1000 gives 10 index bits and keys below 2^52, so a key shifted by 10 stays below
  // 2^62.
  const int64_t keyLimit = int64_t{1} << (62 - indexBits);
  bool packable = true;
  rankOrder.resize(n);
  for (size_t i = 0; i < n; ++i) {
    rankOrder[i] = {RoundedIntensity(s, i), static_cast<int32_t>(i)};
    packable = packable && rankOrder[i].first >= 0 && rankOrder[i].first < keyLimit;
  }
  if (packable) {
    packedOrder.resize(n);
    const uint64_t lowestIndexFirst = (uint64_t{1} << indexBits) - 1;
    for (size_t i = 0; i < n; ++i)
      packedOrder[i] = static_cast<uint64_t>(rankOrder[i].first) << indexBits | (lowestIndexFirst - i);
    SortAscending(packedOrder, radixScratch);
    for (size_t p = 0; p < n; ++p)
      s.IntensityRank[lowestIndexFirst - (packedOrder[n - 1 - p] & lowestIndexFirst)] = static_cast<int32_t>(p + 1);
    return;
  }
  // For negative keys or keys too large to pack; the comparator gives the same order, ties going
  // to the lower index.
  std::sort(rankOrder.begin(), rankOrder.end(),
            [](const auto& a, const auto& b) { return a.first > b.first || (a.first == b.first && a.second < b.second); });
  for (size_t p = 0; p < n; ++p) s.IntensityRank[static_cast<size_t>(rankOrder[p].second)] = static_cast<int32_t>(p + 1);
}

void RankIntensities() {
  ui::Log(ui::TimeText() + " Status: Ranking intensities.");
  ForEachOwnScan([](TScan& s, int) { RankScanIntensities(s); });
}

void DelossScanPlain(TScan& s, float water, float ammonia) {
  SizePeakAnnotations(s);
  // Cleared first so no mark from an earlier run stays; with fewer than two peaks nothing can
  // pair.
  std::fill(s.IsLossPeak.begin(), s.IsLossPeak.end(), false);
  if (s.mz.size() < 3) return;
  const size_t last = s.mz.size() - 1;
  // The last peak is never marked, as it has no later partner.
  for (size_t k = 1; k < last; ++k) {
    if (IsIsotope(s, k)) continue;
    const float z = static_cast<float>(PeakChargeOr1(s, k));
    // Losses scale by charge: a 2+ peak looks for half the loss.
    const float waterLoss = water / z, ammoniaLoss = ammonia / z;
    for (size_t l = k + 1; l <= last && !s.IsLossPeak[k]; ++l)
      if (!IsIsotope(s, l) && s.intensity[l] > s.intensity[k] &&
          (IsLossPartner(waterLoss, s, k, l) || IsLossPartner(ammoniaLoss, s, k, l)))
        s.IsLossPeak[k] = true;
  }
}

void DelossScan(TScan& s, float water, float ammonia) {
  SizePeakAnnotations(s);
  std::fill(s.IsLossPeak.begin(), s.IsLossPeak.end(), false);
  if (s.mz.size() < 3) return;
  // This thread's index, rebuilt for each scan.
  lossIndex.Build(s);
  const size_t last = s.mz.size() - 1;
  for (size_t k = 1; k < last; ++k) {
    if (IsIsotope(s, k)) continue;
    const float z = static_cast<float>(PeakChargeOr1(s, k));
    // Water is tried before ammonia; the first partner found marks the peak and ends the search.
    for (const float loss : {water / z, ammonia / z}) {
      // Each candidate the index offers must pass the plain form's tests: a later index, a higher
      // intensity and the same float distance test.
      const bool found = lossIndex.AnyNear(static_cast<double>(s.mz[k]) + loss, LossToleranceMz, [&](int32_t l) {
        const size_t partner = static_cast<size_t>(l);
        return partner > k && s.intensity[partner] > s.intensity[k] && IsLossPartner(loss, s, k, partner);
      });
      if (found) {
        s.IsLossPeak[k] = true;
        break;
      }
    }
  }
}

void DelossScans() {
  ui::Log("Now: De-lossing scans");
  // Without residue sets there are no loss masses, and no peak is marked.
  const float none = std::numeric_limits<float>::quiet_NaN();
  // Residue set 0 supplies both losses.
  const float water = ResidueSets.empty() ? none : ResidueSets[0].water;
  const float ammonia = ResidueSets.empty() ? none : ResidueSets[0].ammonia;
  StartProgress(static_cast<int>(Scans.size()) - 1);
  LoopPump pump;
  ForEachScanOnThreads(
      1, Scans.size(),
      [&](size_t index) {
        // Only MS/MS scans are de-lossed, and only they step the progress bar.
        if (IsMSMS(Scans[index])) DelossScan(Scans[index], water, ammonia);
      },
      [&pump](size_t index) {
        if (IsMSMS(Scans[index])) pump.Step([index] { StepProgress(static_cast<int>(index)); });
      });
  ui::Log("Done: De-lossing scans");
}
