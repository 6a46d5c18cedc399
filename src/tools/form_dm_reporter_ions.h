// The window "Search for Reporter Ions": the reporter ions of reporterions.txt to choose
// from and the search that marks the scans holding them (tools/reporter_ion_search.h).
//
// CheckListReporterIons item i stands for ReporterIons[i + 1]; the list is filled anew
// whenever the window is shown.
#pragma once
#include "ui/controls.h"

class TFormDMReporterIons : public ui::Form {
 public:
  TFormDMReporterIons();

  ui::CheckListBox CheckListReporterIons{this, "CheckListReporterIons"};
  ui::Panel PanelButtons{this, "PanelButtons", ui::Align::Bottom, 40};
  ui::Button BKeyPeaks{&PanelButtons, "BKeyPeaks", "Search"};
  ui::Button Button56{&PanelButtons, "Button56", "E"};

  void FormShow();
  void BKeyPeaksClick();
  void SearchReporterIons();
};

extern TFormDMReporterIons* FormDMReporterIons;
