#include "tools/form_precursors.h"

#include "input/unique_precursors.h"

TFormPrecursors::TFormPrecursors() : ui::Form("FormPrecursors", "Precursor Overview", 800, 600) {}

void TFormPrecursors::ReportUniquePrecursors() { TakePrecursorMeans(); }
