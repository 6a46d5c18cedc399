// Charts: a title, a legend, axes and an ordered list of series that other windows
// address by a stable index (the spectrum chart has 32). One routine, DrawChart, draws a
// chart onto any Canvas: the SVG export here, the screen and pictures in the front end.
// Positions in events and geometry are pixels of a drawing of the stated width and
// height; values are in the data units of the axes.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ui/canvas.h"
#include "ui/controls.h"

namespace ui {

// HighLow: one vertical line per point from its low (z) to its high (y) value, with a
// marker at each end.
enum class SeriesKind { Bar, Point, Line, Pie, Point3D, Surface, HighLow };
enum class PointStyle { Rectangle, Circle, Triangle, Diamond, Cross };
// What a mark shows: the point's label (its y value when the label is empty), its x or
// its y value.
enum class MarksStyle { Label, XValue, Value };
enum class AxisId { Left, Bottom, Right, Top, Depth };

struct ChartPoint {
  double x = 0, y = 0, z = 0;
  std::string label;
  Color color = clDefault;  // clDefault: the series' colour
};

class Chart;

class ChartAxis {
 public:
  // The current range: the fixed ends, or what the drawn series need where automatic.
  double Minimum() const;
  double Maximum() const;
  bool AutomaticMinimum() const { return autoMin_; }
  bool AutomaticMaximum() const { return autoMax_; }
  bool Automatic() const { return autoMin_ && autoMax_; }
  void SetAutomatic(bool a);
  void SetAutomaticMinimum(bool a);
  void SetAutomaticMaximum(bool a);
  void SetMinimum(double v);  // fixes this end
  void SetMaximum(double v);
  void SetMinMax(double min, double max);  // fixes both ends; swapped ends are put in order

  bool Logarithmic() const { return log_; }
  void SetLogarithmic(bool l);
  bool Inverted() const { return inverted_; }
  void SetInverted(bool i);
  bool Visible() const { return visible_; }
  void SetVisible(bool v);
  bool LabelsVisible() const { return labels_; }
  void SetLabelsVisible(bool v);
  bool GridVisible() const { return grid_; }
  void SetGridVisible(bool v);
  const std::string& Title() const { return title_; }
  void SetTitle(const std::string& t);
  bool TitleVisible() const { return titleVisible_; }
  void SetTitleVisible(bool v);
  double Increment() const { return increment_; }
  void SetIncrement(double step);  // 0: round ticks chosen by the axis length

 private:
  friend class Chart;
  ChartAxis(Chart* chart, AxisId id) : chart_(chart), id_(id) {}
  void Touch();

  Chart* chart_;
  AxisId id_;
  bool autoMin_ = true, autoMax_ = true;
  double min_ = 0, max_ = 0;
  bool log_ = false, inverted_ = false, visible_ = true, labels_ = true, grid_ = false;
  std::string title_;
  bool titleVisible_ = true;
  double increment_ = 0;
};

class ChartSeries {
 public:
  SeriesKind Kind() const { return kind_; }
  int Index() const { return index_; }
  // The series' component name, as the hover read-out shows it.
  const std::string& Name() const { return name_; }
  const std::string& Title() const { return title_; }
  void SetTitle(const std::string& t);

  Color SeriesColor() const { return color_; }  // clDefault: the chart's palette
  void SetColor(Color c);
  Color DrawColor() const;  // the colour the series is drawn in
  // An inactive series keeps its points and is not drawn.
  bool Active() const { return active_; }
  void SetActive(bool a);
  bool ShowInLegend() const { return showInLegend_; }
  void SetShowInLegend(bool s);

  // Marks: the labels drawn above points and bars (beside pie slices).
  bool MarksVisible() const { return marksVisible_; }
  void SetMarksVisible(bool v);
  double MarksFontSize() const { return marksFontSize_; }
  void SetMarksFontSize(double pt);
  int MarksAngle() const { return marksAngle_; }
  void SetMarksAngle(int degrees);  // 0, 45 or 90 in the program; kept within 0..359
  bool MarksFrame() const { return marksFrame_; }
  void SetMarksFrame(bool f);
  bool MarksTransparent() const { return marksTransparent_; }
  void SetMarksTransparent(bool t);
  MarksStyle MarksStyleOf() const { return marksStyle_; }
  void SetMarksStyle(MarksStyle s);
  std::string MarkText(int i) const;

