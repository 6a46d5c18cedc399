// The cross-link steps every search runs around its linear results: whether any
// cross-linker type is selected, the precursor m/z of each result's peptides (with and
// without the linker remnant) and whether the result's scan shows them.
//
// Index bases: Crosslinkers walked from entry 0 (every entry counts); ScanResults 1-based
// (entry 0 untouched); a scan's peaks 1..n; PrecursorIon arrays by charge 1..3. m/z in
// thomson, masses in Da. A result naming no scan, protein or peptide gets masses 0.
// The walks of the results let window messages run and log their progress every few
// seconds; they run to the last result whatever is pressed.
#pragma once

// AnyCrosslinkerSelected := some entry of Crosslinkers is Selected.
void CheckCrosslinkersSelected();
// PrecursorIon of every result: MyPrec[1] the scan's precursor m/z, MypepA[z] for
// z = 1..min(3, the scan's charge); for cross-link results also the B and C peptides and
// the peptides carrying the linker remnant (MassA / MassB, or the whole mass when 0).
void CalculateCrosslinkPrecursorIons();
// HasPA, HasPAX, HasPB, HasPBX of every result: for a cross-link result, a peak of its
// scan that is no "isotope" peak lies within 0.5 m/z of the ion at some charge 1..3.
void FindCrosslinkPrecursorPeaks();
// Both, each result's table followed by its flags, in one walk of the results.
void CrosslinkPrecursorIonsAndPeaks();
