// The window "Search Wizard": asks which kind of search to set up and shows only the
// optional pages of the main and result windows that kind needs. It changes no setting;
// a hidden page keeps its controls' states.
#pragma once
#include "ui/controls.h"

class TFormRunWizard : public ui::Form {
 public:
  TFormRunWizard();

  ui::Label Label1{this, "Label1", "Welcome to the Voskel Search Wizard. "};
  ui::Label Label2{this, "Label2", "What type of search would you like to set up ?"};
  ui::RadioButton RbStandard{this, "RbStandard", "Standard protein / peptide identification", true};
  ui::RadioButton RbXlink{this, "RbXlink", "Cross-link search"};
  ui::RadioButton RbGlyco{this, "RbGlyco", "Glycosylations"};
  ui::RadioButton RbHDX{this, "RbHDX", "HDX-MS"};
  ui::RadioButton RbOther{this, "RbOther", "Other / Undecided"};
  ui::CheckBox CbAdvancedSettings{this, "CbAdvancedSettings", "Show Advanced settings"};
  ui::CheckBox CbExpertSettings{this, "CbExpertSettings", "Show Expert settings"};
  ui::Button BWizardSelect{this, "BWizardSelect", "GO!"};

  // Hides the seven optional tabs, shows those of the chosen kind, and closes.
  void BWizardSelectClick();
};

extern TFormRunWizard* FormRunWizard;
