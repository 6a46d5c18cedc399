// The top-peak flags of every scan, set once when the peak lists are loaded and read by
// the level-1 proton-mobility match.
//
// Index bases: Scans 1-based (entry 0 has no peaks); peaks 0..n, where peak 0 is the
// blank peak and can be flagged like any other.
#pragma once

// Flags the `topPeaks` most intense peaks of every scan that are not "isotope" peaks
// (equal intensities in index order), at most as many as the scan has peaks. Flags set
// earlier stay set.
void AnnotateTopPeaks(int topPeaks);
// The same with the number of ETopPeaks.
void AnnotateTopPeaks();
