/*
 * Builds an SVG document as text. Each drawing call formats one element with Num and Paint and
 * appends it to body_ through Emit, and Document wraps body_ in the XML declaration and an svg
 * root of the canvas size. SetClip opens a group tied to a new clipPath, and ResetClip closes it.
 * A new SetClip closes the open group first, so groups never nest, and Document closes one still
 * open. Calls whose colours are all clNone emit nothing. Text extents come from a character-count
 * estimate, since no font is at hand.
 */
#include "ui/svg_canvas.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "ui/xml_text.h"

namespace ui {

namespace {

// 96 pixels per inch over 72 points per inch: 12 pt is 16 px.
constexpr double kPxPerPt = 96.0 / 72.0;

// Locale-independent: the desktop front end may switch the C locale to one with a
// decimal comma, which SVG readers would not take.
std::string Num(double v) {
  // A NaN or infinity becomes 0, so the attribute is still a number.
  if (!std::isfinite(v)) v = 0;
  char buf[48];
  // Fixed with two decimals, then trailing zeros and the dot are trimmed: 1.50 gives "1.5", 100.00
  // gives "100", and -0.001 gives "-0.00", then "-0", then "0".
  auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 2);
  std::string s(buf, r.ptr);
  while (!s.empty() && s.back() == '0') s.pop_back();
  if (!s.empty() && s.back() == '.') s.pop_back();
  if (s == "-0") s = "0";
  return s;
}

std::string Paint(const char* attribute, Color c) {
  // The attribute comes with its leading space, so callers can join attributes directly.
  if (c == clNone) return std::string(" ") + attribute + "=\"none\"";
  return std::string(" ") + attribute + "=\"" + SvgColor(c) + "\"";
}

std::string PointList(const std::vector<PointF>& points) {
  std::string s;
  for (const auto& p : points) {
    if (!s.empty()) s += ' ';
    s += Num(p.x) + "," + Num(p.y);
  }
  return s;
}

}  // namespace

std::string SvgColor(Color c) {
  static const char* hex = "0123456789abcdef";
  // Red sits in the low byte: 0x0000FF gives "#ff0000".
  unsigned r = c & 0xFF, g = (c >> 8) & 0xFF, b = (c >> 16) & 0xFF;
  std::string s = "#";
  for (unsigned v : {r, g, b}) {
    s += hex[v >> 4];
    s += hex[v & 0xF];
  }
  return s;
}

SizeF EstimateTextSize(const std::string& text, double sizePt, bool bold) {
  int chars = 0;
  for (unsigned char c : text)
    if ((c & 0xC0) != 0x80) ++chars;
  double px = std::max(0.0, sizePt) * kPxPerPt;
  // "Hi" at 12 pt: px 16, width 2 × 16 × 0.56 = 17.92 and height 16 × 1.2 = 19.2.
  return {chars * px * (bold ? 0.62 : 0.56), px * 1.2};
}

// Negative sizes become 0, so the root never gets a negative width or height.
SvgCanvas::SvgCanvas(int width, int height) : width_(std::max(0, width)), height_(std::max(0, height)) {}

void SvgCanvas::Emit(const std::string& element) {
  body_ += element;
  body_ += '\n';
}

void SvgCanvas::Line(double x1, double y1, double x2, double y2, Color color, double widthPx) {
  if (color == clNone) return;
  Emit("<line x1=\"" + Num(x1) + "\" y1=\"" + Num(y1) + "\" x2=\"" + Num(x2) + "\" y2=\"" + Num(y2) + "\"" +
       Paint("stroke", color) + " stroke-width=\"" + Num(std::max(widthPx, 0.5)) + "\"/>");
}

void SvgCanvas::Polyline(const std::vector<PointF>& points, Color color, double widthPx) {
  // A polyline needs at least two points to draw anything.
  if (color == clNone || points.size() < 2) return;
  Emit("<polyline points=\"" + PointList(points) + "\" fill=\"none\"" + Paint("stroke", color) +
       " stroke-width=\"" + Num(std::max(widthPx, 0.5)) + "\"/>");
}

void SvgCanvas::Rectangle(double x, double y, double w, double h, Color color, double widthPx) {
  if (color == clNone) return;
  // Negative sizes become 0, since SVG does not accept a negative rect width or height.
  Emit("<rect x=\"" + Num(x) + "\" y=\"" + Num(y) + "\" width=\"" + Num(std::max(0.0, w)) + "\" height=\"" +
       Num(std::max(0.0, h)) + "\" fill=\"none\"" + Paint("stroke", color) + " stroke-width=\"" +
       Num(std::max(widthPx, 0.5)) + "\"/>");
}

