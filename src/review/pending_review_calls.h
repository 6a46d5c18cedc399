// Calls into windows that are not part of the program yet: each does nothing (or answers
// its neutral value) until its window defines it and this definition is removed.
#pragma once
#include <string>

// The spectrum window makes its comparative and theoretical series inactive
// (Seriescomparative, SeriesComparativeIsotopes, SeriesTheoreticalBC, SeriesTheoreticalYZ).
void SwitchOffComparisonSeries();
// The precursor overview redraws its maps (TFormPrecursors.DrawPrecursorChart).
void DrawPrecursorChart();

// The help window shows help entry `entry` of help.txt.
void ShowHelpEntry(int entry);

// The spectrum window before a new scan: its tolerance track bar disabled, the chart
// cleared (TFormChart.ClearChart).
void ClearChartForNewScan();
// TFormMain.MakeRefWorkscan: the scan copied into RefWorkScan.
void MakeRefWorkscan(int scan);
// The peptide strip shows a peptide (result 0: without a result).
void DrawPeptideA(int result, int protein, int peptide);
// The spectrum annotated with CidFragment (TFormChart.DrawCIDfragments).
void DrawCIDfragments(int scan, int result);
// The spectrum window's scan title and sequence label.
void SetSpectrumTitles(const std::string& title, const std::string& sequence);

// The precursor overview's marks of the selected protein (SeriesCurrent, Series3DCurrent).
void ClearCurrentPrecursors();
void AddCurrentPrecursor(double retention, double intensity, double mass);

// The FAP matrix window shows a protein.
void ClearYIFFgrid();
void VisualiseProtein(int protein);
void VisualiseProteinYIFFPairs(int protein);
void PopulateStatistics(int protein);
