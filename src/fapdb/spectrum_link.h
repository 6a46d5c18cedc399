// What the database window asks of the result list and the spectrum window. The shell
// connects these when it makes the windows; unconnected, nothing is annotated or drawn.
#pragma once
#include <functional>

#include "ui/chart.h"
#include "ui/controls.h"

// Chart series of the spectrum window that a stored spectrum is drawn into, by index.
constexpr int kDbSeriesUndefined = 0, kDbSeriesIsotopes = 1, kDbSeriesABC = 2, kDbSeriesAYZ = 3, kDbSeriesLoss = 4;

struct SpectrumLink {
  // Makes the result current and displays it (TFormOverscan.SelectascanByID).
  std::function<void(int result, int scan)> SelectascanByID;
  // Leaves RefWorkScan annotated as the display annotates it, without drawing anything.
  std::function<void(int result, int scan)> AnnotateResult;
  // Empties the spectrum chart and its peak memo (TFormChart.ClearChart).
  std::function<void()> ClearChart;
  ui::Form* window = nullptr;  // FormChart
  ui::Chart* chart = nullptr;  // its Chart1
  ui::Label* Lsequence = nullptr;
  ui::Label* Lscantitle = nullptr;
};

SpectrumLink& Spectrum();
