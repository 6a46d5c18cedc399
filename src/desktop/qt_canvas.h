// The chart routine's canvas on a QPainter: the screen, raster pictures and the clipboard.
#pragma once
#include <QFont>
#include <QPainter>

#include "ui/canvas.h"

namespace desktop {

class QtCanvas : public ui::Canvas {
 public:
  // The painter must stay active while the canvas is used.
  explicit QtCanvas(QPainter& painter);

  void Line(double x1, double y1, double x2, double y2, ui::Color color, double widthPx = 1) override;
  void Polyline(const std::vector<ui::PointF>& points, ui::Color color, double widthPx = 1) override;
  void Rectangle(double x, double y, double w, double h, ui::Color color, double widthPx = 1) override;
  void FillRect(double x, double y, double w, double h, ui::Color fill) override;
  void Ellipse(double cx, double cy, double rx, double ry, ui::Color stroke, ui::Color fill) override;
  void Polygon(const std::vector<ui::PointF>& points, ui::Color stroke, ui::Color fill) override;
  void Text(double x, double y, const std::string& text, const ui::TextStyle& style) override;
  ui::SizeF MeasureText(const std::string& text, double sizePt, bool bold = false) override;
  void SetClip(double x, double y, double w, double h) override;
  void ResetClip() override;

 private:
  void UsePen(ui::Color color, double widthPx);
  void UseBrush(ui::Color fill);
  QFont Font(double sizePt, bool bold) const;

  QPainter& painter_;
};

}  // namespace desktop