  PointStyle Pointer() const { return pointStyle_; }
  void SetPointer(PointStyle s);
  // Point series: the markers may be hidden, and a 3-D point series may join its points
  // in order with a line (a trace through space, as the structure window draws a chain).
  bool PointerVisible() const { return pointerVisible_; }
  void SetPointerVisible(bool v);
  bool LineVisible() const { return lineVisible_; }
  void SetLineVisible(bool v);
  int PointSizePx() const { return pointSizePx_; }  // marker width and height
  void SetPointSize(int px);
  // Bar width: fixed pixels (0 a hairline), or automatic as a percentage of the room
  // between neighbouring bars.
  int BarWidthPx() const { return barWidthPx_; }
  void SetBarWidth(int px);
  int BarWidthPercent() const { return barWidthPercent_; }
  void SetBarWidthPercent(int pct);  // makes the width automatic
  bool Stacked() const { return stacked_; }  // bars on equal x stand on each other
  void SetStacked(bool s);
  int Depth() const { return depth_; }  // place on the depth axis in 3-D views
  void SetDepth(int d);
  bool XSorted() const { return xSorted_; }  // Add keeps the points in ascending x
  void SetXSorted(bool s);
  AxisId VerticalAxis() const { return vertAxis_; }  // Left or Right
  void SetVerticalAxis(AxisId a);
  AxisId HorizontalAxis() const { return horizAxis_; }  // Bottom or Top
  void SetHorizontalAxis(AxisId a);

  // Points. Add returns the new point's index. Reads outside the list give 0 or "".
  void Clear();
  int Add(double x, double y, const std::string& label = {}, Color color = clDefault);
  int AddXYZ(double x, double y, double z, const std::string& label = {}, Color color = clDefault);
  int AddPie(double value, const std::string& label = {}, Color color = clDefault);  // x = index
  int AddHighLow(double x, double high, double low, const std::string& label = {}, Color color = clDefault);
  void Delete(int i);
  int Count() const { return static_cast<int>(points_.size()); }
  double X(int i) const;
  double Y(int i) const;
  double Z(int i) const;
  double Low(int i) const { return Z(i); }  // a high-low point's low end
  const std::string& Label(int i) const;
  Color PointColor(int i) const;  // the colour point i is drawn in
  const std::vector<ChartPoint>& Points() const { return points_; }

 private:
  friend class Chart;
  ChartSeries(Chart* chart, int index, SeriesKind kind, std::string name, std::string title);
  void Touch();
  int Insert(ChartPoint p);

  Chart* chart_;
  int index_;
  SeriesKind kind_;
  std::string name_, title_;
  Color color_ = clDefault;
  bool active_ = true, showInLegend_ = true;
  bool marksVisible_ = false, marksFrame_ = true, marksTransparent_ = false;
  double marksFontSize_ = 8;
  int marksAngle_ = 0;
  MarksStyle marksStyle_ = MarksStyle::Label;
  PointStyle pointStyle_ = PointStyle::Rectangle;
  bool pointerVisible_ = true, lineVisible_ = false;
  int pointSizePx_ = 4;
  int barWidthPx_ = -1;  // -1: automatic
  int barWidthPercent_ = 70;
  bool stacked_ = false, xSorted_ = false;
  int depth_ = 0;
  AxisId vertAxis_ = AxisId::Left, horizAxis_ = AxisId::Bottom;
  std::vector<ChartPoint> points_;
};

struct RectF {
  double left = 0, top = 0, right = 0, bottom = 0;
  bool Contains(double x, double y) const { return x >= left && x <= right && y >= top && y <= bottom; }
  double Width() const { return right - left; }
  double Height() const { return bottom - top; }
};

// The layout of a chart drawn at a given size, and the mapping between data values and
// pixels. DrawChart and the mouse handling use the same geometry, so a click lands on
// what was drawn there.
class ChartGeometry {
 public:
  struct Range {
    double min = 0, max = 1;
    bool log = false, inverted = false;
  };
  struct LegendItem {
    int series = -1, item = -1;  // item: the pie slice, or -1 for a whole series
    std::string text;
    Color color = clBlack;
    RectF rect;
  };

