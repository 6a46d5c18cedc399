// The window "Manually Validated Proteins": the proteins a user has validated while
// reviewing results, exported as FASTA sequences or as a list of names.
//
// A row holds a protein's index into Proteins (1-based) with the name it had when it was
// added; a new search can give the index to another protein, so exports check the name.
#pragma once
#include "ui/controls.h"
#include "ui/grid.h"

class TFormOkProtein : public ui::Form {
 public:
  TFormOkProtein();

  ui::MainMenu MainMenu1{this, "MainMenu1"};
  ui::MenuItem File1{&MainMenu1, "File1", "File"};
  ui::MenuItem ExportOKFasta1{&File1, "ExportOKFasta1", "Export sequences as FASTA"};
  ui::MenuItem SaveValidatedList1{&File1, "SaveValidatedList1", "Save list to textfile"};
  ui::MenuItem Clear1{&MainMenu1, "Clear1", "Clear"};
  ui::MenuItem Clearall1{&Clear1, "Clearall1", "Clear all"};
  ui::StringGrid SgOkProtein{this, "SgOkProtein", 3, 2, 0, 1};
  ui::SaveDialog SaveDialog1{this, "SaveDialog1"};

  // Lists protein MyID once, below the last row.
  void AddOKProtein(int MyID);
  void ExportOKFasta();
  void SaveValidatedList();
  void ClearAll();
  // The keyboard's row deletion: Delete removes the current data row.
  void SgOkProteinKeyDown(ui::KeyEvent& key);
};

extern TFormOkProtein* FormOkProtein;
