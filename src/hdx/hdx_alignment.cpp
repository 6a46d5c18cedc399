#include "hdx/hdx_alignment.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <string>
#include <utility>
#include <vector>

#include "model/globals.h"
#include "model/ladder_cid.h"
#include "model/ladder_etd.h"
#include "model/loop_pump.h"
#include "model/scan_annotations.h"
#include "ui/log.h"
#include "ui/numbers.h"

namespace {

const PeakLabel kPrecursorType{"Precursor"};
const PeakLabel kPrecursorIon{"p"};

// Peaks every per-peak array the steps touch reaches; the copies make them all one
// length, so this is the copy's length unless a copy was released or never made.
size_t PeakSlots(const TScan& s) {
  return std::min({s.mz.size(), s.peakCharge.size(), s.peaktype.size(), s.Iontype.size(), s.Ioncount.size(),
                   s.AvgMZ.size(), s.MonoPeak.size(), s.IsSingleton.size()});
}

void StartProgress(ui::ProgressBar* progress) {
  if (progress == nullptr) return;
  progress->SetMax(static_cast<int>(HDXResults.size()) - 1);
  progress->SetPosition(0);
}

void ShowProgress(ui::ProgressBar* progress, int position) {
  if (progress != nullptr) progress->SetPosition(position);
}

const TPeptide* PeptideOf(const THDXresult& r) {
  if (r.Protein < 0 || r.Protein >= static_cast<int>(Proteins.size())) return nullptr;
  const auto& peptides = Proteins[r.Protein].Peptides;
  if (r.Peptide < 0 || r.Peptide >= static_cast<int>(peptides.size())) return nullptr;
  return &peptides[r.Peptide];
}

// The fragments the labelling reads all of.
size_t FragmentsOf(const Tfragment& ladder) {
  return std::min({ladder.mz.size(), ladder.Z.size(), ladder.ion.size(), ladder.count.size()});
}

// Whether fragment f of the ladder may label a peak at m/z `mz` whose charge was z0.
bool FragmentFits(const Tfragment& ladder, size_t f, int numcharge, int z0, double mz, double tolDa) {
  const int z = ladder.Z[f];
  return z <= numcharge && (z0 == z || z0 == 0) && std::abs(static_cast<double>(ladder.mz[f]) - mz) <= tolDa;
}

void ApplyFragmentLabel(TScan& s, size_t peak, const Tfragment& ladder, size_t f, int z0) {
  s.Iontype[peak] = ladder.ion[f];
  s.Ioncount[peak] = ladder.count[f];
  if (z0 == 0) {
    s.peakCharge[peak] = ladder.Z[f];
    s.peaktype[peak] = kMono;
  }
}

// The ladder's positions sorted by m/z, ties by position; a NaN m/z fits no peak and
// is left out.
struct LadderByMz {
  std::vector<double> mz;
  std::vector<int32_t> position;

