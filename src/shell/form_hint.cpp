/*
 * The hint window; its OK button only hides it, so its text stays for another show.
 */
#include "shell/form_hint.h"

TFormHint::TFormHint() : ui::Form("FormHint", "Scan Quality Wizard", 520, 330) {
  Mhint.Alignment = ui::Align::Client;
  Mhint.ReadOnly = true;
  CenterOnShow = true;
  Button1.OnClick = [this] { Button1Click(); };
}

void TFormHint::Button1Click() { Hide(); }
