// The ladder of a sequence that belongs to no protein (the de novo candidates): b, a, y
// and their ob, *b, oy, *y and SO2 losses, and the gated x series, with residue set A's
// masses (so without modifications), at charges 1 to MaxFragmentCharge. Charge before
// series, as in the CID ladder; no oxygen losses and no satellites.
#pragma once
#include <string_view>

// Replaces CidFragment with the ladder of the given sequence, whatever peptide is
// current. Letters without a residue mass weigh 0 Da; fewer than two residues leave the
// list empty.
void FragmentAnySequence(std::string_view sequence);
