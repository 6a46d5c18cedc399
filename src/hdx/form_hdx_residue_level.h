// The window "Label charts": the deuterium label of one HDX result per fragment ion and
// per residue. The HDX Lab calls DrawClusters, ComputeResidueAverage and
// ComputeResidueDeltas in that order on every selection; each reads what the one before
// wrote into the grid SgHDXResidue (columns found by header, row i = residue i from the
// N-terminus). Reads HDXResults (1-based) and its scan copies; writes nothing outside the
// window. Clusters of charge 0 or less, peaks at m/z 50 or below, ions of number 0 or of
// a row outside the peptide, and unlisted labels place no cell.
#pragma once
#include <string>

#include "ui/chart.h"
#include "ui/controls.h"
#include "ui/grid.h"

class TFormHDXResidueLevel : public ui::Form {
 public:
  TFormHDXResidueLevel();

  ui::Panel PanelTop{this, "PanelTop", ui::Align::Top, 26};
  ui::Label LCurrentpeptide{&PanelTop, "LCurrentpeptide", ""};

  ui::Panel PanelGrid{this, "PanelGrid", ui::Align::Right, 600};
  ui::StringGrid SgHDXResidue{&PanelGrid, "SgHDXResidue", 17, 2, 0};
  ui::Button Button6{&PanelGrid, "Button6", "S"};
  ui::Button Button7{&PanelGrid, "Button7", "C"};

  ui::Panel PanelClusters{this, "PanelClusters", ui::Align::Top, 280};
  ui::Chart ChartHDX{&PanelClusters, "ChartHDX"};
  ui::Panel PanelClusterButtons{&PanelClusters, "PanelClusterButtons", ui::Align::Bottom, 28};
  ui::CheckBox CbIsotopes{&PanelClusterButtons, "CbIsotopes", "Show Isotopes"};
  ui::Button Button3{&PanelClusterButtons, "Button3", "S"};

  ui::PageControl PageControl1{this, "PageControl1"};
  ui::TabSheet TabIonCount{&PageControl1, "TabIonCount", "Label level by ion count"};
  ui::Chart ChartResidues{&TabIonCount, "ChartResidues"};
  ui::Panel PanelIonCount{&TabIonCount, "PanelIonCount", ui::Align::Bottom, 28};
  ui::Label LXaxis{&PanelIonCount, "LXaxis", "X-axis: "};
  ui::RadioButton RbIonCount{&PanelIonCount, "RbIonCount", "Number by ion", true};
  ui::RadioButton RbResidueCount{&PanelIonCount, "RbResidueCount", "Number by residue"};
  ui::Label LKeyBC1{&PanelIonCount, "LKeyBC1", "b/c type ions"};
  ui::Label LKeyYZ1{&PanelIonCount, "LKeyYZ1", "y/z type ions"};
  ui::Button Button5{&PanelIonCount, "Button5", "S"};

  ui::TabSheet TabLabelLevel{&PageControl1, "TabLabelLevel", "Label level per residue"};
  ui::Chart ChartLabelLevel{&TabLabelLevel, "ChartLabelLevel"};
  ui::Panel PanelLabelLevel{&TabLabelLevel, "PanelLabelLevel", ui::Align::Bottom, 28};
  ui::Label LKeyBC2{&PanelLabelLevel, "LKeyBC2", "b/c type ions"};
  ui::Label LKeyYZ2{&PanelLabelLevel, "LKeyYZ2", "y/z type ions"};
  ui::Label LKeyFirstBC{&PanelLabelLevel, "LKeyFirstBC", "First observed b/c "};
  ui::Label LKeyFirstYZ{&PanelLabelLevel, "LKeyFirstYZ", "First observed y/z"};
  ui::Button Button2{&PanelLabelLevel, "Button2", "S"};

  ui::TabSheet TabCumulated{&PageControl1, "TabCumulated", "Label level per residue (cumulated)"};
  ui::Chart ChartCumulated{&TabCumulated, "ChartCumulated"};
  ui::Panel PanelCumulated{&TabCumulated, "PanelCumulated", ui::Align::Bottom, 28};
  ui::Button Button1{&PanelCumulated, "Button1", "Reset chart"};
  ui::CheckBox CbBC{&PanelCumulated, "CbBC", "b/c type ions", true};
  ui::CheckBox CbFirstb{&PanelCumulated, "CbFirstb", "First observed ion", true};
  ui::CheckBox CbYZ{&PanelCumulated, "CbYZ", "y/z type ions", true};
  ui::CheckBox CbFirstY{&PanelCumulated, "CbFirstY", "First observed ion", true};
  ui::Button Button4{&PanelCumulated, "Button4", "S"};

  ui::SaveDialog SaveDialog{this, "SaveDialog"};

  // The peptide of the result last drawn.
  std::string LabelPeptideSequence;
  int LabelPeptideLength = 0;

  void FormCreate();
  void FormResize();
  void DrawClusters(int Fresult);
  // elength: the peptide length, for the y/z ion number on the x axis.
  void ComputeResidueAverage(int elength);
  void ComputeResidueDeltas();

  void SgHDXResidueClick();
  void RbIonCountClick();
  void RbResidueCountClick();
  void CbIsotopesClick();
  void CbBCClick();
  void CbYZClick();
  void CbFirstbClick();
  void CbFirstYClick();
  void Button1Click();
  void Button2Click();
  void Button3Click();
  void Button4Click();
  void Button5Click();
  void Button6Click();
  void Button7Click();

 private:
  void SaveChart(const ui::Chart& chart);
};

extern TFormHDXResidueLevel* FormHDXResidueLevel;
