// The slow, deep cross-link pairing: every A-linkable peptide of a selected protein with
// every B-linkable peptide of a partner protein, kept when the pair's mass plus the linker
// mass matches a unique precursor of high enough charge.
//
// Index bases: Proteins, Peptides, UniquePrecursors and Crosslinks 1-based (peptides and
// precursors are walked from entry 0, which never holds one). Masses in Da, single
// precision as the records hold them. ABORT stops the pairing at the next message pump;
// the candidates found stay.
#pragma once

// Appends " (CrossWork)" and " (Pre-peak correction)" candidates for CurrentCrosslinker:
// one per pair and linker, for the first matching precursor in index order.
void CrossWorkSearch();
// The same through a walk over every precursor and every earlier candidate.
void CrossWorkSearchPlain();
