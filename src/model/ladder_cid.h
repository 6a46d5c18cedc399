// The CID/HCD fragment ladder: b, a and y ions with their neutral losses and the
// satellite ions (d, v, w, x and two immonium-type ions), at every fragment charge from 1
// to MaxFragmentCharge, appended through a LadderWriter to the shared fragment list
// CidFragment (0-based) or to a compact ladder for the search.
//
// Order: residue by residue (N-terminal steps i = 1..n-1, then C-terminal steps j = n..2),
// within a residue charge by charge, within a charge the fixed series order. Readers find
// ions by label and count, never by position. Running masses are floats; each m/z is
// computed in double and stored as a float.
#pragma once
#include "model/fragment.h"
#include "model/ladder_input.h"
#include "model/ladder_writer.h"

struct CidLadderOptions {
  bool restricted = false;  // b, a and y only
  bool xIons = false;       // the +45.0 "x" series of the main window's "X" box
  bool satellites = true;   // the oxygen losses and the d, Imm, Imm I/T, v, w, x satellites
};

// The ladder of one peptide computed with one residue set. Nothing for a peptide of
// fewer than two residues or a highest charge below 1; charges above kMaxLadderCharge are
// not built.
void AppendCidLadder(LadderWriter& out, const LadderPeptide& peptide, const TresidueSet& set, int maxCharge,
                     const CidLadderOptions& options);

// Empties every array of CidFragment.
void NilCidFragment();

// The ladder of the current peptide (Proteins[CurrentProtein].Peptides[CurrentPeptide])
// for residue set 0 (A) or 1 (B), into CidFragment. clear empties the list first, also
// when no peptide is current; callers combining the sets clear for set 0 and append set
// 1. Reads MaxFragmentCharge and the main window's "X" box.
void FragmentOneCID(int set, bool clear, bool restricted);
