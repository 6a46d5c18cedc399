// Internal fragment ions (pieces that lack both termini) of one peptide or of a
// cross-linked pair, listed in InternalFragments for the result score and the spectrum.
//
// Index bases: Proteins and Peptides 1-based; InternalFragments 1-based, entry 0 blank;
// sequence and link positions 1-based. Masses in Da (sums of residue masses from the
// peptide's residue set, no water), m/z of charge 1 and 2.
#pragma once
#include <vector>

#include "model/protein.h"

// Fragments of at least three residues from residue 2 on, each as a singly and a doubly
// charged entry. Nothing happens when either index is below 1 or points past its list.
void InternalFragmentsOfPeptide(int protein, int peptide);
// The m/z of the entries InternalFragmentsOfPeptide lists for the peptide, in list order
// from entry 1, without their texts.
void InternalFragmentMz(const TPeptide& peptide, std::vector<float>& mz);
// Every fragment of both peptides (marked where it starts or ends at its link position)
// and the joined "A X B" pieces of marked fragments of equal charge. An index that points
// at no peptide counts as an empty peptide.
void InternalFragmentsOfPair(int proteinA, int peptideA, int proteinB, int peptideB, int linkA, int linkB);
