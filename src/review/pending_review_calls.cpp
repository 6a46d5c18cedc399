#include "review/pending_review_calls.h"

#include "review/form_chart.h"
#include "review/form_overscan.h"

void ClearYIFFgrid() {}
void VisualiseProtein(int) {}
void VisualiseProteinYIFFPairs(int) {}
void PopulateStatistics(int) {}

// The spectrum window's tools and sub-scan windows.
void TFormChart::GpScan() {}
void TFormChart::CopyPeaksTOClipboard() {}
void TFormChart::Unassignscan() {}
void TFormChart::PurgeScan() {}
void TFormChart::PopulateSubscans() {}

// The glycopeptide and released-glycan displays.
void TFormOverscan::selectaGLYCOscan(int) {}
void TFormOverscan::SelectFreeGlycanResult(int) {}
