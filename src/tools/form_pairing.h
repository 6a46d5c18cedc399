// The window "Scan pairing": pairs of loaded scans of one precursor charge whose neutral
// masses differ by a given amount (a label or modification mass), each listed with the
// identifications of both scans and whether they agree; a row's two spectra drawn as a
// mirror plot.
#pragma once
#include "ui/chart.h"
#include "ui/controls.h"
#include "ui/grid.h"

class TFormPairing : public ui::Form {
 public:
  TFormPairing();

  ui::Panel PanelTop{this, "PanelTop", ui::Align::Top, 40};
  ui::Edit EPairdeltamass{&PanelTop, "EPairdeltamass", "Delta mass", "0"};
  ui::Edit EPairtolerance{&PanelTop, "EPairtolerance", "Mass tolerance", "0.1"};
  ui::Label LDa{&PanelTop, "LDa", "Da"};
  ui::Label LPair{&PanelTop, "LPair", "Pair:"};
  ui::RadioButton RbPairAllScans{&PanelTop, "RbPairAllScans", "All scans", true};
  ui::RadioButton RbPairOneIdentified{&PanelTop, "RbPairOneIdentified", "Min 1 Identified scan"};
  ui::RadioButton RbPairTwoIdentified{&PanelTop, "RbPairTwoIdentified", "Both scans identified"};
  ui::Button Button22{&PanelTop, "Button22", "Start"};
  ui::Button Button3{&PanelTop, "Button3", "H"};
  ui::Panel PanelGrid{this, "PanelGrid", ui::Align::Top, 280};
  ui::StringGrid SgPairing{&PanelGrid, "SgPairing", 21, 2, 0};
  ui::Button Button1{&PanelGrid, "Button1", "S"};
  ui::Panel PanelChart{this, "PanelChart", ui::Align::Client};
  ui::Chart Pairchart{&PanelChart, "Pairchart"};
  ui::ChartSeries& Series1;
  ui::Button Button2{&PanelChart, "Button2", "S"};
  ui::SaveDialog SaveDialog1{this, "SaveDialog1"};

  void Button22Click();
  // Fills SgPairing with the pairs of the loaded scans.
  void PairScans(float delta, float tolerance);
  // Draws the current row's pair: scan 1 up in blue, scan 2 down in red.
  void SgPairingClick();
  void Button1Click();
  void Button2Click();
};

extern TFormPairing* FormPairing;
