// The window "Parent Scans": the MS/MS scans behind a chosen unique precursor, one row per
// scan, as the precursor overview fills them (TFormPrecursors::ReportMatchingScans). Rows
// start at row 2 after a fill; the row under the header stays empty.
#pragma once
#include "ui/controls.h"
#include "ui/grid.h"

class TFormParentScans : public ui::Form {
 public:
  TFormParentScans();

  ui::StringGrid GridParentScans{this, "GridParentScans", 27, 2};
};

extern TFormParentScans* FormParentScans;
