// Which observed peptides are unique among the accepted proteins, by mass and by sequence.
#pragma once

// Marks every peptide unique, then, among proteins with L1accept, takes the mark
// IsUniqueMAss from observed peptides of different proteins within 0.05 Da of each other
// (inclusive), and IsUniqueSequence from those of them with equal sequences. Peptides of
// the same protein are never compared. Moves PgProgress of the main window and lets
// window messages run through a LoopPump.
void AnnotateUniquePeptides();
