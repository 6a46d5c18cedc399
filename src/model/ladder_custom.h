// The custom fragmentation ladder: exactly the ion series the user ticked in the main
// window's group "Override fragmentation and ion types", for peak lists whose
// fragmentation matches neither the CID nor the ETD ladder. Same entry layout as the CID
// ladder, appended to CidFragment.
//
// Four passes: b-type (b, a, ob, *b, SO2), y-type (y, x, oy, *y, SO2), c-type (c*, c',
// c''), z-type (z*, z', z''). Within a pass: residue by residue, then series, then charge
// (the CID and ETD ladders put the charge before the series).
#pragma once
#include "model/ladder_input.h"
#include "model/ladder_writer.h"

// One flag per check box of the group.
struct CustomIonChoice {
  bool B = false;         // "B"
  bool A = false;         // "A"
  bool LossH2O = false;   // "Loss H2O": ob and oy, for peptides with D, E, S or T
  bool LossNH3 = false;   // "Loss NH3": *b and *y, for peptides with K, N, Q or R
  bool LossSO2 = false;   // "Loss SO2": both sides, for peptides with C, O or M
  bool Y = false;         // "Y"
  bool X = false;         // "X"
  bool CStar = false;     // "C*"
  bool CPrime = false;    // "C '"
  bool CDoublePrime = false;  // "C ' '"
  bool ZStar = false;     // "Z*"
  bool ZPrime = false;    // "Z '"
  bool ZDoublePrime = false;  // "Z ' '"
};

// Nothing for a peptide of fewer than two residues, a highest charge below 1 or no series
// chosen; charges above kMaxLadderCharge are not built.
void AppendCustomLadder(LadderWriter& out, const LadderPeptide& peptide, const TresidueSet& set, int maxCharge,
                        const CustomIonChoice& ions);

// The custom ladder of the current peptide for residue set 0 (A) or 1 (B), into
// CidFragment, with the series ticked on the main window; clear empties the list first,
// also when no peptide is current.
void FragmentOther(int set, bool clear);
