/*
 * Widget that paints a ui::Chart through QtCanvas and turns Qt mouse events into chart calls. It
 * also renders charts off screen to an image, encoded bytes or a file. A chart with OnMouseDown
 * owns dragging and gets raw down, move and up calls. Otherwise the widget picks one drag at the
 * press: the colour line, 3D rotation or rubber-band zoom. It tracks the drag in pressed_, moved_,
 * start_ and drag_, and on release sends a click, a zoom or an undo.
 */
#include "desktop/chart_view.h"

#include <QBuffer>
#include <QFileInfo>
#include <QMouseEvent>
#include <QPainter>
#include <QRubberBand>
#include <cmath>

#include "desktop/qt_canvas.h"
#include "desktop/qt_convert.h"
#include "desktop/user_action.h"
#include "ui/files.h"
#include "ui/log.h"

namespace desktop {

namespace {

// Movement below this Manhattan distance still counts as a click.
constexpr int kDragThresholdPx = 4;

ui::MouseButton ButtonOf(Qt::MouseButton b) {
  // Any button other than right or middle maps to Left.
  return b == Qt::RightButton ? ui::MouseButton::Right : b == Qt::MiddleButton ? ui::MouseButton::Middle
                                                                               : ui::MouseButton::Left;
}

// Painting runs outside any user action: a failing after-draw handler is logged, not
// shown, or every repaint would bring up a message.
void Draw(const ui::Chart& chart, QPainter& painter, int width, int height) {
  QtCanvas canvas(painter);
  try {
    ui::DrawChart(chart, canvas, width, height);
  } catch (const std::exception& e) {
    ui::Log(std::string("Error: ") + e.what());
  }
}

}  // namespace

ChartView::ChartView(ui::Chart& chart, QWidget* parent) : QWidget(parent), chart_(&chart) {
  // Tracking delivers moves with no button held, so the chart's MouseMove also sees hovering.
  setMouseTracking(true);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void ChartView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), Qt::white);
  if (chart_) Draw(*chart_, painter, width(), height());
}

void ChartView::mousePressEvent(QMouseEvent* e) {
  if (chart_ && chart_->OnMouseDown) {
    // The chart drags what it draws: it gets the press, the moves and the release.
    pressed_ = true;
    moved_ = false;
    start_ = e->position().toPoint();
    drag_ = Drag::Owner;
    ui::Chart* chart = chart_;
    const QPoint at = start_;
    const int w = width(), h = height();
    const ui::MouseButton button = ButtonOf(e->button());
    RunUserAction([=] { chart->MouseDown(at.x(), at.y(), w, h, button); });
    return;
  }
  // Without an owner, only a left press is tracked; any other button goes to QWidget.
  if (!chart_ || e->button() != Qt::LeftButton) return QWidget::mousePressEvent(e);
  pressed_ = true;
  moved_ = false;
  start_ = e->position().toPoint();
  drag_ = Drag::None;
  // The first fitting mode wins. Otherwise the press is only tracked as a possible click.
  if (chart_->ColorLineDraggable() && chart_->ColorLineAt(start_.x(), start_.y(), width(), height())) {
    drag_ = Drag::ColorLine;
  } else if (chart_->View3D() && chart_->RotateToolActive()) {
    drag_ = Drag::Rotate;
    startRotation_ = chart_->Rotation();
    startElevation_ = chart_->Elevation();
  } else if (chart_->AllowZoom && !chart_->View3D()) {
    drag_ = Drag::Zoom;
  }
}

