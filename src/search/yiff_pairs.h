// The residue-pair statistics of every protein (PYIFFpairs: how often each ordered pair
// of standard residues stands in the sequence and at the cleavage site of an observed y
// fragment) and the per-residue counts of each sequence.
//
// Index bases: Proteins 1-based (PrepareYiffPairs also fills entry 0), PYIFFpairs entries
// 0..399 with the pair (j, k) of residue-table entries 1..20 at 20(j-1) + (k-1), sequence
// positions 1-based, CidFragment 0-based.
#pragma once
#include <string_view>

#include "model/protein.h"

// Rebuilds the pair table of every protein, with progress on the main bar.
void PrepareYiffPairs();
// ResidueCount of every protein from its sequence; letters outside the 20 standard
// residues are not counted.
void CountProteinResidues();
// Entry i of CidFragment, a y ion of the peptide CurrentPeptide of CurrentProtein: one
// more observation of the pair at its cleavage site. Nothing for an ion whose site lies
// outside the peptide (a count of 0 or of the whole peptide, or another peptide's ion).
void CountObservedYiffPair(int fragmentIndex);
// The same for a y ion of `count` residues of `sequence`, observed `times` times.
void CountObservedYiffPairOf(TProtein& protein, std::string_view sequence, int count, int times);
// The entry of the protein's pair table that the call above adds to, -1 for none. Reads
// only, so another thread may work it out.
int ObservedYiffPairEntry(const TProtein& protein, std::string_view sequence, int count);
