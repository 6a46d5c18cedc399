// Counting the fragments of CidFragment that a scan's peaks show, the a1 test, and the
// one way a result enters ScanResults. The deep search, the cross-link and glyco
// searches and the data-mining tools share them.
//
// Index bases: Scans and ScanResults 1-based, a scan's peaks 1..n (all of them are
// examined, the last included), CidFragment 0-based. m/z in thomson, masses in Da.
// A scan whose annotation arrays were never sized reads as unlabelled peaks of relative
// intensity 0.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "model/peak_label.h"
#include "model/scan.h"
#include "model/search_settings.h"
#include "model/shared_text.h"

struct TScanResult;

// Observed fragments of peptides A, B and C.
struct FragmentHitCounts {
  int32_t A = 0, B = 0, C = 0;
  bool operator==(const FragmentHitCounts&) const = default;
};

// Both count on the fragment tolerance of MainEms2tolerance (a text that is no number
// raises its error here), reset every observed flag of CidFragment and set those a peak
// matches, leave HighBCIon and HighYZIon for the last observed b/c and y/z fragment and
// their mean hit intensity in LabelledHitRI or UnlabelledHitRI. A matched y fragment on
// a peak of at least half the scan's AverageIntensity counts its cleavage pair.
// Labelled: peaks above m/z 10 labelled other than "isotope". Unlabelled: unlabelled peaks.
FragmentHitCounts CountLabelledFragmentHits(int scanIndex);
FragmentHitCounts CountUnlabelledFragmentHits(int scanIndex);

// An a1 ion of CidFragment within ToleranceMS2 of a peak above m/z 10.
bool HasA1Ion(int scanIndex);

// Appends a result for the scan, CurrentProtein and CurrentPeptide from the staging
// globals and the arguments (mass error in Da); marks the proteins for export.
void AddScanResult(int scanIndex, float massError, int monos, int singletons, const std::string& note,
                   int resultType);
// The same with a note that results may share.
void AddScanResult(int scanIndex, float massError, int monos, int singletons, const SharedText& note, int resultType);

// AddScanResult without a note, for a caller that has the scan's ConditionNumber at hand
// (the scan's record is far) and the result's description made already: the peptide's
// Suffix, which the results of one peptide may share. The description is taken.
void AddDescribedScanResult(int scanIndex, int condition, float massError, int monos, int singletons, int resultType,
                            SharedText&& description);

// In every scan of an ETD file, the peaks within ToleranceMS2 of the precursor at each
// charge c up to the scan's become the labelled peaks "MH" + c + "+".
void LabelETDPrecursorPeaks();

// --- What the indexed search shares with the counters above ---

enum class PeakFilter { Labelled, Unlabelled };

// The highest fragment charge the counters look at: one below the precursor's, 1 for an
// unflagged singly charged precursor or when the scans are deconvoluted.
int FragmentChargeLimit(const TScan& scan, bool deconvolutedScans);
// Whether a fragment takes part in a count: its label begins with b, y, c or z, its
// charge is within the limit and, where the ladder caps it at 3 or more, within its cap.
inline bool CountableIon(char firstLetter, int z, int ionMaxCharge, int chargeLimit) {
  if (z > chargeLimit || (ionMaxCharge >= 3 && ionMaxCharge < z)) return false;
  return firstLetter == 'b' || firstLetter == 'y' || firstLetter == 'c' || firstLetter == 'z';
}
// Inline: the run index asks it of every peak of a run.
inline bool PeakPasses(const TScan& scan, size_t peak, PeakFilter filter) {
  const PeakLabel label = peak < scan.peaktype.size() ? scan.peaktype[peak] : PeakLabel();
  if (filter == PeakFilter::Unlabelled) return label.empty();
  return scan.mz[peak] > 10.0f && !label.empty() && !(label == kIsotope);
}
// A hit peak's share of the mean hit intensity: below 100 percent and above m/z 200.
inline bool CountsTowardHitIntensity(int relativeIntensity, float mz) { return relativeIntensity < 100 && mz > 200.0f; }
inline int PeakRelativeIntensity(const TScan& scan, size_t peak) {
  return peak < scan.RelativeIntensity.size() ? scan.RelativeIntensity[peak] : 0;
}

// CidFragment's ions by m/z, for counting one ladder on many scans: each examined peak
// looks up the ions within reach of it instead of testing every ion. The counts and every
// side effect are those of the two counters above, while CidFragment holds the ladder it
// was built from (the counts only change its observed flags).
class FragmentHitIndex {
 public:
  void Build();
  FragmentHitCounts CountLabelled(int scanIndex) { return Count(scanIndex, PeakFilter::Labelled); }
  FragmentHitCounts CountUnlabelled(int scanIndex) { return Count(scanIndex, PeakFilter::Unlabelled); }

 private:
  FragmentHitCounts Count(int scanIndex, PeakFilter filter);
  struct Ion {
    uint32_t at;  // place in CidFragment
    char letter;  // first letter of its label
    int32_t z, maxCharge;
  };
  std::vector<float> mz_;  // ascending; NaN ions, which match nothing, left out
  std::vector<Ion> ions_;
};
