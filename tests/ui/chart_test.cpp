/*
 * Tests a chart that keeps indexed series of points, works out axis ranges and a pixel layout from
 * them, renders itself as an SVG document and turns mouse positions back into series, points and
 * data values. Most tests build a chart, add series, then either ask Geometry for the mapping
 * between data and pixels or render with ToSvg and search the markup by element kind and colour.
 * Mouse tests take pixel positions from that same geometry and feed them to MouseClick or
 * MouseMove. This only works if Geometry and ToSvg are given the same size, so every call in a
 * test uses W and H.
 */
#include "ui/chart.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <regex>

#include "ui/files.h"
#include "ui/svg_canvas.h"

namespace fs = std::filesystem;

namespace {

constexpr int W = 600, H = 400;

// Counts non-overlapping occurrences: each search resumes after the end of the previous match, so
// "aa" is found twice in "aaaa", not three times.
int Count(const std::string& text, const std::string& part) {
  int n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
  return n;
}

// The SVG elements of a kind ("rect", "text", ...) whose markup contains `part`.
std::vector<std::string> Elements(const std::string& svg, const std::string& kind, const std::string& part) {
  // Each match is an opening tag of the given kind plus the text after it up to the next '<'. That
  // is why text elements can be picked out by their content, as in ">up". The space after the kind
  // keeps "line" from matching "polyline", and the reverse.
  std::vector<std::string> out;
  std::regex re("<" + kind + " [^>]*>[^<]*");
  for (auto it = std::sregex_iterator(svg.begin(), svg.end(), re); it != std::sregex_iterator(); ++it)
    if (it->str().find(part) != std::string::npos) out.push_back(it->str());
  return out;
}

// Reads the first numeric attribute with that name. The leading space keeps "width" from matching
// inside "stroke-width". A missing attribute, or one in exponent notation, gives NaN, so any
// EXPECT_NEAR on it fails.
double Attr(const std::string& element, const std::string& name) {
  std::smatch m;
  if (!std::regex_search(element, m, std::regex(" " + name + "=\"([-0-9.]+)\""))) return NAN;
  return std::stod(m[1]);
}

// The spectrum window's layout: 32 series, point series at 18 to 21.
void AddSpectrumSeries(ui::Chart& chart) {
  // Series 18 to 21 are point series and the rest are bars, so Series(19).Kind() can be checked
  // below.
  for (int i = 0; i < 32; ++i) {
    auto kind = i >= 18 && i <= 21 ? ui::SeriesKind::Point : ui::SeriesKind::Bar;
    chart.AddSeries(kind, "Series" + std::to_string(i));
  }
}

TEST(ChartSeries, AddressedByStableIndexAndReadBack) {
  ui::Chart chart(nullptr, "Chart1");
  AddSpectrumSeries(chart);
  ASSERT_EQ(chart.SeriesCount(), 32);
  for (int i = 0; i < 32; ++i) {
    EXPECT_EQ(chart.Series(i).Index(), i);
    EXPECT_EQ(chart.Series(i).Name(), "Series" + std::to_string(i));
  }
  EXPECT_EQ(chart.Series(19).Kind(), ui::SeriesKind::Point);
  // Series(i) throws for an index outside 0..SeriesCount()-1, while the point getters below return
  // an empty label or 0 for a bad point index.
  EXPECT_THROW(chart.Series(32), std::out_of_range);
  EXPECT_THROW(chart.Series(-1), std::out_of_range);

  ui::ChartSeries& yz = chart.Series(3);
  yz.SetColor(ui::clBlue);
  // Add returns the index the point was stored at; without x sorting that is the count before the
  // add.
  EXPECT_EQ(yz.Add(500.25, 1000, "y4"), 0);
  EXPECT_EQ(yz.Add(612.5, 50, "Prec.", ui::clLime), 1);
  chart.Series(2).Add(100, 10);
  EXPECT_EQ(yz.Count(), 2);
  EXPECT_DOUBLE_EQ(yz.X(0), 500.25);
  EXPECT_DOUBLE_EQ(yz.Y(1), 50);
  EXPECT_EQ(yz.Label(0), "y4");
  // A point added without its own colour reports the series colour; one added with a colour keeps
  // it.
  EXPECT_EQ(yz.PointColor(0), ui::clBlue);  // the series' colour
  EXPECT_EQ(yz.PointColor(1), ui::clLime);  // its own
  EXPECT_EQ(yz.Label(7), "");
  EXPECT_EQ(yz.X(-1), 0);

  yz.Clear();  // one series emptied, the others keep their points
  EXPECT_EQ(yz.Count(), 0);
  EXPECT_EQ(chart.Series(2).Count(), 1);
  EXPECT_EQ(chart.SeriesCount(), 32);
}

// Trace of the sorted inserts: a(5) goes to 0, b(1) lands before it at 0, c(3) falls between them
// at 1, and d(1) goes after the earlier b at 1. An equal x is therefore placed after the points
// already there, giving b, d, c, a.
TEST(ChartSeries, XSortedKeepsAscendingXAndTheOrderOfEqualX) {
  ui::Chart chart(nullptr, "Chart");
  ui::ChartSeries& s = chart.AddSeries(ui::SeriesKind::Bar);
  s.SetXSorted(true);
  EXPECT_EQ(s.Add(5, 1, "a"), 0);
  EXPECT_EQ(s.Add(1, 1, "b"), 0);
  EXPECT_EQ(s.Add(3, 1, "c"), 1);
  EXPECT_EQ(s.Add(1, 1, "d"), 1);
  std::vector<std::string> labels;
  for (int i = 0; i < s.Count(); ++i) labels.push_back(s.Label(i));
  EXPECT_EQ(labels, (std::vector<std::string>{"b", "d", "c", "a"}));
}

TEST(ChartSeries, InactiveKeepsItsPointsButIsNotDrawnNorRanged) {
  ui::Chart chart(nullptr, "Chart1");
  chart.SetLegendVisible(false);
  ui::ChartSeries& shown = chart.AddSeries(ui::SeriesKind::Bar, "SeriesABC");
  ui::ChartSeries& hidden = chart.AddSeries(ui::SeriesKind::Bar, "SeriesIsotopes");
  shown.SetColor(ui::clRed);
  hidden.SetColor(ui::clBlue);
  hidden.SetMarksVisible(true);
  shown.Add(400, 10);
  hidden.Add(450, 1000, "iso-label");
  // An inactive series is skipped for drawing, for its marks and for the automatic range. That is
  // why the left maximum is 10 here and becomes 1000 once it is active again.
  hidden.SetActive(false);

  std::string svg = chart.ToSvg(W, H);
  EXPECT_EQ(hidden.Count(), 1);
  EXPECT_EQ(Elements(svg, "rect", "fill=\"#ff0000\"").size(), 1u);
  EXPECT_EQ(Count(svg, "#0000ff"), 0);
  EXPECT_EQ(Count(svg, "iso-label"), 0);
  EXPECT_DOUBLE_EQ(chart.LeftAxis().Maximum(), 10);

  hidden.SetActive(true);
  svg = chart.ToSvg(W, H);
  EXPECT_EQ(Elements(svg, "rect", "fill=\"#0000ff\"").size(), 1u);
  EXPECT_EQ(Count(svg, "iso-label"), 1);
  EXPECT_DOUBLE_EQ(chart.LeftAxis().Maximum(), 1000);
}

// A negative bar runs from the zero line downward. Because SVG y grows down, the rect starts at
// the zero pixel with a positive height of low - zero. Its mark sits below the bar end, while a
// positive bar's mark sits above it.
TEST(ChartBars, NegativeBarsPointDownWithTheirMarkBelow) {
  ui::Chart chart(nullptr, "Chart1");
  ui::ChartSeries& s = chart.AddSeries(ui::SeriesKind::Bar, "Series1");
  s.SetBarWidth(6);
  s.SetMarksVisible(true);
  s.Add(100, 20, "up", ui::clGreen);
  s.Add(200, -5, "theo", ui::clNavy);
  EXPECT_DOUBLE_EQ(chart.LeftAxis().Minimum(), -5);

  ui::ChartGeometry g = chart.Geometry(W, H);
  double zero = g.YToPixel(0), low = g.YToPixel(-5);
  EXPECT_GT(low, zero);

  std::string svg = chart.ToSvg(W, H);
  auto bars = Elements(svg, "rect", "fill=\"#000080\"");
  ASSERT_EQ(bars.size(), 1u);
  EXPECT_NEAR(Attr(bars[0], "y"), zero, 0.01);
  EXPECT_NEAR(Attr(bars[0], "height"), low - zero, 0.01);
  EXPECT_NEAR(Attr(bars[0], "width"), 6, 0.01);
  auto up = Elements(svg, "text", ">up");
  auto down = Elements(svg, "text", ">theo");
  ASSERT_EQ(up.size(), 1u);
  ASSERT_EQ(down.size(), 1u);
  EXPECT_LT(Attr(up[0], "y"), g.YToPixel(20));
  EXPECT_GT(Attr(down[0], "y"), low);
}

// Stacked, the second point at the same x stands on the first: it runs from 3 up to 3 + 4 = 7, and
// the axis maximum grows to 7. Unstacked, both bars start at 0 and the maximum is 4.
TEST(ChartBars, StackedBarsStandOnEachOther) {
  for (bool stacked : {false, true}) {
    ui::Chart chart(nullptr, "Chart");
    ui::ChartSeries& s = chart.AddSeries(ui::SeriesKind::Bar);
    s.SetStacked(stacked);
    s.SetBarWidth(4);
    s.Add(1, 3, "", ui::clRed);
    s.Add(1, 4, "", ui::clBlue);
    EXPECT_DOUBLE_EQ(chart.LeftAxis().Maximum(), stacked ? 7 : 4);
    ui::ChartGeometry g = chart.Geometry(W, H);
    auto second = Elements(chart.ToSvg(W, H), "rect", "fill=\"#0000ff\"");
    ASSERT_EQ(second.size(), 1u);
    double bottom = Attr(second[0], "y") + Attr(second[0], "height");
    EXPECT_NEAR(bottom, g.YToPixel(stacked ? 3 : 0), 0.01) << stacked;
    EXPECT_NEAR(Attr(second[0], "y"), g.YToPixel(stacked ? 7 : 4), 0.01) << stacked;
  }
}

// Side by side, the two active series split the 12 px bar width into two 6 px slots. Red takes
// x-6..x and blue takes x..x+6. The hidden series gets no slot, otherwise there would be three.
// Not side by side, both bars are 12 px wide and centred, so both start at x-6.
TEST(ChartBars, SideBySideSeriesShareTheBarWidthAndSkipHiddenOnes) {
  ui::Chart chart(nullptr, "Chart");
  ui::ChartSeries& a = chart.AddSeries(ui::SeriesKind::Bar);
  chart.SetLegendVisible(false);
  ui::ChartSeries& hidden = chart.AddSeries(ui::SeriesKind::Bar);
  ui::ChartSeries& b = chart.AddSeries(ui::SeriesKind::Bar);
  for (ui::ChartSeries* s : {&a, &hidden, &b}) s->SetBarWidth(12);
  a.Add(5, 3, "", ui::clRed);
  hidden.Add(5, 3, "", ui::clLime);
  hidden.SetActive(false);
  b.Add(5, 4, "", ui::clBlue);
  for (bool side : {false, true}) {
    chart.SetBarsSideBySide(side);
    const double x = chart.Geometry(W, H).XToPixel(5);
    const std::string svg = chart.ToSvg(W, H);
    auto red = Elements(svg, "rect", "fill=\"#ff0000\""), blue = Elements(svg, "rect", "fill=\"#0000ff\"");
    ASSERT_EQ(red.size(), 1u);
    ASSERT_EQ(blue.size(), 1u);
    EXPECT_NEAR(Attr(red[0], "width"), side ? 6 : 12, 0.01);
    EXPECT_NEAR(Attr(red[0], "x"), x - 6, 0.01);
    EXPECT_NEAR(Attr(blue[0], "x"), side ? x : x - 6, 0.01) << side;
  }
}

TEST(ChartPie, SlicesLabelsLegendAndClicks) {
  ui::Chart chart(nullptr, "ChartResultPie", "Identified scans");
  ui::ChartSeries& pie = chart.AddSeries(ui::SeriesKind::Pie);
  // Colours given as integers keep red in the lowest byte, as the expected fills show: 0x00FFFF is
  // drawn as #ffff00 and 0x0000FF as #ff0000.
  pie.AddPie(5, "High Scoring", 0x00FF00);
  pie.AddPie(3, "Below cutoff", 0x00FFFF);
  pie.AddPie(2, "Unidentified", 0x0000FF);

  std::string svg = chart.ToSvg(W, H);
  EXPECT_EQ(Elements(svg, "polygon", "fill=\"#00ff00\"").size(), 1u);
  EXPECT_EQ(Elements(svg, "polygon", "fill=\"#ffff00\"").size(), 1u);
  EXPECT_EQ(Elements(svg, "polygon", "fill=\"#ff0000\"").size(), 1u);
  for (const char* label : {"High Scoring", "Below cutoff", "Unidentified"})
    EXPECT_EQ(Count(svg, ">" + std::string(label) + "<"), 2) << label;  // beside the slice and in the legend
  EXPECT_EQ(Count(svg, ">Identified scans<"), 1);

  ui::ChartGeometry g = chart.Geometry(W, H);
  ASSERT_EQ(g.legendItems.size(), 3u);
  // Pie geometry: the slices take 5/10, 3/10 and 2/10 of a turn, so slice 1 ends at 0.8 of a turn
  // and slice 2 fills the rest. The clicks probe points at half the radius, and one at 0.9 of it,
  // inside each span.
  double cx = (g.pie.left + g.pie.right) / 2, cy = (g.pie.top + g.pie.bottom) / 2, r = g.pie.Width() / 2;
  std::vector<std::pair<int, int>> clicks, legend;
  chart.OnClickSeries = [&](int s, int p) { clicks.push_back({s, p}); };
  chart.OnClickLegend = [&](int s, int item) { legend.push_back({s, item}); };
  chart.MouseClick(cx, cy - r / 2, W, H);  // first half turn: slice 0
  chart.MouseClick(cx, cy + r / 2, W, H);  // three quarters round: slice 1
  chart.MouseClick(cx + r * 0.9, cy + r * 0.2, W, H);  // just before the full turn: slice 2
  // A click outside the circle reports nothing. A click on the third legend entry reports series 0
  // and item 2 through OnClickLegend, not OnClickSeries.
  chart.MouseClick(cx + r * 2, cy, W, H);  // outside
  const auto& item = g.legendItems[2].rect;
  chart.MouseClick((item.left + item.right) / 2, (item.top + item.bottom) / 2, W, H);
  EXPECT_EQ(clicks, (std::vector<std::pair<int, int>>{{0, 0}, {0, 1}, {0, 2}}));
  EXPECT_EQ(legend, (std::vector<std::pair<int, int>>{{0, 2}}));
}

TEST(ChartPie, AutomaticColoursAndAnEmptyPie) {
  ui::Chart chart(nullptr, "Chart");
  ui::ChartSeries& pie = chart.AddSeries(ui::SeriesKind::Pie);
  pie.AddPie(1, "Oxidation");
  pie.AddPie(2, "Phospho");
  // A slice added without a colour takes the palette colour for its point index.
  EXPECT_NE(pie.PointColor(0), pie.PointColor(1));
  EXPECT_EQ(pie.PointColor(1), ui::Chart::PaletteColor(1));

  pie.Clear();
  // A pie whose only slice is 0 has no total to divide, so no polygon is drawn. The click that
  // follows only has to return without failing.
  pie.AddPie(0, "none");
  std::string svg = chart.ToSvg(W, H);
  EXPECT_EQ(Elements(svg, "polygon", "").size(), 0u);
  chart.MouseClick(W / 2.0, H / 2.0, W, H);
}

// fraction is how far the value lies along the axis. For log 1..1000, the value 10 gives
// log10(10)/log10(1000) = 1/3, and sqrt(1000) gives 1.5/3 = 0.5. For 0.01..100, the value 1 gives
// 2/4 = 0.5. An inverted axis gives 1 - fraction.
TEST(ChartGeometry, MapsDataToPixelsOnLinearLogAndInvertedAxes) {
  struct Case {
    bool log, inverted;
    double min, max, value, fraction;
  } cases[] = {
      {false, false, 0, 100, 25, 0.25},
      {false, true, 0, 100, 25, 0.75},
      {false, false, -50, 50, 0, 0.5},
      {true, false, 1, 1000, 10, 1.0 / 3},
      {true, true, 1, 1000, 10, 2.0 / 3},
      {true, false, 1, 1000, std::sqrt(1000.0), 0.5},
      {true, false, 0.01, 100, 1, 0.5},
  };
  for (const auto& c : cases) {
    ui::Chart chart(nullptr, "Chart");
    // The single point gives the chart some data; both axes are then fixed by SetMinMax, so the
    // point does not set the range.
    chart.AddSeries(ui::SeriesKind::Point).Add(c.min, c.min);
    for (ui::ChartAxis* axis : {&chart.BottomAxis(), &chart.LeftAxis()}) {
      axis->SetMinMax(c.min, c.max);
      axis->SetLogarithmic(c.log);
      axis->SetInverted(c.inverted);
    }
    ui::ChartGeometry g = chart.Geometry(W, H);
    std::string what = std::string(c.log ? "log " : "linear ") + (c.inverted ? "inverted " : "") + std::to_string(c.value);
    EXPECT_NEAR(g.XToPixel(c.value), g.plot.left + c.fraction * g.plot.Width(), 1e-6) << what;
    // Y is measured up from the plot bottom because pixel rows grow downward.
    EXPECT_NEAR(g.YToPixel(c.value), g.plot.bottom - c.fraction * g.plot.Height(), 1e-6) << what;
    // The round trip back to data units uses a tolerance relative to the value, so large log
    // values are held to the same relative error.
    EXPECT_NEAR(g.PixelToX(g.XToPixel(c.value)), c.value, 1e-9 * std::max(1.0, c.value)) << what;
    EXPECT_NEAR(g.PixelToY(g.YToPixel(c.value)), c.value, 1e-9 * std::max(1.0, c.value)) << what;
    if (c.log) {  // a value a log axis cannot show lies beyond its low end, still a finite pixel
      double px = g.XToPixel(0);
      EXPECT_TRUE(std::isfinite(px)) << what;
      EXPECT_TRUE(c.inverted ? px > g.plot.right : px < g.plot.left) << what;
    }
  }
}

TEST(ChartGeometry, AutomaticRangesFollowTheDataAndZoomCanBeUndone) {
  ui::Chart chart(nullptr, "Chart1");
  ui::ChartSeries& s = chart.AddSeries(ui::SeriesKind::Point);
  s.Add(200, 5);
  s.Add(1800, 400);
  // The automatic range follows the data exactly, with no padding, so the extreme points land on
  // the plot edges.
  EXPECT_DOUBLE_EQ(chart.BottomAxis().Minimum(), 200);
  EXPECT_DOUBLE_EQ(chart.BottomAxis().Maximum(), 1800);
  ui::ChartGeometry g = chart.Geometry(W, H);
  EXPECT_NEAR(g.XToPixel(200), g.plot.left, 1e-9);
  EXPECT_NEAR(g.XToPixel(1800), g.plot.right, 1e-9);

  // Minimum fixed at 0 and then logarithmic: the axis starts at the smallest positive value.
  chart.LeftAxis().SetMinimum(0);
  chart.LeftAxis().SetLogarithmic(true);
  // A fixed minimum of 0 cannot be shown on a log axis, so the axis starts at the smallest
  // positive y in the data, 5.
  EXPECT_DOUBLE_EQ(chart.LeftAxis().Minimum(), 5);
  EXPECT_DOUBLE_EQ(chart.LeftAxis().Maximum(), 400);

  chart.Zoom(500, 600, 10, 20);
  EXPECT_DOUBLE_EQ(chart.BottomAxis().Minimum(), 500);
  EXPECT_DOUBLE_EQ(chart.LeftAxis().Maximum(), 20);
  // UndoZoom puts the bottom axis back to automatic. The left axis keeps its fixed-minimum
  // setting, and so its log start of 5.
  chart.UndoZoom();
  EXPECT_TRUE(chart.BottomAxis().Automatic());
  EXPECT_DOUBLE_EQ(chart.BottomAxis().Maximum(), 1800);
  EXPECT_FALSE(chart.LeftAxis().AutomaticMinimum());
  EXPECT_DOUBLE_EQ(chart.LeftAxis().Minimum(), 5);

  // An empty chart and a single value still give a drawable range.
  ui::Chart empty(nullptr, "Chart");
  // Even with no points, or a single point, minimum stays below maximum, so the mapping never
  // divides by a zero span.
  EXPECT_LT(empty.LeftAxis().Minimum(), empty.LeftAxis().Maximum());
  empty.AddSeries(ui::SeriesKind::Line).Add(3, 3);
  EXPECT_LT(empty.BottomAxis().Minimum(), empty.BottomAxis().Maximum());
}

TEST(ChartGeometry, TicksAreRoundAndInsideTheRange) {
  // On a plot about 350 pixels high the left axis wants a tick every 30 pixels or so.
  struct Case {
    double min, max;
    bool log;
    double first, step;  // a log axis steps by factors
    size_t count;
    const char* firstText;
  } cases[] = {
      {0, 100, false, 0, 10, 11, "0"},
      {0.3, 1.1, false, 0.3, 0.05, 17, "0.30"},
      {-7, 1234, false, 0, 100, 13, "0"},
      {1, 10000, true, 1, 10, 5, "1"},
      {0.001, 10, true, 0.001, 10, 5, "0.001"},
  };
  for (const auto& c : cases) {
    ui::Chart chart(nullptr, "Chart");
    chart.AddSeries(ui::SeriesKind::Point).Add(1, 1);
    chart.LeftAxis().SetMinMax(c.min, c.max);
    chart.LeftAxis().SetLogarithmic(c.log);
    ui::ChartGeometry g = chart.Geometry(400, 400);
    std::vector<double> ticks = g.Ticks(ui::AxisId::Left);
    ASSERT_EQ(ticks.size(), c.count) << c.min << ".." << c.max;
    for (size_t i = 0; i < ticks.size(); ++i) {
      double want = c.log ? c.first * std::pow(c.step, static_cast<double>(i)) : c.first + c.step * static_cast<double>(i);
      EXPECT_NEAR(ticks[i], want, 1e-9 * std::max(1.0, want)) << c.min << ".." << c.max << " #" << i;
    }
    EXPECT_EQ(g.TickText(ui::AxisId::Left, ticks[0]), c.firstText);
  }
  ui::Chart chart(nullptr, "Chart");
  chart.AddSeries(ui::SeriesKind::Point).Add(1, 1);
  chart.BottomAxis().SetMinMax(0, 20);
  // A fixed increment of 1 on 0..20 overrides the automatic step and gives 21 ticks, from 0 to 20
  // inclusive.
  chart.BottomAxis().SetIncrement(1);  // a fixed step
  ui::ChartGeometry g = chart.Geometry(W, H);
  EXPECT_EQ(g.Ticks(ui::AxisId::Bottom).size(), 21u);
  EXPECT_EQ(g.TickText(ui::AxisId::Bottom, 7), "7");
}

TEST(ChartSvg, DrawsTitlesMarksAndTheAfterDrawText) {
  ui::Chart chart(nullptr, "Chart1", "Currently selected scan");
  chart.LeftAxis().SetTitle("Intensity");
  chart.BottomAxis().SetTitle("m/z");
  ui::ChartSeries& s = chart.AddSeries(ui::SeriesKind::Bar, "SeriesAYZ", "y ions");
  s.SetColor(ui::clRed);
  s.SetMarksVisible(true);
  s.SetMarksAngle(90);
  s.Add(300, 50, "<y3>");
  s.Add(400, 80, "y4 & more");
  chart.OnAfterDraw = [](ui::Canvas& canvas, int, int) {
    ui::TextStyle style;
    style.sizePt = 12;
    canvas.Text(100, 50, "PEPTIDE; mass: 1234.5678", style);
  };
  chart.SetVisible(false);  // exports work while the window is hidden

  std::string svg = chart.ToSvg(W, H);
  EXPECT_EQ(svg.rfind("<?xml", 0), 0u);
  EXPECT_NE(svg.find("</svg>"), std::string::npos);
  // Text content is XML-escaped: '<' becomes &lt; and '&' becomes &amp;. Each title and label
  // appears exactly once.
  for (const char* text : {">Currently selected scan<", ">Intensity<", ">m/z<", ">&lt;y3&gt;<", ">y4 &amp; more<", ">y ions<"})
    EXPECT_EQ(Count(svg, text), 1) << text;
  EXPECT_EQ(Elements(svg, "rect", "fill=\"#ff0000\"").size(), 3u);  // two bars and the legend's swatch
  auto mark = Elements(svg, "text", "&lt;y3&gt;");
  ASSERT_EQ(mark.size(), 1u);
  // A marks angle of 90 is written as a rotate(-90 ...) transform on the mark's text.
  EXPECT_NE(mark[0].find("rotate(-90 "), std::string::npos);
  auto after = Elements(svg, "text", "PEPTIDE; mass");
  ASSERT_EQ(after.size(), 1u);
  EXPECT_EQ(Attr(after[0], "x"), 100);
  EXPECT_EQ(Attr(after[0], "y"), 50);
  // Text drawn from OnAfterDraw is placed at the canvas coordinates it was given. It comes after
  // the series marks in the document, so it is painted over them.
  EXPECT_GT(svg.find("PEPTIDE; mass"), svg.find("&lt;y3&gt;"));  // drawn last, on top

  const fs::path dir = fs::temp_directory_path() / "voskel_chart_svg";
  fs::remove_all(dir);
  fs::create_directories(dir);
  const std::string path = (dir / "result_7.svg").string();
  // SaveToSvg writes exactly the text ToSvg returns. It fails, rather than creating the folder,
  // when the parent directory does not exist.
  ASSERT_TRUE(chart.SaveToSvg(path, W, H));
  std::string saved;
  ASSERT_TRUE(ui::ReadWholeFile(path, saved));
  EXPECT_EQ(saved, svg);
  EXPECT_FALSE(chart.SaveToSvg((dir / "missing" / "x.svg").string(), W, H));
  EXPECT_FALSE(fs::exists(dir / "missing"));
  fs::remove_all(dir);
}

TEST(ChartSvg, BadValuesAndSizesNeverReachTheDocument) {
  ui::Chart chart(nullptr, "Chart");
  ui::ChartSeries& bars = chart.AddSeries(ui::SeriesKind::Bar);
  bars.SetMarksVisible(true);
  bars.Add(NAN, 1, "nan-x");
  bars.Add(1, INFINITY);
  bars.Add(2, -3);
  bars.Add(1e300, 1e-300);
  chart.AddSeries(ui::SeriesKind::Line).Add(-INFINITY, 4);
  chart.AddSeries(ui::SeriesKind::Surface).AddXYZ(1, NAN, 2);
  chart.LeftAxis().SetLogarithmic(true);
  chart.BottomAxis().SetLogarithmic(true);
  // Every mix of bad values, log axes on non-positive data, and zero, negative or tiny sizes, in
  // 2-D and 3-D, must keep NaN and infinity out of all attributes. The case-insensitive search
  // also catches "NaN" and "-inf".
  for (auto [w, h] : {std::pair{W, H}, {0, 0}, {-5, 10}, {3, 3}}) {
    for (bool view3D : {false, true}) {
      chart.SetView3D(view3D);
      std::string svg = chart.ToSvg(w, h);
      EXPECT_FALSE(std::regex_search(svg, std::regex("=\"[^\"]*(nan|inf)", std::regex::icase))) << w << "x" << h;
    }
  }
}

TEST(ChartUpdate, BeginEndUpdateGivesOneNotification) {
  ui::Chart chart(nullptr, "Chart1");
  AddSpectrumSeries(chart);
  int views = 0;
  chart.View = [&] { ++views; };
  // Outside an update bracket, every change calls View once.
  chart.Series(0).Add(1, 1);
  EXPECT_EQ(views, 1);

  uint64_t before = chart.Generation();
  chart.BeginUpdate();
  for (int i = 0; i < 5000; ++i) chart.Series(i % 32).Add(100 + i * 0.1, i, "p");
  chart.Series(5).SetActive(false);
  // The whole bracket, with its 5000 adds and an activity change, gives one notification and a
  // higher generation. An empty bracket gives none.
  chart.EndUpdate();
  EXPECT_EQ(views, 2);
  EXPECT_GT(chart.Generation(), before);
  chart.BeginUpdate();
  chart.EndUpdate();
  EXPECT_EQ(views, 2);
}

TEST(ChartMouse, ClicksAndMovesReportSeriesPointAndDataUnits) {
  ui::Chart chart(nullptr, "Chart1");
  chart.SetLegendVisible(false);
  chart.AddSeries(ui::SeriesKind::Bar, "SeriesUndefined").Add(150, 10);
  ui::ChartSeries& s = chart.AddSeries(ui::SeriesKind::Bar, "SeriesABC");
  s.SetBarWidth(6);
  for (double x : {100.0, 200.0, 300.0}) s.Add(x, 50);
  ui::ChartGeometry g = chart.Geometry(W, H);

  std::vector<std::pair<int, int>> clicks;
  chart.OnClickSeries = [&](int series, int point) { clicks.push_back({series, point}); };
  // The click is 2 px right of the bar centre, within its half-width of 3, so it hits series 1,
  // point 1. The click at 150, y 5 falls inside the 10-high bar of series 0.
  chart.MouseClick(g.XToPixel(200) + 2, g.YToPixel(25), W, H);
  chart.MouseClick(g.XToPixel(150), g.YToPixel(5), W, H);
  // Misses report nothing, so only the two hits are recorded, each as a series and point index.
  chart.MouseClick(g.XToPixel(250), g.YToPixel(25), W, H);  // between bars
  chart.MouseClick(g.XToPixel(200), g.YToPixel(60), W, H);  // above the bar
  EXPECT_EQ(clicks, (std::vector<std::pair<int, int>>{{1, 1}, {0, 0}}));

  ui::ChartMouse seen;
  chart.OnMouseMove = [&](const ui::ChartMouse& m) { seen = m; };
  // MouseMove reports the position in data units together with the bar under it. Off any bar,
  // series is -1.
  chart.MouseMove(g.XToPixel(300), g.YToPixel(40), W, H);
  EXPECT_NEAR(seen.x, 300, 1e-9);
  EXPECT_NEAR(seen.y, 40, 1e-9);
  EXPECT_EQ(seen.series, 1);
  EXPECT_EQ(seen.point, 2);
  chart.MouseMove(g.XToPixel(250), g.YToPixel(40), W, H);
  EXPECT_EQ(seen.series, -1);
}

TEST(ChartColorLine, MovesFireOnlyWhenActiveAndDraggable) {
  ui::Chart chart(nullptr, "ChartMassError");
  chart.AddSeries(ui::SeriesKind::Point).Add(-10, 1);
  chart.Series(0).Add(10, 5);
  std::vector<double> moved;
  chart.OnColorLineMoved = [&](double v) { moved.push_back(v); };

  // The drag is ignored while the colour line is inactive. SetColorLineValue sets the value from
  // code without firing OnColorLineMoved.
  chart.DragColorLine(3);  // inactive
  chart.SetColorLineActive(true);
  chart.SetColorLineValue(0);  // from code: no event
  ui::ChartGeometry g = chart.Geometry(W, H);
  // ColorLineAt accepts a pixel within a small tolerance of the line, as 1 px off shows, but not a
  // position 5 data units away.
  EXPECT_TRUE(chart.ColorLineAt(g.XToPixel(0) + 1, (g.plot.top + g.plot.bottom) / 2, W, H));
  EXPECT_FALSE(chart.ColorLineAt(g.XToPixel(5), (g.plot.top + g.plot.bottom) / 2, W, H));
  chart.DragColorLine(2.5);
  chart.SetColorLineDraggable(false);
  // Once the line is not draggable, drags are ignored, so only the 2.5 drag is recorded and the
  // value stays 2.5.
  chart.DragColorLine(7);
  EXPECT_EQ(moved, std::vector<double>{2.5});
  EXPECT_DOUBLE_EQ(chart.ColorLineValue(), 2.5);
  EXPECT_EQ(Elements(chart.ToSvg(W, H), "line", "stroke=\"#ff0000\"").size(), 1u);
}

TEST(Chart3D, ProjectionStaysInThePlotAtEveryTurn) {
  ui::Chart chart(nullptr, "Chart3DMap");
  chart.SetLegendVisible(false);
  ui::ChartSeries& s = chart.AddSeries(ui::SeriesKind::Point3D, "Series3DCurrent");
  s.SetColor(ui::clPurple);
  s.AddXYZ(10, 1e3, 400);
  s.AddXYZ(60, 1e6, 1600);
  chart.SetView3D(true);
  for (int rotation : {0, 45, 90, 180, 345}) {
    for (int elevation : {345, 30, 90}) {
      chart.SetRotation(rotation);
      chart.SetElevation(elevation);
      ui::ChartGeometry g = chart.Geometry(W, H);
      for (double x : {10.0, 60.0})
        for (double y : {1e3, 1e6})
          for (double z : {400.0, 1600.0}) {
            // All eight corners of the data box, projected at every rotation and elevation tried,
            // must stay within the plot rectangle, allowing for rounding.
            ui::PointF p = g.Project(x, y, z);
            EXPECT_GE(p.x, g.plot.left - 1e-6);
            EXPECT_LE(p.x, g.plot.right + 1e-6);
            EXPECT_GE(p.y, g.plot.top - 1e-6);
            EXPECT_LE(p.y, g.plot.bottom + 1e-6) << rotation << "/" << elevation;
          }
    }
  }
  chart.SetRotation(0);
  ui::PointF front = chart.Geometry(W, H).Project(60, 1e3, 400);
  chart.SetRotation(45);
  ui::PointF turned = chart.Geometry(W, H).Project(60, 1e3, 400);
  // Turning by 45 degrees must move the projected point sideways by more than a pixel, so rotation
  // really affects the projection.
  EXPECT_GT(std::fabs(front.x - turned.x), 1);
  EXPECT_EQ(Elements(chart.ToSvg(W, H), "rect", "fill=\"#800080\"").size(), 2u);

  // Rotation is kept within 0..359, so -15 is stored as 345.
  chart.SetRotation(-15);  // turns are kept within a circle
  EXPECT_EQ(chart.Rotation(), 345);
}

// A 3-D point series drawn as a trace: its points joined in order, the dots optional, in
// the 3-D view and seen flat.
TEST(Chart3D, ATraceJoinsItsPointsAndShowsDotsOnlyWhenAsked) {
  ui::Chart chart(nullptr, "ChartPDB");
  chart.SetLegendVisible(false);
  ui::ChartSeries& s = chart.AddSeries(ui::SeriesKind::Point3D, "Series1");
  s.SetColor(ui::clPurple);
  s.SetLineVisible(true);
  for (int i = 1; i <= 3; ++i) s.AddXYZ(i, i * i, 10 - i);
  for (bool view3D : {true, false}) {
    chart.SetView3D(view3D);
    s.SetPointerVisible(true);
    std::string svg = chart.ToSvg(W, H);
    const auto lines = Elements(svg, "polyline", "stroke=\"#800080\"");
    ASSERT_EQ(lines.size(), 1u) << view3D;
    // Each polyline point is written as one "x,y" pair, so three commas mean three points.
    EXPECT_EQ(std::count(lines[0].begin(), lines[0].end(), ','), 3) << "three points";
    // The dots are drawn as one rect per point only while the pointer is visible; the joining
    // polyline stays either way.
    EXPECT_EQ(Elements(svg, "rect", "fill=\"#800080\"").size(), 3u);
    s.SetPointerVisible(false);
    svg = chart.ToSvg(W, H);
    EXPECT_EQ(Elements(svg, "polyline", "stroke=\"#800080\"").size(), 1u);
    EXPECT_TRUE(Elements(svg, "rect", "fill=\"#800080\"").empty());
  }
}

TEST(ChartHighLow, ABarFromLowToHighRangesDrawsAndIsHit) {
  ui::Chart chart(nullptr, "ChartMSPrecursors");
  chart.SetLegendVisible(false);
  ui::ChartSeries& s = chart.AddSeries(ui::SeriesKind::HighLow, "SeriesMSPrecursors");
  s.AddHighLow(500, 900, 300, "", ui::clLime);
  s.AddHighLow(700, 1200, 1000, "", ui::clBlue);
  // For a high-low point, Y reports the high end and Low the low end. The automatic range spans
  // every low and high, here 300..1200.
  EXPECT_EQ(s.Y(0), 900);
  EXPECT_EQ(s.Low(0), 300);
  EXPECT_EQ(chart.LeftAxis().Minimum(), 300);
  EXPECT_EQ(chart.LeftAxis().Maximum(), 1200);

  const std::string svg = chart.ToSvg(W, H);
  // The bar is drawn as a marker rect at each end, joined by a line.
  EXPECT_EQ(Elements(svg, "rect", "fill=\"#00ff00\"").size(), 2u);  // a marker at each end
  EXPECT_EQ(Elements(svg, "line", "stroke=\"#00ff00\"").size(), 1u);

  // A click halfway up the first bar finds it.
  ui::ChartGeometry g = chart.Geometry(W, H);
  int series = -1, point = -1;
  chart.OnClickSeries = [&](int si, int pi) { series = si, point = pi; };
  chart.MouseClick(g.XToPixel(500), g.YToPixel(600), W, H);
  EXPECT_EQ(series, 0);
  EXPECT_EQ(point, 0);
}

// A value of 0 or below on a logarithmic axis has no place on it: the point is left
// out, the others keep a proper scale, in 2-D and in 3-D.
TEST(ChartLogAxis, NonPositiveValuesAreLeftOutOfTheDrawing) {
  ui::Chart chart(nullptr, "Chart3DPrecursors");
  chart.SetLegendVisible(false);
  ui::ChartSeries& s = chart.AddSeries(ui::SeriesKind::Point3D, "Series3DNoID");
  s.AddXYZ(100, 0, 1000, "", ui::clRed);
  s.AddXYZ(200, 50, 1100, "", ui::clLime);
  s.AddXYZ(300, 5000, 1200, "", ui::clLime);
  chart.LeftAxis().SetLogarithmic(true);
  // The point at y 0 is left out of the log range, which runs from the smallest positive value,
  // 50, to 5000.
  EXPECT_EQ(chart.LeftAxis().Minimum(), 50);
  EXPECT_EQ(chart.LeftAxis().Maximum(), 5000);
  for (bool view3D : {false, true}) {
    chart.SetView3D(view3D);
    const std::string svg = chart.ToSvg(W, H);
    EXPECT_TRUE(Elements(svg, "rect", "fill=\"#ff0000\"").empty()) << view3D;
    EXPECT_EQ(Elements(svg, "rect", "fill=\"#00ff00\"").size(), 2u) << view3D;
  }
  chart.SetView3D(false);
  ui::ChartGeometry g = chart.Geometry(W, H);
  int hits = 0;
  chart.OnClickSeries = [&](int, int) { ++hits; };
  // A click at the plot bottom, where the left-out point would have fallen, finds nothing, so the
  // omitted point cannot be hit.
  chart.MouseClick(g.XToPixel(100), g.plot.bottom - 1, W, H);
  EXPECT_EQ(hits, 0);
}

}  // namespace
