// Calls into the cross-link search driver and the linked-peptide ladders, which are being
// built beside this code; the definitions here stand in until they arrive.
#pragma once
#include <cstdint>

// Index into Crosslinkers of the linker being searched.
extern int32_t CurrentCrosslinker;

// The ladders of candidate c of Crosslinks for residue set 0 (A) or 1 (B) into
// CidFragment, emptied first when clear is set.
void BuildCrosslinkLaddersCID(int c, int set, bool clear);
void BuildCrosslinkLaddersETD(int c, int set, bool clear);
