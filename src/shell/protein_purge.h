// Purging proteins from the search space once results exist: a purged protein leaves the
// search and the reports, its results are ignored and its scans no longer count them.
// Proteins and ScanResults are 1-based; nothing is deleted, so indices held elsewhere
// stay valid.
#pragma once

// IncludeProtein := false; each result of the protein not yet ignored becomes ignored,
// and its scan's `matched` drops by one (never below 0), so a scan that another
// protein's result still uses stays matched. An index outside the list does nothing.
void RemoveProteinFromSearch(int protein);
// The same for the results of every protein that is not included, in one pass.
void IgnoreResultsOfExcludedProteins();

// Keeps (IncludeProtein := true) every protein whose Voskelscore is at least cutoff, and
// the Wildcard proteins below it unless alsoWildcards; removes the others.
void PurgeProteinsBelow(int cutoff, bool alsoWildcards);
