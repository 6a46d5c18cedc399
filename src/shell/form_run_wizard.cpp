/*
 * Builds the search wizard window and, when GO is clicked, sets which optional pages of the main
 * and result windows are visible from the chosen search kind and the two settings boxes, then
 * closes the wizard.
 */
#include "shell/form_run_wizard.h"

#include "review/form_overscan.h"
#include "shell/form_main.h"

TFormRunWizard* FormRunWizard = nullptr;

TFormRunWizard::TFormRunWizard() : ui::Form("FormRunWizard", "Search Wizard", 420, 320) {
  // FormMain must already exist here; CreateForms creates it before this window.
  CenterOnShowOver = FormMain;
  BWizardSelect.OnClick = [this] { BWizardSelectClick(); };
}

void TFormRunWizard::BWizardSelectClick() {
  TFormMain& m = *FormMain;
  TFormOverscan& results = *FormOverscan;
  // All seven optional tabs are hidden first, so each click starts from the same state and a tab
  // shown by an earlier choice does not stay visible.
  for (ui::TabSheet* tab : {&m.TabAdvanced1, &m.TabExpert, &m.TabXlinking, &m.TabGlyco, &results.TabXlinked,
                            &results.TabGlyco, &results.TabReleased})
    tab->SetTabVisible(false);
  // Each radio button is tested on its own; RbStandard has no branch, so a standard search leaves
  // all seven tabs hidden.
  if (RbXlink.Checked()) {
    m.TabXlinking.SetTabVisible(true);
    results.TabXlinked.SetTabVisible(true);
  }
  if (RbGlyco.Checked()) {
    m.TabGlyco.SetTabVisible(true);
    results.TabGlyco.SetTabVisible(true);
    results.TabReleased.SetTabVisible(true);
  }
  // An HDX search has no page of its own yet; it gets the glycosylation page.
  if (RbHDX.Checked()) m.TabGlyco.SetTabVisible(true);
  if (RbOther.Checked()) {
    m.TabXlinking.SetTabVisible(true);
    m.TabGlyco.SetTabVisible(true);
  }
  if (CbAdvancedSettings.Checked()) m.TabAdvanced1.SetTabVisible(true);
  // Expert settings also show the first advanced page, whether or not the advanced box is ticked.
  if (CbExpertSettings.Checked()) {
    m.TabAdvanced1.SetTabVisible(true);
    m.TabExpert.SetTabVisible(true);
  }
  Close();
}
