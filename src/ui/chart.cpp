/*
 * Holds the chart model (axes, series, chart), its layout and its drawing onto an abstract Canvas.
 * Every setter ends in Touch, which bumps a generation counter and calls Changed at once, or once
 * later when the outermost BeginUpdate/EndUpdate pair closes. Axis ranges are not stored: each
 * Minimum or Maximum call resolves them afresh from the active series. MakeGeometry snapshots
 * those ranges and lays out title, legend, axis label room, plot area and 3-D scale; HitTest,
 * MouseAt and DrawChart all work from such a snapshot. DrawChart then draws a pie chart, a 3-D box
 * view or 2-D axes with series, depending on the series and settings.
 */
#include "ui/chart.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>
#include <stdexcept>

#include "ui/files.h"
#include "ui/numbers.h"
#include "ui/svg_canvas.h"

namespace ui {

// Declared ahead so Chart::Geometry can call it before its definition in the geometry section.
ChartGeometry MakeGeometry(const Chart& chart, int width, int height);

namespace {

// An angle in whole degrees brought into 0..359.
int WrapDegrees(int degrees) { return ((degrees % 360) + 360) % 360; }

// Label returns a reference, so an out-of-range index needs an empty string that outlives every
// caller.
const std::string kEmpty;

bool IsVertical(AxisId a) { return a == AxisId::Left || a == AxisId::Right; }

bool IsPlane(SeriesKind k) { return k != SeriesKind::Pie; }

// Series that carry their own depth value in z.
bool OwnZ(const ChartSeries& s) { return s.Kind() == SeriesKind::Point3D || s.Kind() == SeriesKind::Surface; }

// A value the axis can place: finite, and positive on a logarithmic axis. What fails is
// left out of the drawing rather than squeezed onto the scale.
bool OnScale(const ChartGeometry::Range& r, double v) { return std::isfinite(v) && (!r.log || v > 0); }

// Sums of stacked bars per x: the base each bar stands on, above and below zero.
struct StackBase {
  // Running sums for one x: positive values stack upward, negative ones downward, each from zero.
  double up = 0, down = 0;
};

// Top and base of bar i, stacked on the bars before it at the same x when the series
// stacks.
void BarSpan(const ChartSeries& s, int i, std::map<double, StackBase>& stacks, double& base, double& top) {
  // Example, stacked bars at x = 1 with y 3, -2, 4: spans 0..3, 0..-2 and 3..7. Callers need a
  // fresh map per series and must visit the points in order for the same stacking.
  double y = s.Y(i);
  if (!s.Stacked()) {
    base = 0;
    top = y;
    return;
  }
  // Keyed by exact x, so bars at 1.0 and 1.0000001 stack separately.
  StackBase& st = stacks[s.X(i)];
  double& level = y >= 0 ? st.up : st.down;
  base = level;
  top = level + y;
  level = top;
}

// The values a series puts on an axis, for automatic ranges.
template <typename F>
void ForEachAxisValue(const ChartSeries& s, AxisId axis, F&& use) {
  if (axis == AxisId::Depth) {
    if (!OwnZ(s)) {
      // A series without its own z stands at its single Depth value on the depth axis, and only if
      // it has points.
      if (s.Count() > 0) use(static_cast<double>(s.Depth()));
      return;
    }
    for (const auto& p : s.Points()) use(p.z);
    return;
  }
  if (IsVertical(axis)) {
    if (s.VerticalAxis() != axis) return;
    if (s.Kind() == SeriesKind::Bar) {
      std::map<double, StackBase> stacks;
      for (int i = 0; i < s.Count(); ++i) {
        double base = 0, top = 0;
        BarSpan(s, i, stacks, base, top);
        // Both base and top feed the range, so an axis under bars always takes in their bases,
        // zero for unstacked bars.
        use(base);
        use(top);
      }
      return;
    }
    for (const auto& p : s.Points()) {
      use(p.y);
      // A HighLow series keeps its low value in z, so both ends count.
      if (s.Kind() == SeriesKind::HighLow) use(p.z);
    }
    return;
  }
  if (s.HorizontalAxis() != axis) return;
  for (const auto& p : s.Points()) use(p.x);
}

// The range an axis shows: its fixed ends, the extent of the active series on it where
// automatic, made drawable (ordered, not empty, positive on a log axis).
ChartGeometry::Range ResolveRange(const Chart& chart, AxisId axis, bool autoMin, bool autoMax, double fixedMin,
                                  double fixedMax, bool log, bool inverted) {
  // smallestPositive is gathered before log filtering, so a log axis can fall back to the least
  // positive value seen.
  double lo = INFINITY, hi = -INFINITY, smallestPositive = INFINITY;
  bool any = false;
  for (int i = 0; i < chart.SeriesCount(); ++i) {
    const ChartSeries& s = chart.Series(i);
    if (!s.Active() || !IsPlane(s.Kind())) continue;
    ForEachAxisValue(s, axis, [&](double v) {
      if (!std::isfinite(v)) return;
      if (v > 0) smallestPositive = std::min(smallestPositive, v);
      if (log && v <= 0) return;
      lo = std::min(lo, v);
      hi = std::max(hi, v);
      any = true;
    });
  }
  if (!any) {
    // With no usable values the axis shows 0..1, or 1..10 when logarithmic.
    lo = log ? 1 : 0;
    hi = log ? 10 : 1;
  }
  ChartGeometry::Range r;
  r.min = autoMin ? lo : fixedMin;
  r.max = autoMax ? hi : fixedMax;
  r.log = log;
  r.inverted = inverted;
  // Fixed ends entered in the wrong order, or a fixed end past the data's other end, are put in
  // order.
  if (r.min > r.max) std::swap(r.min, r.max);
  if (log) {
    if (r.max <= 0) r.max = 10;
    // With no data and max 10, the minimum becomes 0.01.
    if (r.min <= 0) r.min = smallestPositive < r.max ? smallestPositive : r.max / 1000;
  }
  // A zero-width range cannot be divided by: linear 5..5 becomes 4..6, log 5..5 becomes 0.5..50.
  if (r.min == r.max) {
    if (log) {
      r.min /= 10;
      r.max *= 10;
    } else {
      r.min -= 1;
      r.max += 1;
    }
  }
  return r;
}

// Locale-independent number text with a fixed count of decimals.
std::string Fixed(double v, int decimals) {
  char buf[64];
  // to_chars does not depend on the locale; decimals are clamped to 0..12, and a failure (buffer
  // too short for a huge value) falls back to FloatToStr.
  auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, std::clamp(decimals, 0, 12));
  if (res.ec != std::errc()) return FloatToStr(v);
  std::string s(buf, res.ptr);
  // A rounded negative such as "-0.00" loses its minus sign.
  if (s.find_first_not_of("-0.") == std::string::npos && s[0] == '-') s.erase(0, 1);
  return s;
}

double NiceStep(double span, double wanted) {
  // Example: span 73 and 5 ticks wanted give raw 14.6, magnitude 10, norm 1.46, step 10; raw 0.35
  // gives norm 3.5 and step 0.5.
  double raw = span / std::max(1.0, wanted);
  if (!(raw > 0) || !std::isfinite(raw)) return 1;
  double mag = std::pow(10.0, std::floor(std::log10(raw)));
  double norm = raw / mag;
  return (norm < 1.5 ? 1 : norm < 3 ? 2 : norm < 7 ? 5 : 10) * mag;
}

// Caps the ticks one axis produces, whatever range or increment it has.
constexpr int kMaxTicks = 1000;
constexpr double kMargin = 8;
constexpr double kTitlePt = 10;
constexpr double kAxisPt = 8;
constexpr double kLegendPt = 8;
constexpr double kTickPx = 4;
constexpr Color kWallLine = 0xA0A0A0;
constexpr Color kGridLine = 0xE0E0E0;
constexpr Color kMarkBack = 0xE1FFFF;

// The first active pie series: a chart that holds one draws as a pie chart.
const ChartSeries* PieSeries(const Chart& chart) {
  // Only the first active pie counts; any other series are then ignored by layout, hit testing and
  // drawing.
  for (int i = 0; i < chart.SeriesCount(); ++i)
    if (chart.Series(i).Active() && chart.Series(i).Kind() == SeriesKind::Pie) return &chart.Series(i);
  return nullptr;
}

bool AxisUsed(const Chart& chart, AxisId a) {
  // Left and bottom always take room and are drawn; right and top only when an active plane series
  // uses them.
  if (a == AxisId::Left || a == AxisId::Bottom) return true;
  for (int i = 0; i < chart.SeriesCount(); ++i) {
    const ChartSeries& s = chart.Series(i);
    if (!s.Active() || !IsPlane(s.Kind())) continue;
    if (s.VerticalAxis() == a || s.HorizontalAxis() == a) return true;
  }
  return false;
}

double PieTotal(const ChartSeries& s) {
  // Negative values take slices by their magnitude; non-finite values take none.
  double total = 0;
  for (const auto& p : s.Points())
    if (std::isfinite(p.y)) total += std::fabs(p.y);
  return total;
}

// Slice i spans the angles [a0, a1) in radians, counter-clockwise from 3 o'clock.
bool SliceAngles(const ChartSeries& s, int i, double total, double& a0, double& a1) {
  // Sums the slices before i on each call, so walking all slices costs quadratic time.
  double acc = 0;
  for (int k = 0; k < i; ++k)
    if (std::isfinite(s.Y(k))) acc += std::fabs(s.Y(k));
  double v = std::isfinite(s.Y(i)) ? std::fabs(s.Y(i)) : 0;
  // Example, values 1 and 3: total 4, slice 1 spans π/2 to 2π. Callers must check total > 0 first.
  a0 = acc / total * 2 * M_PI;
  a1 = (acc + v) / total * 2 * M_PI;
  // Zero and non-finite slices report false and are neither drawn nor hit.
  return v > 0;
}

}  // namespace

