// The window "Scan detail": one part of the annotated spectrum in a small chart of its
// own. FormSubScan, made at start-up, is the template and is never shown; the spectrum
// window makes its sub-scan windows after it (TFormChart::FormClone).
#pragma once
#include <string>

#include "ui/chart.h"
#include "ui/controls.h"

class TFormSubScan : public ui::Form {
 public:
  explicit TFormSubScan(std::string name = "FormSubScan");

  ui::Panel PanelBottom{this, "PanelBottom", ui::Align::Bottom, 30};
  ui::Button CamBtn{&PanelBottom, "CamBtn", "Save chart"};
  ui::SaveDialog SavePictureDialog1{this, "SavePictureDialog1", "Scalable vector graphics (*.svg)|*.svg"};
  ui::Chart Chart1{this, "Chart1"};
  ui::ChartSeries& SeriesMain{Chart1.AddSeries(ui::SeriesKind::Bar, "SeriesMain")};

  // Saves the chart as SVG under the chosen name, ".svg" added when missing.
  void CamBtnClick();
  // Closing empties the chart; the window is hidden, not freed.
  void FormClose();
};

extern TFormSubScan* FormSubScan;