  void Build(const Tfragment& ladder) {
    position.clear();
    for (size_t f = 0; f < FragmentsOf(ladder); ++f)
      if (!std::isnan(ladder.mz[f])) position.push_back(static_cast<int32_t>(f));
    std::stable_sort(position.begin(), position.end(), [&](int32_t a, int32_t b) { return ladder.mz[a] < ladder.mz[b]; });
    mz.clear();
    for (int32_t f : position) mz.push_back(ladder.mz[f]);
  }
};

// Walks the peaks in index order and the sorted ladder alongside: for m/z-ordered peaks
// the window's start only moves up; a peak below the previous one (or a NaN) looks its
// window up afresh. The candidates are a superset; FragmentFits decides each.
void LabelScanMerged(TScan& s, const Tfragment& ladder, const LadderByMz& sorted, float tolDa) {
  const double tol = tolDa;
  const size_t n = sorted.mz.size();
  size_t lo = 0;
  double previous = -INFINITY;
  for (size_t j = 1; j < PeakSlots(s); ++j) {
    if (s.peaktype[j] == kIsotope) continue;
    const double m = s.mz[j];
    const double slack = 1e-6 * std::max(1.0, std::abs(m));
    const double low = m - tol - slack;
    if (!(m >= previous)) {
      lo = static_cast<size_t>(std::lower_bound(sorted.mz.begin(), sorted.mz.end(), low) - sorted.mz.begin());
    } else {
      while (lo < n && sorted.mz[lo] < low) ++lo;
    }
    previous = m;
    const double high = m + tol + slack;
    const int z0 = s.peakCharge[j];
    int32_t last = -1;
    for (size_t i = lo; i < n && sorted.mz[i] <= high; ++i) {
      const int32_t f = sorted.position[i];
      if (f > last && FragmentFits(ladder, static_cast<size_t>(f), s.numcharge, z0, m, tol)) last = f;
    }
    if (last >= 0) ApplyFragmentLabel(s, j, ladder, static_cast<size_t>(last), z0);
  }
}

// Whether result b's H copy is shared with the result before it, and so already labelled
// or annotated: the pairing shares a copy only among consecutive results of one reference.
bool SharesTheCopyBefore(size_t b) { return b > 1 && HDXResults[b].Hscan.SharedWith(HDXResults[b - 1].Hscan); }

template <typename LabelOne>
void AnnotateEachReference(float tolDa, ui::ProgressBar* progress, LabelOne labelOne) {
  ui::Log(ui::TimeText() + "- annotating HDX reference scans");
  StartProgress(progress);
  LoopPump pump;
  for (size_t b = 1; b < HDXResults.size(); ++b) {
    THDXresult& r = HDXResults[b];
    CurrentProtein = r.Protein;
    CurrentPeptide = r.Peptide;
    // A shared copy is labelled once: labelling twice would label again the peaks the
    // first pass gave a charge.
    if (!SharesTheCopyBefore(b)) labelOne(r, pump.Pumps());
    pump.Step([&] { ShowProgress(progress, static_cast<int>(b)); });
  }
  ShowProgress(progress, 0);
  ui::Log("annotated HDX fragmentions");
}

bool IsScoredIonType(const std::string& ion) {
  if (ion.empty()) return false;
  if (std::string("bycza").find(ion[0]) != std::string::npos) return true;
  const std::string two = ion.substr(0, 2);
  return two == "ob" || two == "oy" || two == "*b" || two == "*y";
}

// Isotope peaks of mono peak `mono`, from mono + 1 on, then a closing 0; empty when none.
std::vector<int32_t> IsotopePointers(const TScan& s, size_t mono, size_t slots) {
  std::vector<int32_t> pointers;
  for (size_t m = mono + 1; m < slots; ++m)
    if (s.peaktype[m] == kIsotope && s.MonoPeak[m] == static_cast<int32_t>(mono)) pointers.push_back(static_cast<int32_t>(m));
  if (!pointers.empty()) pointers.push_back(0);
  return pointers;
}

// The isotope peaks of every mono peak of one copy in one pass: peak m counts for
// MonoPeak[m] when that lies before it, in ascending order.
class IsotopeIndex {
 public:
  void Build(const TScan& s, size_t slots) {
    first_.assign(slots + 1, 0);
    for (size_t m = 1; m < slots; ++m)
      if (const int32_t mono = Owner(s, m); mono > 0) ++first_[static_cast<size_t>(mono) + 1];
    for (size_t j = 1; j <= slots; ++j) first_[j] += first_[j - 1];
    peaks_.resize(first_[slots]);
    fill_.assign(first_.begin(), first_.end() - 1);
    for (size_t m = 1; m < slots; ++m)
      if (const int32_t mono = Owner(s, m); mono > 0) peaks_[fill_[static_cast<size_t>(mono)]++] = static_cast<int32_t>(m);
  }
  std::vector<int32_t> Pointers(size_t mono) const {
    std::vector<int32_t> pointers;
    if (mono + 1 >= first_.size()) return pointers;
    const size_t from = first_[mono], to = first_[mono + 1];
    if (from == to) return pointers;
    pointers.reserve(to - from + 1);
    pointers.assign(peaks_.begin() + static_cast<long>(from), peaks_.begin() + static_cast<long>(to));
    pointers.push_back(0);
    return pointers;
  }

