// The cross-link result report of the main window.
#include "model/search_settings.h"
#include "model/search_threads.h"
#include "model/settings.h"
#include "review/form_overscan.h"
#include "review/xlink_report.h"
#include "shell/form_main.h"

void TFormMain::ReportXlinkResults() {
  // Grids 1 to 5 stop repainting while the results are listed; each BeginUpdate here is paired
  // with the EndUpdate below.
  for (int n = 1; n <= 5; ++n) ResultGrids[static_cast<size_t>(n)]->BeginUpdate();
  // The listing uses the search's thread maximum only when level-2 multithreading is on, and one
  // thread otherwise.
  ListXlinkResults({static_cast<double>(HiScore), static_cast<double>(MinScore), CbAnnotateXRI.Checked()},
                   CurrentSearchSettings().level2.multithreading ? MaxSearchThreads() : 1);
  FormOverscan->ForgetCrosslinkResults();
  FormOverscan->FitResultGridColumns();
  for (int n = 1; n <= 5; ++n) ResultGrids[static_cast<size_t>(n)]->EndUpdate();
}
