// The window "Compare files". So far it holds what choosing data files writes: the two
// lists of file names the comparison picks from.
#pragma once
#include "ui/controls.h"

class TFormCompare : public ui::Form {
 public:
  TFormCompare() : ui::Form("FormCompare", "Compare files", 800, 600) {}

  ui::ListBox ListBoxA{this, "ListBoxA"};
  ui::ListBox ListBoxB{this, "ListBoxB"};
};

extern TFormCompare* FormCompare;
