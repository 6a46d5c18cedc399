#include "model/ladder_controls.h"

#include "shell/form_main.h"

bool XIonsChecked() { return FormMain != nullptr && FormMain->CbXions.Checked(); }

bool CustomFragmentationChecked() { return FormMain != nullptr && FormMain->CbCustomFragmentation.Checked(); }

CustomIonChoice ChosenCustomIons() {
  if (FormMain == nullptr) return {};
  const TFormMain& f = *FormMain;
  CustomIonChoice c;
  c.B = f.CbBions.Checked();
  c.A = f.CbAions.Checked();
  c.LossH2O = f.CbH2OIons.Checked();
  c.LossNH3 = f.CbNH3Ions.Checked();
  c.LossSO2 = f.CbSO2Ions.Checked();
  c.Y = f.CbYions.Checked();
  c.X = f.CbXions.Checked();
  c.CStar = f.CbCIons.Checked();
  c.CPrime = f.CbCmions.Checked();
  c.CDoublePrime = f.CbCmmions.Checked();
  c.ZStar = f.CbZions.Checked();
  c.ZPrime = f.CbZmions.Checked();
  c.ZDoublePrime = f.Cbzmmions.Checked();
  return c;
}
