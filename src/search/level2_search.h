// The deep (level 2) search of one protein: every peptide whose mass agrees with a
// scan's precursor is fragmented with the ladder of the scan's file, counted against the
// scan's peaks and recorded with AddScanResult.
//
// Index bases: Proteins, Peptides, Scans and ScanResults 1-based. Precursor tolerances
// in ppm or Da (TolerancePPM, ToleranceDa), fragment tolerance in m/z.
// Results come in the order of scans, then peptides. A scan of precursor mass 0 or less
// and a peptide with no sequence match nothing. ABORT ends the search at the next scan,
// or at the next message pump inside the peptide loop; what was found stays.
#pragma once
#include <vector>

// Searches CurrentProtein; leaves CurrentScan, CurrentPeptide, the staging globals and
// CidFragment (the last match's ladder with its observed flags) as the plain loop does.
// Uses the tables of PrepareLevel2Run when they were built, else builds its own.
void Level2FragmentSearch();
// The plain loop over scans and peptides that the indexed search must agree with.
void Level2FragmentSearchPlain();

// The per-run tables of the deep search, built after the peak labels of the run are
// final (after LabelETDPrecursorPeaks) and released when the run's deep search is done.
void PrepareLevel2Run();
void ReleaseLevel2Run();
// With Multithreading on, ReleaseLevel2Run frees what the workers leave on a thread of its
// own; this waits until that is done.
void AwaitLevel2Release();
// With Multithreading on, starts building those tables on threads of their own, for the
// steps before the deep search that leave the scans alone (the expansion of the
// proteins); PrepareLevel2Run then waits for them. The scans must not change meanwhile.
void BeginLevel2Run();
// With Multithreading on, worker threads work out the deep search of these proteins
// (indices into Proteins, in the order the search will take them) ahead of the search,
// which applies each protein's work in this thread, in order, as the plain loop would.
// A protein searched out of that order, or after the settings changed, is worked out
// in this thread. Needs PrepareLevel2Run; ReleaseLevel2Run stops the workers. Also makes
// room in ScanResults for every result these proteins can add, with or without threads.
void StartLevel2Ahead(const std::vector<int>& proteins);
