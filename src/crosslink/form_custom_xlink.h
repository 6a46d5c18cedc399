// The window "Hunt Specific Crosslink(s)": a short list of residue pairs, normally handed
// over from a structure's predicted pairs, hunted in the loaded scans with one given
// linker mass. "Search" replaces the protein list by the structure's sequence.
#pragma once
#include <string>

#include "ui/controls.h"
#include "ui/grid.h"

class TFormCustomXlink : public ui::Form {
 public:
  TFormCustomXlink();

  ui::GroupBox GroupBoxSearch{this, "GroupBoxSearch", "Search Specific Crosslink"};
  ui::ListBox CustXLbXlinkers{&GroupBoxSearch, "CustXLbXlinkers", "Known Crosslinkers"};
  ui::GroupBox GroupBoxParameters{&GroupBoxSearch, "GroupBoxParameters", "Search Parameters"};
  ui::Edit ECXDelta{&GroupBoxParameters, "ECXDelta", "Mass of Cross-linker", "-2.00"};
  ui::Edit EMaxLength{&GroupBoxParameters, "EMaxLength", "Peptide Max length", "15"};
  ui::Edit CustXTolerance{&GroupBoxParameters, "CustXTolerance", "Mass error tolerance (Da)", "0.1"};
  ui::Edit CustXMinFragments{&GroupBoxParameters, "CustXMinFragments", "Min. fragment ions", "3"};
  // "PA", "PB": protein indices; "Residue A", "Residue B": a letter, a blank, the number.
  ui::StringGrid SgCustXlinks{&GroupBoxSearch, "SgCustXlinks", 7, 2, 0};
  ui::Button Button2{&GroupBoxSearch, "Button2", "Clear"};
  ui::Button Button42{this, "Button42", "Search"};
  ui::ProgressBar PBCustomXlink{this, "PBCustomXlink"};
  ui::Memo MCustomXlink{this, "MCustomXlink"};

  void FormShow();
  void CustXLbXlinkersClick();
  void Button2Click();
  // The hunt.
  void Button42Click();
};

extern TFormCustomXlink* FormCustomXlink;
