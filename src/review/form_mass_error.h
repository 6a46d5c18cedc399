// The window "Fragment mass error (Da)": the mass errors of the plain y and b ions the peak
// annotation found in the working scan, against their ion numbers.
#pragma once
#include "ui/chart.h"
#include "ui/controls.h"

class TFormMassError : public ui::Form {
 public:
  TFormMassError();

  ui::Chart ChartMassError{this, "ChartMassError", "Mass error"};
  ui::ChartSeries& Series1;  // y ions
  ui::ChartSeries& Series2;  // b ions
  ui::Panel PanelLegend{this, "PanelLegend", ui::Align::Bottom, 20};
  ui::Label LLegendY{&PanelLegend, "LLegendY", "y/z ions"};
  ui::Label LLegendB{&PanelLegend, "LLegendB", "b/c ions"};

  // Reads RefWorkScan's Iontype, Ioncount and PeakError (1-based peak arrays).
  void PopulatePeakErrors();
};

extern TFormMassError* FormMassError;
