// The ETD fragment ladder: c*, c', c'' and a ions on the N-terminal side, z*, z', z'' and
// a "y" on the C-terminal side, at every fragment charge from 1 to MaxFragmentCharge,
// appended to CidFragment in the entry layout of the CID ladder.
//
// The "y" here is z* plus one oxygen: about 2.04/z below the CID y, and meant to be. No
// neutral losses, no satellites. Order: residue by residue, then charge by charge, then
// c*, c', c'', a (z*, z', z'', y).
#pragma once
#include "model/ladder_input.h"
#include "model/ladder_writer.h"

// Nothing for a peptide of fewer than two residues or a highest charge below 1; charges
// above kMaxLadderCharge are not built.
void AppendEtdLadder(LadderWriter& out, const LadderPeptide& peptide, const TresidueSet& set, int maxCharge);

// The ladder of the current peptide for residue set 0 (A) or 1 (B), into CidFragment;
// clear empties the list first. restricted changes nothing: the ETD ladder is always
// complete (it is there so that callers treat both builders alike).
void FragmentOneETD(int set, bool clear, bool restricted);
