// Which ladder a scan gets: the builder follows the scan's peak-list file and the main
// window's "Use custom fragmentation" box, the residue sets follow the file's
// SResidueSet. The deep search and the single-result windows build through here.
#pragma once
#include "model/compact_ladder.h"
#include "model/fragment.h"
#include "model/protein.h"
#include "model/scan.h"
#include "model/search_settings.h"

// Replaces CidFragment with the ladder of the current peptide for a scan of this file:
// the custom ladder when "Use custom fragmentation" is ticked, otherwise the CID ladder
// for FragmentMode "CID" and the ETD ladder for "ETD"; "other" gets both, CID first.
// Residue set "A" builds set A, "B" set B, "AB" and "BA" set A followed by set B in the
// same list ("other": CID A, CID B, ETD A, ETD B). Any other mode or residue set leaves
// the list empty, never holding an earlier peptide's ladder.
void FragmentForFile(const TMGFfile& file);

// The same ladder of `peptide` (null: an empty ladder) into either form, with the given
// settings and highest fragment charge instead of the windows' and the run's.
void WriteLadderForFile(Tfragment& target, const TMGFfile& file, const TPeptide* peptide,
                        const LadderSettings& settings, int maxFragmentCharge);
// countedOnly leaves out of CID ladders every series but b, a and y: the ions the hit
// counters and the a1 test look at, the same ions in the same order.
void WriteLadderForFile(CompactLadder& target, const TMGFfile& file, const TPeptide* peptide,
                        const LadderSettings& settings, int maxFragmentCharge, bool countedOnly = false);
