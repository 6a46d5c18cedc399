// The window "Incorporation / time chart": a chart of the label level against time that
// no operation fills yet; it can be saved as a picture. Reached only by the HDX Lab's
// hidden, disabled menu item.
#pragma once
#include "ui/chart.h"
#include "ui/controls.h"

class TFormHDXTimeChart : public ui::Form {
 public:
  TFormHDXTimeChart();

  ui::Chart HDXTimeChart{this, "HDXTimeChart"};
  ui::Panel PanelBottom{this, "PanelBottom", ui::Align::Bottom, 30};
  ui::Label Lpeptide{&PanelBottom, "Lpeptide", "Peptide: "};
  ui::Button BitBtn1{&PanelBottom, "BitBtn1", "Save"};
  ui::SaveDialog SavePictureDialog1{this, "SavePictureDialog1"};

  // Series1 .. Series10 of HDXTimeChart, 0-based.
  ui::ChartSeries& Series(int i) { return HDXTimeChart.Series(i); }

  void BitBtn1Click();
};

extern TFormHDXTimeChart* FormHDXTimeChart;
