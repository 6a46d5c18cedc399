/*
 * Counts which fragments of the CidFragment ladder a scan's peaks match, and turns the current
 * protein and peptide into a ScanResults entry. There are two ways to count. The plain counter
 * tests every ion against every peak. FragmentHitIndex looks each peak up in an m/z-sorted copy of
 * the ladder instead, and gives the same counts. Both counters clear CidFragment's observed flags
 * and the HighBCIon, HighYZIon and hit-intensity staging globals, then set them again peak by
 * peak. TallyObserved reads the flags back into counts per peptide, and a result added afterwards
 * copies those staging globals. HasA1Ion and LabelETDPrecursorPeaks are separate peak tests over
 * Scans.
 */
#include "search/fragment_hits.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "model/globals.h"
#include "model/scan_annotations.h"
#include "model/settings.h"
#include "search/yiff_pairs.h"
#include "ui/numbers.h"

namespace {


// Returns null for a negative or past-the-end index, so each caller treats an unknown scan as one
// with no peaks.
const TScan* ScanAt(int scanIndex) {
  if (scanIndex < 0 || scanIndex >= static_cast<int>(Scans.size())) return nullptr;
  return &Scans[static_cast<size_t>(scanIndex)];
}

// An empty label gives '\0', which matches none of the ion letters the callers test.
char FirstLetter(const PeakLabel& label) { return label.empty() ? '\0' : label[0]; }

// The observed fragments by peptide, and the ion numbers of the last observed b or c and
// y or z fragment.
FragmentHitCounts TallyObserved(const Tfragment& list) {
  FragmentHitCounts counts;
  for (size_t f = 0; f < list.observed.size(); ++f) {
    if (!list.observed[f]) continue;
    const PeakLabel& abc = list.ABC[f];
    // Only the exact labels "A", "B" and "C" add to a peptide; an observed fragment with any other
    // ABC text is not counted.
    if (abc == "A") ++counts.A;
    else if (abc == "B") ++counts.B;
    else if (abc == "C") ++counts.C;
    const char letter = FirstLetter(list.ion[f]);
    // Each observed fragment overwrites the value, so the result follows CidFragment order rather
    // than ion size. For example, observed y3, y7 and y5 in that order leave HighYZIon at 5.
    if (letter == 'y' || letter == 'z') HighYZIon = list.count[f];
    else if (letter == 'b' || letter == 'c') HighBCIon = list.count[f];
  }
  return counts;
}

// Reads the tolerance once per call. Peaks that fail the filter are skipped before any ion is
// tested. One peak can mark several ions observed, but it adds to the mean hit intensity only
// once.
FragmentHitCounts CountFragmentHits(int scanIndex, PeakFilter filter) {
  const float tolerance = static_cast<float>(CurrentSearchSettings().level2.ms2ToleranceMz.Get());
  // Selects which global this filter writes. It is reset to 0 so that a scan without counted hits
  // does not keep the previous scan's mean.
  float& mean = filter == PeakFilter::Labelled ? LabelledHitRI : UnlabelledHitRI;
  mean = 0;
  Tfragment& list = CidFragment;
  // The flags and both high ions are cleared first because TallyObserved only reads the flags;
  // leftovers from the previous scan would add to this scan's counts.
  std::fill(list.observed.begin(), list.observed.end(), false);
  HighBCIon = 0;
  HighYZIon = 0;
  const size_t fragments = list.observed.size();
  const TScan* scan = ScanAt(scanIndex);
  double sum = 0;
  int hits = 0;
  if (scan != nullptr) {
    // For example, a triply charged precursor allows fragment charges up to 2, and a deconvoluted
    // scan allows only charge 1.
    const int chargeLimit = FragmentChargeLimit(*scan, CurrentSearchSettings().level2.deconvolutedScans);
    const float halfAverage = scan->AverageIntensity / 2;
    // Starts at peak 1, so entry 0 of a scan's peaks is never examined.
    for (size_t j = 1; j < scan->mz.size(); ++j) {
      if (!PeakPasses(*scan, j, filter)) continue;
      const float mz = scan->mz[j];
      bool hit = false;
      for (size_t f = 0; f < fragments; ++f) {
        const char letter = FirstLetter(list.ion[f]);
        if (!CountableIon(letter, list.Z[f], list.IonMaxCharge[f], chargeLimit)) continue;
        // The negated form also rejects an ion whose m/z is NaN, because any comparison with NaN
        // is false.
        if (!(std::fabs(list.mz[f] - mz) <= tolerance)) continue;
        list.observed[f] = true;
        hit = true;
        // The bound check on intensity keeps a scan whose intensity array is shorter than mz from
        // being read past its end.
        if (letter == 'y' && j < scan->intensity.size() && scan->intensity[j] >= halfAverage)
          CountObservedYiffPair(static_cast<int>(f));
      }
      const int relative = PeakRelativeIntensity(*scan, j);
      // For example, hit peaks of relative intensity 40 at m/z 500 and 60 at m/z 800 give a mean
      // of 50; a hit at m/z 150 would not count.
      if (hit && CountsTowardHitIntensity(relative, mz)) {
        sum += relative;
        ++hits;
      }
    }
  }
  const FragmentHitCounts counts = TallyObserved(list);
  // With no counted hits the mean stays 0, which also avoids dividing by zero.
  if (hits > 0) mean = static_cast<float>(sum / hits);
  return counts;
}

}  // namespace

