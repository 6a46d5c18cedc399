// The window "Protein Sequence": the current protein's sequence coloured by the observed
// peptides, the peptides seen in cross-links and the modification sites, with a legend
// and the percentage of the sequence covered.
#pragma once
#include <vector>

#include "ui/controls.h"

class TFormProteinSequence : public ui::Form {
 public:
  TFormProteinSequence();

  ui::Panel PanelTop{this, "PanelTop", ui::Align::Top, 70};
  ui::TrackBar TbMinObs{&PanelTop, "TbMinObs", "Min. peptide observations :", 1, 10, 1};
  ui::Label LSequenceCoverage{&PanelTop, "LSequenceCoverage", "% Sequence coverage: 0"};
  ui::Button Button6{&PanelTop, "Button6", "Change Font"};
  ui::Panel PanelLegend{this, "PanelLegend", ui::Align::Bottom, 30};
  ui::Label LNotObserved{&PanelLegend, "LNotObserved", "Not observed"};
  ui::Label LObserved{&PanelLegend, "LObserved", "Observed"};
  ui::Label LPotentialMod{&PanelLegend, "LPotentialMod", "Potential modification site"};
  ui::Label LModObserved{&PanelLegend, "LModObserved", "Modification observed"};
  ui::Label LNeither{&PanelLegend, "LNeither", "Neither mod nor residue obs."};
  ui::Label LXlinked{&PanelLegend, "LXlinked", "Observed in XLink / Disulfide"};
  ui::RichEdit ReCoverage{this, "ReCoverage"};
  ui::PopupMenu PopupCoverage{this, "PopupCoverage"};
  ui::MenuItem Copytoclipboard1{&PopupCoverage, "Copytoclipboard1", "Copy to clipboard"};

  // Colours the peptides of CurrentProtein that count as covering and sets the percentage.
  void Showcoverage();
  // Colours the modification sites over the coverage.
  void ShowModifications();
  // Selects characters [start, start + length) of the text and shows them in `color`.
  void SelectResidues(int start, int length, ui::Color color);
  void Button6Click();
  void Copytoclipboard1Click();

 private:
  // The colours of the text as last drawn, so the modifications go over the coverage.
  std::vector<ui::Color> colors_;
  void DrawColors();
};

extern TFormProteinSequence* FormProteinSequence;
