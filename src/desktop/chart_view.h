// A ui::Chart on screen: painted by the chart routine through a QtCanvas. Clicks and
// mouse moves go to the chart's events; dragging moves the colour line, turns a 3-D view
// with the rotate tool, or zooms (right and down) and unzooms (left or up) a 2-D chart,
// unless the chart takes presses and releases itself.
#pragma once
#include <QImage>
#include <QPoint>
#include <QWidget>
#include <algorithm>
#include <string>

#include "ui/chart.h"

class QRubberBand;

namespace desktop {

class ChartView : public QWidget {
  Q_OBJECT

 public:
  ChartView(ui::Chart& chart, QWidget* parent);
  // The chart is gone: draw nothing, send nothing.
  void Detach() { chart_ = nullptr; }
  // A chart whose window states its height is laid out at that height.
  QSize sizeHint() const override { return {420, StatedHeight(300)}; }
  QSize minimumSizeHint() const override { return {160, std::min(120, StatedHeight(120))}; }

 protected:
  void paintEvent(QPaintEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;

 private:
  int StatedHeight(int otherwise) const { return chart_ && chart_->Height > 0 ? chart_->Height : otherwise; }
  enum class Drag { None, ColorLine, Rotate, Zoom, Owner };
  ui::Chart* chart_;
  Drag drag_ = Drag::None;
  bool pressed_ = false;
  bool moved_ = false;
  QPoint start_;
  int startRotation_ = 0, startElevation_ = 0;
  QRubberBand* band_ = nullptr;
};

// The chart drawn at width x height pixels on white.
QImage RenderChart(const ui::Chart& chart, int width, int height);
// The drawing encoded in format ("png", "bmp"); empty when Qt cannot write the format.
std::string EncodeChart(const ui::Chart& chart, int width, int height, const std::string& format);
// Saves it through a temporary file; the format follows the extension (".png", ".bmp").
bool SaveChartImage(const ui::Chart& chart, const std::string& path, int width, int height);

}  // namespace desktop
