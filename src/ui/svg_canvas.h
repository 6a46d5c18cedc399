// A canvas that writes an SVG document: the chart export that needs no display (the
// "metafile" of the chart windows) and what tests read back.
#pragma once
#include <string>
#include <vector>

#include "ui/canvas.h"

namespace ui {

// The text extent the headless canvases and the chart layout assume: a sans-serif font
// at sizePt points on a 96 dpi surface.
SizeF EstimateTextSize(const std::string& text, double sizePt, bool bold = false);

class SvgCanvas : public Canvas {
 public:
  SvgCanvas(int width, int height);

  void Line(double x1, double y1, double x2, double y2, Color color, double widthPx = 1) override;
  void Polyline(const std::vector<PointF>& points, Color color, double widthPx = 1) override;
  void Rectangle(double x, double y, double w, double h, Color color, double widthPx = 1) override;
  void FillRect(double x, double y, double w, double h, Color fill) override;
  void Ellipse(double cx, double cy, double rx, double ry, Color stroke, Color fill) override;
  void Polygon(const std::vector<PointF>& points, Color stroke, Color fill) override;
  void Text(double x, double y, const std::string& text, const TextStyle& style) override;
  SizeF MeasureText(const std::string& text, double sizePt, bool bold = false) override;
  void SetClip(double x, double y, double w, double h) override;
  void ResetClip() override;

  // The whole document, with the XML declaration.
  std::string Document() const;

 private:
  void Emit(const std::string& element);

  int width_, height_;
  std::string body_;
  int clipCount_ = 0;
  bool inClip_ = false;
};

// "#RRGGBB" of a 0x00BBGGRR colour.
std::string SvgColor(Color c);

}  // namespace ui
