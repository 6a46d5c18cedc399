/*
 * Plots the working scan's per-peak mass errors as two point series, with the error on the
 * horizontal axis and the ion count on the vertical axis. The constructor builds both series,
 * fixes their colours to match the legend labels, and draws the zero-error line.
 * PopulatePeakErrors clears both series and refills them inside one chart update.
 */
#include "review/form_mass_error.h"

#include "model/globals.h"

namespace {

ui::ChartSeries& AddErrorSeries(ui::Chart& chart, const char* name, ui::Color color) {
  ui::ChartSeries& s = chart.AddSeries(ui::SeriesKind::Point, name);
  s.SetColor(color);
  s.SetPointer(ui::PointStyle::Rectangle);
  s.SetPointSize(2);
  return s;
}

}  // namespace

TFormMassError::TFormMassError()
    : ui::Form("FormMassError", "Fragment mass error (Da)", 440, 276),
      Series1(AddErrorSeries(ChartMassError, "Series1", ui::clBlue)),
      Series2(AddErrorSeries(ChartMassError, "Series2", ui::clLime)) {
  SetColor(0xC8E7F0);
  ChartMassError.SetLegendVisible(false);
  ChartMassError.SetTitleVisible(false);
  ChartMassError.BottomAxis().SetMinMax(-0.5, 0.5);
  ChartMassError.LeftAxis().SetMinimum(1);
  ChartMassError.LeftAxis().SetAutomaticMaximum(true);
  // The zero-error line.
  ChartMassError.SetColorLineActive(true);
  ChartMassError.SetColorLineDraggable(false);
  ChartMassError.SetColorLineValue(0);
  LLegendY.SetColor(ui::clBlue);
  LLegendB.SetColor(ui::clLime);
}

void TFormMassError::PopulatePeakErrors() {
  ChartMassError.BeginUpdate();
  // Each refill widens the error axis to ±1 from the constructor's ±0.5.
  ChartMassError.BottomAxis().SetMinMax(-1, 1);
  Series1.Clear();
  Series2.Clear();
  const TScan& s = RefWorkScan;
  for (size_t i = 0; i < s.Iontype.size(); ++i) {
    // A peak index past the end of PeakError or Ioncount plots with 0. Ion types other than
    // exactly "y" or "b" are not plotted.
    const float error = i < s.PeakError.size() ? s.PeakError[i] : 0;
    const int count = i < s.Ioncount.size() ? s.Ioncount[i] : 0;
    if (s.Iontype[i] == "y")
      Series1.Add(error, count);
    else if (s.Iontype[i] == "b")
      Series2.Add(error, count);
  }
  ChartMassError.EndUpdate();
}
