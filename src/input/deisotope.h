// Deisotoping and charge annotation of the loaded scans: peaks spaced 1/z apart in m/z form
// an isotope cluster; its first peak is labelled "mono" and kept, the later members are
// labelled "isotope" (no matcher or statistic counts them) and point at the first through
// MonoPeak; every member gets the cluster's charge.
//
// Scans is 1-based; per-peak arrays are 1-based and element 0 holds no peak. Labels are
// written only into unlabelled peaks, so labels set earlier survive a pass; charges, keep
// flags and counts are recomputed. Each pass sizes a scan's annotation arrays before it
// writes them. Ignored scans are never touched. A scan without a precursor charge gets no
// cluster; nothing is reported. No window messages run during a pass.
#pragma once
#include <vector>

#include "model/scan.h"

// The main window's deisotoping edits, read once per pass.
struct TDeisotopeSettings {
  double isotopeToleranceMz = 0.1;  // EIsotopeTolerance: tolerance of the 1/z spacing
  double mgfp1mono = 15;            // Emgfp1mono: a new member must stay below this ratio to the last one (I)
  double mgfP2P1 = 8;               // EMgfP2P1: a later member may not exceed the last one by this ratio (I)
};

enum class IsotopeAlgorithm {
  I,   // spacing, intensity ratios and, for long clusters, the isotope-intensity model
  II,  // spacing and an intensity of at least 10
};

// Mode 1 processes the scans of files whose Filetype is not "HDX", mode 0 those of "HDX"
// files. Algorithm I.
void AnnotateIsotopes(int mode, const TDeisotopeSettings& settings);
// The same choice of scans, algorithm II; afterwards every scan that is not ignored, of
// any file type, has IsSingleton from its labels.
void AnnotateIsotopePattern(int mode, const TDeisotopeSettings& settings);
// MS/MS scans of "HDX" files: clears the labels of peaks 0 to P - 1, then algorithm II.
void AnnotateIsotopePatternHDX(const TDeisotopeSettings& settings);

// One scan: labels, charges, keep flags, MonoPeak, MonoisotopeCount and IsSingleton.
// claimed is scratch, reused across scans.
void DeisotopeScan(TScan& scan, IsotopeAlgorithm algorithm, const TDeisotopeSettings& settings,
                   std::vector<char>& claimed);

// The scan's file (MGFFiles entry FileID) has the Filetype "HDX".
bool IsHDXScan(const TScan& scan);
