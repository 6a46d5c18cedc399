/*
 * Charge check, low-intensity filter and signal-to-noise passes over Scans and ScanResults, each
 * skipping the blank entry 0. Peak annotations are read through PeakValue, so an array shorter
 * than mz counts as absent past its end. CalculateResultSNR runs three SpreadBlocks phases that
 * share noiseOf, and each phase must end before the next begins: mark the scans that have a
 * counted result, sum noise for those scans only, then set each result's SNR from its scan.
 * CheckCharges keeps each scan's first charge so that a later raise can name it in the title.
 */
#include "model/spectrum_utils.h"

#include <algorithm>
#include <atomic>
#include <optional>
#include <string>
#include <vector>

#include "model/globals.h"
#include "model/peak_types.h"
#include "model/search_threads.h"
#include "model/spread_blocks.h"
#include "model/settings.h"
#include "ui/log.h"
#include "ui/numbers.h"

namespace {

// An index past the end yields `absent`; for example, a 3-entry RelativeIntensity read at k=5
// gives 0.
template <typename T>
T PeakValue(const std::vector<T>& values, size_t k, T absent) {
  return k < values.size() ? values[k] : absent;
}

// Index of the last present peak, 0 when there is none.
size_t LastPeak(const TScan& s) {
  // Counts down from size-1 to 1 and never reads entry 0, so a size of 0 or 1 returns 0 at once.
  for (size_t k = s.mz.size(); k-- > 1;)
    if (s.mz[k] > 0) return k;
  return 0;
}

// Two peaks or more, and the last one above what the precursor mass allows.
bool FragmentsAbovePrecursor(const TScan& s) {
  const size_t last = LastPeak(s);
  // With precursormass 1000, a last peak at m/z 1030 asks for a raise, while one at 1020 does not.
  return last >= 2 && static_cast<double>(s.mz[last]) > static_cast<double>(s.precursormass) + 25;
}

void RaiseCharge(TScan& s) {
  // precursormass follows the new charge as precursor*z - z*HydrogenMass, so repeated raises keep
  // it in step.
  ++s.numcharge;
  s.charge = std::to_string(s.numcharge);
  const double z = s.numcharge;
  s.precursormass = static_cast<float>(s.precursor * z - z * HydrogenMass);
}

// With a step named, the window pumps between slices of scans and of results and the log
// hears of the step as it goes.
void CalculateResultSNR(bool crosslinks, int threshold, const char* walkStep) {
  LogCalculatingSNR();
  // ResultCount is clamped into 0..size-1; with ResultCount 5000 and 3001 entries, results 1..3000
  // are walked.
  const size_t last = static_cast<size_t>(std::max<long>(std::min<long>(ResultCount, static_cast<long>(ScanResults.size()) - 1), 0));
  std::optional<ResultWalk> walk;
  if (walkStep != nullptr) walk.emplace(walkStep, last);
  auto counted = [&](const TScanResult& r) { return CountsForSNR(r, crosslinks); };
  // The noise depends on the scan alone: summed once for each scan with a result, the
  // scans and then the results spread over threads.
  std::vector<ScanNoise> noiseOf(Scans.size(), ScanNoise{0, -1});  // count -1: no result on the scan
  const int threads = Multithreading ? MaxSearchThreads() : 1;
  LoopPump* const pump = walk ? &walk->pump : nullptr;
  const auto publish = [&walk](size_t done) {
    if (walk) walk->Publish(done);
  };
  // Results of one scan may fall to different threads: each marks it with the same store.
  SpreadBlocks(last, 1024, threads, pump, [&](size_t first, size_t end) {
    // Blocks cover [0, last), so r runs first+1..end to reach results 1..last. All writers store
    // the same 0, so the atomic_ref store is enough.
    for (size_t r = first + 1; r <= end; ++r)
      if (const TScanResult& result = ScanResults[r]; counted(result))
        std::atomic_ref<int>(noiseOf[static_cast<size_t>(result.ScanID)].count).store(0, std::memory_order_relaxed);
  });
  SpreadBlocks(Scans.size(), 64, threads, pump, [&](size_t first, size_t end) {
    // Scans still at count -1 have no counted result and keep it, so their peaks are never summed.
    for (size_t i = std::max<size_t>(first, 1); i < end; ++i)
      if (ScanNoise& n = noiseOf[i]; n.count >= 0) n = NoiseOfScan(Scans[i], threshold);
  });
  // Only this phase passes publish, so progress lines report results done during the SNR setting
  // alone.
  SpreadBlocks(
      last, 1024, threads, pump,
      [&](size_t first, size_t end) {
        for (size_t r = first + 1; r <= end; ++r)
          if (TScanResult& result = ScanResults[r]; counted(result)) SetResultSNR(result, noiseOf[static_cast<size_t>(result.ScanID)]);
      },
      publish);
}

}  // namespace

void LogCalculatingSNR() { ui::Log(ui::TimeText() + " : Calculating SNR"); }

bool CountsForSNR(const TScanResult& r, bool crosslinks) {
  return r.Crosslink == crosslinks && r.ScanID >= 1 && r.ScanID < static_cast<int>(Scans.size());
}

ScanNoise NoiseOfScan(const TScan& s, int threshold) {
  ScanNoise n;
  for (size_t k = 1; k < s.mz.size(); ++k) {
    const int relative = PeakValue(s.RelativeIntensity, k, 0);
    // Skips isotope peaks, peaks with an ion assigned, peaks at or below the threshold, and peaks
    // at m/z 250 or below.
    if (IsIsotope(s, k) || PeakValue(s.Ioncount, k, 0) != 0 || relative <= threshold || s.mz[k] <= 250) continue;
    n.sum += relative;
    ++n.count;
  }
  return n;
}

