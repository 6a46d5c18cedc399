// Immonium labels written into the loaded scans: in the scan of every identified result,
// the peaks at the m/z of an immonium ion whose residue occurs in the result's peptide A
// get the label "immonium" and the ion's description as ion type.
//
// Reads ScanResults (1-based; ignored results and results without a peptide A are
// skipped), Proteins and their Peptides (1-based), ImmoniumIons (1-based) and Scans
// (1-based, peak arrays 1-based). Later ions and later results overwrite earlier labels on
// the same peak. Indices outside their lists are skipped.
#pragma once

// m/z within toleranceMz of the ion, inclusive; each ion's peaks are found by binary
// search on the scan's peaks in m/z order.
void LabelImmoniumPeaks(float toleranceMz);

// The same labels by comparing every peak with every ion: the oracle of the above.
void LabelImmoniumPeaksPlain(float toleranceMz);
