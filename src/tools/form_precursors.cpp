#include "tools/form_precursors.h"

#include "input/unique_precursors.h"

TFormPrecursors::TFormPrecursors() : ui::Form("FormPrecursors", "Precursor Overview", 800, 600) {
  PageControlMSP.Alignment = ui::Align::Client;
  PageControlMSP.SetActivePage(&TabSheetMSMS);
  ChartZcount.AddSeries(ui::SeriesKind::Bar, "zcount", "zcount");
  ChartZcount.SetLegendVisible(false);
}

void TFormPrecursors::ReportUniquePrecursors() { TakePrecursorMeans(); }
