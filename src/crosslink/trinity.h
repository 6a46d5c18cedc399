// The three-peptide ("double cross-link") search: a middle peptide C that carries two
// links, one to a peptide A and one to a peptide B, found on the XODYS scans of a higher
// minimum charge. Candidates go to Crosslinks as "(Trinity) ", two entries per triple
// (the two ways of facing C's two sites to A and B).
//
// Index bases: Proteins, Peptides and Crosslinks 1-based (walked from entry 0, which never
// qualifies), XodysScans 0-based. Masses in Da, single precision. ABORT stops the search
// at the next message pump; the candidates found stay.
#pragma once

// Appends "(Trinity) " candidates for CurrentCrosslinker; leaves the XODYS scans built.
void XodysDoubleCrosslinkSearch();
// The same walk, ladders counted afresh for every scan, peptide and partner.
void XodysDoubleCrosslinkSearchPlain();

// For XODYS scan x with peptides a (A) and c (C): every selected peptide b whose mass
// completes the precursor mass with two linkers becomes the pending B of a triple.
void FindTrinityPartner(int x, int proteinA, int peptideA, int proteinC, int peptideC);
// The pending triple of the XODYS state as two candidates, unless Crosslinks holds it
// for this linker already (the same C and the same A and B, either way round).
void AddTrinityCandidates();
