// Grids and charts on screen: the table shows what the grid holds and sends the user's
// clicks back as the grid's events; the chart is painted where its geometry says and
// turns clicks, moves and drags into its events; charts export as pictures.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <cmath>
#include <memory>
#include <vector>

#include "desktop/chart_view.h"
#include "desktop/desktop_test_helpers.h"
#include "desktop/front_end.h"
#include "desktop/grid_view.h"
#include "desktop/qt_canvas.h"
#include "ui/chart.h"
#include "ui/chart_picture.h"
#include "ui/grid.h"

namespace {

// A test form with a five-column result grid and a three-bar chart. Every grid and chart event
// handler records its arguments in the vectors and counters below, so the tests can check what
// reached the form.
class TFormResults : public ui::Form {
 public:
  TFormResults() : ui::Form("FormResults", "Results", 820, 560) {
    SgResults.SetHeaders({"#", "Use", "Peptide", "Score", "Hidden"});
    // Row 0 is the header, so four rows hold three data rows.
    SgResults.SetRowCount(4);
    const char* peptides[] = {"PEPTIDEK", "SAMPLER", "MASSIVEK"};
    const char* scores[] = {"12.5", "40.1", "7"};
    for (int r = 1; r <= 3; ++r) {
      SgResults.SetCell(0, r, std::to_string(r));
      // Only row 2 starts checked.
      SgResults.AddCheckBox(1, r, r == 2);
      SgResults.SetCell(2, r, peptides[r - 1]);
      SgResults.SetCell(3, r, scores[r - 1]);
      SgResults.SetCell(4, r, "secret");
    }
    SgResults.SetColWidth(2, 120);
    // A width of 0 hides column 4 in the view, but its cells stay readable.
    SgResults.SetColWidth(4, 0);
    SgResults.SetRowColor(3, ui::clYellow);
    // Column 3, row 2 (the score 40.1) is painted red, which the view shows at model index (1, 3).
    SgResults.SetCellFontColor(3, 2, ui::clRed);
    SgResults.OnClickCell = [this](int col, int row) { clicks.push_back({col, row}); };
    SgResults.OnCheckBoxClick = [this](int col, int row, bool state) { checks.push_back({col, row, state}); };
    SgResults.OnSorted = [this] { ++sorts; };

    ui::ChartSeries& bars = ChartSpectrum.AddSeries(ui::SeriesKind::Bar, "Series1", "Intensity");
    bars.SetColor(ui::clRed);
    bars.SetBarWidth(12);
    // Bars at x = 100, 200 and 300 with heights 10, 40 and 20. Point 1, the 40-high bar, is the
    // one the chart tests aim at.
    bars.Add(100, 10);
    bars.Add(200, 40);
    bars.Add(300, 20);
    ChartSpectrum.SetLegendVisible(false);
    ChartSpectrum.OnClickSeries = [this](int series, int point) { seriesClicks.push_back({series, point}); };
    ChartSpectrum.OnMouseMove = [this](const ui::ChartMouse& m) { lastMouse = m; ++moves; };
    ChartSpectrum.OnColorLineMoved = [this](double v) { colorLine.push_back(v); };
  }

  ui::Panel PTop{this, "PTop", ui::Align::Top, 40};
  ui::Label LTitle{&PTop, "LTitle", "Identified peptides"};
  ui::StringGrid SgResults{this, "SgResults", 5, 2, 1, 1};
  ui::Chart ChartSpectrum{this, "ChartSpectrum", "Spectrum"};