// ---- axis ----

void ChartAxis::Touch() { chart_->Touch(); }

double ChartAxis::Minimum() const {
  // Recomputed over every point of every series on each call, so it follows data changes without
  // any cache.
  return ResolveRange(*chart_, id_, autoMin_, autoMax_, min_, max_, log_, inverted_).min;
}

double ChartAxis::Maximum() const {
  return ResolveRange(*chart_, id_, autoMin_, autoMax_, min_, max_, log_, inverted_).max;
}

void ChartAxis::SetAutomatic(bool a) {
  autoMin_ = autoMax_ = a;
  Touch();
}

void ChartAxis::SetAutomaticMinimum(bool a) {
  autoMin_ = a;
  Touch();
}

void ChartAxis::SetAutomaticMaximum(bool a) {
  autoMax_ = a;
  Touch();
}

void ChartAxis::SetMinimum(double v) {
  // Non-finite values are ignored; a finite one also turns that end from automatic to fixed.
  if (!std::isfinite(v)) return;
  min_ = v;
  autoMin_ = false;
  Touch();
}

void ChartAxis::SetMaximum(double v) {
  if (!std::isfinite(v)) return;
  max_ = v;
  autoMax_ = false;
  Touch();
}

void ChartAxis::SetMinMax(double min, double max) {
  if (!std::isfinite(min) || !std::isfinite(max)) return;
  // Stored in order, so SetMinMax(5, 1) shows 1..5.
  min_ = std::min(min, max);
  max_ = std::max(min, max);
  autoMin_ = autoMax_ = false;
  Touch();
}

void ChartAxis::SetLogarithmic(bool l) {
  log_ = l;
  Touch();
}

void ChartAxis::SetInverted(bool i) {
  inverted_ = i;
  Touch();
}

void ChartAxis::SetVisible(bool v) {
  visible_ = v;
  Touch();
}

void ChartAxis::SetLabelsVisible(bool v) {
  labels_ = v;
  Touch();
}

void ChartAxis::SetGridVisible(bool v) {
  grid_ = v;
  Touch();
}

void ChartAxis::SetTitle(const std::string& t) {
  title_ = t;
  Touch();
}

void ChartAxis::SetTitleVisible(bool v) {
  titleVisible_ = v;
  Touch();
}

void ChartAxis::SetIncrement(double step) {
  // Zero means automatic: Ticks then picks a NiceStep.
  increment_ = std::isfinite(step) && step > 0 ? step : 0;
  Touch();
}

// ---- series ----

ChartSeries::ChartSeries(Chart* chart, int index, SeriesKind kind, std::string name, std::string title)
    : chart_(chart), index_(index), kind_(kind), name_(std::move(name)), title_(std::move(title)) {
  // Pie series show their marks from the start; other kinds do not.
  marksVisible_ = kind == SeriesKind::Pie;
  if (kind == SeriesKind::Point3D) pointSizePx_ = 3;
}

void ChartSeries::Touch() { chart_->Touch(); }

void ChartSeries::SetTitle(const std::string& t) {
  title_ = t;
  Touch();
}

void ChartSeries::SetColor(Color c) {
  color_ = c;
  Touch();
}

// Without an own colour the series takes the palette entry of its index.
Color ChartSeries::DrawColor() const { return color_ != clDefault ? color_ : Chart::PaletteColor(index_); }

void ChartSeries::SetActive(bool a) {
  // No Touch, and so no redraw, when the state does not change.
  if (active_ == a) return;
  active_ = a;
  Touch();
}

void ChartSeries::SetShowInLegend(bool s) {
  showInLegend_ = s;
  Touch();
}

void ChartSeries::SetMarksVisible(bool v) {
  marksVisible_ = v;
  Touch();
}

void ChartSeries::SetMarksFontSize(double pt) {
  if (!std::isfinite(pt)) return;
  marksFontSize_ = std::clamp(pt, 1.0, 200.0);
  Touch();
}

void ChartSeries::SetMarksAngle(int degrees) {
  // -90 is stored as 270.
  marksAngle_ = WrapDegrees(degrees);
  Touch();
}

void ChartSeries::SetMarksFrame(bool f) {
  marksFrame_ = f;
  Touch();
}

void ChartSeries::SetMarksTransparent(bool t) {
  marksTransparent_ = t;
  Touch();
}

void ChartSeries::SetMarksStyle(MarksStyle s) {
  marksStyle_ = s;
  Touch();
}

std::string ChartSeries::MarkText(int i) const {
  if (i < 0 || i >= Count()) return {};
  const ChartPoint& p = points_[static_cast<size_t>(i)];
  switch (marksStyle_) {
    case MarksStyle::XValue: return FormatFloat("0.###", p.x);
    case MarksStyle::Value: return FormatFloat("0.###", p.y);
    case MarksStyle::Label: break;
  }
  // Label style falls back to the value when a point has no label.
  return p.label.empty() ? FormatFloat("0.###", p.y) : p.label;
}

void ChartSeries::SetPointer(PointStyle s) {
  pointStyle_ = s;
  Touch();
}

void ChartSeries::SetPointSize(int px) {
  pointSizePx_ = std::clamp(px, 0, 100);
  Touch();
}

void ChartSeries::SetBarWidth(int px) {
  barWidthPx_ = std::clamp(px, 0, 1000);
  Touch();
}

void ChartSeries::SetBarWidthPercent(int pct) {
  barWidthPercent_ = std::clamp(pct, 1, 100);
  // -1 marks the width as automatic, taken from the point spacing by AutoBarWidth.
  barWidthPx_ = -1;
  Touch();
}

void ChartSeries::SetStacked(bool s) {
  stacked_ = s;
  Touch();
}

void ChartSeries::SetPointerVisible(bool v) {
  pointerVisible_ = v;
  Touch();
}

void ChartSeries::SetLineVisible(bool v) {
  lineVisible_ = v;
  Touch();
}

void ChartSeries::SetDepth(int d) {
  depth_ = d;
  Touch();
}

void ChartSeries::SetXSorted(bool s) {
  xSorted_ = s;
  // Stable, so equal x keep their order of adding; switching sorting off leaves the points as they
  // are.
  if (s)
    std::stable_sort(points_.begin(), points_.end(), [](const ChartPoint& a, const ChartPoint& b) { return a.x < b.x; });
  Touch();
}

void ChartSeries::SetVerticalAxis(AxisId a) {
  // A horizontal axis id is ignored without notice; the horizontal setter below does the same for
  // vertical ids.
  if (!IsVertical(a)) return;
  vertAxis_ = a;
  Touch();
}

void ChartSeries::SetHorizontalAxis(AxisId a) {
  if (a != AxisId::Bottom && a != AxisId::Top) return;
  horizAxis_ = a;
  Touch();
}

void ChartSeries::Clear() {
  if (points_.empty()) return;
  points_.clear();
  Touch();
}

// Returns where the point went, which with sorting on need not be the last position.
int ChartSeries::Insert(ChartPoint p) {
  size_t at = points_.size();
  if (xSorted_)  // after the points of equal x, so equal x keep their order of adding
    at = static_cast<size_t>(std::upper_bound(points_.begin(), points_.end(), p.x,
                                              [](double x, const ChartPoint& q) { return x < q.x; }) -
                             points_.begin());
  points_.insert(points_.begin() + static_cast<std::ptrdiff_t>(at), std::move(p));
  Touch();
  return static_cast<int>(at);
}

int ChartSeries::Add(double x, double y, const std::string& label, Color color) {
  return Insert({x, y, 0, label, color});
}

int ChartSeries::AddXYZ(double x, double y, double z, const std::string& label, Color color) {
  return Insert({x, y, z, label, color});
}

