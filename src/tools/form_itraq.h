// The window "ITRAQ": the isobaric labels of Itraq.txt, one of which the user picks to tag
// the scans of the next load with its reporter ions (TagScans, called by the load while
// "Include in search" is ticked). Item i of LbItraQ is ItraqLabels[i] (0-based).
#pragma once
#include "ui/controls.h"

class TFormItraq : public ui::Form {
 public:
  TFormItraq();

  ui::GroupBox GroupBoxLabel{this, "GroupBoxLabel", "Select Label"};
  ui::ListBox LbItraQ{&GroupBoxLabel, "LbItraQ"};
  ui::Memo MItraQ{this, "MItraQ"};
  ui::Panel PanelBottom{this, "PanelBottom", ui::Align::Bottom, 40};
  ui::Button BEditItraQ{&PanelBottom, "BEditItraQ", "E"};
  ui::CheckBox CbItraQ{&PanelBottom, "CbItraQ", "Include in search"};
  ui::CheckBox CbItraQOnly{&PanelBottom, "CbItraQOnly", "Search only tagged scans"};

  // Reads Itraq.txt of the data folder afresh and lists its labels; a missing file is a
  // message naming the file and the folder, and leaves the list empty.
  void PopulateItraQ();
  void LbItraQClick();
  void BEditItraQClick();
  // Tags every scan with the selected label's reporter ions, within the precursor
  // tolerance in Da; nothing without a selected label.
  void TagScans();
};

extern TFormItraq* FormItraq;
