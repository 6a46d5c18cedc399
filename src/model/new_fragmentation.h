// The experimental fragment model of the "Engine room": for the current peptide a table
// with one row per cleavage position holding each ion family at charges 1 to 3, and an
// account of the computation in the system-messages log (lines without a time).
//
// Row r holds the N-terminal ions of the first r residues and the C-terminal ions of the
// last r residues; its Sequence is the suffix from residue r (the first residue for row
// 1). Row n carries only its sequence. Residue set A supplies every constant.
#pragma once
#include <vector>

#include "model/fragment.h"

// Rebuilds table (2n + 4 rows, each ion array 4 elements with element z the ion at charge
// z). With no current peptide only the first log line is written and the table is kept;
// a peptide of fewer than two residues leaves it empty.
void NewFragmentation(std::vector<TNewFragment>& table);