  RectF plot;    // the area inside the axes
  RectF legend;  // empty when no legend is drawn
  RectF pie;     // the square the pie is drawn in (when the chart shows a pie)
  std::vector<LegendItem> legendItems;

  const Range& AxisRange(AxisId a) const { return ranges_[static_cast<int>(a)]; }
  double XToPixel(double x, AxisId axis = AxisId::Bottom) const;
  double YToPixel(double y, AxisId axis = AxisId::Left) const;
  double PixelToX(double px, AxisId axis = AxisId::Bottom) const;
  double PixelToY(double py, AxisId axis = AxisId::Left) const;
  // Round tick values inside the range of an axis.
  std::vector<double> Ticks(AxisId axis) const;
  std::string TickText(AxisId axis, double value) const;

  // 3-D views: a data point (x on the bottom, y on the left, z on the depth axis)
  // projected onto the plot by the chart's rotation and elevation.
  bool view3D = false;
  PointF Project(double x, double y, double z) const;

 private:
  friend ChartGeometry MakeGeometry(const Chart& chart, int width, int height);
  double Fraction(const Range& r, double v) const;  // 0..1 along the axis, log applied
  double FromFraction(const Range& r, double f) const;
  double AxisLengthPx(AxisId a) const;
  Range ranges_[5];
  double rotationDeg_ = 0, elevationDeg_ = 0;
  double scale3DX_ = 1, scale3DY_ = 1;
  double increments_[5] = {};
};

// Where a pixel falls: a series point, a legend item, or nothing (-1).
struct ChartHit {
  int series = -1, point = -1;
  int legendSeries = -1, legendItem = -1;
};

// What the mouse events report: the pointer in data units of the bottom and left axes,
// its pixel position, the series point under it (-1 when none) and, for presses and
// releases, the button.
struct ChartMouse {
  double x = 0, y = 0;
  double px = 0, py = 0;
  int series = -1, point = -1;
  MouseButton button = MouseButton::Left;
};

class Chart : public Control {
 public:
  Chart(Control* parent, std::string name, std::string title = {});
  ~Chart() override;

  const std::string& Title() const { return title_; }
  void SetTitle(const std::string& t);
  bool TitleVisible() const { return titleVisible_; }
  void SetTitleVisible(bool v);
  bool LegendVisible() const { return legendVisible_; }
  void SetLegendVisible(bool v);
  // Unstacked bar series drawn side by side, each in its own part of the bar width, where
  // they would otherwise cover each other at equal x.
  bool BarsSideBySide() const { return barsSideBySide_; }
  void SetBarsSideBySide(bool s);

  ChartAxis& Axis(AxisId a) { return *axes_[static_cast<int>(a)]; }
  const ChartAxis& Axis(AxisId a) const { return *axes_[static_cast<int>(a)]; }
  ChartAxis& LeftAxis() { return Axis(AxisId::Left); }
  ChartAxis& BottomAxis() { return Axis(AxisId::Bottom); }
  ChartAxis& RightAxis() { return Axis(AxisId::Right); }
  ChartAxis& TopAxis() { return Axis(AxisId::Top); }
  ChartAxis& DepthAxis() { return Axis(AxisId::Depth); }
  const ChartAxis& LeftAxis() const { return Axis(AxisId::Left); }
  const ChartAxis& BottomAxis() const { return Axis(AxisId::Bottom); }

  // Series by their stable index, in the order they were added. Series(i) with an index
  // outside the list throws std::out_of_range.
  int SeriesCount() const { return static_cast<int>(series_.size()); }
  ChartSeries& Series(int i);
  const ChartSeries& Series(int i) const;
  ChartSeries& AddSeries(SeriesKind kind, std::string name = {}, std::string title = {});
  // The palette colour of a series or pie slice without its own colour.
  static Color PaletteColor(int i);

  // Update mode: changes inside BeginUpdate/EndUpdate give one notification at the end.
  void BeginUpdate();
  void EndUpdate();
  uint64_t Generation() const { return generation_; }

  // 3-D view with the rotate tool: rotation and elevation in degrees.
  bool View3D() const { return view3D_; }
  void SetView3D(bool v);
  int Rotation() const { return rotation_; }
  void SetRotation(int degrees);
  int Elevation() const { return elevation_; }
  void SetElevation(int degrees);
  bool RotateToolActive() const { return rotateTool_; }
  void SetRotateToolActive(bool a);

