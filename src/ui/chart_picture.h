// Raster pictures of a chart (PNG, BMP) need a real painter, which only the desktop front
// end has; it installs the renderer here, so windows can save and copy chart pictures
// without knowing about it. Without a renderer there are no pictures.
#pragma once
#include <functional>
#include <string>

#include "ui/chart.h"

namespace ui {

// The chart drawn at width x height pixels and encoded in format ("png", "bmp");
// empty when it could not be drawn or encoded.
using ChartRenderer = std::function<std::string(const Chart&, int width, int height, const std::string& format)>;
void SetChartRenderer(ChartRenderer renderer);

std::string ChartPicture(const Chart& chart, int width, int height, const std::string& format);
// Writes the picture through a temporary file; false, with no file left, when there is
// no picture or it could not be written.
bool SaveChartPicture(const Chart& chart, const std::string& path, int width, int height,
                      const std::string& format);

}  // namespace ui
