// The ladder of a sequence that belongs to no protein (the de novo candidates): b, a, y
// and their ob, *b, oy, *y and SO2 losses, and the gated x series, with residue set A's
// masses (so without modifications), at charges 1 to MaxFragmentCharge. Charge before
// series, as in the CID ladder; no oxygen losses and no satellites.
#pragma once
#include <string_view>

#include "model/ladder_writer.h"

// Appends the ladder of the sequence; xIons adds the gated x series. Letters without a
// residue mass weigh 0 Da; fewer than two residues, a highest charge below 1 or no
// residue sets append nothing.
void AppendAnySequenceLadder(LadderWriter& out, std::string_view sequence, int maxCharge, bool xIons);

// Replaces CidFragment with the ladder of the given sequence, whatever peptide is
// current, with the main window's "X" box.
void FragmentAnySequence(std::string_view sequence);
