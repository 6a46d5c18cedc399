// The whole identification run behind START: settings copied from the main window, the
// protein list prepared, then level zero, level 1, decoys and digestion, modification and
// glycan expansion, the deep search of each forwarded protein, result and protein scoring,
// the cross-link and glyco searches, the MS1 steps and the output to the result windows.
//
// Runs in the user-interface thread; window messages run inside its loops, and ABORT
// (AbortSearch) ends each search stage at its next poll while scoring and output still
// run on what was found. Index bases: Proteins, Scans, ScanResults, UniquePrecursors
// 1-based; MGFFiles 0-based; Crosslinkers walked from entry 0.
#pragma once

void RunSearch();

// Every result list and result field of scans, unique precursors and MS1 features back to
// its state before any search, so each run starts clean.
void ClearSearchResults();

// IncludeProtein of each protein listed in SgProteinSelect ("#") from its "Selected" box.
void ApplyProteinSelection();
// Timepoint of each loaded file from the "Timepoint" column of its row in the data-file grid.
void ApplyFileTimepoints();
// ResidueCovered of CurrentProtein sized to its sequence + 1, all false; score and wildcard reset.
void ResetProteinCoverage();
void ReportCrosslinkObservations();
void OutputSearchResults();