// For example, numcharge 4 gives 3. An unflagged numcharge of 1 gives 1. A flagged numcharge of 1
// gives 0, and then CountableIon rejects every fragment of charge 1 or more.
int FragmentChargeLimit(const TScan& scan, bool deconvolutedScans) {
  if (deconvolutedScans || (!scan.flagZIgnore && scan.numcharge == 1)) return 1;
  return scan.numcharge - 1;
}

FragmentHitCounts CountLabelledFragmentHits(int scanIndex) { return CountFragmentHits(scanIndex, PeakFilter::Labelled); }

FragmentHitCounts CountUnlabelledFragmentHits(int scanIndex) {
  return CountFragmentHits(scanIndex, PeakFilter::Unlabelled);
}

// Uses the global ToleranceMS2, not the search settings' tolerance. Any ion whose label starts
// with 'a' and whose count is 1 qualifies, and the test stops at the first match.
bool HasA1Ion(int scanIndex) {
  const TScan* scan = ScanAt(scanIndex);
  if (scan == nullptr) return false;
  const Tfragment& list = CidFragment;
  for (size_t j = 1; j < scan->mz.size(); ++j) {
    const float mz = scan->mz[j];
    // Also skips peaks whose m/z is NaN.
    if (!(mz > 10.0f)) continue;
    for (size_t f = 0; f < list.mz.size(); ++f)
      if (FirstLetter(list.ion[f]) == 'a' && list.count[f] == 1 && std::fabs(list.mz[f] - mz) <= ToleranceMS2) return true;
  }
  return false;
}