int ChartSeries::AddPie(double value, const std::string& label, Color color) {
  // A pie slice takes its position at the time of adding as x.
  return Insert({static_cast<double>(Count()), value, 0, label, color});
}

int ChartSeries::AddHighLow(double x, double high, double low, const std::string& label, Color color) {
  // The low value is kept in z, where HighLow code reads it.
  return Insert({x, high, low, label, color});
}

void ChartSeries::Delete(int i) {
  if (i < 0 || i >= Count()) return;
  points_.erase(points_.begin() + i);
  Touch();
}

// Out-of-range indices read as 0 instead of failing.
double ChartSeries::X(int i) const { return i >= 0 && i < Count() ? points_[static_cast<size_t>(i)].x : 0; }
double ChartSeries::Y(int i) const { return i >= 0 && i < Count() ? points_[static_cast<size_t>(i)].y : 0; }
double ChartSeries::Z(int i) const { return i >= 0 && i < Count() ? points_[static_cast<size_t>(i)].z : 0; }

const std::string& ChartSeries::Label(int i) const {
  return i >= 0 && i < Count() ? points_[static_cast<size_t>(i)].label : kEmpty;
}

Color ChartSeries::PointColor(int i) const {
  if (i >= 0 && i < Count() && points_[static_cast<size_t>(i)].color != clDefault)
    return points_[static_cast<size_t>(i)].color;
  // A pie slice without an own colour takes the palette colour of its position, so neighbouring
  // slices differ.
  if (kind_ == SeriesKind::Pie && i >= 0) return Chart::PaletteColor(i);
  return DrawColor();
}

// ---- chart ----

Chart::Chart(Control* parent, std::string name, std::string title) : Control(parent, std::move(name)), title_(std::move(title)) {
  // One axis for each AxisId value 0 to 4, depth included; Axis(id) relies on this order.
  for (int a = 0; a < 5; ++a) axes_[a].reset(new ChartAxis(this, static_cast<AxisId>(a)));
}

Chart::~Chart() = default;

void Chart::Touch() {
  // The generation changes even while updates are deferred.
  ++generation_;
  if (updateDepth_ > 0) {
    pending_ = true;
    return;
  }
  Changed();
}

void Chart::SetTitle(const std::string& t) {
  title_ = t;
  Touch();
}

void Chart::SetTitleVisible(bool v) {
  titleVisible_ = v;
  Touch();
}

void Chart::SetLegendVisible(bool v) {
  legendVisible_ = v;
  Touch();
}

void Chart::SetBarsSideBySide(bool s) {
  barsSideBySide_ = s;
  Touch();
}

ChartSeries& Chart::Series(int i) {
  // Unlike the point accessors, a bad series index throws.
  if (i < 0 || i >= SeriesCount())
    throw std::out_of_range("Chart " + Name() + ": no series " + std::to_string(i));
  return *series_[static_cast<size_t>(i)];
}

const ChartSeries& Chart::Series(int i) const { return const_cast<Chart*>(this)->Series(i); }

ChartSeries& Chart::AddSeries(SeriesKind kind, std::string name, std::string title) {
  // The new series' index is the count before adding, which also picks its palette colour.
  series_.emplace_back(new ChartSeries(this, SeriesCount(), kind, std::move(name), std::move(title)));
  Touch();
  return *series_.back();
}

Color Chart::PaletteColor(int i) {
  static const Color palette[] = {clRed,    clGreen, 0x00C0C0, clBlue,  0x0080FF, clFuchsia, clTeal,   clNavy,
                                  clMaroon, clOlive, clPurple, clGray,  clLime,   clAqua,    0x408080, 0x8080FF};
  constexpr int n = sizeof palette / sizeof palette[0];
  // Wraps negative indices too: with 16 colours, -1 gives the last.
  return palette[((i % n) + n) % n];
}

void Chart::BeginUpdate() { ++updateDepth_; }

void Chart::EndUpdate() {
  // An unmatched EndUpdate is ignored rather than driving the depth negative.
  if (updateDepth_ == 0) return;
  // Changed fires once, at the outermost EndUpdate, and only if something was touched in between.
  if (--updateDepth_ > 0 || !pending_) return;
  pending_ = false;
  Changed();
}

void Chart::SetView3D(bool v) {
  view3D_ = v;
  Touch();
}

void Chart::SetRotation(int degrees) {
  rotation_ = WrapDegrees(degrees);
  Touch();
}

void Chart::SetElevation(int degrees) {
  elevation_ = WrapDegrees(degrees);
  Touch();
}

void Chart::SetRotateToolActive(bool a) {
  rotateTool_ = a;
  Touch();
}

void Chart::SetColorLineActive(bool a) {
  colorLineActive_ = a;
  Touch();
}

void Chart::SetColorLineValue(double v) {
  if (!std::isfinite(v)) return;
  colorLineValue_ = v;
  Touch();
}

void Chart::SetColorLineColor(Color c) {
  colorLineColor_ = c;
  Touch();
}

void Chart::SetColorLineDraggable(bool d) {
  colorLineDraggable_ = d;
  Touch();
}

void Chart::DragColorLine(double value) {
  // Moves only an active, draggable line, and calls OnColorLineMoved after the redraw request.
  if (!colorLineActive_ || !colorLineDraggable_ || !std::isfinite(value)) return;
  colorLineValue_ = value;
  Touch();
  if (OnColorLineMoved) OnColorLineMoved(value);
}

bool Chart::ColorLineAt(double px, double py, int width, int height) const {
  // The line is not drawn in 3-D, so it cannot be picked there.
  if (!colorLineActive_ || view3D_) return false;
  ChartGeometry g = Geometry(width, height);
  // A hit is within 3 px horizontally of the line and between the plot's top and bottom.
  return py >= g.plot.top && py <= g.plot.bottom && std::fabs(px - g.XToPixel(colorLineValue_)) <= 3;
}

void Chart::Zoom(double xMin, double xMax, double yMin, double yMax) {
  if (!std::isfinite(xMin) || !std::isfinite(xMax) || !std::isfinite(yMin) || !std::isfinite(yMax)) return;
  // Only the first zoom saves the axes, so after several zooms UndoZoom returns to the state
  // before any of them.
  if (!zoomed_) {
    const ChartAxis* axes[2] = {&BottomAxis(), &LeftAxis()};
    for (int k = 0; k < 2; ++k)
      zoomSaved_[k] = {axes[k]->autoMin_, axes[k]->autoMax_, axes[k]->min_, axes[k]->max_};
  }
  // Batched so the two SetMinMax calls cause one Changed.
  BeginUpdate();
  BottomAxis().SetMinMax(xMin, xMax);
  LeftAxis().SetMinMax(yMin, yMax);
  zoomed_ = true;
  EndUpdate();
}

void Chart::UndoZoom() {
  if (!zoomed_) return;
  ChartAxis* axes[2] = {&BottomAxis(), &LeftAxis()};
  for (int k = 0; k < 2; ++k) {
    // Written directly, not through the setters, so the restore causes one Touch instead of four.
    axes[k]->autoMin_ = zoomSaved_[k].autoMin;
    axes[k]->autoMax_ = zoomSaved_[k].autoMax;
    axes[k]->min_ = zoomSaved_[k].min;
    axes[k]->max_ = zoomSaved_[k].max;
  }
  zoomed_ = false;
  Touch();
}

ChartGeometry Chart::Geometry(int width, int height) const { return MakeGeometry(*this, width, height); }

