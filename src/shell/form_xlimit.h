// The window "Select proteins to include in cross-link search": the proteins with their
// cross-link selection, which the user may change by hand, and the search type that
// decides whether a cross-link needs both proteins selected or one.
#pragma once
#include "ui/controls.h"

class TFormXlimit : public ui::Form {
 public:
  TFormXlimit();

  // Item i - 1 is Proteins[i].
  ui::ListBox ListBoxLimit{this, "ListBoxLimit", "", true};
  ui::Panel PRight{this, "PRight", ui::Align::Right, 200};
  ui::Label LInclude{&PRight, "LInclude", "Include:"};
  ui::Button BIncludeAll{&PRight, "BIncludeAll", "All"};
  ui::Button BIncludeNone{&PRight, "BIncludeNone", "None"};
  ui::GroupBox GroupBoxSearchType{&PRight, "GroupBoxSearchType", "Search type"};
  ui::RadioButton RbLimiting{&GroupBoxSearchType, "RbLimiting", "Limiting. Limit crosslinking to selected proteins only"};
  ui::RadioButton RbIncluding{&GroupBoxSearchType, "RbIncluding",
                              "Including. Cross-links must include at least one of the selected proteins", true};

  void FormShow();
  void BIncludeAllClick();
  void BIncludeNoneClick();
  void ListBoxLimitClick();

  // The selections the search makes for "All proteins" and "Only top: ".
  void SelectAll();
  void TopOnly();

 private:
  void ChooseManual();
  // The list's selection becomes the proteins' flags.
  void StoreSelection();
};

extern TFormXlimit* FormXlimit;
