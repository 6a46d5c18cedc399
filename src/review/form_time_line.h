// The window "FormTimeLine": every identified peptide as a bar at its average retention
// time, the peptide mass as its height and the peptide as its label.
//
// Reads Proteins (1-based) and their Peptides (1-based); a peptide of two proteins is
// plotted once for each.
#pragma once
#include "ui/chart.h"
#include "ui/controls.h"

class TFormTimeLine : public ui::Form {
 public:
  TFormTimeLine();

  ui::Panel PanelTop{this, "PanelTop", ui::Align::Top, 90};
  ui::Button Button1{&PanelTop, "Button1", "Populate"};
  // Shown with their initial choices; the bars are the same whatever they say.
  ui::GroupBox GroupMS2{&PanelTop, "GroupMS2", "ms/ms results"};
  ui::RadioButton RbMS2ByScan{&GroupMS2, "RbMS2ByScan", "By scans"};
  ui::RadioButton RbMS2ByPeptides{&GroupMS2, "RbMS2ByPeptides", "By peptides", true};
  ui::GroupBox GroupMS{&PanelTop, "GroupMS", "MS level results"};
  ui::RadioButton RbMsAll{&GroupMS, "RbMsAll", "All"};
  ui::RadioButton RbMsLimited{&GroupMS, "RbMsLimited", "Found also in MS/MS"};
  ui::RadioButton RbMsDirect{&GroupMS, "RbMsDirect", "MS/MS2matching only", true};
  ui::RadioButton RbMSNone{&GroupMS, "RbMSNone", "None"};
  ui::Chart Chart1{this, "Chart1"};
  ui::ChartSeries& BarSeriesTimeline;

  void Button1Click();
  // One bar per peptide with a result: x AvgRETN, y mass, label sequence + " " + Suffix.
  void PopulateTimelineByPeptides();
};

extern TFormTimeLine* FormTimeLine;