void SvgCanvas::FillRect(double x, double y, double w, double h, Color fill) {
  if (fill == clNone) return;
  Emit("<rect x=\"" + Num(x) + "\" y=\"" + Num(y) + "\" width=\"" + Num(std::max(0.0, w)) + "\" height=\"" +
       Num(std::max(0.0, h)) + "\"" + Paint("fill", fill) + "/>");
}

void SvgCanvas::Ellipse(double cx, double cy, double rx, double ry, Color stroke, Color fill) {
  // Drawn when either paint is set; the missing one is written as "none".
  if (stroke == clNone && fill == clNone) return;
  Emit("<ellipse cx=\"" + Num(cx) + "\" cy=\"" + Num(cy) + "\" rx=\"" + Num(std::max(0.0, rx)) + "\" ry=\"" +
       Num(std::max(0.0, ry)) + "\"" + Paint("fill", fill) + Paint("stroke", stroke) + "/>");
}

void SvgCanvas::Polygon(const std::vector<PointF>& points, Color stroke, Color fill) {
  if ((stroke == clNone && fill == clNone) || points.size() < 2) return;
  Emit("<polygon points=\"" + PointList(points) + "\"" + Paint("fill", fill) + Paint("stroke", stroke) + "/>");
}

void SvgCanvas::Text(double x, double y, const std::string& text, const TextStyle& style) {
  if (text.empty() || style.color == clNone) return;
  // Any alignment other than Left or Center anchors at the end.
  const char* anchor = style.halign == HAlign::Left ? "start" : style.halign == HAlign::Center ? "middle" : "end";
  // Baseline offsets instead of dominant-baseline, which SVG readers treat unevenly.
  double px = style.sizePt * kPxPerPt;
  // Moves the baseline from y: Top moves it 0.9 of the font size down, Middle 0.35 down and Bottom
  // 0.25 up. Any other value leaves y as the baseline.
  double dy = style.valign == VAlign::Top      ? 0.9 * px
              : style.valign == VAlign::Middle ? 0.35 * px
              : style.valign == VAlign::Bottom ? -0.25 * px
                                               : 0;
  std::string e = "<text x=\"" + Num(x) + "\" y=\"" + Num(y) + "\"";
  if (dy != 0) e += " dy=\"" + Num(dy) + "\"";
  e += " font-family=\"sans-serif\" font-size=\"" + Num(px) + "\"" + Paint("fill", style.color) +
       " text-anchor=\"" + anchor + "\"";
  if (style.bold) e += " font-weight=\"bold\"";
  // SVG rotates clockwise on its downward y axis, so the angle is negated and the turn is about
  // (x, y): 90 gives rotate(-90 x y).
  if (style.angleDeg != 0 && std::isfinite(style.angleDeg))
    e += " transform=\"rotate(" + Num(-style.angleDeg) + " " + Num(x) + " " + Num(y) + ")\"";
  // The text is escaped, so markup characters and characters XML cannot carry cannot break the
  // document.
  Emit(e + ">" + XmlEscape(text) + "</text>");
}

SizeF SvgCanvas::MeasureText(const std::string& text, double sizePt, bool bold) {
  return EstimateTextSize(text, sizePt, bold);
}

void SvgCanvas::SetClip(double x, double y, double w, double h) {
  // Any open clip is closed first, so a new clip replaces the old one rather than cutting it
  // further.
  ResetClip();
  // Ids run clip1, clip2 and so on, so each is unique within the document.
  std::string id = "clip" + std::to_string(++clipCount_);
  Emit("<clipPath id=\"" + id + "\"><rect x=\"" + Num(x) + "\" y=\"" + Num(y) + "\" width=\"" +
       Num(std::max(0.0, w)) + "\" height=\"" + Num(std::max(0.0, h)) + "\"/></clipPath>");
  Emit("<g clip-path=\"url(#" + id + ")\">");
  inClip_ = true;
}

void SvgCanvas::ResetClip() {
  if (!inClip_) return;
  Emit("</g>");
  inClip_ = false;
}

std::string SvgCanvas::Document() const {
  std::string doc = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  // The viewBox equals the size, so one user unit is one pixel.
  doc += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(width_) + "\" height=\"" +
         std::to_string(height_) + "\" viewBox=\"0 0 " + std::to_string(width_) + " " + std::to_string(height_) +
         "\">\n";
  doc += body_;
  // Closes a clip group left open without changing the canvas, since Document is const.
  if (inClip_) doc += "</g>\n";
  doc += "</svg>\n";
  return doc;
}

}  // namespace ui
