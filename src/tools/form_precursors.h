// The window "Precursor Overview": the unique precursors of the loaded run. So far it
// holds what the run preparation calls on it; its tables and charts come later.
#pragma once
#include "ui/controls.h"

class TFormPrecursors : public ui::Form {
 public:
  TFormPrecursors();

  // Turns the unique precursors' peak-count sums into means and sets their mean precursor
  // intensity, as the precursor table shows them.
  void ReportUniquePrecursors();
};

extern TFormPrecursors* FormPrecursors;
