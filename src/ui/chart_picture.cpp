/*
 * Keeps one installed renderer in a function-local static and sends every picture request through
 * it, so windows never depend on the front end.
 */
#include "ui/chart_picture.h"

#include "ui/files.h"

namespace ui {

namespace {
ChartRenderer& Renderer() {
  static ChartRenderer renderer;
  return renderer;
}
}  // namespace

void SetChartRenderer(ChartRenderer renderer) { Renderer() = std::move(renderer); }

std::string ChartPicture(const Chart& chart, int width, int height, const std::string& format) {
  if (!Renderer() || width <= 0 || height <= 0) return {};
  return Renderer()(chart, width, height, format);
}

bool SaveChartPicture(const Chart& chart, const std::string& path, int width, int height,
                      const std::string& format) {
  std::string bytes = ChartPicture(chart, width, height, format);
  // An empty result counts as failure, so no empty file is ever written.
  return !bytes.empty() && WriteFileAtomic(path, bytes);
}

}  // namespace ui