ChartHit Chart::HitTest(double px, double py, int width, int height) const {
  ChartHit hit;
  ChartGeometry g = Geometry(width, height);
  // Legend entries lie outside the plot and are tested first.
  for (const auto& item : g.legendItems) {
    if (item.rect.Contains(px, py)) {
      hit.legendSeries = item.series;
      hit.legendItem = item.item;
      return hit;
    }
  }
  if (const ChartSeries* pie = PieSeries(*this)) {
    double cx = (g.pie.left + g.pie.right) / 2, cy = (g.pie.top + g.pie.bottom) / 2, r = g.pie.Width() / 2;
    // Screen y points down; flipping dy makes angles run counter-clockwise, as SliceAngles
    // measures them.
    double dx = px - cx, dy = cy - py;
    double total = PieTotal(*pie);
    if (total <= 0 || dx * dx + dy * dy > r * r) return hit;
    double angle = std::atan2(dy, dx);
    // atan2 gives -π..π; slices are laid out over 0..2π.
    if (angle < 0) angle += 2 * M_PI;
    for (int i = 0; i < pie->Count(); ++i) {
      double a0, a1;
      if (SliceAngles(*pie, i, total, a0, a1) && angle >= a0 && angle < a1) {
        hit.series = pie->Index();
        hit.point = i;
        return hit;
      }
    }
    return hit;
  }
  // In 2-D a press outside the plot hits nothing; in 3-D projected points may lie beyond it.
  if (!g.view3D && !g.plot.Contains(px, py)) return hit;
  // The series drawn last lies on top.
  for (int si = SeriesCount() - 1; si >= 0; --si) {
    const ChartSeries& s = Series(si);
    if (!s.Active() || !IsPlane(s.Kind())) continue;
    std::map<double, StackBase> stacks;
    double best = INFINITY;
    int bestPoint = -1;
    // Points are caught within half their marker size plus 2 px, but never less than 4 px.
    double reach = std::max(4.0, s.PointSizePx() / 2.0 + 2);
    const ChartGeometry::Range& xr = g.AxisRange(s.HorizontalAxis());
    const ChartGeometry::Range& yr = g.AxisRange(s.VerticalAxis());
    for (int i = 0; i < s.Count(); ++i) {
      double base = 0, top = s.Y(i);
      if (s.Kind() == SeriesKind::Bar) BarSpan(s, i, stacks, base, top);
      if (s.Kind() == SeriesKind::HighLow) base = s.Low(i);
      // The same on-scale rules as drawing, so what is not drawn cannot be hit.
      if (!OnScale(xr, s.X(i)) || !OnScale(yr, top)) continue;  // not drawn, so not hit
      if (g.view3D) {
        double z = OwnZ(s) ? s.Z(i) : s.Depth();
        if (!OnScale(g.AxisRange(AxisId::Depth), z)) continue;
        PointF p = g.Project(s.X(i), top, z);
        double d = std::hypot(p.x - px, p.y - py);
        // 3-D points are caught within 5 px of their projection, the nearest one winning.
        if (d <= 5 && d < best) best = d, bestPoint = i;
        continue;
      }
      double x = g.XToPixel(s.X(i), s.HorizontalAxis());
      if (s.Kind() == SeriesKind::Bar || s.Kind() == SeriesKind::HighLow) {
        // Half the bar width, at least 3 px; an automatic width (negative) also counts as 3 px.
        double half = std::max(3.0, s.BarWidthPx() > 0 ? s.BarWidthPx() / 2.0 : 3.0);
        double y0 = g.YToPixel(base, s.VerticalAxis()), y1 = g.YToPixel(top, s.VerticalAxis());
        double dx = std::fabs(px - x);
        // A bar is hit inside its width and within 2 px of its vertical span; the horizontally
        // nearest wins.
        if (dx <= half && py >= std::min(y0, y1) - 2 && py <= std::max(y0, y1) + 2 && dx < best)
          best = dx, bestPoint = i;
      } else {
        double d = std::hypot(x - px, g.YToPixel(top, s.VerticalAxis()) - py);
        if (d <= reach && d < best) best = d, bestPoint = i;
      }
    }
    // A hit in a later series stops the search, even if an earlier series lies closer.
    if (bestPoint >= 0) {
      hit.series = si;
      hit.point = bestPoint;
      return hit;
    }
  }
  return hit;
}

ChartMouse Chart::MouseAt(double px, double py, int width, int height) const {
  ChartGeometry g = Geometry(width, height);
  ChartHit hit = HitTest(px, py, width, height);
  // Data coordinates come from PixelToX and PixelToY on their default axes, whatever was hit.
  return ChartMouse{g.PixelToX(px), g.PixelToY(py), px, py, hit.series, hit.point};
}

void Chart::MouseMove(double px, double py, int width, int height) {
  if (OnMouseMove) OnMouseMove(MouseAt(px, py, width, height));
}

void Chart::MouseClick(double px, double py, int width, int height) {
  ChartHit hit = HitTest(px, py, width, height);
  // The general click handler runs first; then a legend hit wins over a series hit.
  if (OnMouseClick) OnMouseClick(MouseAt(px, py, width, height));
  if (hit.legendSeries >= 0) {
    if (OnClickLegend) OnClickLegend(hit.legendSeries, hit.legendItem);
  } else if (hit.series >= 0) {
    if (OnClickSeries) OnClickSeries(hit.series, hit.point);
  }
}

void Chart::MouseDown(double px, double py, int width, int height, MouseButton button) {
  // Without a handler no geometry is built.
  if (!OnMouseDown) return;
  ChartMouse m = MouseAt(px, py, width, height);
  m.button = button;
  OnMouseDown(m);
}

void Chart::MouseUp(double px, double py, int width, int height, MouseButton button) {
  if (!OnMouseUp) return;
  ChartMouse m = MouseAt(px, py, width, height);
  m.button = button;
  OnMouseUp(m);
}

std::string Chart::ToSvg(int width, int height) const {
  // Draws with the same routine as every other canvas.
  SvgCanvas canvas(width, height);
  DrawChart(*this, canvas, width, height);
  return canvas.Document();
}

bool Chart::SaveToSvg(const std::string& path, int width, int height) const {
  // Returns WriteFileAtomic's result.
  return WriteFileAtomic(path, ToSvg(width, height));
}

// ---- geometry ----

double ChartGeometry::Fraction(const Range& r, double v) const {
  double f;
  if (r.log) {
    double lo = std::log10(r.min), hi = std::log10(r.max);
    // A non-positive value on a log axis is placed far below the plot.
    f = v > 0 ? (std::log10(v) - lo) / (hi - lo) : -10;
  } else {
    f = (v - r.min) / (r.max - r.min);
  }
  // Far-off values stay finite, well outside the plot, so the canvas never sees NaN.
  if (!std::isfinite(f)) f = v > 0 ? 10 : -10;
  // Example: linear 0..100, v = 25 gives 0.25, or 0.75 when inverted; values beyond stay within
  // -10..11 plot sizes.
  f = std::clamp(f, -10.0, 11.0);
  return r.inverted ? 1 - f : f;
}

double ChartGeometry::FromFraction(const Range& r, double f) const {
  // The inverse of Fraction, without its clamping.
  if (r.inverted) f = 1 - f;
  if (r.log) {
    double lo = std::log10(r.min), hi = std::log10(r.max);
    return std::pow(10.0, lo + f * (hi - lo));
  }
  return r.min + f * (r.max - r.min);
}

double ChartGeometry::XToPixel(double x, AxisId axis) const {
  return plot.left + Fraction(AxisRange(axis), x) * plot.Width();
}

double ChartGeometry::YToPixel(double y, AxisId axis) const {
  // Pixel y grows downward, so the fraction is measured up from the bottom.
  return plot.bottom - Fraction(AxisRange(axis), y) * plot.Height();
}

double ChartGeometry::PixelToX(double px, AxisId axis) const {
  // A zero-width plot maps every pixel to the start of the range.
  return FromFraction(AxisRange(axis), plot.Width() > 0 ? (px - plot.left) / plot.Width() : 0);
}

double ChartGeometry::PixelToY(double py, AxisId axis) const {
  return FromFraction(AxisRange(axis), plot.Height() > 0 ? (plot.bottom - py) / plot.Height() : 0);
}

double ChartGeometry::AxisLengthPx(AxisId a) const {
  return IsVertical(a) ? plot.Height() : plot.Width();
}

std::vector<double> ChartGeometry::Ticks(AxisId axis) const {
  const Range& r = AxisRange(axis);
  double length = AxisLengthPx(axis);
  // About one tick per 30 px vertically and per 70 px horizontally, never fewer than 2.
  double wanted = std::max(2.0, length / (IsVertical(axis) ? 30.0 : 70.0));
  std::vector<double> ticks;
  if (r.log) {
    double lo = std::log10(r.min), hi = std::log10(r.max);
    double first = std::ceil(lo - 1e-9), last = std::floor(hi + 1e-9);
    if (last - first >= 1) {
      // Example, log range 1..1e6 with 3 wanted: decades 0..6, every ceil(7/3) = 3, ticks 1, 1e3,
      // 1e6. A range within less than two whole decades falls through to linear ticks.
      double every = std::max(1.0, std::ceil((last - first + 1) / wanted));
      for (double e = first; e <= last && ticks.size() < kMaxTicks; e += every) ticks.push_back(std::pow(10.0, e));
      return ticks;
    }
  }
  double step = increments_[static_cast<int>(axis)];
  // A user increment is kept unless it would need more than kMaxTicks ticks.
  if (!(step > 0) || (r.max - r.min) / step > kMaxTicks) step = NiceStep(r.max - r.min, wanted);
  // The small epsilon stops a range starting at 0.3 from losing its first tick to rounding of
  // 0.3/0.1.
  double first = std::ceil(r.min / step - 1e-9);
  for (double k = first; ticks.size() < kMaxTicks; k += 1) {
    double v = k * step;
    if (v > r.max + step * 1e-9) break;
    // Snaps rounding noise such as 1e-17 to an exact 0.
    if (std::fabs(v) < step * 1e-9) v = 0;
    // Linear ticks on a log axis keep only positive values.
    if (!r.log || v > 0) ticks.push_back(v);
  }
  return ticks;
}

