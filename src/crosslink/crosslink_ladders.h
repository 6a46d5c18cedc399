// The fragment ladders of a cross-link candidate: peptide A linked to peptide B, or A and
// B both linked to a middle peptide C. Every fragment that holds a link residue carries
// the linker and everything linked to it, so the largest fragment of each peptide weighs
// the candidate's Totalmass (A + B + linker, or A + B + C + 2 x linker).
//
// Index bases: Crosslinks and Proteins 1-based, a peptide's residues 1..n, CidFragment
// 0-based. m/z in thomson, masses in Da; running masses are rounded to float after every
// step, each m/z is computed in double and stored as float.
#pragma once
#include "model/fragment.h"

// Appends (or, with clear, replaces) the CID/HCD ions of candidate c, built from residue
// set `set` (0 = A, 1 = B), to CidFragment. Nothing for a candidate without protein or
// peptide A, an index outside Crosslinks or a residue set that does not exist.
void BuildCrosslinkLaddersCID(int c, int set, bool clear);
// The same walk with the ETD series.
void BuildCrosslinkLaddersETD(int c, int set, bool clear);
// Either walk into another list: the evaluation's threads each build into their own.
// countedOnly keeps only what the hit counters and the a1 test read (b, y, c, z and the a1
// ions, in the same order) and leaves the fragment texts empty.
void WriteCrosslinkLadders(Tfragment& list, bool etd, int c, int set, bool clear, bool countedOnly = false);