void SetResultSNR(TScanResult& result, const ScanNoise& n) {
  if (n.count == 0) {
    result.AverageRelativeMissIntensity = 0;
    result.SNR = 1.0f;
    return;
  }
  // With sum 60 over 4 peaks, noise is 15; a hit intensity of 45 then gives an SNR of 3.
  const double noise = n.sum / n.count;
  result.AverageRelativeMissIntensity = static_cast<int32_t>(ui::Round(noise));
  result.SNR = static_cast<float>(result.AverageRelativeHitIntensity / noise);
}

void CheckCharges() {
  ui::Log(ui::TimeText() + "Status: Checking charges");  // no " - " after the time on this line
  std::vector<std::string> chargeBefore(Scans.size());
  std::vector<bool> raised(Scans.size(), false);
  bool changed = false;
  for (size_t i = 1; i < Scans.size(); ++i) {
    TScan& s = Scans[i];
    // Scans with fewer than three mz entries keep an empty chargeBefore, and the later passes skip
    // them too.
    if (s.mz.size() < 3) continue;
    chargeBefore[i] = s.charge;
    if (!FragmentsAbovePrecursor(s)) continue;
    RaiseCharge(s);
    changed = true;
  }
  // A pass runs only if the pass before it raised any charge, so there are three raises at most.
  for (int pass = 2; pass <= 3 && changed; ++pass) {
    changed = false;
    for (size_t i = 1; i < Scans.size(); ++i) {
      TScan& s = Scans[i];
      if (s.mz.size() < 3 || !FragmentsAbovePrecursor(s)) continue;
      RaiseCharge(s);
      changed = true;
      // A scan at charge 2 raised to 3, then to 4 in pass 2, gets " [Z: 2->4]"; a pass-3 raise to
      // 5 adds " [->5]".
      if (pass == 2)
        s.title += " [Z: " + chargeBefore[i] + "->" + s.charge + "]";
      else
        s.title += " [->" + s.charge + "]";
    }
  }
}

std::vector<int> LowIntensityKeptFiles;

float ScanAverageIntensity(const TScan& s) {
  double sum = 0;
  int count = 0;
  for (size_t k = 1; k < s.mz.size(); ++k) {
    if (PeakValue(s.RelativeIntensity, k, 0) <= 10 || IsIsotope(s, k) || s.mz[k] <= 200) continue;
    sum += PeakValue(s.intensity, k, 0.0f);
    ++count;
  }
  return count > 0 ? static_cast<float>(sum / count) : 0.0f;
}

namespace {

bool KeepsLowIntensity(const TScan& s) {
  return std::find(LowIntensityKeptFiles.begin(), LowIntensityKeptFiles.end(), s.FileID) !=
         LowIntensityKeptFiles.end();
}

bool FilterLooksAt(const TScan& s) { return !s.flagZIgnore && !s.flagFragIgnore && !s.flagIgnoreScan; }

}  // namespace

std::vector<TLowIntensityFile> FilesMuchBelowIntensityCutoff() {
  std::vector<TLowIntensityFile> files;
  if (IntensityCutoff <= 0) return files;
  // emplace_back may move the entries, but each returned reference is used only until the next
  // call.
  auto fileOf = [&](int fileId) -> TLowIntensityFile& {
    for (TLowIntensityFile& f : files)
      if (f.fileId == fileId) return f;
    return files.emplace_back(TLowIntensityFile{fileId, 0, 0, 0, 0});
  };
  for (size_t i = 1; i < Scans.size(); ++i) {
    const TScan& s = Scans[i];
    TLowIntensityFile& f = fileOf(s.FileID);
    ++f.scans;
    if (!FilterLooksAt(s)) continue;
    const float average = ScanAverageIntensity(s);
    if (average >= IntensityCutoff) continue;
    // The first scan that would be skipped sets both bounds to its own average.
    f.skippedLow = f.wouldSkip == 0 ? average : std::min(f.skippedLow, average);
    f.skippedHigh = f.wouldSkip == 0 ? average : std::max(f.skippedHigh, average);
    ++f.wouldSkip;
  }
  std::vector<TLowIntensityFile> much;
  for (const TLowIntensityFile& f : files)
    if (10 * f.wouldSkip >= f.scans) much.push_back(f);
  return much;
}

void SkipLowIntensityScans() {
  int skipped = 0;
  for (size_t i = 1; i < Scans.size(); ++i) {
    TScan& s = Scans[i];
    if (!FilterLooksAt(s)) continue;
    s.AverageIntensity = ScanAverageIntensity(s);
    // Scans skipped by FilterLooksAt keep their earlier AverageIntensity.
    if (s.AverageIntensity < IntensityCutoff && !KeepsLowIntensity(s)) {
      s.flagIgnoreScan = true;
      ++skipped;
    }
  }
  const size_t scans = Scans.empty() ? 0 : Scans.size() - 1;
  ui::LogInfo("Low intensity scans skipped: " + std::to_string(skipped) + " out of " + std::to_string(scans));
}

void CalculateSNR() { CalculateResultSNR(false, 5, nullptr); }

// Unlike CalculateSNR, this walk pumps the window and logs its progress.
void CalculateCrosslinkSNR() { CalculateResultSNR(true, 10, "Cross-link SNR"); }