std::string ChartGeometry::TickText(AxisId axis, double value) const {
  if (!std::isfinite(value)) return {};
  if (std::fabs(value) >= 1e15) return FloatToStr(value);
  const Range& r = AxisRange(axis);
  std::vector<double> ticks = Ticks(axis);
  double step = ticks.size() >= 2 ? std::fabs(ticks[1] - ticks[0]) : std::fabs(r.max - r.min);
  if (r.log && value > 0) step = std::min(step, value);  // decades below 1 need their decimals
  // Decimals follow the tick step: step 0.5 gives 1, step 0.01 gives 2, step 10 gives 0.
  int decimals = step > 0 ? static_cast<int>(std::max(0.0, -std::floor(std::log10(step) + 1e-9))) : 0;
  return Fixed(value, decimals);
}

PointF ChartGeometry::Project(double x, double y, double z) const {
  // Each coordinate becomes a fraction centred on 0, so the box spans -0.5..0.5 in all three
  // directions.
  double fx = Fraction(AxisRange(AxisId::Bottom), x) - 0.5;
  double fy = Fraction(AxisRange(AxisId::Left), y) - 0.5;
  double fz = Fraction(AxisRange(AxisId::Depth), z) - 0.5;
  double t = rotationDeg_ * M_PI / 180, e = elevationDeg_ * M_PI / 180;
  // Turns about the vertical axis by the rotation, then tilts by the elevation; depth reaches the
  // screen y only through that tilt.
  double rx = fx * std::cos(t) + fz * std::sin(t);
  double rz = -fx * std::sin(t) + fz * std::cos(t);
  double ry = fy * std::cos(e) + rz * std::sin(e);
  double cx = (plot.left + plot.right) / 2, cy = (plot.top + plot.bottom) / 2;
  return {cx + rx * scale3DX_, cy - ry * scale3DY_};
}

ChartGeometry MakeGeometry(const Chart& chart, int width, int height) {
  ChartGeometry g;
  // At least 1 px each way, so later divisions by width or height stay finite.
  double w = std::max(1, width), h = std::max(1, height);
  for (int a = 0; a < 5; ++a) {
    const ChartAxis& axis = chart.Axis(static_cast<AxisId>(a));
    // Every Minimum and Maximum call resolves the range again from all series, ten passes in all.
    g.ranges_[a].min = axis.Minimum();
    g.ranges_[a].max = axis.Maximum();
    g.ranges_[a].log = axis.Logarithmic();
    g.ranges_[a].inverted = axis.Inverted();
    g.increments_[a] = axis.Increment();
  }
  g.view3D = chart.View3D();
  g.rotationDeg_ = chart.Rotation();
  g.elevationDeg_ = chart.Elevation();

  const ChartSeries* pie = PieSeries(chart);
  double top = kMargin, bottom = h - kMargin, left = kMargin, right = w - kMargin;
  if (chart.TitleVisible() && !chart.Title().empty()) top += EstimateTextSize(chart.Title(), kTitlePt, true).height + 4;

  // Legend at the right: the slices of a pie chart, else the active series.
  if (chart.LegendVisible()) {
    if (pie) {
      for (int i = 0; i < pie->Count(); ++i)
        g.legendItems.push_back({pie->Index(), i, pie->MarkText(i), pie->PointColor(i), {}});
    } else {
      for (int i = 0; i < chart.SeriesCount(); ++i) {
        const ChartSeries& s = chart.Series(i);
        if (!s.Active() || !s.ShowInLegend()) continue;
        g.legendItems.push_back({i, -1, s.Title().empty() ? s.Name() : s.Title(), s.DrawColor(), {}});
      }
    }
  }
  if (!g.legendItems.empty()) {
    double textW = 0;
    for (const auto& item : g.legendItems) textW = std::max(textW, EstimateTextSize(item.text, kLegendPt).width);
    double itemH = EstimateTextSize("X", kLegendPt).height + 3;
    // 26 px covers the swatch at +5 and the text at +20 plus padding; the legend never takes more
    // than 40 % of the width.
    double legendW = std::min(textW + 26, w * 0.4);
    // A long legend is cut at the bottom margin; its items keep their full height and may run past
    // it.
    g.legend = {right - legendW, top, right, std::min(bottom, top + itemH * g.legendItems.size() + 6)};
    for (size_t k = 0; k < g.legendItems.size(); ++k) {
      double y = g.legend.top + 3 + itemH * k;
      g.legendItems[k].rect = {g.legend.left, y, g.legend.right, y + itemH};
    }
    right = g.legend.left - kMargin;
  }

  if (pie) {
    g.plot = {left, top, std::max(left + 1, right), std::max(top + 1, bottom)};
    // The pie is a square of 70 % of the shorter side of the plot, centred in it.
    double side = std::max(1.0, std::min(g.plot.Width(), g.plot.Height()) * 0.7);
    double cx = (g.plot.left + g.plot.right) / 2, cy = (g.plot.top + g.plot.bottom) / 2;
    g.pie = {cx - side / 2, cy - side / 2, cx + side / 2, cy + side / 2};
    return g;
  }

  // Room for the axes' labels and titles; label widths come from a first guess of the plot.
  g.plot = {left, top, std::max(left + 1, right), std::max(top + 1, bottom)};
  auto labelRoom = [&](AxisId a) {
    const ChartAxis& axis = chart.Axis(a);
    // A hidden or unused axis takes no room at all.
    if (!axis.Visible() || !AxisUsed(chart, a)) return 0.0;
    double room = kTickPx;
    if (axis.LabelsVisible()) {
      double widest = 0;
      for (double t : g.Ticks(a)) {
        SizeF s = EstimateTextSize(g.TickText(a, t), kAxisPt);
        // Vertical axes need room for label width, horizontal ones for label height.
        widest = std::max(widest, IsVertical(a) ? s.width : s.height);
      }
      room += widest + 3;
    }
    if (axis.TitleVisible() && !axis.Title().empty()) room += EstimateTextSize(axis.Title(), kAxisPt).height + 4;
    return room;
  };
  if (!g.view3D) {
    left += labelRoom(AxisId::Left);
    right -= labelRoom(AxisId::Right);
    bottom -= labelRoom(AxisId::Bottom);
    top += labelRoom(AxisId::Top);
  } else {
    // The 3-D view reserves fixed room for its box labels instead.
    left += 40;
    bottom -= 20;
  }
  g.plot = {left, top, std::max(left + 1, right), std::max(top + 1, bottom)};

  if (g.view3D) {
    double t = g.rotationDeg_ * M_PI / 180, e = g.elevationDeg_ * M_PI / 180;
    // halfX is the largest |rx| over the box corners, since |fx| and |fz| are at most 0.5.
    double halfX = 0.5 * (std::fabs(std::cos(t)) + std::fabs(std::sin(t)));
    // The largest |ry| is 0.5·|cos e| plus |sin e| times the largest |rz|, which is halfX, so the
    // projected box fills the plot exactly. At rotation and elevation 0 both halves are 0.5 and
    // the scales equal the plot width and height.
    double halfY = 0.5 * (std::fabs(std::cos(e)) + std::fabs(std::sin(e)) * 2 * halfX);
    g.scale3DX_ = g.plot.Width() / (2 * halfX);
    g.scale3DY_ = g.plot.Height() / (2 * halfY);
  }
  return g;
}

// ---- drawing ----

