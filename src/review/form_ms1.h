// The window "Manual Quantification": the MS1 scans around a result's parent scan that hold
// its precursor peak, the peak's intensity profile across them, a sum over the part of the
// profile kept in view, one MS1 scan drawn by its peak labels, and the four labelled
// quantities of a cross-link result.
//
// Reads Scans (1-based), ScanResults (1-based), Crosslinks, CurrentResult, ToleranceMS1 and
// the scan window HuntWindowBefore / HuntWindowAfter (scans before and after the parent).
#pragma once
#include "ui/chart.h"
#include "ui/controls.h"
#include "ui/grid.h"

class TFormMS1 : public ui::Form {
 public:
  TFormMS1();

  ui::PageControl PageControl1{this, "PageControl1"};
  ui::TabSheet TabMSLevel{&PageControl1, "TabMSLevel", "MS level scans"};
  ui::TabSheet TabGeneral{&PageControl1, "TabGeneral", "General quantitation"};

  ui::StringGrid SgMS1{&TabMSLevel, "SgMS1", 6, 2};
  ui::Chart ChartMS1{&TabMSLevel, "ChartMS1"};
  ui::ChartSeries& SeriesMS1Monos;
  ui::ChartSeries& SeriesHighlight;
  ui::ChartSeries& SeriesMS1Isotopes;
  ui::ChartSeries& SeriesMS1Singletons;
  ui::PopupMenu PopupMS1{&TabMSLevel, "PopupMS1"};
  ui::MenuItem CopyMS1{&PopupMS1, "CopyMS1", "Copy to Clipboard"};

  ui::Chart ChartQuant{&TabMSLevel, "ChartQuant"};
  ui::ChartSeries& SeriesTIC;
  ui::PopupMenu PopupQuant{&TabMSLevel, "PopupQuant"};
  ui::MenuItem CopyQuant{&PopupQuant, "CopyQuant", "Copy to Clipboard"};

  ui::Panel PanelXIC{&TabMSLevel, "PanelXIC"};
  ui::Label LXIC{&PanelXIC, "LXIC", "XIC:"};
  ui::Label LXICMAN{&PanelXIC, "LXICMAN", ""};
  ui::Button Button3{&PanelXIC, "Button3", "Quant"};
  ui::Button Button4{&PanelXIC, "Button4", "C"};
  ui::Button Button7{&PanelXIC, "Button7", "Zoom +"};
  ui::Button Button6{&PanelXIC, "Button6", "Zoom -"};
  ui::GroupBox GroupXAxis{&PanelXIC, "GroupXAxis", "X-axis"};
  ui::RadioButton RbTICScans{&GroupXAxis, "RbTICScans", "Scans", true};
  ui::RadioButton RbTICTime{&GroupXAxis, "RbTICTime", "RETN"};

  ui::Chart ChartLabelXIC{&TabMSLevel, "ChartLabelXIC", "XIC of Labelled Residue sets (A B)"};
  ui::ChartSeries& SeriesLAbelledXIC;
  ui::PopupMenu PopupLabelXIC{&TabMSLevel, "PopupLabelXIC"};
  ui::MenuItem CopyLabelXIC{&PopupLabelXIC, "CopyLabelXIC", "Copy to Clipboard"};
  ui::Panel PanelLabels{&TabMSLevel, "PanelLabels"};
  ui::Label LAA{&PanelLabels, "LAA", "AA:"};
  ui::Label LXICAA{&PanelLabels, "LXICAA", ""};
  ui::Label LAB{&PanelLabels, "LAB", "AB:"};
  ui::Label LXICAB{&PanelLabels, "LXICAB", ""};
  ui::Label LBA{&PanelLabels, "LBA", "BA:"};
  ui::Label LXICBA{&PanelLabels, "LXICBA", ""};
  ui::Label LBB{&PanelLabels, "LBB", "BB:"};
  ui::Label LXICBB{&PanelLabels, "LXICBB", ""};

  // Lists the MS1 scans of the window around the parent of result's scan that hold a peak
  // at its precursor m/z; fills SgMS1, ChartQuant and LXICMAN. A result without a parent
  // scan leaves the grid empty and the label as it was.
  void HuntPrecursorPeak(int result);
  // Sums the listed intensities of the scans inside ChartQuant's visible range.
  void QuantSelected();
  void DrawMS1scan(int scan);
  // What the result list does to show a result's precursor here: a window of 500 scans on
  // each side, the profile, the four labelled quantities of a cross-link result (bars 1 to
  // 4 and their labels), the window shown and the sum over the view.
  void ShowPrecursorOfResult(int result);

  void SgMS1ClickCell(int col, int row);
  void Button3Click();
  void Button4Click();
  void Button6Click();
  void Button7Click();
  void RbTICScansClick();
  void RbTICTimeClick();

 private:
  void CopyChart(const ui::Chart& chart);
};

extern TFormMS1* FormMS1;
