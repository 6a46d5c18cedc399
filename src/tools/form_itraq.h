// The window "ITRAQ": reporter-ion tagging of the loaded scans. So far it holds the switch
// the load reads; the tagging itself comes with the window.
#pragma once
#include "ui/controls.h"

class TFormItraq : public ui::Form {
 public:
  TFormItraq() : ui::Form("FormItraq", "ITRAQ", 800, 600) {}

  ui::CheckBox CbItraQ{this, "CbItraQ", "Include in search"};

  // Named step of the load: tags the scans by the selected label's reporter ions.
  void TagScans() {}
};

extern TFormItraq* FormItraq;
