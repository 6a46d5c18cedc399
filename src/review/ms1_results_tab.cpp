/*
 * Creates the page and its grid with the MS1 report's headers and hands the grid to the report;
 * destruction withdraws it only if no other grid has replaced it.
 */
#include "review/ms1_results_tab.h"

#include <string>
#include <vector>

#include "input/ms1_search.h"

TMS1ResultsTab::TMS1ResultsTab(ui::PageControl* pages)
    : TabMS1Results(pages, "TabMS1Results", "MS1 results"),
      SgMS1Results(&TabMS1Results, "SgMS1Results", kMS1ResultsColumns, 2) {
  SgMS1Results.SetHeaders(std::vector<std::string>(MS1ResultsHeaders(), MS1ResultsHeaders() + kMS1ResultsColumns));
  SetMS1ResultsGrid(&SgMS1Results);
}

TMS1ResultsTab::~TMS1ResultsTab() {
  if (MS1ResultsGrid() == &SgMS1Results) SetMS1ResultsGrid(nullptr);
}
