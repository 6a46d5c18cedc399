#include "input/deisotope.h"

#include "model/globals.h"
#include "model/peak_types.h"
#include "model/residues.h"
#include "model/scan_annotations.h"
#include "model/scan_threads.h"
#include "model/settings.h"

namespace {

constexpr int LookAhead = 20;       // candidates looked at after the last member
constexpr double MaxGapMz = 5.1;    // a wider gap to the last member ends the cluster
constexpr int LongCluster = 5;      // members from which algorithm I re-checks a cluster

float Single(double x) { return static_cast<float>(x); }

// The isotope-intensity model holds members 1 to 8; later members share one entry.
float ModelSlope(int member) { return member <= 8 ? IsotopeRatioSlope[static_cast<size_t>(member)] : 0.0017f; }
float ModelOffset(int member) { return member <= 8 ? IsotopeRatioOffset[static_cast<size_t>(member)] : -87.0f; }

bool LabelIfUnlabelled(TScan& s, int i, const PeakLabel& label) {
  if (!s.peaktype[i].empty()) return false;
  s.peaktype[i] = label;
  return true;
}

struct SpacingWindow {
  float lo, hi;
  SpacingWindow() : lo(0), hi(0) {}
  SpacingWindow(int z, double tol) : lo(Single(1.0 / z - tol)), hi(Single(1.0 / z + tol)) {}
  bool Holds(float d) const { return lo < d && d < hi; }
};

// The windows of the usual charges, computed once per scan instead of per candidate.
class SpacingWindows {
 public:
  SpacingWindows(int highestCharge, double tol) : tol_(tol) {
    for (int z = 1; z < Kept && z <= highestCharge; ++z) kept_[z] = SpacingWindow(z, tol);
  }
  SpacingWindow operator[](int z) const { return z < Kept ? kept_[z] : SpacingWindow(z, tol_); }

 private:
  static constexpr int Kept = 16;
  double tol_;
  SpacingWindow kept_[Kept] = {};
};

// A cluster's members walked again in index order: where an intensity leaves a quarter to
// four times the model's expectation, that peak heads a new cluster.
void RecheckCluster(TScan& s, int start, int members, float firstMemberIntensity, double tol, int& monoCount) {
  const int last = static_cast<int>(s.mz.size()) - 1;
  const int z = s.peakCharge[start];
  const SpacingWindow spacing(z, tol);
  const float mass = Single(static_cast<double>(s.mz[start]) * z - z * static_cast<double>(HydrogenMass));
  int reference = start;
  float referenceMz = s.mz[start];
  for (int m = 1; m <= members; ++m) {
    const int p = reference + m;
    if (p > last) continue;
    const float d = s.mz[p] - referenceMz;
    if (d > MaxGapMz) break;
    if (!spacing.Holds(d / static_cast<float>(m))) {
      if (LabelIfUnlabelled(s, p, kMono)) ++monoCount;
      break;
    }
    const float expected = Single((static_cast<double>(ModelSlope(m)) * mass + ModelOffset(m)) * firstMemberIntensity / 100);
    const double intensity = s.intensity[p];
    if (intensity < expected / 4.0 || intensity > expected * 4.0) {
      if (LabelIfUnlabelled(s, p, kMono)) ++monoCount;
      s.peakCharge[p] = z;
      s.peakKeep[p] = true;
      reference += m;
      referenceMz = s.mz[reference];
    }
  }
}

bool EndsLookAhead(const TScan& s, int p, IsotopeAlgorithm algorithm) {
  if (algorithm == IsotopeAlgorithm::I) return s.mz[p] == 0 && s.intensity[p] == 0;
  return s.mz[p] == 0 || s.intensity[p] < 10;
}

void SetSingletons(TScan& s) {
  for (size_t i = 0; i < s.peaktype.size(); ++i) s.IsSingleton[i] = s.peaktype[i].empty();
}

// Each scan is deisotoped on its own: on the search's threads, with scratch per thread.
template <class Visit>
void ForEachScan(Visit visit) {
  ForEachScanOnThreads(1, Scans.size(), [&visit](size_t i) {
    if (!Scans[i].flagIgnoreScan) visit(Scans[i]);
  });
}

thread_local std::vector<char> claimedScratch;

bool ChosenByMode(const TScan& s, int mode) { return IsHDXScan(s) == (mode == 0); }

}  // namespace

