// Purging proteins from the search space once results exist: a purged protein leaves the
// search and the reports, its results are ignored and its scans no longer count them.
// Proteins and ScanResults are 1-based; nothing is deleted, so indices held elsewhere
// stay valid.
#pragma once
#include <vector>

// The proteins a run's own purge (PurgePoorProteins) left out come back at the next START:
// that purge judges one run's results, not the search space. A protein the user removes
// or includes by hand afterwards is the user's choice and is not brought back.
void RememberRunPurge(const std::vector<bool>& includedBefore);
void IncludeRunPurgedProteins();
// A hand change of the protein's IncludeProtein: it leaves the run's purge list.
void ForgetRunPurge(int protein);

// IncludeProtein := false; each result of the protein not yet ignored becomes ignored,
// and its scan's `matched` drops by one (never below 0), so a scan that another
// protein's result still uses stays matched. An index outside the list does nothing.
void RemoveProteinFromSearch(int protein);
// The same for the results of every protein that is not included, in one pass.
void IgnoreResultsOfExcludedProteins();

// Keeps (IncludeProtein := true) every protein whose Voskelscore is at least cutoff, and
// the Wildcard proteins below it unless alsoWildcards; removes the others.
void PurgeProteinsBelow(int cutoff, bool alsoWildcards);