void ChartView::mouseMoveEvent(QMouseEvent* e) {
  if (!chart_) return;
  QPoint at = e->position().toPoint();
  // moved_ stays set until the next press. Example: from (100,100), the point (102,101) is 3 px
  // away and still a click, while (103,101) is 4 px and a drag.
  if (pressed_ && (at - start_).manhattanLength() >= kDragThresholdPx) moved_ = true;
  ui::Chart* chart = chart_;
  int w = width(), h = height();
  if (pressed_ && moved_) {
    switch (drag_) {
      case Drag::ColorLine: {
        double value = chart->Geometry(w, h).PixelToX(at.x());
        RunUserAction([chart, value] { chart->DragColorLine(value); });
        break;
      }
      case Drag::Rotate: {
        // The values at the press plus the pixel offset. Example: rotation 30 and 15 px to the
        // right gives 45.
        int rotation = startRotation_ + (at.x() - start_.x());
        int elevation = startElevation_ + (at.y() - start_.y());
        RunUserAction([chart, rotation, elevation] {
          chart->SetRotation(rotation);
          chart->SetElevation(elevation);
        });
        break;
      }
      case Drag::Zoom:
        // Created on the first zoom drag and then reused; normalized draws it for a drag in any
        // direction.
        if (!band_) band_ = new QRubberBand(QRubberBand::Rectangle, this);
        band_->setGeometry(QRect(start_, at).normalized());
        band_->show();
        break;
      case Drag::None:
      case Drag::Owner:
        break;
    }
  }
  // Sent on every move: during drags, in owner mode and while hovering.
  if (chart_) RunUserAction([chart, at, w, h] { chart->MouseMove(at.x(), at.y(), w, h); });
}

void ChartView::mouseReleaseEvent(QMouseEvent* e) {
  // In owner mode, releasing any button ends the drag and reaches MouseUp with that button.
  if (chart_ && pressed_ && drag_ == Drag::Owner) {
    pressed_ = false;
    drag_ = Drag::None;
    ui::Chart* chart = chart_;
    const QPoint end = e->position().toPoint();
    const int w = width(), h = height();
    const ui::MouseButton button = ButtonOf(e->button());
    RunUserAction([=] { chart->MouseUp(end.x(), end.y(), w, h, button); });
    return;
  }
  if (!chart_ || e->button() != Qt::LeftButton || !pressed_) return QWidget::mouseReleaseEvent(e);
  pressed_ = false;
  if (band_) band_->hide();
  QPoint end = e->position().toPoint();
  ui::Chart* chart = chart_;
  int w = width(), h = height();
  // A press that did not move becomes a click, whatever drag mode was chosen.
  if (!moved_) {
    RunUserAction([chart, end, w, h] { chart->MouseClick(end.x(), end.y(), w, h); });
  } else if (drag_ == Drag::Zoom) {
    // As chart users expect: a drag towards the lower right zooms in, any other undoes.
    if (end.x() > start_.x() && end.y() > start_.y()) {
      ui::ChartGeometry g = chart->Geometry(w, h);
      double x1 = g.PixelToX(start_.x()), x2 = g.PixelToX(end.x());
      double y1 = g.PixelToY(start_.y()), y2 = g.PixelToY(end.y());
      // min and max order each pair, so Zoom always gets the lower bound before the upper.
      RunUserAction([=] { chart->Zoom(std::min(x1, x2), std::max(x1, x2), std::min(y1, y2), std::max(y1, y2)); });
    } else {
      RunUserAction([chart] { chart->UndoZoom(); });
    }
  }
  drag_ = Drag::None;
}

QImage RenderChart(const ui::Chart& chart, int width, int height) {
  // At least 1 x 1, so a zero or negative size still gives a valid image.
  QImage image(std::max(1, width), std::max(1, height), QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::white);
  QPainter painter(&image);
  Draw(chart, painter, image.width(), image.height());
  return image;
}

std::string EncodeChart(const ui::Chart& chart, int width, int height, const std::string& format) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  // A failed save returns an empty string.
  if (!RenderChart(chart, width, height).save(&buffer, Q(format).toUpper().toLatin1().constData())) return {};
  return bytes.toStdString();
}

bool SaveChartImage(const ui::Chart& chart, const std::string& path, int width, int height) {
  std::string format = S(QFileInfo(Q(path)).suffix().toLower());
  // The suffix picks the format, and png is used when the path has none. Empty bytes return false
  // without writing.
  std::string bytes = EncodeChart(chart, width, height, format.empty() ? "png" : format);
  return !bytes.empty() && ui::WriteFileAtomic(path, bytes);
}

}  // namespace desktop
