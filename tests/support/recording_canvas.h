// A canvas that keeps what is drawn on it, in order, for tests of drawing routines.
#pragma once
#include <string>
#include <vector>

#include "ui/canvas.h"

// Each drawing call appends one Item to items, in call order, and keeps its arguments as given.
// Clip calls are ignored, so items hold geometry even where a real canvas would clip it.
class RecordingCanvas : public ui::Canvas {
 public:
  enum class Kind { Line, Polyline, Rectangle, FillRect, Ellipse, Polygon, Text };
  // A field that a kind does not use keeps its default: 0 for coordinates, clNone for colours,
  // width 1, and empty points and text.
  struct Item {
    Kind kind;
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;  // line ends; x, y, w, h; centre and radii
    ui::Color stroke = ui::clNone, fill = ui::clNone;
    double widthPx = 1;
    std::vector<ui::PointF> points;
    std::string text;
  };
  std::vector<Item> items;

  // Returns copies of the matching items, still in drawing order. It is empty when nothing of that
  // kind was drawn.
  std::vector<Item> Of(Kind kind) const {
    std::vector<Item> out;
    for (const Item& i : items)
      if (i.kind == kind) out.push_back(i);
    return out;
  }

  void Line(double x1, double y1, double x2, double y2, ui::Color color, double widthPx) override {
    items.push_back({Kind::Line, x1, y1, x2, y2, color, ui::clNone, widthPx, {}, {}});
  }
  void Polyline(const std::vector<ui::PointF>& points, ui::Color color, double widthPx) override {
    items.push_back({Kind::Polyline, 0, 0, 0, 0, color, ui::clNone, widthPx, points, {}});
  }
  void Rectangle(double x, double y, double w, double h, ui::Color color, double widthPx) override {
    items.push_back({Kind::Rectangle, x, y, w, h, color, ui::clNone, widthPx, {}, {}});
  }
  void FillRect(double x, double y, double w, double h, ui::Color fill) override {
    items.push_back({Kind::FillRect, x, y, w, h, ui::clNone, fill, 1, {}, {}});
  }
  void Ellipse(double cx, double cy, double rx, double ry, ui::Color stroke, ui::Color fill) override {
    items.push_back({Kind::Ellipse, cx, cy, rx, ry, stroke, fill, 1, {}, {}});
  }
  void Polygon(const std::vector<ui::PointF>& points, ui::Color stroke, ui::Color fill) override {
    items.push_back({Kind::Polygon, 0, 0, 0, 0, stroke, fill, 1, points, {}});
  }
  void Text(double x, double y, const std::string& text, const ui::TextStyle& style) override {
    // Only the style's colour is kept; the rest of the style is dropped.
    items.push_back({Kind::Text, x, y, 0, 0, style.color, ui::clNone, 1, {}, text});
  }
  // Returns a fixed 8 px per byte and 14 px height, whatever the size and flag, so layout in tests
  // does not depend on fonts. For example, "abc" measures 24 by 14. A multi-byte UTF-8 character
  // counts once per byte.
  ui::SizeF MeasureText(const std::string& text, double, bool) override {
    return {8.0 * static_cast<double>(text.size()), 14};
  }
  void SetClip(double, double, double, double) override {}
  void ResetClip() override {}
};
