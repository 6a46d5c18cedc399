/*
 * Carries out the control layer's drawing calls on a QPainter that the caller owns, with
 * antialiasing turned on from construction. Each call sets the pen, brush or font it needs;
 * ui::clNone means no stroke or no fill, and drawing calls whose only colour is clNone draw
 * nothing.
 */
#include "desktop/qt_canvas.h"

#include <QFontMetricsF>
#include <QPolygonF>

#include "desktop/qt_convert.h"

namespace desktop {

namespace {
QPolygonF ToPolygon(const std::vector<ui::PointF>& points) {
  QPolygonF p;
  p.reserve(static_cast<qsizetype>(points.size()));
  for (const ui::PointF& pt : points) p << QPointF(pt.x, pt.y);
  return p;
}
}  // namespace

QtCanvas::QtCanvas(QPainter& painter) : painter_(painter) { painter_.setRenderHint(QPainter::Antialiasing, true); }

void QtCanvas::UsePen(ui::Color color, double widthPx) {
  if (color == ui::clNone) {
    painter_.setPen(Qt::NoPen);
    return;
  }
  QPen pen(ToQColor(color));
  // Negative widths are clamped to 0, which QPainter draws as a one-pixel cosmetic line.
  pen.setWidthF(std::max(0.0, widthPx));  // 0: a hairline
  painter_.setPen(pen);
}

void QtCanvas::UseBrush(ui::Color fill) {
  if (fill == ui::clNone)
    painter_.setBrush(Qt::NoBrush);
  else
    painter_.setBrush(ToQColor(fill));
}

QFont QtCanvas::Font(double sizePt, bool bold) const {
  QFont f = painter_.font();
  // Sizes of 0 or less fall back to 1 pt, because Qt rejects non-positive point sizes.
  f.setPointSizeF(sizePt > 0 ? sizePt : 1);
  f.setBold(bold);
  return f;
}

void QtCanvas::Line(double x1, double y1, double x2, double y2, ui::Color color, double widthPx) {
  if (color == ui::clNone) return;
  UsePen(color, widthPx);
  painter_.drawLine(QPointF(x1, y1), QPointF(x2, y2));
}

void QtCanvas::Polyline(const std::vector<ui::PointF>& points, ui::Color color, double widthPx) {
  if (color == ui::clNone || points.size() < 2) return;
  UsePen(color, widthPx);
  painter_.drawPolyline(ToPolygon(points));
}

void QtCanvas::Rectangle(double x, double y, double w, double h, ui::Color color, double widthPx) {
  if (color == ui::clNone) return;
  UsePen(color, widthPx);
  // Only the outline is drawn; an earlier fill brush would otherwise fill it.
  painter_.setBrush(Qt::NoBrush);
  painter_.drawRect(QRectF(x, y, w, h));
}

void QtCanvas::FillRect(double x, double y, double w, double h, ui::Color fill) {
  if (fill == ui::clNone) return;
  // fillRect leaves the pen and brush as they were.
  painter_.fillRect(QRectF(x, y, w, h), ToQColor(fill));
}

void QtCanvas::Ellipse(double cx, double cy, double rx, double ry, ui::Color stroke, ui::Color fill) {
  UsePen(stroke, 1);
  UseBrush(fill);
  painter_.drawEllipse(QPointF(cx, cy), rx, ry);
}

void QtCanvas::Polygon(const std::vector<ui::PointF>& points, ui::Color stroke, ui::Color fill) {
  // Fewer than two points make no shape, so nothing is drawn.
  if (points.size() < 2) return;
  UsePen(stroke, 1);
  UseBrush(fill);
  painter_.drawPolygon(ToPolygon(points));
}

void QtCanvas::Text(double x, double y, const std::string& text, const ui::TextStyle& style) {
  if (text.empty() || style.color == ui::clNone) return;
  QFont font = Font(style.sizePt, style.bold);
  QFontMetricsF metrics(font, painter_.device());
  QString s = Q(text);
  double width = metrics.horizontalAdvance(s);
  // Example: text 40 px wide starts at dx 0 when left-aligned, -20 when centred and -40 when
  // right-aligned.
  double dx = style.halign == ui::HAlign::Left ? 0 : style.halign == ui::HAlign::Center ? -width / 2 : -width;
  double baseline = 0;  // from the anchor, before turning
  switch (style.valign) {
    case ui::VAlign::Top: baseline = metrics.ascent(); break;
    // Middle puts the centre of the line height on the anchor: the baseline sits half a line above
    // the ascent.
    case ui::VAlign::Middle: baseline = metrics.ascent() - metrics.height() / 2; break;
    case ui::VAlign::Baseline: baseline = 0; break;
    case ui::VAlign::Bottom: baseline = -metrics.descent(); break;
  }
  painter_.save();
  painter_.setFont(font);
  painter_.setPen(ToQColor(style.color));
  painter_.translate(x, y);
  // QPainter turns clockwise on a y-down device, so the sign flips to make a positive angle turn
  // the text anticlockwise on screen.
  painter_.rotate(-style.angleDeg);
  painter_.drawText(QPointF(dx, baseline), s);
  // Restoring undoes the font, pen, translation and rotation, so later calls start from the state
  // they left.
  painter_.restore();
}

ui::SizeF QtCanvas::MeasureText(const std::string& text, double sizePt, bool bold) {
  QFontMetricsF metrics(Font(sizePt, bold), painter_.device());
  return {metrics.horizontalAdvance(Q(text)), metrics.height()};
}

void QtCanvas::SetClip(double x, double y, double w, double h) { painter_.setClipRect(QRectF(x, y, w, h)); }

// Clipping is switched off as a whole, whatever region was set.
void QtCanvas::ResetClip() { painter_.setClipping(false); }

}  // namespace desktop
