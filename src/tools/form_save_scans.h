// The dialog "Save scans": writes the loaded scans whose export mark (FlagExport) is set
// to a new MGF file. "OK!" first marks every scan holding a result of at least the
// minimum score of an admitted type; other windows set the marks themselves and call
// SaveScans without showing the dialog. Reads Scans and ScanResults (both 1-based).
#pragma once
#include "ui/controls.h"

class TFSaveScans : public ui::Form {
 public:
  TFSaveScans();

  ui::Label Label1{this, "Label1", "Export scans with a minimum score of: "};
  ui::Edit EMyCutoff{this, "EMyCutoff", "", "25"};
  ui::Label Label2{this, "Label2", "Type of peptide:"};
  ui::CheckBox CbUnmodified{this, "CbUnmodified", "Unmodified", true};
  ui::CheckBox CbModified{this, "CbModified", "Modified", true};
  ui::CheckBox CbXlink{this, "CbXlink", "Cross-links", true};
  ui::Button Button1{this, "Button1", "OK!"};
  ui::SaveDialog SaveDialog1{this, "SaveDialog1"};

  void Button1Click();
  // Rewrites every scan's FlagExport from the results and the dialog's settings.
  void EvaluateScans();
  // Asks for a file and writes every marked scan; reads none of the dialog's controls.
  void SaveScans();
};

extern TFSaveScans* FSaveScans;
