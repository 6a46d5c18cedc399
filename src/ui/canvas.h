// The surface a chart draws on. The chart routine knows only this interface, so one
// routine serves the SVG export here and the screen, picture and printer canvases of the
// desktop front end. Coordinates are pixels from the top-left corner, y pointing down.
#pragma once
#include <string>
#include <vector>

#include "ui/controls.h"

namespace ui {

struct PointF {
  double x = 0, y = 0;
};

struct SizeF {
  double width = 0, height = 0;
};

enum class HAlign { Left, Center, Right };
enum class VAlign { Top, Middle, Baseline, Bottom };

// How a text is placed: the anchor point given to Text is where the aligned corner or
// edge of the text lies; an angle turns the text counter-clockwise about that anchor
// (90 reads bottom to top).
struct TextStyle {
  double sizePt = 9;
  double angleDeg = 0;
  Color color = clBlack;
  HAlign halign = HAlign::Left;
  VAlign valign = VAlign::Top;
  bool bold = false;
};

// Colours are ui::Color (0x00BBGGRR); clNone as a fill or stroke means "not drawn".
class Canvas {
 public:
  virtual ~Canvas() = default;

  virtual void Line(double x1, double y1, double x2, double y2, Color color, double widthPx = 1) = 0;
  virtual void Polyline(const std::vector<PointF>& points, Color color, double widthPx = 1) = 0;
  // Outline of the rectangle (x, y, w, h).
  virtual void Rectangle(double x, double y, double w, double h, Color color, double widthPx = 1) = 0;
  virtual void FillRect(double x, double y, double w, double h, Color fill) = 0;
  // Centre and radii; stroke and fill may each be clNone.
  virtual void Ellipse(double cx, double cy, double rx, double ry, Color stroke, Color fill) = 0;
  virtual void Polygon(const std::vector<PointF>& points, Color stroke, Color fill) = 0;
  virtual void Text(double x, double y, const std::string& text, const TextStyle& style) = 0;
  // Unrotated extent of a text at a size; used to lay out labels and the legend.
  virtual SizeF MeasureText(const std::string& text, double sizePt, bool bold = false) = 0;
  // Later drawing is clipped to the rectangle until ResetClip.
  virtual void SetClip(double x, double y, double w, double h) = 0;
  virtual void ResetClip() = 0;
};

}  // namespace ui