  // The colour line: a vertical line at a value of the bottom axis that the user may drag.
  bool ColorLineActive() const { return colorLineActive_; }
  void SetColorLineActive(bool a);
  double ColorLineValue() const { return colorLineValue_; }
  void SetColorLineValue(double v);  // from code: no event
  Color ColorLineColor() const { return colorLineColor_; }
  void SetColorLineColor(Color c);
  bool ColorLineDraggable() const { return colorLineDraggable_; }
  void SetColorLineDraggable(bool d);
  // The user dragged the line to value: moves it and fires OnColorLineMoved (only while
  // the line is active and draggable).
  void DragColorLine(double value);
  // Is the pixel on the colour line (within a few pixels)?
  bool ColorLineAt(double px, double py, int width, int height) const;

  // Zoom fixes the bottom and left axes to a window; UndoZoom gives them back their
  // earlier settings.
  bool AllowZoom = true;
  void Zoom(double xMin, double xMax, double yMin, double yMax);
  void UndoZoom();
  bool Zoomed() const { return zoomed_; }

  ChartGeometry Geometry(int width, int height) const;
  ChartHit HitTest(double px, double py, int width, int height) const;
  // The front end passes the mouse here; they fire the events below.
  void MouseMove(double px, double py, int width, int height);
  void MouseClick(double px, double py, int width, int height);
  void MouseDown(double px, double py, int width, int height, MouseButton button);
  void MouseUp(double px, double py, int width, int height, MouseButton button);

  std::function<void(int series, int point)> OnClickSeries;
  std::function<void(int series, int item)> OnClickLegend;
  std::function<void(const ChartMouse&)> OnMouseMove;
  // Every click, on a point or not, before the point and legend events.
  std::function<void(const ChartMouse&)> OnMouseClick;
  // Presses and releases of any button, for a chart that drags what it draws itself: while
  // OnMouseDown is set, dragging on it neither zooms nor turns it.
  std::function<void(const ChartMouse&)> OnMouseDown;
  std::function<void(const ChartMouse&)> OnMouseUp;
  // Runs at the end of every drawing, with the canvas drawn on and its size.
  std::function<void(Canvas&, int width, int height)> OnAfterDraw;
  std::function<void(double value)> OnColorLineMoved;

  // The chart as an SVG document, drawn as on screen; works while the window is hidden.
  std::string ToSvg(int width, int height) const;
  bool SaveToSvg(const std::string& path, int width, int height) const;

 private:
  friend class ChartAxis;
  friend class ChartSeries;
  void Touch();
  ChartMouse MouseAt(double px, double py, int width, int height) const;

  std::string title_;
  bool titleVisible_ = true, legendVisible_ = true, barsSideBySide_ = false;
  std::unique_ptr<ChartAxis> axes_[5];
  std::vector<std::unique_ptr<ChartSeries>> series_;
  int updateDepth_ = 0;
  bool pending_ = false;
  uint64_t generation_ = 0;
  bool view3D_ = false, rotateTool_ = false;
  int rotation_ = 345, elevation_ = 345;
  bool colorLineActive_ = false, colorLineDraggable_ = true;
  double colorLineValue_ = 0;
  Color colorLineColor_ = clRed;
  bool zoomed_ = false;
  struct SavedAxis {
    bool autoMin, autoMax;
    double min, max;
  } zoomSaved_[2] = {};
};

// Draws the chart: background, title, axes with ticks and titles, the active series,
// marks, the colour line and the legend, then runs OnAfterDraw.
void DrawChart(const Chart& chart, Canvas& canvas, int width, int height);

// The text broken at blanks into lines no wider than maxWidthPx in the canvas's font; a
// word wider than that stands on a line of its own.
std::vector<std::string> WrapText(Canvas& canvas, const std::string& text, double sizePt, double maxWidthPx);

// The chart as a plain drawing surface for its OnAfterDraw: no title, legend or axes, and
// no zooming.
void UseAsDrawingSurface(Chart& chart);

// Every series emptied of its points; the series themselves and their settings stay.
void ClearAllSeries(Chart& chart);

}  // namespace ui
