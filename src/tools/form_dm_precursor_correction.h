// The window "Precursor Correction": corrects the precursor charge, and then the
// precursor m/z, of MS/MS scans no result explains (tools/precursor_correction.h); the
// search runs the m/z step alone when the main window asks for it.
#pragma once
#include "ui/controls.h"

class TFormDMPrecursorCorrection : public ui::Form {
 public:
  TFormDMPrecursorCorrection();

  ui::GroupBox GroupBox1{this, "GroupBox1", "Overcharger"};
  ui::Edit ERecalcIsotopes{&GroupBox1, "ERecalcIsotopes", "Max. isotope", "2"};
  ui::Edit ERecalcFragments{&GroupBox1, "ERecalcFragments", "Min. No fragments", "5"};
  ui::Edit ErecalcTolerance{&GroupBox1, "ErecalcTolerance", "Mass tolerance", "0.05"};
  ui::Label LDa{&GroupBox1, "LDa", "Da"};
  ui::Button BZrecalc{&GroupBox1, "BZrecalc", "Search"};
  ui::Button Button39{&GroupBox1, "Button39", "H"};

  // Both corrections; the button is disabled while they run.
  void BZrecalcClick();
  // The charge correction with this window's settings: tolerance (read strictly), minimum
  // labelled hits and highest isotope offset (read by their leading digits).
  void CorrectPrecursorCharges();
  // The pre-peak correction, its minimum hits from the main window's EminFragments.
  void CorrectPrecursors();
};

extern TFormDMPrecursorCorrection* FormDMPrecursorCorrection;

// The search's call: the pre-peak correction.
void CorrectPrecursors();
