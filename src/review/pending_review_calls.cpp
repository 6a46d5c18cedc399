#include "review/pending_review_calls.h"

#include "review/form_chart.h"
#include "review/form_overscan.h"

bool ResultOutputLimitedToProtein() { return false; }  // "All proteins" until the protein window exists
void DrawPrecursorChart() {}  // the precursor overview draws nothing yet
void MarkScanInPrecursorOverview(int) {}  // the overview has no current-scan series yet

// The spectrum window's tools and sub-scan windows.
void TFormChart::GpScan() {}
void TFormChart::CopyPeaksTOClipboard() {}
void TFormChart::Unassignscan() {}
void TFormChart::PurgeScan() {}
void TFormChart::PopulateSubscans() {}

// The glycopeptide and released-glycan displays.
void TFormOverscan::selectaGLYCOscan(int) {}
void TFormOverscan::SelectFreeGlycanResult(int) {}