bool IsHDXScan(const TScan& s) {
  return s.FileID >= 0 && static_cast<size_t>(s.FileID) < MGFFiles.size() &&
         MGFFiles[static_cast<size_t>(s.FileID)].Filetype == "HDX";
}

void DeisotopeScan(TScan& s, IsotopeAlgorithm algorithm, const TDeisotopeSettings& settings,
                   std::vector<char>& claimed) {
  SizePeakAnnotations(s);
  const bool modelled = algorithm == IsotopeAlgorithm::I;
  const double tol = settings.isotopeToleranceMz;
  const SpacingWindows spacing(s.numcharge, tol);
  const int last = static_cast<int>(s.mz.size()) - 1;
  claimed.assign(s.mz.size(), 0);
  int monoCount = 0;
  // Element 0 holds no peak, and the last peak has nothing after it to start a cluster with.
  for (int j = 1; j < last; ++j) {
    if (claimed[j]) continue;
    float lastMz = s.mz[j];
    float lastIntensity = s.intensity[j];
    float firstMemberIntensity = 0;
    int members = 0;
    int zHigh = s.numcharge, zLow = 1;
    for (int k = 1; k <= LookAhead; ++k) {
      const int p = j + k;
      if (p > last || EndsLookAhead(s, p, algorithm)) break;
      const float d = s.mz[p] - lastMz;
      if (d > MaxGapMz) break;
      // A start of intensity 0 has no ratio: nothing can follow it.
      if (modelled && (lastIntensity == 0 || static_cast<double>(s.intensity[p]) / lastIntensity >= settings.mgfp1mono))
        continue;
      for (int z = zHigh; z >= zLow; --z) {
        if (!spacing[z].Holds(d)) continue;
        if (modelled) {
          const double previous = lastIntensity, candidate = s.intensity[p];
          if (previous > candidate * 5 * (members + 1) ||
              (members > 0 && previous > 1 && candidate > previous * settings.mgfP2P1))
            break;
        }
        if (!claimed[j]) {
          LabelIfUnlabelled(s, j, kMono);
          ++monoCount;
        }
        s.peakKeep[j] = true;
        s.peakCharge[j] = z;
        claimed[j] = 1;
        if (LabelIfUnlabelled(s, p, kIsotope)) s.MonoPeak[p] = j;
        ++members;
        lastMz = s.mz[p];
        lastIntensity = s.intensity[p];
        if (members == 1) firstMemberIntensity = lastIntensity;
        s.peakKeep[p] = false;
        s.peakCharge[p] = z;
        claimed[p] = 1;
        zHigh = zLow = z;
        break;
      }
    }
    if (modelled && members >= LongCluster) RecheckCluster(s, j, members, firstMemberIntensity, tol, monoCount);
  }
  s.MonoisotopeCount = monoCount;
  SetSingletons(s);
}

void AnnotateIsotopes(int mode, const TDeisotopeSettings& settings) {
  ForEachScan([&](TScan& s) {
    if (ChosenByMode(s, mode)) DeisotopeScan(s, IsotopeAlgorithm::I, settings, claimedScratch);
  });
}

void AnnotateIsotopePattern(int mode, const TDeisotopeSettings& settings) {
  ForEachScan([&](TScan& s) {
    if (ChosenByMode(s, mode)) DeisotopeScan(s, IsotopeAlgorithm::II, settings, claimedScratch);
  });
  ForEachScan([](TScan& s) {
    SizePeakAnnotations(s);
    SetSingletons(s);
  });
}

void AnnotateIsotopePatternHDX(const TDeisotopeSettings& settings) {
  ForEachScan([&](TScan& s) {
    if (s.MSLevel <= 1 || !IsHDXScan(s)) return;
    SizePeakAnnotations(s);
    // The last peak keeps the label an earlier pass gave it.
    for (size_t i = 0; i + 1 < s.peaktype.size(); ++i) s.peaktype[i] = PeakLabel();
    DeisotopeScan(s, IsotopeAlgorithm::II, settings, claimedScratch);
  });
}
