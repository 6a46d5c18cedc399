// The report operations of the main window: the linear results into the result list's
// grids, and the rebuild of every grid and chart that depends on the results.
#include "model/globals.h"
#include "model/search_threads.h"
#include "model/settings.h"
#include "review/form_overscan.h"
#include "review/form_proteins.h"
#include "review/pending_review_calls.h"
#include "review/result_report.h"
#include "shell/forms.h"
#include "ui/busy.h"
#include "ui/log.h"
#include "tools/form_precursors.h"

namespace {

int reportsRunning = 0;
bool rebuildAsked = false;

// Lets a report run unless one is running already; then the request becomes one rebuild
// after the running report, so no grid is cleared or appended to under it.
bool StartReport() {
  if (reportsRunning > 0) {
    rebuildAsked = true;
    return false;
  }
  ++reportsRunning;
  return true;
}

// True when a rebuild was asked for meanwhile and is now due.
bool EndReport() {
  if (--reportsRunning > 0 || !rebuildAsked) return false;
  rebuildAsked = false;
  return true;
}

// The linear report itself, steps after the guard.
void ReportLinear(TFormMain& main) {
  if (ResultCount < 1) return;
  main.Lprogress.SetCaption("Formatting output");
  ui::LogStatus("Reporting results");
  for (int n = 1; n <= 5; ++n) ResultGrids[static_cast<size_t>(n)]->BeginUpdate();
  const SearchSettings settings = CurrentSearchSettings();
  const int threads = settings.level2.multithreading ? MaxSearchThreads() : 1;
  RegroupLinearResults(HiScore, MinScore, threads);
  ListLinearResults({static_cast<double>(HiScore), static_cast<double>(MinScore), FormProteins->RbPLimit.Checked(),
                     CurrentProtein, settings.ms1},
                    &main.PgProgress, threads);
  FormOverscan->FitResultGridColumns();
  for (int n = 1; n <= 5; ++n) ResultGrids[static_cast<size_t>(n)]->EndUpdate();
  main.PgProgress.SetPosition(0);
  main.Lprogress.SetCaption("Idle");
}

}  // namespace

void TFormMain::ReportscanResults() {
  if (ResultCount < 1 || !StartReport()) return;
  ReportLinear(*this);
  if (EndReport()) UpdateReport();
}

void TFormMain::UpdateReport() {
  if (!StartReport()) return;
  ui::BusyScope busy;  // the rebuild lets messages run while it reads the results
  bool wasVisible = FormOverscan->Visible();
  FormOverscan->Hide();
  FormChart->Hide();
  FormOverscan->ClearResultGrids();
  ReportLinear(*this);
  ReportXlinkResults();
  DrawPrecursorChart();
  if (FormOverscan->RbPieByScans.Checked())
    FormOverscan->PopulatePieChartByScans();
  else
    FormOverscan->PopulatePieChartByResults();
  if (wasVisible) FormOverscan->Show();
  if (EndReport()) UpdateReport();
}
