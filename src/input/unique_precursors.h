// Unique precursors: the usable MS/MS scans collapsed into one entry per precursor ion
// (same charge, masses within the ppm or Da tolerance of the entry's first scan, and
// optionally retention times within a window of it), with the entry's summed precursor
// intensity, its share of the total and its intensity rank; and the proteins' intensity
// score at the end of a search.
//
// UniquePrecursors is 1-based: entries 1 to U in order of first appearance, element 0
// blank; an entry's Scans holds indices into Scans, 1-based with element 0 blank. Every
// build starts from nothing. No error is reported: with no usable scan the list stays
// empty and nothing is ranked.
#pragma once
#include <cstdint>

// The main window's controls, read each time the list is built.
struct TUniquePrecursorSettings {
  float tolerancePpm = 10;      // EMSTolerancePPM
  float toleranceDa = 0.1f;     // EmsToleranceDa
  bool ppm = true;              // RbPPM
  bool da = false;              // RbDa
  bool retention = false;       // CbRETN: also compare retention times
  int32_t retentionSec = 30;    // Eretention
};

// The sum of CumulatedIntensity over all unique precursors.
extern float TotalPrecursorIntensity;

// Rebuilds UniquePrecursors from the scans that are not ignored (flagIgnoreScan,
// flagZIgnore, flagFragIgnore) and have MSLevel above 1; sets TolerancePPM and
// ToleranceDa; sums, ratios, ranks (when the total exceeds 1000) and golden-pair counts.
// A scan joins the lowest-numbered entry that matches. An entry whose first scan has no
// positive mass (no charge) is matched by precursor m/z under the same rule, so scans
// without a charge do not all fall into one entry.
void CalculateUniquePrecursors(const TUniquePrecursorSettings& settings);
void SumPrecursorIntensity();
// IntensityRatio: percent of TotalPrecursorIntensity, all 0 when the total is below 1.
void CalculatePrecursorIntensityRatios();
// IntensityRank 1, 2, ... by falling CumulatedIntensity among the entries of rank 0 and
// positive intensity; on equal intensity the later entry first. Others keep rank 0.
void RankPrecursorsByIntensity();
// Every protein's intensityscore from its results' scores and precursor intensities;
// nothing when TotalPrecursorIntensity is below 1.
void CalculateResultIntensityScore();
void CalculateResultIntensityScorePlain();
// The same, on every result grouped by protein (search/scoring_records.h).
class ResultGroups;
void CalculateResultIntensityScore(const ResultGroups& byProtein);

// What the precursor window shows: AvgPeakCount from the sum of the members' peak counts
// to their mean (once per build, however often it is called) and AverageIntensity, the
// rounded mean precursor intensity.
void TakePrecursorMeans();

// The collapse alone, returning the number of usable scans. The Plain forms compare with
// every entry in turn, as the steps are defined; they are the oracles of the indexed ones.
int32_t CollapsePrecursors(const TUniquePrecursorSettings& settings);
int32_t CollapsePrecursorsPlain(const TUniquePrecursorSettings& settings);
void RankPrecursorsByIntensityPlain();
