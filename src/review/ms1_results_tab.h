// The result list's page of MS1-level results: the grid SgMS1Results that the MS1 report
// fills. The result list window holds one as its page after its eight others; while it
// exists the report writes into its grid.
#pragma once
#include "ui/controls.h"
#include "ui/grid.h"

class TMS1ResultsTab {
 public:
  explicit TMS1ResultsTab(ui::PageControl* pages);
  ~TMS1ResultsTab();
  TMS1ResultsTab(const TMS1ResultsTab&) = delete;
  TMS1ResultsTab& operator=(const TMS1ResultsTab&) = delete;

  ui::TabSheet TabMS1Results;
  ui::StringGrid SgMS1Results;
};
