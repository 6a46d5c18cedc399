// Calls into windows that are not part of the program yet: each does nothing (or answers
// its neutral value) until its window defines it and this definition is removed.
#pragma once

// The precursor overview redraws its maps (TFormPrecursors.DrawPrecursorChart).
void DrawPrecursorChart();
// The precursor overview marks the scan on display in SeriesCurrent and Series3DCurrent.
void MarkScanInPrecursorOverview(int scan);
// The precursor overview's marks of the selected protein's results: both series emptied,
// then one point per result (SeriesCurrent, Series3DCurrent).
void ClearCurrentPrecursors();
void AddCurrentPrecursor(double retention, double intensity, double mass);

// The help window shows help entry `entry` of help.txt.
void ShowHelpEntry(int entry);

// The FAP matrix window shows a protein.
void ClearYIFFgrid();
void VisualiseProtein(int protein);
void VisualiseProteinYIFFPairs(int protein);
void PopulateStatistics(int protein);
