#include "shell/settings_scanprep.h"

#include "shell/form_main.h"
#include "ui/numbers.h"

TDeisotopeSettings ReadDeisotopeSettings() {
  TDeisotopeSettings s;
  s.isotopeToleranceMz = ui::ValFloat(FormMain->EIsotopeTolerance.Text());
  s.mgfp1mono = ui::ValFloat(FormMain->Emgfp1mono.Text());
  s.mgfP2P1 = ui::ValFloat(FormMain->EMgfP2P1.Text());
  return s;
}

TUniquePrecursorSettings ReadUniquePrecursorSettings() {
  TUniquePrecursorSettings s;
  s.tolerancePpm = static_cast<float>(ui::StrToFloatDef(FormMain->EMSTolerancePPM.Text(), 0));
  s.toleranceDa = static_cast<float>(ui::StrToFloatDef(FormMain->EmsToleranceDa.Text(), 0));
  s.ppm = FormMain->RbPPM.Checked();
  s.da = FormMain->RbDa.Checked();
  s.retention = FormMain->CbRETN.Checked();
  s.retentionSec = static_cast<int32_t>(ui::StrToIntDef(FormMain->Eretention.Text(), 0));
  return s;
}
