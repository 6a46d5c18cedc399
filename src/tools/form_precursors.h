// The window "Precursor Overview": the unique precursors of the loaded run. So far it
// holds what the run preparation reads and writes on it; its tables and maps come later.
#pragma once
#include "ui/chart.h"
#include "ui/controls.h"

class TFormPrecursors : public ui::Form {
 public:
  TFormPrecursors();

  ui::PageControl PageControlMSP{this, "PageControlMSP"};
  ui::TabSheet TabSheetMS{&PageControlMSP, "TabSheetMS", "MS"};
  ui::TabSheet TabSheetMSMS{&PageControlMSP, "TabSheetMSMS", "MS/MS"};

  // The scan filters of the precursor map: charge classes and peak-count classes.
  ui::GroupBox GroupBoxFilters{&TabSheetMSMS, "GroupBoxFilters", "Filters"};
  ui::CheckBox CbZ1{&GroupBoxFilters, "CbZ1", " 1+ (on/off)", true};
  ui::CheckBox CbZ2{&GroupBoxFilters, "CbZ2", " 2+ (on/off)", true};
  ui::CheckBox Cbz3{&GroupBoxFilters, "Cbz3", " 3+ (on/off)", true};
  ui::CheckBox CbZ4{&GroupBoxFilters, "CbZ4", " >3+ (on/off)", true};
  ui::CheckBox CbPeak1{&GroupBoxFilters, "CbPeak1", "<10 peaks", true};
  ui::CheckBox CbPeak2{&GroupBoxFilters, "CbPeak2", "11-50 peaks", true};
  ui::CheckBox CbPeak3{&GroupBoxFilters, "CbPeak3", "50-100 peaks", true};
  ui::CheckBox CbPeak4{&GroupBoxFilters, "CbPeak4", ">100 peaks", true};

  // Scans per precursor charge 1 to 10: series 0 "zcount".
  ui::Chart ChartZcount{&TabSheetMSMS, "ChartZcount", "Scan charge distribution"};

  // Turns the unique precursors' peak-count sums into means and sets their mean precursor
  // intensity, as the precursor table shows them.
  void ReportUniquePrecursors();
  // Named steps of the load whose drawings belong to this window's map and feature table.
  void DrawPrecursorChart() {}
  void DrawMSprecursors() {}
};

extern TFormPrecursors* FormPrecursors;
