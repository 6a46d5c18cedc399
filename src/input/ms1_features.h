// MS1 precursor features: peaks of one m/z and charge that recur in the survey scans of one
// file within a retention window, with their quantities and retention ranges; the links of
// MS/MS scans to their parent scans and to the features; the lower-isotope correction of
// MS/MS precursors.
//
// Units: m/z in Th, tolerances in Th, retention in whole seconds.
// Index bases: MSPrecursors is 1-based (element 0 is never a feature); a feature's msscan,
// mspeak, msintensity and MsRETN are 0-based with the seed first; MSMSscans is 1-based.
// Peak walks go in stored order; their early stops presume ascending m/z, as the peak-list
// files give it. A scan without a charge (numcharge 0) has no isotope step and is left alone.
#pragma once
#include <cstdint>
#include <vector>

#include "model/search_settings.h"

// Features found in a file never exceed this many per loaded peak list.
inline constexpr int64_t kMSPrecursorsPerPeakList = 50000;

// Moves an MS/MS precursor one isotope step (HydrogenMass / z) down when its parent scan
// holds a peak of intensity above 500 there; appends the old m/z to the scan's title.
void CorrectParentIsotopes(const MS1Settings& settings);

// ParentScanno and Childscan from ParentFinnegan, within the scan's own file; where a file
// repeats a scan number the last match decides.
void MatchParentScans();

// Builds MSPrecursors and the MS1 scans' PeakUsed flags. A load cannot be aborted: this
// neither reads nor writes AbortSearch. More features than PeakListCount x 50,000 - 2 end
// the first pass with a log line; what was found is kept and grown.
void AssignMSPrecursors(const MS1Settings& settings);
// Every feature checked against every entry, scan and peak: the oracle of the one above.
void AssignMSPrecursorsPlain(const MS1Settings& settings);

// RelativeQuant: percent of the largest Quant, rounded (0 for all when that is 0).
void CalculateRelativeQuant();
// Tbegin, Tend: the members' retention range (Tbegin 10000 when no time lies in 1..9999).
void CalculateRetnRanges();
// Each member scan's MSprecursorPointer: the last feature that holds one of its peaks.
void SetScanPrecursorPointers();
// Each feature's MSMSscans: MS/MS scans of its charge (any charge for a feature of
// charge 0) whose precursor lies within tolerance of its m/z. Files and times are not
// compared.
void MatchPrecursorsToMSMS(const MS1Settings& settings);
void MatchPrecursorsToMSMSPlain(const MS1Settings& settings);

// The four derived passes after AssignMSPrecursors, in their order.
void DeriveMSPrecursorFields(const MS1Settings& settings);

// The MS1 feature of the precursor of ScanResults[result]: the first feature, in table
// order, with a member peak in the parent scan of the result's scan, whose m/z lies within
// toleranceMS1Mz of the scan's precursor m/z and whose charge is the scan's (any charge
// when the scan has none). 0 when there is none or the result, its scan or parent is unset.
int32_t MS1FeatureOfResultPrecursor(int32_t result, const MS1Settings& settings);
// The same for the precursor of Scans[scan]; 0 for a scan out of range or without parent.
int32_t MS1FeatureOfScanPrecursor(int32_t scan, const MS1Settings& settings);
// As above at ToleranceMS1, the run's MS1 tolerance: the result list's "XIC" column.
int32_t PrecursorFeatureOfScan(int32_t scan);

// The same look-up for many results: built once over MSPrecursors (valid until the table
// or the scans change), each look-up then visits only the features with a peak in the
// parent scan.
class ResultPrecursorFeatures {
 public:
  explicit ResultPrecursorFeatures(const MS1Settings& settings);
  int32_t Of(int32_t result) const;
  int32_t OfScan(int32_t scan) const;

 private:
  float tol_;
  std::vector<uint32_t> begin_;    // by scan index: the scan's first entry in features_
  std::vector<int32_t> features_;  // per scan, the features holding a peak of it, ascending
};
