#include "review/pending_review_calls.h"

void SwitchOffComparisonSeries() {}  // the spectrum window's series come with that window
void DrawPrecursorChart() {}  // the precursor overview draws nothing yet

void ShowHelpEntry(int) {}

void ClearChartForNewScan() {}
void MakeRefWorkscan(int) {}
void DrawPeptideA(int, int, int) {}
void DrawCIDfragments(int, int) {}
void SetSpectrumTitles(const std::string&, const std::string&) {}

void ClearCurrentPrecursors() {}
void AddCurrentPrecursor(double, double, double) {}

void ClearYIFFgrid() {}
void VisualiseProtein(int) {}
void VisualiseProteinYIFFPairs(int) {}
void PopulateStatistics(int) {}
