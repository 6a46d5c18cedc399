// Which ladder a scan gets: the builder follows the scan's peak-list file and the main
// window's "Use custom fragmentation" box, the residue sets follow the file's
// SResidueSet. The deep search and the single-result windows build through here.
#pragma once
#include "model/scan.h"

// Replaces CidFragment with the ladder of the current peptide for a scan of this file:
// the custom ladder when "Use custom fragmentation" is ticked, otherwise the CID ladder
// for FragmentMode "CID" and the ETD ladder for "ETD". Residue set "A" builds set A,
// "B" set B, "AB" and "BA" set A followed by set B in the same list. Any other mode or
// residue set leaves the list empty, never holding an earlier peptide's ladder.
void FragmentForFile(const TMGFfile& file);