namespace {

TProtein* ProteinAt(int index) {
  return index >= 0 && index < static_cast<int>(Proteins.size()) ? &Proteins[static_cast<size_t>(index)] : nullptr;
}

// Proteins of CurrentProtein's result (and its B and C partners) are exported.
void MarkResultProteins() {
  TProtein* a = ProteinAt(CurrentProtein);
  // Nothing is marked when CurrentProtein is out of range or CurrentPeptide is negative.
  if (a == nullptr || CurrentPeptide < 0) return;
  a->ToExport = true;
  // Partners are marked only for indices above 0, so protein 0 is never exported as a B or C
  // partner.
  if (CurrentProteinB > 0)
    if (TProtein* b = ProteinAt(CurrentProteinB)) b->ToExport = true;
  if (CurrentProteinC > 0)
    if (TProtein* c = ProteinAt(CurrentProteinC)) c->ToExport = true;
}

// The staging globals a result copies.
struct ResultStaging {
  // Copied from the staging globals when the result is added, so a later count cannot change a
  // stored result.
  int32_t highBC = 0, highYZ = 0;
  float labelledRI = 0, unlabelledRI = 0;
};

// The fields of a blank result that a new one sets; the description, when given, taken
// in place of a text of its own made from the peptide's Suffix.
void FillScanResult(TScanResult& r, int scanIndex, int condition, int proteinIndex, int peptideIndex, float massError,
                    int monos, int singletons, const SharedText& note, int resultType, const ResultStaging& staging,
                    SharedText* description = nullptr) {
  r.ScanID = scanIndex;
  r.ProteinAID = proteinIndex;
  r.PeptideAID = peptideIndex;
  r.note = note;
  r.highbc = staging.highBC;
  r.highyz = staging.highYZ;
  r.Frag_Monos = monos;
  r.Frag_singletons = singletons;
  r.Frag_Total = monos + singletons;
  r.mass_error = massError;
  r.ResultGroup = resultType;
  r.Condition = condition;
  r.AverageRelativeHitIntensity =
      static_cast<int32_t>(ui::Round((static_cast<double>(staging.labelledRI) + staging.unlabelledRI) / 2));
  r.SNR = 1.0f;

  const TProtein* a = ProteinAt(proteinIndex);
  const TPeptide* peptide =
      a != nullptr && peptideIndex >= 0 && peptideIndex < static_cast<int>(a->Peptides.size())
          ? &a->Peptides[static_cast<size_t>(peptideIndex)]
          : nullptr;
  // For example, an error of 0.01 Da on a 2000 Da peptide gives 5 ppm. A peptide of mass 0 or less
  // leaves error_ppm at its blank value.
  if (peptide != nullptr && peptide->mass > 0)
    r.error_ppm = static_cast<float>(static_cast<double>(massError) / peptide->mass * 1000000.0);
  // Peptide index 0 gets no modification mass, description or coverage, even when that peptide
  // exists.
  if (peptideIndex > 0 && peptide != nullptr) {
    r.ModificationMass = peptide->Mods.Get().modmass;
    if (description != nullptr) r.ModificationDescription = std::move(*description);
    else r.ModificationDescription = peptide->Mods.Get().Suffix;
    // The denominator is 2n−1. For example, a 10-residue peptide gives 19, so 12 monos give
    // 12/19·100 ≈ 63.16, which rounds to 63.
    const double residues = 2.0 * static_cast<double>(peptide->sequence.size()) - 1;
    r.FragmentCoverage = static_cast<int32_t>(ui::Round(monos / residues * 100));
  }
}

// Counts the new result ResultCount and on its scan.
void CountNewResult(int scanIndex) {
  // ResultCount rises even for an unknown scan; only a known scan's Scanresults counter goes up.
  ++ResultCount;
  if (ScanAt(scanIndex) != nullptr) ++Scans[static_cast<size_t>(scanIndex)].Scanresults;
}

// The entry a new result takes, blank.
TScanResult& NewResult(int scanIndex) {
  // Increments ResultCount first, so the new entry sits at index ResultCount and entry 0 stays
  // unused. If ScanResults was longer than ResultCount+1, the resize trims it.
  CountNewResult(scanIndex);
  const size_t held = ScanResults.size();
  ScanResults.resize(static_cast<size_t>(ResultCount) + 1);
  TScanResult& r = ScanResults[static_cast<size_t>(ResultCount)];
  // A fresh entry is blank already; one left from before is cleared.
  if (static_cast<size_t>(ResultCount) < held) r = TScanResult{};
  return r;
}

}  // namespace

void AddScanResult(int scanIndex, float massError, int monos, int singletons, const std::string& note,
                   int resultType) {
  // Wraps the text in a SharedText and delegates.
  AddScanResult(scanIndex, massError, monos, singletons, SharedText(note), resultType);
}

void AddScanResult(int scanIndex, float massError, int monos, int singletons, const SharedText& note, int resultType) {
  TScanResult& r = NewResult(scanIndex);
  const TScan* scan = ScanAt(scanIndex);
  // An unknown scan gives condition 0. The staging globals are read at this moment, so the count
  // for this result must run before the call.
  FillScanResult(r, scanIndex, scan != nullptr ? scan->ConditionNumber : 0, CurrentProtein, CurrentPeptide, massError,
                 monos, singletons, note, resultType, {HighBCIon, HighYZIon, LabelledHitRI, UnlabelledHitRI});
  MarkResultProteins();
}

void AddDescribedScanResult(int scanIndex, int condition, float massError, int monos, int singletons, int resultType,
                            SharedText&& description) {
  // One note object is reused by every described result.
  static const SharedText kNoNote;
  TScanResult& r = NewResult(scanIndex);
  // The description is passed by pointer, and FillScanResult moves from it, so the caller's text
  // is left moved-from.
  FillScanResult(r, scanIndex, condition, CurrentProtein, CurrentPeptide, massError, monos, singletons, kNoNote,
                 resultType, {HighBCIon, HighYZIon, LabelledHitRI, UnlabelledHitRI}, &description);
  MarkResultProteins();
}

// Copies the m/z, letter and charges of each ion, so Build must run again whenever CidFragment's
// ladder changes. The stable sort keeps CidFragment order among equal m/z values, so ions that tie
// are visited in the plain counter's order.
void FragmentHitIndex::Build() {
  const Tfragment& list = CidFragment;
  std::vector<uint32_t> order;
  for (size_t f = 0; f < list.mz.size(); ++f)
    if (!std::isnan(list.mz[f])) order.push_back(static_cast<uint32_t>(f));
  std::stable_sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) { return list.mz[a] < list.mz[b]; });
  mz_.clear();
  ions_.clear();
  for (uint32_t f : order) {
    mz_.push_back(list.mz[f]);
    ions_.push_back({f, FirstLetter(list.ion[f]), list.Z[f], list.IonMaxCharge[f]});
  }
}

