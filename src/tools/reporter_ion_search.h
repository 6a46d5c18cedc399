// The search for chosen reporter ions (low-mass diagnostic fragments) in the MS/MS scans:
// matching peaks are labelled "MREP" and named after the ion, their scans flagged and
// their results' notes extended, and the flag carried over to the unique precursors.
// Flags, labels and notes are only ever set, never cleared.
//
// Index bases: ReporterIons, Scans, ScanResults and UniquePrecursors 1-based (a unique
// precursor's Scans list too); a scan's peaks 1..n. m/z in thomson.
#pragma once
#include <functional>

// How the results of a scan are found: by a pass over all results at every match (the
// plain loop, the oracle of the tests) or through an index of the results by scan.
enum class ResultLookup { Plain, ByScan };

// Every scan of level 2 or more that no flag excludes: each peak within toleranceMz of a
// reporter ion whose FlagSearch is set, in list order (the later ion names the peak),
// appends " +reporter" to the note of each result of the scan. afterScan runs after
// every scan, searched or not.
void MarkReporterIonScans(float toleranceMz, ResultLookup lookup, const std::function<void(int scan)>& afterScan = {});

// A unique precursor any of whose scans holds a reporter ion is flagged. afterMember runs
// after each member scan with the precursor's index.
void FlagReporterIonPrecursors(const std::function<void(int precursor)>& afterMember = {});
