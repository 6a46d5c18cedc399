// The second half of the HDX analysis, on the pairs the pairing left in HDXResults: the
// identified peptide's fragment labels on every H copy, the H clusters matched with the D
// clusters that carry their deuterium shift, each pair's score, the precursor labels of
// both copies, and the release of the pairs that score below the output cut-off.
//
// Units: m/z in thomson, masses and tolerances in Da. Index bases: HDXResults is 1-based
// (entry 0 blank); peaks are 1-based in the copies; HDXCluster holds clusters 1..c with
// blank entries 0 and c + 1 (empty without a cluster). The steps read and write the
// copies only, never Scans. A result whose pointers or copies lead nowhere is passed over.
// Each step moves `progress` (when given) from 0 to the last result and back to 0, and
// lets window messages run as it goes.
#pragma once
#include <cstdint>

#include "model/analysis_results.h"
#include "model/fragment.h"
#include "ui/controls.h"

// The ladder AnnotateRefScans labels a result's H copy with, into CidFragment: CID or ETD
// by the H scan's file, restricted to b, a and y for CID, residue set A, B or both. Any
// other fragment mode or residue set (and a file that does not exist) gives an empty
// ladder, so the peaks keep the labels they were copied with.
void BuildHDXReferenceLadder(const THDXresult& result);

// Fragment labels on every H copy, within tolDa. The ladder is merged m/z-sorted against
// the peaks; the plain form tests every peak against the whole ladder in list order and
// is the oracle. Both leave CurrentProtein/CurrentPeptide and CidFragment at the last
// result's.
void AnnotateRefScans(float tolDa, ui::ProgressBar* progress = nullptr);
void AnnotateRefScansPlain(float tolDa, ui::ProgressBar* progress = nullptr);
// The fragment labels of one scan's peaks from a ladder: for each peak not labelled
// "isotope" the last fragment in list order within tolDa, of a charge up to the scan's and
// equal to the peak's (any, for a peak of charge 0), gives its ion and number, and to a
// peak of charge 0 that charge and "mono". A peak no fragment fits keeps its labels.
void LabelReferenceScan(TScan& scan, const Tfragment& ladder, float tolDa);
void LabelReferenceScanPlain(TScan& scan, const Tfragment& ladder, float tolDa);

// Clusters, MatchingClusters and Clusterscore of every result; copies the H ion labels to
// the matched D peaks.
void AlignHDXClustersNEW(ui::ProgressBar* progress = nullptr);
void AlignHDXResult(THDXresult& result, int peptideLength);
// Score in percent of 2 points per residue, rounded halves to even; 0 for no residue.
int HDXClusterScore(int points, int peptideLength);

// "Precursor" and "Prec (...)" labels on both copies of every result, within tolDa.
void AnnotateHDXPrecursor(float tolDa);
void AnnotateScanPrecursor(TScan& scan, float tolDa);

// Releases the clusters and every text and array of both copies of each result scoring
// below cutoff; the numbers stay. Returns how many it released.
int NilHDXResults(int cutoff, ui::ProgressBar* progress = nullptr);