// Has the same resets, filters and tallies as CountFragmentHits. Only the candidate ions differ:
// they come from the sorted window around each peak.
FragmentHitCounts FragmentHitIndex::Count(int scanIndex, PeakFilter filter) {
  const SearchSettings& settings = CurrentSearchSettings();
  const float tolerance = static_cast<float>(settings.level2.ms2ToleranceMz.Get());
  float& mean = filter == PeakFilter::Labelled ? LabelledHitRI : UnlabelledHitRI;
  mean = 0;
  Tfragment& list = CidFragment;
  std::fill(list.observed.begin(), list.observed.end(), false);
  HighBCIon = 0;
  HighYZIon = 0;
  const TScan* scan = ScanAt(scanIndex);
  double sum = 0;
  int hits = 0;
  if (scan != nullptr) {
    const int chargeLimit = FragmentChargeLimit(*scan, settings.level2.deconvolutedScans);
    const float halfAverage = scan->AverageIntensity / 2;
    for (size_t j = 1; j < scan->mz.size(); ++j) {
      if (!PeakPasses(*scan, j, filter)) continue;
      const float mz = scan->mz[j];
      // A reach a little wider than the tolerance; the plain test decides each ion.
      const float reach = tolerance + 1e-3f + std::fabs(mz) * 1e-6f;
      bool hit = false;
      // lower_bound finds the first ion at or above mz − reach; the loop stops once an ion passes
      // mz + reach.
      for (size_t k = static_cast<size_t>(std::lower_bound(mz_.begin(), mz_.end(), mz - reach) - mz_.begin());
           k < mz_.size() && mz_[k] <= mz + reach; ++k) {
        const Ion& ion = ions_[k];
        if (!CountableIon(ion.letter, ion.z, ion.maxCharge, chargeLimit)) continue;
        // Tests against CidFragment's own m/z, the value the plain counter uses, so ions at the
        // window's edge are decided the same way.
        if (!(std::fabs(list.mz[ion.at] - mz) <= tolerance)) continue;
        list.observed[ion.at] = true;
        hit = true;
        if (ion.letter == 'y' && j < scan->intensity.size() && scan->intensity[j] >= halfAverage)
          CountObservedYiffPair(static_cast<int>(ion.at));
      }
      const int relative = PeakRelativeIntensity(*scan, j);
      if (hit && CountsTowardHitIntensity(relative, mz)) {
        sum += relative;
        ++hits;
      }
    }
  }
  const FragmentHitCounts counts = TallyObserved(list);
  if (hits > 0) mean = static_cast<float>(sum / hits);
  return counts;
}

// Skips flagged scans, scans whose FileID is out of range or whose file is not ETD, and scans that
// are empty or uncharged. Unlike the counters, this examines peak 0 as well.
void LabelETDPrecursorPeaks() {
  const PeakLabel kPrecursorIon("P");
  for (TScan& scan : Scans) {
    if (scan.flagZIgnore || scan.flagFragIgnore) continue;
    if (scan.FileID < 0 || scan.FileID >= static_cast<int>(MGFFiles.size())) continue;
    if (MGFFiles[static_cast<size_t>(scan.FileID)].FragmentMode != "ETD") continue;
    if (scan.mz.empty() || scan.numcharge < 1) continue;
    // Sizes the annotation arrays, and peakCharge, before any peak is written.
    SizePeakAnnotations(scan);
    if (scan.peakCharge.size() < scan.mz.size()) scan.peakCharge.resize(scan.mz.size(), 0);
    for (int c = 1; c <= scan.numcharge; ++c) {
      // For example, precursormass 1000 at c = 2 gives (1000 + 2·HydrogenMass)/2 = 500 +
      // HydrogenMass.
      const float target = (scan.precursormass + c * HydrogenMass) / c;
      const PeakLabel label("MH" + std::to_string(c) + "+");
      for (size_t j = 0; j < scan.mz.size(); ++j) {
        if (!(std::fabs(scan.mz[j] - target) <= ToleranceMS2)) continue;
        // A peak within tolerance at several charges keeps the label of the highest one, because
        // higher c is written later.
        scan.peaktype[j] = label;
        scan.Iontype[j] = kPrecursorIon;
        scan.peakCharge[j] = c;
      }
    }
  }
}
