/*
 * Builds the deisotoping and unique-precursor settings afresh from the main window's edits and
 * buttons on each call, each number read by its own lenient rule.
 */
#include "shell/settings_scanprep.h"

#include <algorithm>
#include <limits>

#include "shell/form_main.h"
#include "shell/setting_ranges.h"
#include "ui/numbers.h"

TDeisotopeSettings ReadDeisotopeSettings(const TFormMain& f) {
  TDeisotopeSettings s;
  s.isotopeToleranceMz = ui::ValFloat(f.EIsotopeTolerance.Text());
  s.mgfp1mono = ui::ValFloat(f.Emgfp1mono.Text());
  s.mgfP2P1 = ui::ValFloat(f.EMgfP2P1.Text());
  return s;
}

TUniquePrecursorSettings ReadUniquePrecursorSettings(const TFormMain& f) {
  TUniquePrecursorSettings s;
  s.tolerancePpm = static_cast<float>(ui::StrToFloatDef(f.EMSTolerancePPM.Text(), 0));
  s.toleranceDa = static_cast<float>(ui::StrToFloatDef(f.EmsToleranceDa.Text(), 0));
  // Both radio buttons are copied as they stand, and the unit is not resolved here.
  s.ppm = f.RbPPM.Checked();
  s.da = f.RbDa.Checked();
  s.retention = f.CbRETN.Checked();
  s.retentionSec = static_cast<int32_t>(
      ui::ReadWhole(f.Eretention, setting_range::As(setting_range::kSeconds, ui::WholeNumber::Text::OrDefault, 0)));
  return s;
}
