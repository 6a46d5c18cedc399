// Calls into the cross-link ladder builders that are not part of the program yet: each
// does nothing until its definition lands and this one is removed.
#pragma once

// The fragment ladders of the linked peptides of Crosslinks[crosslink] into CidFragment,
// residue set 0 (A) or 1 (B); clear empties the list first.
void BuildCrosslinkLaddersCID(int crosslink, int set, bool clear);
void BuildCrosslinkLaddersETD(int crosslink, int set, bool clear);