  struct Cell {
    int col, row;
  };
  struct Check {
    int col, row;
    bool state;
  };
  // Filled by OnClickCell, in grid coordinates with row 0 as the header.
  std::vector<Cell> clicks;
  std::vector<Check> checks;
  int sorts = 0;
  std::vector<Cell> seriesClicks;
  // Holds only the most recent move; moves counts all of them.
  ui::ChartMouse lastMouse;
  int moves = 0;
  std::vector<double> colorLine;
};

// Qt's button argument is the button that caused the event, so moves pass NoButton. `buttons` is
// the held state after the event, which is why releases pass NoButton.
void Mouse(QWidget* w, QEvent::Type type, QPoint at, Qt::MouseButtons buttons = Qt::LeftButton) {
  QMouseEvent e(type, QPointF(at), w->mapToGlobal(QPointF(at)), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                buttons, Qt::NoModifier);
  QApplication::sendEvent(w, &e);
}

void Click(QWidget* w, QPoint at) {
  Mouse(w, QEvent::MouseButtonPress, at);
  Mouse(w, QEvent::MouseButtonRelease, at, Qt::NoButton);
}

// The extra move to the midpoint makes the view see the pointer travel before the release at the
// end point.
void Drag(QWidget* w, QPoint from, QPoint to) {
  Mouse(w, QEvent::MouseButtonPress, from);
  Mouse(w, QEvent::MouseMove, (from + to) / 2);
  Mouse(w, QEvent::MouseMove, to);
  Mouse(w, QEvent::MouseButtonRelease, to, Qt::NoButton);
}

TEST(DesktopGrid, ShowsWhatTheGridHolds) {
  TFormResults form;
  desktop::ShowForm(form);
  auto* view = Widget<desktop::GridView>(form.SgResults);
  QAbstractItemModel* m = view->model();

  // The model leaves out grid row 0, so model row r shows grid row r + 1.
  EXPECT_EQ(m->rowCount(), 3);  // row 0 is the header
  EXPECT_EQ(m->headerData(2, Qt::Horizontal).toString(), "Peptide");
  EXPECT_EQ(m->index(0, 2).data().toString(), "PEPTIDEK");
  EXPECT_EQ(m->index(1, 1).data(Qt::CheckStateRole).toInt(), Qt::Checked);
  EXPECT_EQ(m->index(0, 1).data(Qt::CheckStateRole).toInt(), Qt::Unchecked);
  // Only check-box cells answer the check-state role.
  EXPECT_FALSE(m->index(0, 2).data(Qt::CheckStateRole).isValid());
  EXPECT_TRUE(view->isColumnHidden(4));
  EXPECT_EQ(m->index(0, 4).data().toString(), "secret");  // hidden, still readable
  EXPECT_EQ(view->columnWidth(2), 120);
  EXPECT_EQ(m->index(2, 2).data(Qt::BackgroundRole).value<QColor>(), QColor(255, 255, 0));
  EXPECT_EQ(m->index(1, 3).data(Qt::ForegroundRole).value<QColor>(), QColor(255, 0, 0));
  EXPECT_TRUE(m->index(0, 0).data(Qt::BackgroundRole).isValid()) << "fixed column drawn as such";

  // Changes from code follow.
  form.SgResults.SetCell(2, 1, "CHANGED");
  EXPECT_EQ(m->index(0, 2).data().toString(), "CHANGED");
  form.SgResults.SetCell(2, 0, "Sequence");
  EXPECT_EQ(m->headerData(2, Qt::Horizontal).toString(), "Sequence");
  form.SgResults.SetColWidth(4, 50);
  EXPECT_FALSE(view->isColumnHidden(4));
  form.SgResults.SetColWidth(3, 0);
  EXPECT_TRUE(view->isColumnHidden(3));
  form.SgResults.BeginUpdate();
  // Inserting 2 rows at 4 makes 6 grid rows, so the model shows 5 once the update ends.
  form.SgResults.InsertRows(4, 2);
  form.SgResults.SetCell(2, 5, "NEWROW");
  EXPECT_EQ(m->rowCount(), 3) << "nothing shown before the update ends";
  form.SgResults.EndUpdate();
  EXPECT_EQ(m->rowCount(), 5);
  EXPECT_EQ(m->index(4, 2).data().toString(), "NEWROW");
  form.SgResults.SelectCell(2, 3);
  // Grid cell (column 2, row 3) is model index (row 2, column 2).
  EXPECT_EQ(view->currentIndex(), m->index(2, 2));
}

TEST(DesktopGrid, ColumnsStartWideEnoughAndStayAsTheUserSizesThem) {
  TFormResults form;
  form.SgResults.SetCell(3, 0, "Score of the best peptide");
  form.SgResults.SetCell(3, 1, "11886.123456");
  desktop::ShowForm(form);
  QApplication::processEvents();
  auto* view = Widget<desktop::GridView>(form.SgResults);
  QHeaderView* header = view->horizontalHeader();
  auto cellWidth = [&](int row, int col) { return view->sizeHintForIndex(view->model()->index(row, col)).width(); };
  // On first show, a column is widened to fit both its header and its widest cell.
  EXPECT_GE(view->columnWidth(3), header->sectionSizeHint(3)) << "the header is read in full";
  EXPECT_GE(view->columnWidth(3), cellWidth(0, 3)) << "so is the widest cell";
  EXPECT_EQ(view->columnWidth(2), 120) << "a width the window gives that is wide enough stays";
  EXPECT_TRUE(view->isColumnHidden(4));

  // Cells filled later widen their column, up to a limit; the rest is the user's to widen.
  form.SgResults.SetCell(2, 2, std::string(400, 'K'));
  QApplication::processEvents();
  EXPECT_GT(view->columnWidth(2), 120);
  // The 400-character cell widens its column, but only to a cap below its own size hint. The
  // grid's stored width stays at 120.
  EXPECT_LT(view->columnWidth(2), cellWidth(1, 2));
  EXPECT_EQ(form.SgResults.ColWidth(2), 120) << "the grid keeps its own width";

  // A column the user narrows stays narrow, and the grid learns its width.
  header->resizeSection(3, 30);
  form.SgResults.SetCell(3, 2, "987654321.987654321");
  QApplication::processEvents();
  EXPECT_EQ(view->columnWidth(3), 30);
  EXPECT_EQ(form.SgResults.ColWidth(3), 30);
}

TEST(DesktopGrid, NothingShowsSelectedBeforeTheUserPicks) {
  TFormResults form;
  desktop::ShowForm(form);
  QApplication::processEvents();
  auto* view = Widget<desktop::GridView>(form.SgResults);
  QAbstractItemModel* m = view->model();
  EXPECT_TRUE(view->selectionModel()->selectedIndexes().isEmpty());
  form.SgResults.SelectCell(2, 3);  // from code: current, not selected
  EXPECT_EQ(view->currentIndex(), m->index(2, 2));
  EXPECT_TRUE(view->selectionModel()->selectedIndexes().isEmpty());

  Click(view->viewport(), view->visualRect(m->index(1, 2)).center());
  EXPECT_TRUE(view->selectionModel()->isSelected(m->index(1, 2)));
  form.SgResults.SelectCell(2, 3);  // once the user picks, the current cell shows as picked
  EXPECT_TRUE(view->selectionModel()->isSelected(m->index(2, 2)));
}

TEST(DesktopGrid, UserClicksChecksSortsAndMovesReachTheGrid) {
  TFormResults form;
  desktop::ShowForm(form);
  QApplication::processEvents();
  auto* view = Widget<desktop::GridView>(form.SgResults);
  QAbstractItemModel* m = view->model();

  // Model row 1 reaches OnClickCell as grid row 2, and the click also moves the grid's current
  // cell there.
  Click(view->viewport(), view->visualRect(m->index(1, 2)).center());
  ASSERT_EQ(form.clicks.size(), 1u);
  EXPECT_EQ(form.clicks[0].col, 2);
  EXPECT_EQ(form.clicks[0].row, 2);
  EXPECT_EQ(form.SgResults.Row(), 2);
  EXPECT_EQ(form.SgResults.Col(), 2);

  // What the check-box delegate does on a click on the box.
  m->setData(m->index(0, 1), Qt::Checked, Qt::CheckStateRole);
  // The check callback gets grid coordinates (column 1, row 1) and the new state, and the grid's
  // stored state follows it.
  ASSERT_EQ(form.checks.size(), 1u);
  EXPECT_TRUE(form.checks[0].state);
  EXPECT_EQ(form.checks[0].row, 1);
  EXPECT_TRUE(form.SgResults.CheckBoxState(1, 1));
  EXPECT_EQ(m->index(0, 1).data(Qt::CheckStateRole).toInt(), Qt::Checked);

  // Keys move the current cell through the grid, which may refuse.
  view->setFocus();
  bool allow = false;
  // OnSelectCell can veto a move by leaving can false.
  form.SgResults.OnSelectCell = [&](int, int, bool& can) { can = allow; };
  SendKey(view, Qt::Key_Down);
  // While refused, the grid stays on row 2 and the view stays on model row 1.
  EXPECT_EQ(form.SgResults.Row(), 2);
  EXPECT_EQ(view->currentIndex().row(), 1) << "the view stays where the grid is";
  allow = true;
  SendKey(view, Qt::Key_Down);
  EXPECT_EQ(form.SgResults.Row(), 3);

  // A header click sorts by that column (numbers as numbers).
  QHeaderView* header = view->horizontalHeader();
  // Clicks 5 pixels inside the score header. A numeric sort gives 7, 12.5, 40.1, so row 1 holds
  // "7". A text sort would have put "12.5" first.
  Click(header->viewport(), QPoint(header->sectionViewportPosition(3) + 5, header->height() / 2));
  EXPECT_EQ(form.sorts, 1);
  EXPECT_EQ(form.SgResults.Cells(3, 1), "7");
  EXPECT_EQ(m->index(2, 3).data().toString(), "40.1");

  // A dragged header moves the grid's column; the header itself stays in order.
  view->horizontalHeader()->moveSection(2, 3);
  EXPECT_EQ(form.SgResults.ColumnByHeader("Peptide"), 3);
  EXPECT_EQ(m->headerData(3, Qt::Horizontal).toString(), "Peptide");
  EXPECT_EQ(view->horizontalHeader()->visualIndex(3), 3);
  // The fixed column stays where it is.
  view->horizontalHeader()->moveSection(0, 2);
  EXPECT_EQ(form.SgResults.ColumnByHeader("#"), 0);
}

// A pop-up menu acts on the current row, so a right-click chooses the row under the mouse
// first; a right-click inside a range of rows already chosen keeps the range. It is no
// click: the grid's click events stay quiet.
TEST(DesktopGrid, ARightClickChoosesItsRowUnlessItLandsInTheChosenRange) {
  // Each case gives the chosen range before the right-click, the clicked grid row, and the
  // expected selection and current row. For example, range 1 to 3 with row 2 clicked keeps the
  // range and leaves the current row at 1.
  const struct {
    const char* name;
    int rangeTop, rangeBottom;  // chosen before, 0: nothing chosen
    int clickedRow;
    int wantTop, wantBottom, wantRow;
  } cases[] = {
      {"nothing chosen before", 0, 0, 2, 2, 2, 2},
      {"another row chosen before", 1, 1, 3, 3, 3, 3},
      {"outside a chosen range", 1, 2, 3, 3, 3, 3},
      {"inside a chosen range", 1, 3, 2, 1, 3, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TFormResults form;
    form.SgResults.RowSelect = true;
    form.SgResults.RangeSelect = true;
    desktop::ShowForm(form);
    QApplication::processEvents();
    if (c.rangeTop > 0) {
      form.SgResults.SelectCell(2, c.rangeTop);
      form.SgResults.SelectRows(c.rangeTop, c.rangeBottom);
    }
    auto* view = Widget<desktop::GridView>(form.SgResults);
    // Grid rows are one more than model rows.
    const QPoint at = view->visualRect(view->model()->index(c.clickedRow - 1, 2)).center();
    QWidget* port = view->viewport();
    // A press and release with the right button held, sent straight to the viewport.
    QMouseEvent down(QEvent::MouseButtonPress, QPointF(at), port->mapToGlobal(QPointF(at)), Qt::RightButton,
                     Qt::RightButton, Qt::NoModifier);
    QApplication::sendEvent(port, &down);
    QMouseEvent up(QEvent::MouseButtonRelease, QPointF(at), port->mapToGlobal(QPointF(at)), Qt::RightButton,
                   Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(port, &up);
    EXPECT_EQ(form.SgResults.Row(), c.wantRow);
    EXPECT_EQ(form.SgResults.SelectionTop(), c.wantTop);
    EXPECT_EQ(form.SgResults.SelectionBottom(), c.wantBottom);
    // A right-click must not fire OnClickCell.
    EXPECT_TRUE(form.clicks.empty());
  }
}

TEST(DesktopGrid, TypedCellsGoToTheGridOnlyWhenEditing) {
  TFormResults form;
  desktop::ShowForm(form);
  auto* view = Widget<desktop::GridView>(form.SgResults);
  QAbstractItemModel* m = view->model();
  // Cells are read-only until Editing is set.
  EXPECT_FALSE(m->flags(m->index(0, 2)) & Qt::ItemIsEditable);
  form.SgResults.Editing = true;
  form.SgResults.SetCell(2, 1, "X");  // any change refreshes the modes
  EXPECT_TRUE(m->flags(m->index(0, 2)) & Qt::ItemIsEditable);
  // The fixed column 0 stays read-only even while editing.
  EXPECT_FALSE(m->flags(m->index(0, 0)) & Qt::ItemIsEditable);
  EXPECT_NE(view->editTriggers(), QAbstractItemView::NoEditTriggers);
  // An edit committed through the model is written into the grid cell.
  m->setData(m->index(0, 2), "TYPED", Qt::EditRole);
  EXPECT_EQ(form.SgResults.Cells(2, 1), "TYPED");
}

// The pixel centre of point i of series s as the chart lays it out at the view's size.
QPoint PointPixel(const ui::Chart& chart, const QWidget* view, int s, int i, double yFraction = 1) {
  // The chart is laid out at the view's current size, so the data-to-pixel mapping matches what is
  // painted. A yFraction of 0.5 aims at half the point's height.
  ui::ChartGeometry g = chart.Geometry(view->width(), view->height());
  const ui::ChartSeries& series = chart.Series(s);
  return QPoint(static_cast<int>(std::lround(g.XToPixel(series.X(i)))),
                static_cast<int>(std::lround(g.YToPixel(series.Y(i) * yFraction))));
}

TEST(DesktopChart, PaintsWhereItsGeometrySaysAndClicksHitThePoint) {
  TFormResults form;
  desktop::ShowForm(form);
  QApplication::processEvents();
  auto* view = Widget<desktop::ChartView>(form.ChartSpectrum);
  ASSERT_GT(view->width(), 100);
  ASSERT_GT(view->height(), 100);

  QImage shot = view->grab().toImage();
  // Point 1 is the bar at x = 200, height 40. Half its height is y = 20, inside the red bar.
  QPoint middleOfBar = PointPixel(form.ChartSpectrum, view, 0, 1, 0.5);
  EXPECT_EQ(QColor(shot.pixel(middleOfBar)), QColor(Qt::red));

  Click(view, middleOfBar);
  ASSERT_EQ(form.seriesClicks.size(), 1u);
  EXPECT_EQ(form.seriesClicks[0].col, 0);
  EXPECT_EQ(form.seriesClicks[0].row, 1);

  // 40 pixels right of and 20 above the bar's top lies empty plot area, so no series is hit
  // (series -1) while x is still reported.
  QPoint empty = PointPixel(form.ChartSpectrum, view, 0, 1) + QPoint(40, -20);
  Mouse(view, QEvent::MouseMove, empty, Qt::NoButton);
  EXPECT_GT(form.moves, 0);
  EXPECT_EQ(form.lastMouse.series, -1);
  ui::ChartGeometry g = form.ChartSpectrum.Geometry(view->width(), view->height());
  EXPECT_NEAR(form.lastMouse.x, g.PixelToX(empty.x()), 1e-9);
  Mouse(view, QEvent::MouseMove, middleOfBar, Qt::NoButton);
  EXPECT_EQ(form.lastMouse.series, 0);
  EXPECT_EQ(form.lastMouse.point, 1);

  // Code changes repaint: a hidden series leaves white where its bar was.
  form.ChartSpectrum.Series(0).SetActive(false);
  // An inactive series is not painted.
  EXPECT_EQ(QColor(view->grab().toImage().pixel(middleOfBar)), QColor(Qt::white));
}

TEST(DesktopChart, DragsZoomUnzoomAndMoveTheColourLine) {
  TFormResults form;
  desktop::ShowForm(form);
  QApplication::processEvents();
  auto* view = Widget<desktop::ChartView>(form.ChartSpectrum);
  ui::Chart& chart = form.ChartSpectrum;
  ui::ChartGeometry g = chart.Geometry(view->width(), view->height());
  // The drag runs from data point (150, 30) to (250, 5). Going left to right zooms to that
  // rectangle, with the lower point giving the y minimum.
  QPoint from(static_cast<int>(g.XToPixel(150)), static_cast<int>(g.YToPixel(30)));
  QPoint to(static_cast<int>(g.XToPixel(250)), static_cast<int>(g.YToPixel(5)));

  Drag(view, from, to);
  ASSERT_TRUE(chart.Zoomed());
  EXPECT_NEAR(chart.BottomAxis().Minimum(), g.PixelToX(from.x()), 1e-6);
  EXPECT_NEAR(chart.BottomAxis().Maximum(), g.PixelToX(to.x()), 1e-6);
  EXPECT_NEAR(chart.LeftAxis().Minimum(), g.PixelToY(to.y()), 1e-6);
  EXPECT_NEAR(chart.LeftAxis().Maximum(), g.PixelToY(from.y()), 1e-6);
  EXPECT_TRUE(form.seriesClicks.empty()) << "a drag is no click";

  // Dragging back, right to left, undoes the zoom.
  Drag(view, to, from);
  EXPECT_FALSE(chart.Zoomed());

  // With AllowZoom false, the same drag leaves the axes as they are.
  chart.AllowZoom = false;
  Drag(view, from, to);
  EXPECT_FALSE(chart.Zoomed());

  chart.SetColorLineActive(true);
  chart.SetColorLineValue(150);
  // The geometry is taken again so the pixel of x = 150 matches the chart's current axes.
  g = chart.Geometry(view->width(), view->height());
  // The drag grabs the colour line halfway down the plot area.
  QPoint line(static_cast<int>(std::lround(g.XToPixel(150))), static_cast<int>((g.plot.top + g.plot.bottom) / 2));
  QPoint moved = line + QPoint(30, 0);
  Drag(view, line, moved);
  ASSERT_FALSE(form.colorLine.empty());
  // The handler gets the value under the release point, and the chart stores the same value.
  EXPECT_NEAR(form.colorLine.back(), g.PixelToX(moved.x()), 1e-6);
  EXPECT_NEAR(chart.ColorLineValue(), g.PixelToX(moved.x()), 1e-6);
}

TEST(DesktopChart, ExportsPicturesThroughTheFrontEndsRenderer) {
  TFormResults form;
  std::string png = ArtifactPath("chart.png");
  std::string bmp = ArtifactPath("chart.bmp");
  // Removing the old file first means an existing file afterwards proves it was just written.
  QFile::remove(QString::fromStdString(png));
  {
    // The front end supplies the renderer for pictures, and the test host keeps real dialogs from
    // opening. Both end at the closing brace.
    desktop::FrontEnd frontEnd;
    ui::ScopedTestHost host;  // no real dialogs from here on
    ASSERT_TRUE(ui::SaveChartPicture(form.ChartSpectrum, png, 400, 250, "png"));
    QImage image(QString::fromStdString(png));
    EXPECT_EQ(image.size(), QSize(400, 250));
    // Both images are converted to RGB32, so a format difference between the saved file and the
    // rendering does not count as a difference.
    EXPECT_EQ(desktop::RenderChart(form.ChartSpectrum, 400, 250).convertToFormat(QImage::Format_RGB32),
              image.convertToFormat(QImage::Format_RGB32));
    ASSERT_TRUE(desktop::SaveChartImage(form.ChartSpectrum, bmp, 300, 200));
    EXPECT_EQ(QImage(QString::fromStdString(bmp), "BMP").size(), QSize(300, 200));
  }
  // Without the front end there is no painter for pictures.
  EXPECT_TRUE(ui::ChartPicture(form.ChartSpectrum, 400, 250, "png").empty());
  // Without a front end, saving fails and no file is created.
  EXPECT_FALSE(ui::SaveChartPicture(form.ChartSpectrum, ArtifactPath("none.png"), 400, 250, "png"));
  EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(ArtifactPath("none.png"))));
}

// Where the ink of a text lies against its anchor, for the alignments and angles the
// charts use.
TEST(QtCanvas, PlacesTextByAnchorAlignmentAndAngle) {
  // Each case sets an alignment and an angle, and the expected side of the anchor for the ink
  // horizontally and vertically. For example, Left/Top at 0 degrees puts the ink right of and
  // below the anchor, and at 90 degrees right of and above it.
  struct Case {
    ui::HAlign h;
    ui::VAlign v;
    double angle;
    // Expected side of the anchor, per edge of the ink: -1 left/above, +1 right/below, 0 around.
    int horizontal, vertical;
  };
  const Case cases[] = {
      {ui::HAlign::Left, ui::VAlign::Top, 0, +1, +1},
      {ui::HAlign::Right, ui::VAlign::Bottom, 0, -1, -1},
      {ui::HAlign::Center, ui::VAlign::Middle, 0, 0, 0},
      {ui::HAlign::Left, ui::VAlign::Baseline, 0, +1, -1},
      {ui::HAlign::Left, ui::VAlign::Top, 90, +1, -1},  // reads upwards, body to the right
      {ui::HAlign::Right, ui::VAlign::Bottom, 90, -1, +1},
  };
  const QPoint anchor(100, 100);
  for (const Case& c : cases) {
    QImage image(200, 200, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
      QPainter painter(&image);
      desktop::QtCanvas canvas(painter);
      ui::TextStyle style;
      style.sizePt = 12;
      style.halign = c.h;
      style.valign = c.v;
      style.angleDeg = c.angle;
      canvas.Text(anchor.x(), anchor.y(), "WMWMW", style);
    }
    QRect ink;
    // The ink box is the union of every pixel darker than lightness 128 on the white image.
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x)
        if (QColor(image.pixel(x, y)).lightness() < 128) ink |= QRect(x, y, 1, 1);
    ASSERT_FALSE(ink.isEmpty());
    SCOPED_TRACE(testing::Message() << "angle " << c.angle << " h " << int(c.h) << " v " << int(c.v));
    // Two pixels of slack allow for antialiased edges. A centred case only needs its middle within
    // 3 pixels of the anchor.
    const int slack = 2;
    auto side = [&](int lo, int hi, int at, int expected) {
      if (expected > 0) {
        EXPECT_GE(lo, at - slack);
      } else if (expected < 0) {
        EXPECT_LE(hi, at + slack);
      } else {
        EXPECT_NEAR((lo + hi) / 2.0, at, 3.0);
      }
    };
    side(ink.left(), ink.right(), anchor.x(), c.horizontal);
    side(ink.top(), ink.bottom(), anchor.y(), c.vertical);
  }

  QImage image(10, 10, QImage::Format_RGB32);
  QPainter painter(&image);
  desktop::QtCanvas canvas(painter);
  ui::SizeF small = canvas.MeasureText("WMWMW", 8), large = canvas.MeasureText("WMWMW", 16);
  // Doubling the point size doubles the measured width, within 0.25. With the third argument true,
  // the text measures wider.
  EXPECT_NEAR(large.width / small.width, 2.0, 0.25);
  EXPECT_GT(canvas.MeasureText("WMWMW", 8, true).width, small.width);
}

TEST(DesktopLayout, GridAndChartFormIsReadable) {
  TFormResults form;
  desktop::ShowForm(form);
  QApplication::processEvents();
  ExpectReadableLayout(form);
  // The screenshot is saved even when a layout expectation above has failed.
  EXPECT_TRUE(desktop::GrabWindow(form, ArtifactPath("grid_chart_form.png")));
}

}  // namespace
