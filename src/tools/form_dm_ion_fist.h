// The window "Probe for missing peptides and modifications": the range probe over the
// peptides of the proteins, the probe of one typed peptide, the offset histogram of the
// data-mined results, and the adduct annotation the search and the engine room call.
// The searches are in tools/ion_fist.h; this window reads its controls, shows progress
// and hits, and refreshes the result grids.
//
// SgIFRanges: row 0 the headers, rows 1..9 the ranges; a row with an empty Min cell is
// passed over, an empty target cell means "*".
#pragma once
#include "tools/ion_fist.h"
#include "ui/chart.h"
#include "ui/controls.h"
#include "ui/grid.h"

class TFormDMIonFist : public ui::Form {
 public:
  TFormDMIonFist();

  ui::Panel PanelSettings{this, "PanelSettings", ui::Align::Left, 380};
  ui::GroupBox GroupBoxMode{&PanelSettings, "GroupBoxMode", "Search"};
  ui::Label LModificationLevel{&GroupBoxMode, "LModificationLevel", "Modification level"};
  ui::RadioButton RbFullIF{&GroupBoxMode, "RbFullIF", "Identified proteins only", true};
  ui::RadioButton RbKitchenSink{&GroupBoxMode, "RbKitchenSink", "Every protein, every peptide"};
  ui::Label LPeptideLevel{&GroupBoxMode, "LPeptideLevel", "Peptide level"};
  ui::RadioButton RbPepIF{&GroupBoxMode, "RbPepIF", "Find THIS peptide: "};
  ui::Edit Ecustompeptide{&GroupBoxMode, "Ecustompeptide", ""};
  ui::StringGrid SgIFRanges{&PanelSettings, "SgIFRanges", 3, 10, 0, 1};
  ui::CheckBox CbUnlimitedMass{&PanelSettings, "CbUnlimitedMass", "Search all mass ranges (slow)"};
  ui::Edit EIFCoverage{&PanelSettings, "EIFCoverage", "Min ion coverage for accept: (%)", "33"};
  ui::CheckBox CbIncludeMatched{&PanelSettings, "CbIncludeMatched", "Also search already matched scans"};
  ui::Panel PanelButtons{&PanelSettings, "PanelButtons", ui::Align::Bottom, 40};
  ui::Button BIonfist{&PanelButtons, "BIonfist", "Search"};
  ui::Button BAbort{&PanelButtons, "BAbort", "Abort"};
  ui::Button Button1{&PanelButtons, "Button1", "Reset results"};
  ui::Shape ShIF{&PanelButtons, "ShIF", ui::Shape::Kind::Circle, kIndicatorAtRest};
  ui::ProgressBar PBIonFist{&PanelSettings, "PBIonFist"};
  ui::Chart ChartIonFist{this, "ChartIonFist"};
  ui::ChartSeries& Series1;
  ui::Timer TimerIF{this, "TimerIF", 200, true};

  static constexpr ui::Color kIndicatorAtRest = 0x004000;
  static constexpr ui::Color kIndicatorHit = 0x00FF00;

  // The abort request of the range probe: cleared by each Search, set by Abort.
  bool FlagAbort = false;
  // The X value of the bar under the mouse, drawn over the chart; empty when none.
  std::string HoverText;

  void BIonfistClick();
  void IonFist();
  void PeptideIonfist();
  void PopulateChartIonFist();
  void ResetIonFist();
  void Button1Click() { ResetIonFist(); }
  void Button2Click();
  void BAbortClick() { FlagAbort = true; }
  void EcustompeptideChange();
  void TimerIFTimer();
  void ChartIonFistMouseMove(const ui::ChartMouse& m);

  void IonFistResults();
  void IonFistAllPeptides();

 private:
  // Rebuilds the histogram without letting window messages run.
  void FillHistogram();
  // Lights the indicator; the timer puts it out.
  void ShowHit();
  // The range of grid row i; the error names the row when Min or Max is no number.
  IonFistRow ReadRange(int row) const;
};

extern TFormDMIonFist* FormDMIonFist;