 private:
  static int32_t Owner(const TScan& s, size_t m) {
    if (!(s.peaktype[m] == kIsotope)) return 0;
    const int32_t mono = s.MonoPeak[m];
    return mono >= 1 && static_cast<size_t>(mono) < m ? mono : 0;
  }
  std::vector<size_t> first_, fill_;
  std::vector<int32_t> peaks_;
};

// Scratch of the indexed alignment, kept across results.
struct AlignScratch {
  IsotopeIndex hIsotopes, dIsotopes;
  std::vector<float> dPrefixMax;  // highest AvgMZ of D peaks 1..k, NaN left out
  std::vector<THDXcluster> clusters;
};

// The walk for H peak j: the partner's index in the D copy, 0 when none. `start` is where
// the walk may begin: every D peak before it lies below h.
size_t WalkToPartner(const TScan& d, size_t start, size_t dSlots, int t, float hMz, double limit) {
  for (size_t e = start; e < dSlots; ++e) {
    const int z = d.peakCharge[e];
    if (z != t && z != 0) continue;
    const float diff = d.AvgMZ[e] - hMz;
    if (diff >= 0 && diff <= limit) return e;
    if (diff > limit + 1) return 0;
  }
  return 0;
}

template <bool Indexed>
void AlignResult(THDXresult& r, int peptideLength, AlignScratch& scratch) {
  const TScan& h = *std::as_const(r.Hscan);
  TScan& d = r.DScan;
  r.HDXCluster.clear();
  const size_t hSlots = PeakSlots(h), dSlots = PeakSlots(d);
  const double limit = r.DeltaMass;
  std::vector<THDXcluster>& clusters = scratch.clusters;
  clusters.clear();
  if constexpr (Indexed) {
    // The walk passes over every peak whose average lies below h (its shift is negative),
    // so it may start at the first peak whose running highest average reaches h.
    scratch.dPrefixMax.assign(dSlots, -INFINITY);
    float highest = -INFINITY;
    for (size_t e = 1; e < dSlots; ++e) {
      if (d.AvgMZ[e] > highest) highest = d.AvgMZ[e];
      scratch.dPrefixMax[e] = highest;
    }
    scratch.hIsotopes.Build(h, hSlots);
    scratch.dIsotopes.Build(d, dSlots);
  }
  int points = 0;
  for (size_t j = 1; j < hSlots; ++j) {
    if (h.Ioncount[j] <= 0 || h.peaktype[j] == kIsotope) continue;
    const int t = h.peakCharge[j];
    const float hMz = h.AvgMZ[j];
    size_t start = 1;
    if constexpr (Indexed) {
      // Below a shift limit of 0 no D peak can be the partner; from 0 on, no peak below h
      // can end the walk.
      if (!(limit >= 0)) continue;
      if (dSlots > 1)
        start = static_cast<size_t>(std::lower_bound(scratch.dPrefixMax.begin() + 1, scratch.dPrefixMax.end(), hMz) -
                                    scratch.dPrefixMax.begin());
    }
    const size_t k = WalkToPartner(d, start, dSlots, t, hMz, limit);
    if (k == 0) continue;
    THDXcluster& c = clusters.emplace_back();
    c.HMonoPointer = static_cast<int32_t>(j);
    c.DmonoPointer = static_cast<int32_t>(k);
    c.HAverageMZ = hMz;
    c.DAverageMZ = d.AvgMZ[k];
    c.HDAverageMZ = c.DAverageMZ - c.HAverageMZ;
    c.HDAverageMass = c.HDAverageMZ * static_cast<float>(t);
    c.ClusterCharge = t;
    c.IsSingleton = h.IsSingleton[j] || d.IsSingleton[k];
    d.peakCharge[k] = t;
    if constexpr (Indexed) {
      c.HIsoPointers = scratch.hIsotopes.Pointers(j);
      c.DisoPointers = scratch.dIsotopes.Pointers(k);
    } else {
      c.HIsoPointers = IsotopePointers(h, j, hSlots);
      c.DisoPointers = IsotopePointers(d, k, dSlots);
    }
    const std::string& ion = h.Iontype[j];
    if (IsScoredIonType(ion)) {
      points += 2;
      d.Iontype[k] = PeakLabel(ion.substr(0, 2));
      d.Ioncount[k] = h.Ioncount[j];
    } else {
      points += 1;
      d.Iontype[k] = PeakLabel();
      d.Ioncount[k] = 0;
    }
  }
  r.MatchingClusters = static_cast<int32_t>(clusters.size());
  if (!clusters.empty()) {
    r.HDXCluster.reserve(clusters.size() + 2);
    r.HDXCluster.emplace_back();
    for (THDXcluster& c : clusters) r.HDXCluster.push_back(std::move(c));
    r.HDXCluster.emplace_back();
  }
  r.Clusterscore = static_cast<float>(HDXClusterScore(points, peptideLength));
}

template <bool Indexed>
void AlignEveryResult(ui::ProgressBar* progress) {
  ui::Log("Now: aligning HDX cluster pairs");
  StartProgress(progress);
  AlignScratch scratch;
  LoopPump pump;
  for (size_t b = 1; b < HDXResults.size(); ++b) {
    THDXresult& r = HDXResults[b];
    const TPeptide* peptide = PeptideOf(r);
    AlignResult<Indexed>(r, peptide != nullptr ? static_cast<int>(peptide->sequence.size()) : 0, scratch);
    pump.Step([&] { ShowProgress(progress, static_cast<int>(b)); });
  }
  ShowProgress(progress, 0);
}

template <typename T>
void Release(T& storage) {
  T().swap(storage);
}

void ReleaseScanStorage(TScan& s) {
  Release(s.charge);
  Release(s.title);
  Release(s.finnegan);
  Release(s.mz);
  Release(s.peakKeep);
  Release(s.peakCharge);
  Release(s.peaktype);
  Release(s.IsLossPeak);
  Release(s.intensity);
  Release(s.RelativeIntensity);
  Release(s.IntensityRank);
  Release(s.Iontype);
  Release(s.Ioncount);
  Release(s.PeakError);
  Release(s.IsTopPeak);
  Release(s.MonoPeak);
  Release(s.AvgMZ);
  Release(s.IsSingleton);
  if (s.extra.Has()) {  // a scan without side record holds nothing there to release
    TScanExtra& x = s.MutableExtra();
    Release(x.ParentFinnegan);
    Release(x.FragType);
    Release(x.PeakConflict);
    Release(x.DontOverwrite);
    Release(x.peakcategory);
    Release(x.daisychain);
    Release(x.GPMZA);
    Release(x.GPMZB);
    Release(x.ItraQMZ);
    Release(x.ItraQint);
    Release(x.ItraqObserved);
    Release(x.ABPairA);
    Release(x.AbErrA);
    Release(x.ABPairB);
    Release(x.AbErrB);
    Release(x.ABIntensity);
    Release(x.Childscan);
    Release(x.PeakUsed);
    Release(x.peakIndex);
    Release(x.peak);
    Release(x.PeakLabelling);
    Release(x.CalcPeakLabelling);
  }
}

}  // namespace

