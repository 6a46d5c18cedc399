// Calls into windows that are not part of the program yet: each does nothing (or answers
// its neutral value) until its window defines it and this definition is removed.
#pragma once
#include <string>

// The precursor overview redraws its maps (TFormPrecursors.DrawPrecursorChart).
void DrawPrecursorChart();
// The approximate sequence search looks the peptide up in the local protein databank
// (TFormSequenceStalker.StalkPeptide).
void StalkPeptide(const std::string& peptide);
// The approximate sequence search's reference box MemoReference is emptied and given the text.
void SetStalkerReference(const std::string& sequence);
// The precursor overview marks the scan on display in SeriesCurrent and Series3DCurrent.
void MarkScanInPrecursorOverview(int scan);
// The precursor overview's marks of the selected protein's results: both series emptied,
// then one point per result (SeriesCurrent, Series3DCurrent).
void ClearCurrentPrecursors();
void AddCurrentPrecursor(double retention, double intensity, double mass);

// The FAP matrix window shows a protein.
void ClearYIFFgrid();
void VisualiseProtein(int protein);
void VisualiseProteinYIFFPairs(int protein);
void PopulateStatistics(int protein);