namespace {

void DrawMarker(Canvas& c, PointStyle style, double x, double y, int sizePx, Color color) {
  // Radius at least 1 px, so a size of 0 still leaves a dot.
  double r = std::max(1.0, sizePx / 2.0);
  switch (style) {
    case PointStyle::Rectangle: c.FillRect(x - r, y - r, 2 * r, 2 * r, color); break;
    case PointStyle::Circle: c.Ellipse(x, y, r, r, color, color); break;
    case PointStyle::Triangle: c.Polygon({{x, y - r}, {x + r, y + r}, {x - r, y + r}}, color, color); break;
    case PointStyle::Diamond: c.Polygon({{x, y - r}, {x + r, y}, {x, y + r}, {x - r, y}}, color, color); break;
    case PointStyle::Cross:
      c.Line(x - r, y - r, x + r, y + r, color);
      c.Line(x - r, y + r, x + r, y - r, color);
      break;
  }
}

// A mark: its text beside (x, y), away from the point in the direction `up`, turned by
// the series' angle, in a frame unless the series says otherwise.
void DrawMark(Canvas& c, const ChartSeries& s, const std::string& text, double x, double y, bool up) {
  if (text.empty()) return;
  double angle = s.MarksAngle();
  double gap = 4;
  TextStyle style;
  style.sizePt = s.MarksFontSize();
  style.angleDeg = angle;
  style.color = clBlack;
  // The anchor moves 4 px from the point, above it or below it.
  double ay = up ? y - gap : y + gap;
  // Unrotated marks are centred over or under the point; turned ones start at the anchor and run
  // away from it.
  if (angle == 0) {
    style.halign = HAlign::Center;
    style.valign = up ? VAlign::Bottom : VAlign::Top;
  } else {
    style.halign = up ? HAlign::Left : HAlign::Right;
    style.valign = VAlign::Middle;
  }
  SizeF size = c.MeasureText(text, style.sizePt);
  // The text box in its own turned frame, as offsets from the anchor.
  double bx0 = style.halign == HAlign::Left ? 0 : style.halign == HAlign::Center ? -size.width / 2 : -size.width;
  double by0 = style.valign == VAlign::Top ? 0 : style.valign == VAlign::Middle ? -size.height / 2 : -size.height;
  double pad = 2;
  double corners[4][2] = {{bx0 - pad, by0 - pad},
                          {bx0 + size.width + pad, by0 - pad},
                          {bx0 + size.width + pad, by0 + size.height + pad},
                          {bx0 - pad, by0 + size.height + pad}};
  double rad = angle * M_PI / 180;
  std::vector<PointF> frame;
  for (auto& k : corners)
    frame.push_back({x + k[0] * std::cos(rad) + k[1] * std::sin(rad), ay - k[0] * std::sin(rad) + k[1] * std::cos(rad)});
  Color fill = s.MarksTransparent() ? clNone : kMarkBack;
  Color stroke = s.MarksFrame() ? clGray : clNone;
  // No frame polygon when both fill and stroke are off.
  if (fill != clNone || stroke != clNone) c.Polygon(frame, stroke, fill);
  c.Text(x, ay, text, style);
}

void DrawPie(const ChartSeries& s, Canvas& c, const ChartGeometry& g) {
  double total = PieTotal(s);
  if (total <= 0) return;
  double cx = (g.pie.left + g.pie.right) / 2, cy = (g.pie.top + g.pie.bottom) / 2, r = g.pie.Width() / 2;
  for (int i = 0; i < s.Count(); ++i) {
    double a0, a1;
    if (!SliceAngles(s, i, total, a0, a1)) continue;
    std::vector<PointF> wedge;
    // A slice that is the whole circle gets no centre point, so no radial line is drawn.
    bool whole = a1 - a0 >= 2 * M_PI - 1e-9;
    if (!whole) wedge.push_back({cx, cy});
    // One edge per 2 degrees, at least 2: a quarter slice gets 45.
    int steps = std::max(2, static_cast<int>(std::ceil((a1 - a0) / (M_PI / 90))));
    for (int k = 0; k <= steps; ++k) {
      double a = a0 + (a1 - a0) * k / steps;
      wedge.push_back({cx + r * std::cos(a), cy - r * std::sin(a)});
    }
    c.Polygon(wedge, clBlack, s.PointColor(i));
  }
  if (!s.MarksVisible()) return;
  for (int i = 0; i < s.Count(); ++i) {
    double a0, a1;
    if (!SliceAngles(s, i, total, a0, a1)) continue;
    double mid = (a0 + a1) / 2;
    double ex = cx + r * std::cos(mid), ey = cy - r * std::sin(mid);
    // Leader lines run from the rim to 1.15 times the radius, where the label is anchored.
    double lx = cx + r * 1.15 * std::cos(mid), ly = cy - r * 1.15 * std::sin(mid);
    c.Line(ex, ey, lx, ly, clBlack);
    TextStyle style;
    style.sizePt = s.MarksFontSize();
    // Labels on the right half extend rightward, those on the left extend leftward, away from the
    // pie.
    style.halign = std::cos(mid) >= 0 ? HAlign::Left : HAlign::Right;
    style.valign = VAlign::Middle;
    std::string text = s.MarkText(i);
    SizeF size = c.MeasureText(text, style.sizePt);
    double bx = style.halign == HAlign::Left ? lx : lx - size.width;
    Color fill = s.MarksTransparent() ? clNone : kMarkBack;
    Color stroke = s.MarksFrame() ? clGray : clNone;
    // The same frame rules as DrawMark, as an unturned rectangle since pie labels are never
    // turned.
    if (fill != clNone) c.FillRect(bx - 2, ly - size.height / 2 - 2, size.width + 4, size.height + 4, fill);
    if (stroke != clNone) c.Rectangle(bx - 2, ly - size.height / 2 - 2, size.width + 4, size.height + 4, stroke);
    c.Text(lx, ly, text, style);
  }
}

void DrawAxis(const Chart& chart, AxisId a, Canvas& c, const ChartGeometry& g) {
  const ChartAxis& axis = chart.Axis(a);
  if (!axis.Visible() || !AxisUsed(chart, a)) return;
  const RectF& p = g.plot;
  bool vertical = IsVertical(a);
  bool far = a == AxisId::Right || a == AxisId::Top;
  double at = vertical ? (far ? p.right : p.left) : (far ? p.top : p.bottom);
  // The outward direction: -1 (leftward) for the left axis, +1 for the right; the next line sets
  // +1 (down) for the bottom and -1 for the top.
  double out = far ? 1 : -1;  // direction away from the plot, along x or y
  if (!vertical) out = far ? -1 : 1;
  if (vertical)
    c.Line(at, p.top, at, p.bottom, clBlack);
  else
    c.Line(p.left, at, p.right, at, clBlack);

  TextStyle label;
  label.sizePt = kAxisPt;
  // The widest (or tallest) label drawn decides how far out the title goes.
  double labelRoom = 0;
  for (double t : g.Ticks(a)) {
    double pos = vertical ? g.YToPixel(t, a) : g.XToPixel(t, a);
    if (axis.GridVisible()) {
      if (vertical)
        c.Line(p.left, pos, p.right, pos, kGridLine);
      else
        c.Line(pos, p.top, pos, p.bottom, kGridLine);
    }
    if (vertical) {
      c.Line(at, pos, at + out * kTickPx, pos, clBlack);
    } else {
      c.Line(pos, at, pos, at + out * kTickPx, clBlack);
    }
    if (!axis.LabelsVisible()) continue;
    std::string text = g.TickText(a, t);
    SizeF size = c.MeasureText(text, kAxisPt);
    if (vertical) {
      label.halign = far ? HAlign::Left : HAlign::Right;
      label.valign = VAlign::Middle;
      c.Text(at + out * (kTickPx + 2), pos, text, label);
      labelRoom = std::max(labelRoom, size.width);
    } else {
      label.halign = HAlign::Center;
      label.valign = far ? VAlign::Bottom : VAlign::Top;
      c.Text(pos, at + out * (kTickPx + 2), text, label);
      labelRoom = std::max(labelRoom, size.height);
    }
  }
  if (!axis.TitleVisible() || axis.Title().empty()) return;
  TextStyle title;
  title.sizePt = kAxisPt;
  title.halign = HAlign::Center;
  double offset = kTickPx + 2 + (axis.LabelsVisible() ? labelRoom + 3 : 0);
  if (vertical) {
    // Left titles read bottom to top, right titles top to bottom, each with its bottom edge facing
    // the plot.
    title.angleDeg = far ? 270 : 90;
    title.valign = VAlign::Bottom;
    c.Text(at + out * offset, (p.top + p.bottom) / 2, axis.Title(), title);
  } else {
    title.valign = far ? VAlign::Bottom : VAlign::Top;
    c.Text((p.left + p.right) / 2, at + out * offset, axis.Title(), title);
  }
}

double AutoBarWidth(const ChartSeries& s, const ChartGeometry& g) {
  std::vector<double> xs;
  for (const auto& p : s.Points())
    if (std::isfinite(p.x)) xs.push_back(g.XToPixel(p.x, s.HorizontalAxis()));
  std::sort(xs.begin(), xs.end());
  double gap = INFINITY;
  for (size_t i = 1; i < xs.size(); ++i)
    if (xs[i] - xs[i - 1] > 0.5) gap = std::min(gap, xs[i] - xs[i - 1]);
  // Example, pixels 100, 150 and 170 give gap 20, and 50 % gives 10 px; without two distinct x the
  // plot width is shared among at least 4.
  if (!std::isfinite(gap)) gap = g.plot.Width() / std::max<size_t>(4, xs.size() + 1);
  return std::max(1.0, gap * s.BarWidthPercent() / 100.0);
}

// `slot` of `slots`: the part of the bar width a bar series takes beside the others.
void DrawSeries2D(const ChartSeries& s, Canvas& c, const ChartGeometry& g, int slot = 0, int slots = 1) {
  AxisId ha = s.HorizontalAxis(), va = s.VerticalAxis();
  auto finite = [&](int i) { return OnScale(g.AxisRange(ha), s.X(i)) && OnScale(g.AxisRange(va), s.Y(i)); };
  switch (s.Kind()) {
    case SeriesKind::Bar: {
      double widthPx = s.BarWidthPx() >= 0 ? s.BarWidthPx() : AutoBarWidth(s, g);
      // Example, 3 slots with width 30: shifts -10, 0 and +10 px, each bar 10 px wide.
      const double shiftPx = slots > 1 ? widthPx * ((slot + 0.5) / slots - 0.5) : 0;
      if (slots > 1) widthPx /= slots;
      const ChartGeometry::Range& yr = g.AxisRange(va);
      std::map<double, StackBase> stacks;
      for (int i = 0; i < s.Count(); ++i) {
        double base = 0, top = 0;
        // Runs before the scale check, as ForEachAxisValue and HitTest do, so all three stack
        // alike.
        BarSpan(s, i, stacks, base, top);
        if (!finite(i)) continue;
        // On a log axis a base at or below 0 is moved to the axis minimum, so the bar reaches the
        // bottom.
        if (yr.log && base <= 0) base = yr.min;
        double x = g.XToPixel(s.X(i), ha) + shiftPx;
        double y0 = g.YToPixel(base, va), y1 = g.YToPixel(top, va);
        // Bars narrower than a pixel are drawn as lines so they stay visible.
        if (widthPx < 1)
          c.Line(x, y0, x, y1, s.PointColor(i));
        else
          c.FillRect(x - widthPx / 2, std::min(y0, y1), widthPx, std::fabs(y1 - y0), s.PointColor(i));
      }
      break;
    }
    case SeriesKind::Line: {
      std::vector<PointF> run;
      Color runColor = clNone;
      auto flush = [&] {
        c.Polyline(run, runColor);
        run.clear();
      };
      for (int i = 0; i < s.Count(); ++i) {
        // An off-scale point breaks the line; drawing resumes at the next drawable point.
        if (!finite(i)) {
          flush();
          continue;
        }
        PointF p{g.XToPixel(s.X(i), ha), g.YToPixel(s.Y(i), va)};
        Color col = s.PointColor(i);
        // On a colour change the last point starts the new run too, so the segment into a point
        // takes that point's colour and the line stays joined.
        if (!run.empty() && col != runColor) {
          PointF last = run.back();
          flush();
          run.push_back(last);
        }
        runColor = col;
        run.push_back(p);
      }
      flush();
      break;
    }
    case SeriesKind::Surface: {
      // Seen from the front: one line per depth row.
      std::map<double, std::vector<PointF>> rows;
      // Sorted by x, stably, so every depth row runs left to right.
      std::vector<std::pair<double, int>> order;
      for (int i = 0; i < s.Count(); ++i)
        if (finite(i)) order.push_back({s.X(i), i});
      std::stable_sort(order.begin(), order.end(), [](auto& a, auto& b) { return a.first < b.first; });
      for (auto& [x, i] : order) rows[s.Z(i)].push_back({g.XToPixel(x, ha), g.YToPixel(s.Y(i), va)});
      for (auto& [z, line] : rows) c.Polyline(line, s.DrawColor());
      break;
    }
    case SeriesKind::Point:
    case SeriesKind::Point3D:
      // The connecting line follows the stored point order, not x.
      if (s.Kind() == SeriesKind::Point3D && s.LineVisible()) {
        std::vector<PointF> line;
        for (int i = 0; i < s.Count(); ++i)
          if (finite(i)) line.push_back({g.XToPixel(s.X(i), ha), g.YToPixel(s.Y(i), va)});
        c.Polyline(line, s.DrawColor());
      }
      if (!s.PointerVisible()) break;
      for (int i = 0; i < s.Count(); ++i)
        if (finite(i)) DrawMarker(c, s.Pointer(), g.XToPixel(s.X(i), ha), g.YToPixel(s.Y(i), va), s.PointSizePx(), s.PointColor(i));
      break;
    case SeriesKind::HighLow:
      for (int i = 0; i < s.Count(); ++i) {
        // Both ends must be drawable.
        if (!finite(i) || !OnScale(g.AxisRange(va), s.Low(i))) continue;
        double x = g.XToPixel(s.X(i), ha), hi = g.YToPixel(s.Y(i), va), lo = g.YToPixel(s.Low(i), va);
        c.Line(x, lo, x, hi, s.PointColor(i));
        DrawMarker(c, s.Pointer(), x, hi, s.PointSizePx(), s.PointColor(i));
        DrawMarker(c, s.Pointer(), x, lo, s.PointSizePx(), s.PointColor(i));
      }
      break;
    case SeriesKind::Pie: break;
  }
}

void DrawMarks2D(const ChartSeries& s, Canvas& c, const ChartGeometry& g) {
  if (!s.MarksVisible()) return;
  std::map<double, StackBase> stacks;
  for (int i = 0; i < s.Count(); ++i) {
    double base = 0, top = s.Y(i);
    if (s.Kind() == SeriesKind::Bar) BarSpan(s, i, stacks, base, top);
    if (!OnScale(g.AxisRange(s.HorizontalAxis()), s.X(i)) || !OnScale(g.AxisRange(s.VerticalAxis()), top)) continue;
    double x = g.XToPixel(s.X(i), s.HorizontalAxis()), y = g.YToPixel(top, s.VerticalAxis());
    // Marks are drawn after the clip is reset, so one whose point lies outside the plot (1 px
    // slack vertically) is skipped here instead.
    if (x < g.plot.left || x > g.plot.right || y < g.plot.top - 1 || y > g.plot.bottom + 1) continue;
    // Marks go above the value; a bar pointing below its base has its mark underneath, and an
    // inverted vertical axis swaps both.
    bool up = !(s.Kind() == SeriesKind::Bar && top < base);  // a bar pointing down has its mark below
    if (g.AxisRange(s.VerticalAxis()).inverted) up = !up;
    DrawMark(c, s, s.MarkText(i), x, y, up);
  }
}

void DrawSeries3D(const ChartSeries& s, Canvas& c, const ChartGeometry& g) {
  auto z = [&](int i) { return OwnZ(s) ? s.Z(i) : static_cast<double>(s.Depth()); };
  const ChartGeometry::Range& yr = g.AxisRange(AxisId::Left);
  auto finite = [&](int i) {
    return OnScale(g.AxisRange(AxisId::Bottom), s.X(i)) && OnScale(yr, s.Y(i)) && OnScale(g.AxisRange(AxisId::Depth), z(i));
  };
  switch (s.Kind()) {
    case SeriesKind::Bar: {
      std::map<double, StackBase> stacks;
      for (int i = 0; i < s.Count(); ++i) {
        double base = 0, top = 0;
        BarSpan(s, i, stacks, base, top);
        if (!finite(i)) continue;
        if (yr.log && base <= 0) base = yr.min;
        PointF a = g.Project(s.X(i), base, z(i)), b = g.Project(s.X(i), top, z(i));
        // 3-D bars are thick lines; an automatic width (negative) draws 1 px.
        c.Line(a.x, a.y, b.x, b.y, s.PointColor(i), std::max(1, s.BarWidthPx()));
      }
      break;
    }
    case SeriesKind::Line: {
      std::vector<PointF> line;
      for (int i = 0; i < s.Count(); ++i)
        if (finite(i)) line.push_back(g.Project(s.X(i), s.Y(i), z(i)));
      c.Polyline(line, s.DrawColor());
      break;
    }
    case SeriesKind::Surface: {
      // A wire mesh: lines along x for each z, and along z for each x.
      std::map<double, std::vector<std::pair<double, int>>> byZ, byX;
      for (int i = 0; i < s.Count(); ++i) {
        if (!finite(i)) continue;
        byZ[s.Z(i)].push_back({s.X(i), i});
        byX[s.X(i)].push_back({s.Z(i), i});
      }
      // One polyline per z row along x, then one per x column along z, each sorted by the other
      // coordinate.
      for (auto* groups : {&byZ, &byX}) {
        for (auto& [key, members] : *groups) {
          std::stable_sort(members.begin(), members.end(), [](auto& a, auto& b) { return a.first < b.first; });
          std::vector<PointF> line;
          for (auto& [along, i] : members) line.push_back(g.Project(s.X(i), s.Y(i), s.Z(i)));
          c.Polyline(line, s.DrawColor());
        }
      }
      break;
    }
    case SeriesKind::Point:
    case SeriesKind::Point3D:
      if (s.Kind() == SeriesKind::Point3D && s.LineVisible()) {
        std::vector<PointF> line;
        for (int i = 0; i < s.Count(); ++i)
          if (finite(i)) line.push_back(g.Project(s.X(i), s.Y(i), z(i)));
        c.Polyline(line, s.DrawColor());
      }
      if (!s.PointerVisible()) break;
      for (int i = 0; i < s.Count(); ++i) {
        if (!finite(i)) continue;
        PointF p = g.Project(s.X(i), s.Y(i), z(i));
        DrawMarker(c, s.Pointer(), p.x, p.y, s.PointSizePx(), s.PointColor(i));
      }
      break;
    case SeriesKind::HighLow:
      for (int i = 0; i < s.Count(); ++i) {
        if (!finite(i) || !OnScale(yr, s.Low(i))) continue;
        PointF hi = g.Project(s.X(i), s.Y(i), z(i)), lo = g.Project(s.X(i), s.Low(i), z(i));
        c.Line(lo.x, lo.y, hi.x, hi.y, s.PointColor(i));
        DrawMarker(c, s.Pointer(), hi.x, hi.y, s.PointSizePx(), s.PointColor(i));
        DrawMarker(c, s.Pointer(), lo.x, lo.y, s.PointSizePx(), s.PointColor(i));
      }
      break;
    case SeriesKind::Pie: break;
  }
  if (!s.MarksVisible()) return;
  for (int i = 0; i < s.Count(); ++i) {
    if (!finite(i)) continue;
    PointF p = g.Project(s.X(i), s.Y(i), z(i));
    // In 3-D marks sit at the point's own y, above it, without stacking.
    DrawMark(c, s, s.MarkText(i), p.x, p.y, true);
  }
}

// The box the 3-D view stands in, with value labels along its front edges.
void DrawBox3D(const Chart& chart, Canvas& c, const ChartGeometry& g) {
  const auto& xr = g.AxisRange(AxisId::Bottom);
  const auto& yr = g.AxisRange(AxisId::Left);
  const auto& zr = g.AxisRange(AxisId::Depth);
  double xs[2] = {xr.min, xr.max}, ys[2] = {yr.min, yr.max}, zs[2] = {zr.min, zr.max};
  // Four (i, j) pairs times three directions draw all 12 box edges.
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 2; ++j) {
      PointF a = g.Project(xs[0], ys[i], zs[j]), b = g.Project(xs[1], ys[i], zs[j]);
      c.Line(a.x, a.y, b.x, b.y, kWallLine);
      a = g.Project(xs[i], ys[0], zs[j]), b = g.Project(xs[i], ys[1], zs[j]);
      c.Line(a.x, a.y, b.x, b.y, kWallLine);
      a = g.Project(xs[i], ys[j], zs[0]), b = g.Project(xs[i], ys[j], zs[1]);
      c.Line(a.x, a.y, b.x, b.y, kWallLine);
    }
  TextStyle label;
  label.sizePt = kAxisPt;
  label.halign = HAlign::Center;
  label.valign = VAlign::Top;
  if (chart.BottomAxis().LabelsVisible())
    for (double t : g.Ticks(AxisId::Bottom)) {
      // Labels follow the front edges, at the lowest y and z.
      PointF p = g.Project(t, yr.min, zr.min);
      c.Text(p.x, p.y + 3, g.TickText(AxisId::Bottom, t), label);
    }
  label.halign = HAlign::Right;
  label.valign = VAlign::Middle;
  if (chart.LeftAxis().LabelsVisible())
    for (double t : g.Ticks(AxisId::Left)) {
      PointF p = g.Project(xr.min, t, zr.min);
      c.Text(p.x - 4, p.y, g.TickText(AxisId::Left, t), label);
    }
}

