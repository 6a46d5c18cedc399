// The window "Scan Quality Wizard": the hints the run preparation gives about a fresh load.
#pragma once
#include "ui/controls.h"

class TFormHint : public ui::Form {
 public:
  TFormHint();

  ui::Panel PBottom{this, "PBottom", ui::Align::Bottom, 41};
  ui::Button Button1{&PBottom, "Button1", "OK !"};
  ui::Memo Mhint{this, "Mhint"};

  void Button1Click();
};

extern TFormHint* FormHint;