void BuildHDXReferenceLadder(const THDXresult& result) {
  const int fileId = result.Hscan->FileID;
  const TMGFfile* file = fileId >= 0 && fileId < static_cast<int>(MGFFiles.size()) ? &MGFFiles[fileId] : nullptr;
  void (*build)(int, bool, bool) = nullptr;
  if (file != nullptr && file->FragmentMode == "CID") build = FragmentOneCID;
  if (file != nullptr && file->FragmentMode == "ETD") build = FragmentOneETD;
  const std::string sets = file != nullptr ? file->SResidueSet : std::string();
  if (build == nullptr || (sets != "A" && sets != "B" && sets != "AB" && sets != "BA")) {
    // No ladder rather than the previous result's.
    NilCidFragment();
    return;
  }
  build(sets == "B" ? 1 : 0, true, true);
  if (sets == "AB" || sets == "BA") build(1, false, true);
}

void LabelReferenceScanPlain(TScan& s, const Tfragment& ladder, float tolDa) {
  const size_t fragments = FragmentsOf(ladder);
  for (size_t j = 1; j < PeakSlots(s); ++j) {
    if (s.peaktype[j] == kIsotope) continue;
    const double m = s.mz[j];
    const int z0 = s.peakCharge[j];
    for (size_t f = 0; f < fragments; ++f)
      if (FragmentFits(ladder, f, s.numcharge, z0, m, tolDa)) ApplyFragmentLabel(s, j, ladder, f, z0);
  }
}

void LabelReferenceScan(TScan& s, const Tfragment& ladder, float tolDa) {
  LadderByMz sorted;
  sorted.Build(ladder);
  LabelScanMerged(s, ladder, sorted, tolDa);
}

void AnnotateRefScansPlain(float tolDa, ui::ProgressBar* progress) {
  AnnotateEachReference(tolDa, progress, [&](THDXresult& r, int) {
    BuildHDXReferenceLadder(r);
    LabelReferenceScanPlain(*r.Hscan, CidFragment, tolDa);
  });
}

