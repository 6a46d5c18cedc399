// What the precursor overview's tools act on: the visible points of its 2-D map, the
// unique precursors and scans under them, and the ignore flags a removal spreads to
// scans and results. Each selection made fast through a mass (or retention) index keeps
// its plain loop beside it as the test oracle; both give the same flags and the same
// order.
//
// Reads UniquePrecursors, Scans and ScanResults (all 1-based; Scans of a unique
// precursor 1-based). Masses in Da, tolerances in Da or ppm, retention in seconds.
#pragma once
#include <cstdint>
#include <vector>

#include "tools/precursor_map.h"
#include "ui/chart.h"

struct VisiblePoint {
  double x = 0, y = 0;  // as drawn, not rounded
};

// The axis ranges of the 2-D map when a tool ran.
struct MapWindow {
  double xMin = 0, xMax = 0, yMin = 0, yMax = 0;
};
MapWindow CurrentWindow(const ui::Chart& chart);

// Every point of every shown series, series by series, points first to last, whose Y (as
// a Single) lies within the left axis range and whose X within the bottom axis range,
// bounds included: X and the range both rounded to whole numbers when roundX (the rule of
// every tool), else as they are.
std::vector<VisiblePoint> VisiblePoints(const ui::Chart& chart, bool roundX);

// The precursor masses the points stand for: Y with RMI, X with MIR; none with RIM,
// where no axis carries a mass.
std::vector<double> PointMasses(const std::vector<VisiblePoint>& points, MapOrientation o);

// Sets `ignore` of every unique precursor whose mass lies within tolPpm of one of the
// masses: |precursormass - mass| / precursormass * 1e6 <= tolPpm, a precursor without a
// positive mass counting as 0 ppm. Retention plays no part.
void IgnorePrecursorsNearMasses(const std::vector<double>& masses, float tolPpm);
void IgnorePrecursorsNearMassesPlain(const std::vector<double>& masses, float tolPpm);

// "Show Selected group": for each point in order, the unique precursors of the layer
// under it, ascending, a precursor once per point that matches it (ignore not tested).
// RMI: |precursormass - Y| <= tolDa and |Retention - round(X)| < 15. RIM: |Retention -
// round(X)| < 15 and AverageIntensity within the window's Y range. MIR: |precursormass -
// X| <= tolDa and AverageIntensity within the Y range.
std::vector<int32_t> PrecursorsUnderPoints(const std::vector<VisiblePoint>& points, MapOrientation o,
                                           const MapWindow& window, int32_t layer, float tolDa);
std::vector<int32_t> PrecursorsUnderPointsPlain(const std::vector<VisiblePoint>& points, MapOrientation o,
                                                const MapWindow& window, int32_t layer, float tolDa);

// Clears FlagExport of every scan, then sets it on every MS/MS scan (MSLevel 2 or more)
// without an ignore flag whose precursormass lies within tolDa of a positive mass, bounds
// included. Returns the marked scans, ascending.
std::vector<int32_t> MarkScansNearMasses(const std::vector<double>& masses, float tolDa);
std::vector<int32_t> MarkScansNearMassesPlain(const std::vector<double>& masses, float tolDa);

// For every unique precursor with `ignore` set, each of its scans gets flagIgnoreScan and
// every result of those scans `ignore`. Nothing is cleared.
void SpreadIgnoreFlags();
void SpreadIgnoreFlagsPlain();
