// Per-peptide observation statistics of a finished search: how often a peptide was seen
// with a score above 10, its best result and its average retention time.
//
// Index bases: Proteins, Peptides, ScanResults and Scans 1-based. Retention times in s.
#pragma once
#include <cstddef>

// Resets BestScore, BestResult and CumRetn (not observations, which keeps counting across
// calls), then counts every non-cross-link result scoring above 10 for its peptide A.
// AvgRETN is set only for peptides whose best score is above 10.
void PeptideObservationStats();
// The same, on every result grouped by protein (search/scoring_records.h).
class ResultGroups;
void PeptideObservationStats(const ResultGroups& byProtein);
// The same for one protein 1.. and its results [first, end), in index order.
void ProteinPeptideObservations(size_t protein, const int* first, const int* end);
// The same, one loop over the results in index order.
void PeptideObservationStatsPlain();