void AnnotateRefScans(float tolDa, ui::ProgressBar* progress) {
  // Consecutive results mostly share their reference and so their ladder: it is built
  // again only when the peptide or the file changes, or window messages ran since.
  LadderByMz sorted;
  bool built = false;
  int32_t builtProtein = 0, builtPeptide = 0, builtFile = 0;
  int builtAtPump = 0;
  AnnotateEachReference(tolDa, progress, [&](THDXresult& r, int pumps) {
    if (!built || r.Protein != builtProtein || r.Peptide != builtPeptide || r.Hscan->FileID != builtFile ||
        pumps != builtAtPump) {
      BuildHDXReferenceLadder(r);
      sorted.Build(CidFragment);
      built = true;
      builtProtein = r.Protein;
      builtPeptide = r.Peptide;
      builtFile = r.Hscan->FileID;
      builtAtPump = pumps;
    }
    LabelScanMerged(*r.Hscan, CidFragment, sorted, tolDa);
  });
}

int HDXClusterScore(int points, int peptideLength) {
  if (peptideLength <= 0) return 0;
  // points / (2 n) x 100 exactly, halves to the even neighbour.
  const int64_t numerator = static_cast<int64_t>(points) * 100;
  const int64_t denominator = 2 * static_cast<int64_t>(peptideLength);
  int64_t quotient = numerator / denominator;
  const int64_t twiceRest = 2 * (numerator % denominator);
  if (twiceRest > denominator || (twiceRest == denominator && quotient % 2 != 0)) ++quotient;
  return static_cast<int>(quotient);
}

void AlignHDXResult(THDXresult& result, int peptideLength) {
  AlignScratch scratch;
  AlignResult<true>(result, peptideLength, scratch);
}

void AlignHDXResultPlain(THDXresult& result, int peptideLength) {
  AlignScratch scratch;
  AlignResult<false>(result, peptideLength, scratch);
}

void AlignHDXClustersNEW(ui::ProgressBar* progress) { AlignEveryResult<true>(progress); }

void AlignHDXClustersPlain(ui::ProgressBar* progress) { AlignEveryResult<false>(progress); }

void AnnotateScanPrecursor(TScan& s, float tolDa) {
  const size_t slots = PeakSlots(s);
  const double tol = tolDa;
  const double precursorMz = s.precursor;
  for (size_t j = 1; j < slots; ++j) {
    if (std::abs(static_cast<double>(s.mz[j]) - precursorMz) > tol) continue;
    s.peaktype[j] = kPrecursorType;
    s.Iontype[j] = kPrecursorIon;
    s.peakCharge[j] = s.numcharge;
  }
  const double mass = s.precursormass;
  for (int c = 1; c <= s.numcharge; ++c) {
    // One added per charge, not a proton's mass.
    const double target = (mass + c) / c;
    // The targets only fall as c grows: once below every peak that may be labelled, stop.
    if (mass >= 0 && target + tol <= 10) break;
    for (size_t j = 1; j < slots; ++j) {
      const double mz = s.mz[j];
      if (!(mz > 10) || std::abs(mz - target) > tol) continue;
      s.peaktype[j] = PeakLabel("Prec (" + ui::FormatFloat("#.###", mz) + ")" + std::to_string(c) + "+");
      s.Iontype[j] = kPrecursorIon;
      s.peakCharge[j] = c;
    }
  }
}

void AnnotateHDXPrecursor(float tolDa) {
  ui::LogStatus("Annotating precursor for HDX");
  for (size_t b = 1; b < HDXResults.size(); ++b) {
    if (!SharesTheCopyBefore(b)) AnnotateScanPrecursor(*HDXResults[b].Hscan, tolDa);
    AnnotateScanPrecursor(HDXResults[b].DScan, tolDa);
  }
}

int NilHDXResults(int cutoff, ui::ProgressBar* progress) {
  ui::Log(ui::TimeText() + " - compacting HDX results");
  StartProgress(progress);
  LoopPump pump;
  int released = 0;
  for (size_t b = 1; b < HDXResults.size(); ++b) {
    THDXresult& r = HDXResults[b];
    if (!(static_cast<double>(r.Clusterscore) < cutoff)) continue;
    Release(r.HDXCluster);
    ReleaseScanStorage(r.Hscan.Own());  // the results sharing it may stay
    ReleaseScanStorage(r.DScan);
    pump.Step([&] { ShowProgress(progress, static_cast<int>(b)); });
    ++released;
  }
  ui::Log(ui::TimeText() + " - Removed " + std::to_string(released) + " low scoring HDX results");
  return released;
}
