// The window "Fragment Matrix": one row per residue of the shown single peptide, the
// theoretical m/z of its a, b and y ions (and their losses) beside it, the observed ones
// in blue.
#pragma once
#include "ui/controls.h"
#include "ui/grid.h"

class TFormFragmentMatrix : public ui::Form {
 public:
  TFormFragmentMatrix();

  ui::StringGrid SgFragmentMatrix{this, "SgFragmentMatrix", 16, 2, 0, 1};

  // Fills the grid from the current result's peptide A and CidFragment (0-based) as the
  // annotation left it; does nothing when the result has no peptide A.
  void PopulateMatrix();
};

extern TFormFragmentMatrix* FormFragmentMatrix;