void DrawLegend(Canvas& c, const ChartGeometry& g) {
  if (g.legendItems.empty()) return;
  // The legend is drawn last, over anything beneath it.
  c.FillRect(g.legend.left, g.legend.top, g.legend.Width(), g.legend.Height(), clWhite);
  c.Rectangle(g.legend.left, g.legend.top, g.legend.Width(), g.legend.Height(), clGray);
  TextStyle style;
  style.sizePt = kLegendPt;
  style.valign = VAlign::Middle;
  for (const auto& item : g.legendItems) {
    double mid = (item.rect.top + item.rect.bottom) / 2;
    c.FillRect(item.rect.left + 5, mid - 4, 10, 8, item.color);
    c.Text(item.rect.left + 20, mid, item.text, style);
  }
}

}  // namespace

void DrawChart(const Chart& chart, Canvas& canvas, int width, int height) {
  ChartGeometry g = chart.Geometry(width, height);
  double w = std::max(1, width), h = std::max(1, height);
  Color back = chart.BackColor() == clDefault ? clWhite : chart.BackColor();
  // Without an own background the chart is white, so the canvas starts fully covered.
  canvas.FillRect(0, 0, w, h, back);
  if (chart.TitleVisible() && !chart.Title().empty()) {
    TextStyle title;
    title.sizePt = kTitlePt;
    title.bold = true;
    title.halign = HAlign::Center;
    title.valign = VAlign::Top;
    canvas.Text(w / 2, kMargin, chart.Title(), title);
  }

  if (const ChartSeries* pie = PieSeries(chart)) {
    DrawPie(*pie, canvas, g);
  } else if (g.view3D) {
    DrawBox3D(chart, canvas, g);
    for (int i = 0; i < chart.SeriesCount(); ++i)
      if (chart.Series(i).Active()) DrawSeries3D(chart.Series(i), canvas, g);
  } else {
    // Axes and grid lines come before the series, so data lies on top.
    for (AxisId a : {AxisId::Left, AxisId::Bottom, AxisId::Right, AxisId::Top}) DrawAxis(chart, a, canvas, g);
    // Series and the colour line are clipped to the plot; marks and legend are drawn after
    // ResetClip.
    canvas.SetClip(g.plot.left, g.plot.top, g.plot.Width(), g.plot.Height());
    auto sideBySide = [&](const ChartSeries& s) {
      return chart.BarsSideBySide() && s.Active() && s.Kind() == SeriesKind::Bar && !s.Stacked();
    };
    int slots = 0;
    // Stacked bars do not take a slot; they keep their full width over the side-by-side ones.
    for (int i = 0; i < chart.SeriesCount(); ++i) slots += sideBySide(chart.Series(i));
    for (int i = 0, slot = 0; i < chart.SeriesCount(); ++i) {
      const ChartSeries& s = chart.Series(i);
      if (!s.Active()) continue;
      if (sideBySide(s))
        DrawSeries2D(s, canvas, g, slot++, slots);
      else
        DrawSeries2D(s, canvas, g);
    }
    if (chart.ColorLineActive()) {
      double x = g.XToPixel(chart.ColorLineValue());
      canvas.Line(x, g.plot.top, x, g.plot.bottom, chart.ColorLineColor(), 1);
    }
    canvas.ResetClip();
    for (int i = 0; i < chart.SeriesCount(); ++i)
      if (chart.Series(i).Active()) DrawMarks2D(chart.Series(i), canvas, g);
  }
  DrawLegend(canvas, g);
  // Called after everything else, so its drawing lies on top.
  if (chart.OnAfterDraw) chart.OnAfterDraw(canvas, width, height);
}

