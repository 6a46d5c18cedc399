/*
 * Builds a window holding a white, legend-free point chart that fills the form and carries ten
 * series showing value marks, plus a Save button that writes the chart as an SVG picture to a name
 * chosen in the save dialog.
 */
#include "hdx/form_hdx_time_chart.h"

#include <string>

#include "ui/files.h"

namespace {
constexpr int kPictureWidth = 461, kPictureHeight = 459;
}

TFormHDXTimeChart::TFormHDXTimeChart() : ui::Form("FormHDXTimeChart", "Incorporation / time chart", 461, 489) {
  HDXTimeChart.Alignment = ui::Align::Client;
  HDXTimeChart.SetLegendVisible(false);
  HDXTimeChart.SetColor(ui::clWhite);
  HDXTimeChart.BottomAxis().SetTitle("Time");
  HDXTimeChart.LeftAxis().SetTitle("level of labelling");
  for (int i = 1; i <= 10; ++i) {
    const std::string name = "Series" + std::to_string(i);
    ui::ChartSeries& s = HDXTimeChart.AddSeries(ui::SeriesKind::Point, name, name);
    s.SetMarksVisible(true);
    s.SetMarksStyle(ui::MarksStyle::Value);
  }
  BitBtn1.OnClick = [this] { BitBtn1Click(); };
}

void TFormHDXTimeChart::BitBtn1Click() {
  // Nothing is written when the dialog is cancelled or returns an empty file name.
  if (!SavePictureDialog1.Execute() || SavePictureDialog1.FileName.empty()) return;
  const std::string path = SavePictureDialog1.FileName + ".svg";
  // A chart with no positive width or height is saved at the fallback size instead; a width of 0
  // gives 461.
  const int width = HDXTimeChart.Width > 0 ? HDXTimeChart.Width : kPictureWidth;
  const int height = HDXTimeChart.Height > 0 ? HDXTimeChart.Height : kPictureHeight;
  if (!HDXTimeChart.SaveToSvg(path, width, height)) ui::ReportUnwritableFile(path);
}
