// The steps around the cross-link candidate searches: reporter ions of the selected
// linkers in the scans, peptides seen with a dead-end linker, link sites moved to the
// residues that explain more fragments, and the summaries of accepted cross-link results
// (unique cross-links, each candidate's best result).
//
// Index bases: Scans, Proteins, Peptides, ScanResults, Crosslinks, UniqueCrosslinks and
// Crosslinkers 1-based (element 0 blank); a scan's peaks and a linker's ReporterIons
// 1..n. m/z in thomson, masses in Da. A result or candidate whose index names no entry
// is passed over, never followed.
#pragma once
#include "model/search_settings.h"

// Every MS/MS scan's peaks above half its AverageIntensity within the fragment tolerance
// of a selected linker's reporter m/z become "XREP" peaks; XReporterCount counts the
// matches (a peak matched twice counts twice and keeps the later text).
void AnnotateCrosslinkReporterIons();

// Peptides from which a well-scoring dead-end-modified result derives are
// DeadEndObserved, their proteins HasDeadEnds; with CbPDeadends the other proteins leave
// the cross-link selection.
void CountCrosslinkDeadEnds();

// For every two-peptide cross-link result with enough fragments, tries every other pair
// of target residues of its peptides and moves the result to the pair that explains the
// most fragments. Appends "(Optimised)" candidates.
void OptimiseCrosslinks();

// One entry per group of accepted cross-link results with the same proteins, link
// residues (in the same orientation), condition and linker, in the order of each group's
// first result.
void BuildUniqueCrosslinks(const CrosslinkSettings& settings);
void BuildUniqueCrosslinks();
// The plain pairwise grouping the hashed one above must agree with.
void BuildUniqueCrosslinksPlain(const CrosslinkSettings& settings);

// SelectedPriority 1, 2, ... of the selected cross-linkers in list order; the others keep
// theirs.
void NumberSelectedCrosslinkers();

// No rule sets flagAllLinkers: every selected linker's pass clears it.
void CheckCrosslinksAllLinkers();
// Nothing the user can see reads the inter-protein table: it is left empty.
void CalculateInterProteinCrosslinkMap();

// bestResult of every candidate: its result of the highest score, the later one on a
// tie, 0 when it has none. Runs whenever there is a candidate.
void AssignBestCrosslinkResults();
void AssignBestCrosslinkResultsPlain();