std::vector<std::string> WrapText(Canvas& canvas, const std::string& text, double sizePt, double maxWidthPx) {
  std::vector<std::string> lines;
  std::string line;
  size_t start = 0;
  // `<=` lets a final empty word through after a trailing space, so the loop always sees the last
  // word.
  while (start <= text.size()) {
    size_t end = text.find(' ', start);
    if (end == std::string::npos) end = text.size();
    const std::string word = text.substr(start, end - start);
    const std::string longer = line.empty() ? word : line + " " + word;
    // A single word wider than the limit keeps a line to itself, unbroken.
    if (!line.empty() && canvas.MeasureText(longer, sizePt).width > maxWidthPx) {
      lines.push_back(line);
      line = word;
    } else {
      line = longer;
    }
    start = end + 1;
  }
  // Empty text gives one empty line rather than none.
  if (!line.empty() || lines.empty()) lines.push_back(line);
  return lines;
}

void UseAsDrawingSurface(Chart& chart) {
  chart.SetLegendVisible(false);
  chart.SetTitleVisible(false);
  // A plain field, so this assignment alone causes no Touch.
  chart.AllowZoom = false;
  for (AxisId a : {AxisId::Left, AxisId::Bottom, AxisId::Right, AxisId::Top}) chart.Axis(a).SetVisible(false);
}

void ClearAllSeries(Chart& chart) {
  // Batched so clearing many series causes one Changed.
  chart.BeginUpdate();
  for (int i = 0; i < chart.SeriesCount(); ++i) chart.Series(i).Clear();
  chart.EndUpdate();
}

}  // namespace ui
