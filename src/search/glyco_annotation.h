// Labelling and scoring of glyco results: each result owns a copy of its scan whose peaks
// get the glycan labels (oxonium ions, peptide-plus-anchor ions, residue losses, radicals,
// the precursor and its losses) and a category that feeds the test score. The released-
// glycan search uses the same labellers with its own tolerances and texts.
//
// Index bases: GlycoResults 1-based (entry 0 empty), FreeGlycanResults 0-based, a scan's
// peaks 1..n (element 0 holds no peak and never matches), OxoniumIons 0-based,
// GlycoAnchors 1-based. m/z in thomson, masses in Da.
// Peak categories: 0 none, 1 isotope, 2 peptide-plus-anchor, 4 oxonium, 5 glycan loss,
// radical, precursor or precursor loss.
#pragma once
#include <cstdint>
#include <string>

#include "model/scan.h"
#include "search/glyco_settings.h"

// A result's own copy of a scan: the scan's fields the labelling reads, its per-peak
// arrays at the length of mz, DontOverwrite all off and peakcategory 1 on "isotope" peaks.
TScan CopyScanForGlycanResult(const TScan& scan);

// --- Labellers of one scan copy, shared by both glyco searches ---

// "Ox.*(" + name + ")" on a peak strictly within tol of an oxonium ion below m/z 820,
// "Ox.(" + name + ")" within tol of the ion + H; returns the number of matches.
int LabelOxoniumPeaksOf(TScan& scan, float tolMz);
// Ions (baseMassDa + anchor) at charge 1 .. numcharge within tolMz: category, anchor text +
// "(" + z + "+)", DontOverwrite. Adds the hit intensities and anchor scores.
struct AnchorLabels {
  int32_t count = 0;
  int32_t score = 0;
  float intensity = 0;
};
AnchorLabels LabelAnchorPeaksOf(TScan& scan, float baseMassDa, float tolMz, int category);
// The glycan radical pairs (or, for released glycans, fragment pairs) of one scan; returns
// the number of labels set.
enum class RadicalKind { Glycopeptide, ReleasedGlycan };
int LabelRadicalsOf(TScan& scan, double relIntPct, double tolMz, RadicalKind kind);
// "Prec (" m/z ")[+z]" on the peaks at the precursor of each charge, "-" + oxonium +
// " from prec." on the precursor-minus-oxonium ions.
void LabelPrecursorOf(TScan& scan, float tolMz);
void LabelPrecursorLossOf(TScan& scan, float tolMz);
// The residue losses between peaks of the same charge, through an m/z-sorted copy of the
// peaks, and the plain loop it must agree with.
void LabelGlycanLadderOf(TScan& scan);
void LabelGlycanLadderOfPlain(TScan& scan);

// --- The steps over GlycoResults, in the order the glycopeptide search runs them ---
void LabelOxoniumPeaks(const GlycoSettings& settings);
void LabelAnchorPeaks();
void LabelGlycanLadder();
void LabelGlycanRadicals(const GlycoSettings& settings);
void LabelGlycoPrecursor(const GlycoSettings& settings);
void MatchPlainPeptideObservations();
// On the ladder of the series ticked under "Override fragmentation and ion types"; with
// none ticked it logs that nothing was counted.
void CountGlycoPeptideFragments();
void ComputeGlycoScore();
void ComputeGlycoTestScore();
void AddTestScores();
int HighestGlycoScore();

// All of the above with the optional steps under their switches; returns the highest score.
int AnnotateAndScoreGlycoResults(const GlycoSettings& settings);

// "#.##" of anchorintensity / the scan's AverageIntensity, "n/a" when that average is 0.
std::string AnchorIntensityRatioText(float anchorIntensity, float averageIntensity);
