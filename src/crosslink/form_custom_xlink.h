// The window "Hunt Specific Crosslink(s)": the residue pairs to hunt and the parameters
// the hunt reads. So far it holds what the custom cross-link evaluation reads and moves.
#pragma once
#include "ui/controls.h"
#include "ui/grid.h"

class TFormCustomXlink : public ui::Form {
 public:
  TFormCustomXlink();

  ui::GroupBox GroupBoxSearch{this, "GroupBoxSearch", "Search Specific Crosslink"};
  ui::GroupBox GroupBoxParameters{&GroupBoxSearch, "GroupBoxParameters", "Search Parameters"};
  ui::Edit ECXDelta{&GroupBoxParameters, "ECXDelta", "Mass of Cross-linker", "-2.00"};
  ui::Edit EMaxLength{&GroupBoxParameters, "EMaxLength", "Peptide Max length", "15"};
  ui::Edit CustXTolerance{&GroupBoxParameters, "CustXTolerance", "Mass error tolerance (Da)", "0.1"};
  ui::Edit CustXMinFragments{&GroupBoxParameters, "CustXMinFragments", "Min. fragment ions", "3"};
  // "PA", "PB": protein indices; "Residue A", "Residue B": a letter, a blank, the number.
  ui::StringGrid SgCustXlinks{&GroupBoxSearch, "SgCustXlinks", 7, 2, 0};
  ui::ProgressBar PBCustomXlink{this, "PBCustomXlink"};
};

extern TFormCustomXlink* FormCustomXlink;
