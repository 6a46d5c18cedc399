/*
 * Builds Qt widgets for a ui::Form and its controls, and keeps the two in step through Binding
 * records: bindings_ owns them, while byControl_ and byObject_ find them from a control or from a
 * widget. Each control's View callback runs Refresh, which copies control state onto the widget
 * with the widget's signals blocked. Widget signals go back through FromUser, which sets fromUser
 * so the control's own View call is skipped, and then refreshes once at the end. Window() builds
 * the window on first use and SyncForm shows or hides it. Unhook, FormDestroyed and DropWidgets
 * tear it all down, and dead_ makes every later callback return at once.
 */
#include "desktop/form_view.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QSlider>
#include <QTabWidget>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

#include "desktop/border_layout.h"
#include "desktop/chart_view.h"
#include "desktop/grid_view.h"
#include "desktop/column_flow_layout.h"
#include "desktop/qt_convert.h"
#include "desktop/user_action.h"
#include "ui/chart.h"
#include "ui/dispatch.h"
#include "ui/grid.h"

namespace desktop {

// A shape control: its figure filled with its brush colour, at the size the form gives it.
class ShapeView : public QWidget {
 public:
  // A size that is not positive falls back to 24, and neither side goes below 8: Width 0 and
  // Height 5 give an 8-pixel-high, 24-pixel-wide view.
  ShapeView(const ui::Shape& shape, QWidget* parent) : QWidget(parent), shape_(shape) {
    setFixedSize(std::max(8, shape.Width > 0 ? shape.Width : 24), std::max(8, shape.Height > 0 ? shape.Height : 24));
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::black);
    // Without a real colour QPainter keeps its default empty brush, so only the outline is drawn.
    if (IsRealColor(shape_.BrushColor())) painter.setBrush(ToQColor(shape_.BrushColor()));
    // The 1-pixel inset keeps the black pen inside the widget's edges.
    const QRectF r = QRectF(rect()).adjusted(1, 1, -1, -1);
    if (shape_.ShapeKind() == ui::Shape::Kind::Circle) {
      // The circle takes the shorter side so it stays round, anchored at the top left: a 40x24
      // widget gives r of 38x22 and a 22-pixel circle.
      const double d = std::min(r.width(), r.height());
      painter.drawEllipse(QRectF(r.left(), r.top(), d, d));
    } else {
      painter.drawRect(r);
    }
  }

 private:
  // A reference that is read on every paint, so the shape must outlive this view.
  const ui::Shape& shape_;
};

// The top-level window of a form: closing asks the form, moves and resizes are read back.
class FormWindow : public QWidget {
 public:
  // DropWidgets clears view before the window goes, so late events fall back to plain QWidget
  // behaviour.
  explicit FormWindow(FormView* view) : view(view) {}
  FormView* view;

 protected:
  void closeEvent(QCloseEvent* e) override {
    // With no form to ask, the close goes ahead as Qt would do it.
    if (!view) return e->accept();
    e->ignore();  // the form decides; hiding it hides the window
    // The close is handed to the form as a user action.
    view->WindowCloseRequested();
  }
  void moveEvent(QMoveEvent* e) override {
    QWidget::moveEvent(e);
    if (view) view->WindowGeometryChanged();
  }
  void resizeEvent(QResizeEvent* e) override {
    QWidget::resizeEvent(e);
    if (view) view->WindowGeometryChanged();
  }
  void keyPressEvent(QKeyEvent* e) override {
    // The key goes on to QWidget only when the form's handler did not mark it handled.
    if (view && view->WindowKeyPressed(e)) return;
    QWidget::keyPressEvent(e);
  }
};

namespace {

using RowKind = ColumnFlowLayout::RowKind;

// Menus, menu items, timers and dialogs get no place in a layout. LayOutChildren leaves them out,
// and BuildTimers and BuildPopup deal with them separately.
bool NonVisual(const ui::Control* c) {
  return dynamic_cast<const ui::MainMenu*>(c) || dynamic_cast<const ui::PopupMenu*>(c) ||
         dynamic_cast<const ui::MenuItem*>(c) || dynamic_cast<const ui::Timer*>(c) ||
         dynamic_cast<const ui::OpenDialog*>(c) || dynamic_cast<const ui::ColorDialog*>(c) ||
         dynamic_cast<const ui::PrintDialog*>(c);
}

// Any aligned child makes LayOutFlowing use a BorderLayout for the whole container.
bool Aligned(const ui::Control* c) { return c->Alignment != ui::Align::None; }

// Containers stretch only through their children (see Stretches).
bool IsContainer(const ui::Control* c) {
  return dynamic_cast<const ui::GroupBox*>(c) || dynamic_cast<const ui::Panel*>(c) ||
         dynamic_cast<const ui::TabSheet*>(c) || dynamic_cast<const ui::Form*>(c);
}

// The leaf types BuildControl draws with a widget of their own; Stretches uses this list to tell
// them apart from controls it knows nothing about.
bool KnownLeaf(const ui::Control* c) {
  return dynamic_cast<const ui::Label*>(c) || dynamic_cast<const ui::Edit*>(c) || dynamic_cast<const ui::Memo*>(c) ||
         dynamic_cast<const ui::RichEdit*>(c) || dynamic_cast<const ui::CheckBox*>(c) ||
         dynamic_cast<const ui::RadioButton*>(c) || dynamic_cast<const ui::Button*>(c) ||
         dynamic_cast<const ui::ListBox*>(c) || dynamic_cast<const ui::ComboBox*>(c) ||
         dynamic_cast<const ui::RadioGroup*>(c) || dynamic_cast<const ui::ProgressBar*>(c) ||
         dynamic_cast<const ui::TrackBar*>(c) || dynamic_cast<const ui::PageControl*>(c) ||
         dynamic_cast<const ui::StringGrid*>(c) || dynamic_cast<const ui::Chart*>(c) ||
         dynamic_cast<const ui::Shape*>(c);
}

// Controls that want all the room they can get: they share a column's spare height.
bool Stretches(const ui::Control* c) {
  // Text areas, lists, page controls, grids and charts always want spare height.
  if (dynamic_cast<const ui::Memo*>(c) || dynamic_cast<const ui::RichEdit*>(c) ||
      dynamic_cast<const ui::ListBox*>(c) || dynamic_cast<const ui::PageControl*>(c) ||
      dynamic_cast<const ui::StringGrid*>(c) || dynamic_cast<const ui::Chart*>(c))
    return true;
  // A container, or an unknown control with children, stretches when any visible child is
  // client-aligned or stretches in turn. A panel holding a memo therefore stretches as well.
  if (IsContainer(c) || (!KnownLeaf(c) && !c->Children().empty())) {
    for (const ui::Control* k : c->Children())
      if (!NonVisual(k) && (k->Alignment == ui::Align::Client || Stretches(k))) return true;
    return false;
  }
  // Reached only for a control without children: an unknown one stretches, a known plain leaf does
  // not.
  return !KnownLeaf(c);  // a view drawn by others (grid, chart)
}

// Stretch is tested first, so the order here decides the row kind.
RowKind KindOf(const ui::Control* c) {
  if (Stretches(c)) return RowKind::Stretch;
  if (dynamic_cast<const ui::Button*>(c)) return RowKind::Natural;
  return RowKind::Field;
}

// A key that ToKeyCode maps to 0 is treated as no key by every caller, which then let Qt handle
// it.
ui::KeyEvent ToKeyEvent(const QKeyEvent* e) {
  ui::KeyEvent k;
  k.key = ToKeyCode(e->key());
  k.ctrl = e->modifiers() & Qt::ControlModifier;
  k.shift = e->modifiers() & Qt::ShiftModifier;
  k.alt = e->modifiers() & Qt::AltModifier;
  return k;
}

QStringList ToQStrings(const std::vector<std::string>& items) {
  QStringList out;
  // One reservation up front, since memos and lists convert thousands of lines at a time.
  out.reserve(static_cast<qsizetype>(items.size()));
  for (const auto& s : items) out << Q(s);
  return out;
}

// Lines a memo shows one by one before the rest of a burst waits for the event loop.
constexpr int kMemoBurst = 200;

// Replaces the text blocks [first, first + count) by one block holding `text`.
void ReplaceBlocks(QTextDocument& doc, int first, int count, const QString& text) {
  // Both blocks must exist, so count must be at least 1 and first + count no more than the block
  // count.
  const QTextBlock from = doc.findBlockByNumber(first);
  const QTextBlock to = doc.findBlockByNumber(first + count - 1);
  QTextCursor cur(&doc);
  cur.setPosition(from.position());
  // A block's length includes its trailing separator; the -1 stops the selection before it, so the
  // following block is not merged in. For first 2 and count 1 only block 2's text is replaced.
  cur.setPosition(to.position() + to.length() - 1, QTextCursor::KeepAnchor);
  // insertText replaces the selection, leaving a single block where count blocks were.
  cur.insertText(text);
}

// Character position in the widget's text of a byte offset in the control's UTF-8 text.
int CharPosition(const std::string& text, int byteOffset) {
  // Offsets past the text clamp to its end, so a span reaching beyond the text ends at the last
  // character.
  byteOffset = std::clamp(byteOffset, 0, static_cast<int>(text.size()));
  // The UTF-8 prefix is decoded and its UTF-16 length taken: for the text "é!" a byte offset of 2
  // gives position 1.
  return static_cast<int>(QString::fromUtf8(text.data(), byteOffset).size());
}

QScrollArea* ScrollingPage(QWidget* parent, QWidget* content) {
  auto* scroll = new QScrollArea(parent);
  // The content follows the viewport's width, so ColumnFlowLayout's heightForWidth sets its height
  // and a scroll bar appears only when the columns still do not fit.
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidget(content);
  return scroll;
}

}  // namespace

// The form maps to the window directly, not through byControl_. Timers are bound straight away, so
// they run before any window is built.
FormView::FormView(ui::Form& form) : form_(&form) {
  formBinding_.control = &form;
  BuildTimers(form);
}

FormView::~FormView() {
  // After FormDestroyed the controls are gone, so there is nothing to unhook.
  if (!dead_) Unhook();
  // Inside a user action a widget's own handler may be on the stack, so its deletion is put off to
  // the event loop.
  DropWidgets(InUserAction());
}

QWidget* FormView::Window() {
  // The window is built on first request and then shown if the form is visible. Once dead_ is set
  // this returns null.
  if (!window_ && !dead_) {
    Build();
    SyncForm();
  }
  return window_;
}

QWidget* FormView::BuiltWindow() const { return window_; }

QWidget* FormView::WidgetOf(const ui::Control& control) const {
  if (&control == form_) return window_;
  auto it = byControl_.find(&control);
  // Menu items and timers are bound with a null widget, so they give null here.
  return it == byControl_.end() ? nullptr : it->second->widget;
}

QAction* FormView::ActionOf(const ui::MenuItem& item) const {
  auto it = byControl_.find(&item);
  return it == byControl_.end() ? nullptr : it->second->action;
}

QTimer* FormView::TimerOf(const ui::Timer& timer) const {
  auto it = byControl_.find(&timer);
  return it == byControl_.end() ? nullptr : it->second->timer;
}

// ---- the form's window ----

void FormView::SyncForm() {
  if (dead_) return;
  // A hidden form that was never built stays unbuilt; Build runs only once it is wanted.
  bool wanted = form_->Visible();
  if (wanted && !window_) Build();
  if (!window_) return;
  window_->setWindowTitle(Q(form_->Caption()));
  window_->setEnabled(form_->Enabled());
  // 255 means opaque; 128 gives an opacity of about 0.5.
  window_->setWindowOpacity(form_->AlphaBlendValue / 255.0);
  ApplyColours(formBinding_);
  // BeforeFirstShow runs once, after the colours are applied and before the geometry is set and
  // the window shown.
  if (wanted && !shownOnce_) {
    shownOnce_ = true;
    if (BeforeFirstShow) BeforeFirstShow(*window_);
  }
  ApplyGeometry();
  if (wanted && !window_->isVisible()) {
    // Modality is set before show because Qt applies it when the window is shown.
    window_->setWindowModality(form_->Modal() ? Qt::ApplicationModal : Qt::NonModal);
    window_->show();
  } else if (!wanted && window_->isVisible()) {
    window_->hide();
    // OnHidden fires only when the window actually goes from shown to hidden.
    if (OnHidden) OnHidden();
  }
}

void FormView::ApplyGeometry() {
  Geometry g{form_->Left, form_->Top, form_->Width, form_->Height};
  // applied_ holds the geometry last set or read back, so moves the user made (recorded by
  // WindowGeometryChanged) are not pushed back onto the window.
  if (g == applied_) return;
  // A size that is not positive lets the layout choose the size. That size is written back into
  // the form, so the next comparison finds nothing to do.
  if (g.width > 0 && g.height > 0)
    window_->resize(g.width, g.height);
  else
    window_->adjustSize();
  window_->move(g.left, g.top);
  form_->Width = window_->width();
  form_->Height = window_->height();
  // The form now matches the window, so ApplyGeometry stays idle until code changes Left, Top,
  // Width or Height.
  applied_ = {form_->Left, form_->Top, form_->Width, form_->Height};
}

void FormView::WindowGeometryChanged() {
  // Only a shown window's place is the user's; Qt moves hidden ones as it likes.
  if (dead_ || !window_ || !window_->isVisible()) return;
  form_->Left = window_->x();
  form_->Top = window_->y();
  form_->Width = window_->width();
  form_->Height = window_->height();
  // Updating applied_ as well keeps the next SyncForm from moving the window back.
  applied_ = {form_->Left, form_->Top, form_->Width, form_->Height};
}

void FormView::Raise() {
  // A form that is not visible is never raised. For a visible form SyncForm builds and shows the
  // window, so window_ is set below.
  if (dead_ || !form_->Visible()) return;
  if (!window_) SyncForm();
  window_->raise();
  window_->activateWindow();
}

void FormView::WindowCloseRequested() {
  if (dead_) return;
  // The form pointer is captured by value, so the lambda does not reach form_ through this view.
  ui::Form* form = form_;
  RunUserAction([form] { form->Close(); });
}

bool FormView::WindowKeyPressed(QKeyEvent* event) {
  if (dead_ || !form_->OnKeyDown) return false;
  // A key with no mapping goes on to Qt unhandled.
  ui::KeyEvent k = ToKeyEvent(event);
  if (!k.key) return false;
  // The handler is copied, so one that reassigns OnKeyDown keeps running to its end. k is captured
  // by reference so the handled flag it sets is read afterwards.
  auto handler = form_->OnKeyDown;
  RunUserAction([&] { handler(k); });
  return k.handled;
}

// ---- building ----

void FormView::Build() {
  window_ = new FormWindow(this);
  window_->setObjectName(Q(form_->Name()));
  // The window is the form's widget, which ApplyColours colours.
  formBinding_.widget = window_;
  auto* outer = new QVBoxLayout(window_);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);

  // An assigned Menu wins; otherwise the first MainMenu child is used, because the loop only
  // assigns while menu is still null.
  ui::MainMenu* menu = form_->Menu;
  for (ui::Control* c : form_->Children())
    if (!menu) menu = dynamic_cast<ui::MainMenu*>(c);
  if (menu) {
    auto* bar = new QMenuBar(window_);
    for (ui::Control* c : menu->Children())
      if (auto* item = dynamic_cast<ui::MenuItem*>(c)) BuildMenu(bar, *item);
    outer->setMenuBar(bar);
  }

  // A floating panel added later is built on the host recorded for its parent. Panels whose parent
  // was never laid out, or that are already bound, are ignored.
  form_->ViewPanelAdded = [this](ui::Panel& p) {
    auto host = floatHosts_.find(p.Parent());
    if (p.Floats && host != floatHosts_.end() && !byControl_.count(&p)) BuildFloatingPanel(p, host->second);
  };
  form_->ViewPanelGone = [this](ui::Panel& p) { DropBinding(p); };
  auto* content = new QWidget;
  // Children are laid out before popups are built, so WidgetOf finds each popup's owner in
  // ConnectPopups.
  LayOutChildren(*form_, content);
  outer->addWidget(ScrollingPage(window_, content));

  std::function<void(ui::Control&)> findPopups = [&](ui::Control& c) {
    // A popup's own items are built by BuildPopup, so the search does not go below it.
    if (auto* p = dynamic_cast<ui::PopupMenu*>(&c)) return BuildPopup(*p);
    for (ui::Control* k : c.Children()) findPopups(*k);
  };
  findPopups(*form_);
  ConnectPopups();
}

void FormView::LayOutChildren(ui::Control& container, QWidget* host) {
  // Recorded so panels added later can find their host, and dropped again by DropBinding.
  floatHosts_[&container] = host;
  std::vector<ui::Control*> kids;
  std::vector<ui::Panel*> floating;
  for (ui::Control* c : container.Children()) {
    if (auto* p = dynamic_cast<ui::Panel*>(c); p && p->Floats)
      floating.push_back(p);
    else if (!NonVisual(c))
      kids.push_back(c);
  }
  // Floating panels are created after the flow and raise themselves, so they sit above the
  // laid-out controls.
  LayOutFlowing(container, host, kids);
  for (ui::Panel* p : floating) BuildFloatingPanel(*p, host);
}

void FormView::BuildFloatingPanel(ui::Panel& panel, QWidget* host) {
  // A floating panel is placed by its own Left and Top, outside any layout.
  auto* w = new QLabel(host);
  w->setAlignment(Qt::AlignCenter);
  w->setFrameShape(QFrame::Box);
  // Moves with no button held still reach eventFilter, which passes them to the panel's MouseMove.
  w->setMouseTracking(true);  // a picked-up panel follows the mouse without a held button
  w->setAutoFillBackground(true);
  Binding& b = NewBinding(panel, w);
  b.refresh = [w, p = &panel] {
    w->setText(Q(p->Caption()));
    // A size of 0 is stretched to 1 pixel so the label keeps a geometry; raise keeps it above the
    // flow after every refresh.
    w->setGeometry(p->Left, p->Top, std::max(p->Width, 1), std::max(p->Height, 1));
    w->raise();
  };
  Refresh(b);
  // Set here rather than in BuildControl, which this panel never goes through.
  panel.View = [this, pb = &b] { Refresh(*pb); };
  w->show();
}

void FormView::DropBinding(ui::Control& control) {
  auto it = byControl_.find(&control);
  if (it == byControl_.end()) return;
  Binding* b = it->second;
  // The maps forget the binding and View is cleared before the binding is freed, so no callback
  // reaches a freed binding.
  byControl_.erase(it);
  control.View = nullptr;
  if (b->widget) {
    byObject_.erase(b->widget);
    b->widget->removeEventFilter(this);
    b->widget->hide();
    // deleteLater, since the drop may come from an event of this very widget.
    b->widget->deleteLater();
  }
  floatHosts_.erase(&control);
  // Freeing the binding is the last step; bindings_ owns it through unique_ptr.
  bindings_.erase(std::remove_if(bindings_.begin(), bindings_.end(), [b](const auto& p) { return p.get() == b; }),
                  bindings_.end());
}

void FormView::LayOutFlowing(ui::Control& container, QWidget* host, const std::vector<ui::Control*>& kids) {
  if (kids.empty()) return;

  // Each call builds a ColumnFlowLayout on `on` and adds one row per control that gets a binding.
  auto fill = [&](const std::vector<ui::Control*>& rows, QWidget* on) {
    auto* flow = new ColumnFlowLayout(on);
    // Inside a group box the margins are tighter.
    if (dynamic_cast<ui::GroupBox*>(&container)) flow->setContentsMargins(6, 4, 6, 6);
    for (ui::Control* c : rows)
      if (Binding* b = BuildControl(*c, on)) flow->AddRow(b->caption, b->widget, KindOf(c));
  };

  if (std::any_of(kids.begin(), kids.end(), Aligned)) {
    auto* border = new BorderLayout(host);
    std::vector<ui::Control*> loose;
    bool hasClient = false;
    for (ui::Control* c : kids) {
      if (!Aligned(c)) {
        loose.push_back(c);
        continue;
      }
      hasClient |= c->Alignment == ui::Align::Client;
      // Aligned controls go into bands of the BorderLayout, each with a function that gives its
      // current Top.
      Binding* b = BuildControl(*c, host);
      if (!b) continue;
      // Caption labels are created in the parent and are deleted here, so the band gets only the
      // widget.
      if (b->caption) {  // a band has no room for a caption beside it
        delete b->caption;
        b->caption = nullptr;
      }
      border->Add(b->widget, c->Alignment, [c] { return c->Top; });
    }
    // Controls without alignment fill the client area, or sit above a client control.
    if (!loose.empty()) {
      // Example: a top tool bar, a client memo and a plain edit put the edit's area in a Top band
      // between them; without a client control the area takes the client place.
      auto* area = new QWidget(host);
      fill(loose, area);
      border->Add(area, hasClient ? ui::Align::Top : ui::Align::Client);
    }
    return;
  }

  auto* panel = dynamic_cast<ui::Panel*>(&container);
  if (panel && (panel->Alignment == ui::Align::Top || panel->Alignment == ui::Align::Bottom)) {
    // A top or bottom band holds its controls side by side, as a tool bar does.
    auto* row = new QHBoxLayout(host);
    // Band margins are small so the band stays as low as a tool bar.
    row->setContentsMargins(6, 3, 6, 3);
    bool stretch = false;
    for (ui::Control* c : kids) {
      Binding* b = BuildControl(*c, host);
      if (!b) continue;
      if (b->caption) row->addWidget(b->caption);
      // A group in a band takes the width left over and lays its rows side by side, so
      // the band stays as low as its buttons.
      bool grows = KindOf(c) == RowKind::Stretch || dynamic_cast<ui::ProgressBar*>(c) || IsContainer(c);
      stretch |= grows;
      // A width the window gives a growing control is the least it keeps: a page control
      // would otherwise hide its pages behind scroll bars.
      if (grows && c->Width > 0) b->widget->setMinimumWidth(c->Width);
      // Growing controls share the leftover width equally at stretch factor 1; the others keep
      // their hint.
      row->addWidget(b->widget, grows ? 1 : 0);
    }
    // When nothing grows, a trailing stretch keeps the controls packed to the left.
    if (!stretch) row->addStretch(1);
    return;
  }

  // Any other container gets plain flowing columns.
  fill(kids, host);
}

FormView::Binding& FormView::NewBinding(ui::Control& control, QWidget* widget) {
  // Bindings live in unique_ptrs, so their addresses stay fixed while lambdas and the maps keep
  // pointers to them.
  bindings_.push_back(std::make_unique<Binding>());
  Binding& b = *bindings_.back();
  b.control = &control;
  b.widget = widget;
  // Binding a control a second time makes the map point at the newer binding.
  byControl_[&control] = &b;
  if (widget) {
    widget->setObjectName(Q(control.Name()));
    byObject_[widget] = &b;
    // The filter sends key, focus and mouse events to eventFilter for every bound widget.
    widget->installEventFilter(this);
  }
  return b;
}

FormView::Binding* FormView::BuildControl(ui::Control& c, QWidget* parent) {
  Binding* b = nullptr;
  // The caption label is a sibling in the same parent, and its buddy link lets its shortcut focus
  // the field. Refresh sets its text and visibility.
  auto captionBeside = [&](Binding& bound) {
    bound.caption = new QLabel(parent);
    bound.caption->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    bound.caption->setBuddy(bound.widget);
  };

  if (auto* x = dynamic_cast<ui::Label*>(&c)) {
    auto* w = new QLabel(parent);
    // Word wrap makes the label report a height for width, which ColumnFlowLayout uses in narrow
    // columns.
    w->setWordWrap(true);
    b = &NewBinding(c, w);
    b->refresh = [w, x] { w->setText(Q(x->Caption())); };

  } else if (auto* x = dynamic_cast<ui::Edit*>(&c)) {
    auto* w = new QLineEdit(parent);
    b = &NewBinding(c, w);
    captionBeside(*b);
    b->onKeyDown = &x->OnKeyDown;
    // textEdited fires only for typing, not for the setText below, so program changes do not echo
    // back.
    connect(w, &QLineEdit::textEdited, this, [this, b, x](const QString& t) {
      FromUser(*b, [x, t] { x->SetText(S(t)); });
    });
    b->refresh = [w, x] {
      // Comparing first avoids resetting the text, and with it the cursor, on every refresh.
      if (w->text() != Q(x->Text())) w->setText(Q(x->Text()));
      w->setReadOnly(x->ReadOnly);
      // The digits-only validator is created once and owned by the edit.
      if (x->NumbersOnly && !w->validator())
        w->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]*"), w));
      if (!x->NumbersOnly && w->validator()) w->setValidator(nullptr);
    };

  } else if (auto* x = dynamic_cast<ui::Memo*>(&c)) {
    auto* w = new QPlainTextEdit(parent);
    b = &NewBinding(c, w);
    b->onKeyDown = &x->OnKeyDown;
    // A view of what the program writes keeps no undo steps: for the log they were a copy
    // of every line ever shown.
    if (x->ReadOnly) w->setUndoRedoEnabled(false);
    // Rebuilds the whole text from the list; every other path avoids it where it can.
    const auto showAll = [w, x] { w->setPlainText(ToQStrings(x->Lines.Items()).join('\n')); };
    showAll();
    // shownLines counts the lines the widget holds, and each path below keeps it in step.
    b->shownLines = x->Lines.Count();
    // The log grows by thousands of lines: appends go on without redrawing the rest, and
    // the lines a bounded log lets go leave the view as they leave the list. A burst of
    // more lines than a user can read between two passes of the event loop is shown in
    // one go when the loop runs.
    x->Lines.Watch([this, b, w, x, showAll](const ui::LinesChange& change) {
      // Changes that came from typing in this memo are already in the widget.
      if (dead_ || b->fromUser) return;
      // While a sync is queued only note whether it must rebuild rather than append.
      if (b->syncQueued) {
        b->stale = b->stale || change.reset || change.replaced > 0;
        return;
      }
      // burst counts changes since the last pass of the event loop; the first one queues a reset
      // of the count.
      if (++b->burst == 1) {
        QTimer::singleShot(0, w, [this, b] {
          if (!dead_) b->burst = 0;
        });
      } else if (b->burst > kMemoBurst) {
        b->syncQueued = true;
        // Anything other than an append at the end of the shown lines makes the queued pass
        // rebuild.
        b->stale = change.reset || change.replaced > 0 || change.first != b->shownLines;
        QTimer::singleShot(0, w, [this, b, w, x, showAll] {
          if (dead_) return;
          QSignalBlocker block(w);
          const ui::Strings& lines = x->Lines;
          if (b->stale) {
            showAll();
          } else if (b->shownLines < lines.Count()) {
            const std::vector<std::string>& all = lines.Items();
            w->appendPlainText(ToQStrings({all.begin() + b->shownLines, all.end()}).join('\n'));
          }
          b->shownLines = lines.Count();
          b->syncQueued = b->stale = false;
          b->burst = 0;
        });
        return;
      }
      QSignalBlocker block(w);
      const ui::Strings& lines = x->Lines;
      // The line count after replacing `replaced` shown lines by one: with 10 shown, first 3 and
      // replaced 2 this is 9.
      const int shownAfter = b->shownLines - (change.replaced > 0 ? change.replaced - 1 : 0);
      // When the replaced lines are all shown and the list now has exactly shownAfter lines, those
      // blocks become the single line at change.first; in the example blocks 3 and 4 become
      // lines[3].
      if (change.replaced > 0 && !change.reset && change.first + change.replaced <= b->shownLines &&
          shownAfter == lines.Count()) {
        ReplaceBlocks(*w->document(), change.first, change.replaced, Q(lines[change.first]));
      } else if (change.reset || change.replaced > 0 || change.first != b->shownLines) {
        showAll();
      } else {
        // A plain append at the end adds the new lines one by one.
        for (int i = change.first; i < lines.Count(); ++i) w->appendPlainText(Q(lines[i]));
      }
      b->shownLines = lines.Count();
    });
    // Program changes are made with the widget's signals blocked, so this runs for user edits.
    // fromUser keeps the watcher from showing the text back.
    connect(w, &QPlainTextEdit::textChanged, this, [this, b, w, x] {
      FromUser(*b, [b, w, x] {
        x->Lines.SetText(S(w->toPlainText()));
        b->shownLines = x->Lines.Count();
      });
      // OnChange fires after the list has the new text.
      RunUserAction([x] { ui::Fire(x->OnChange); });
    });
    connect(w, &QPlainTextEdit::selectionChanged, this, [w, x] {
      QTextCursor cur = w->textCursor();
      // characterCount counts the final paragraph separator, so a selection that ends at
      // characterCount - 1 covers all the text.
      bool all = cur.hasSelection() && cur.selectionStart() == 0 &&
                 cur.selectionEnd() >= w->document()->characterCount() - 1;
      // The control is told only when its state differs, so no needless change is reported.
      if (all && !x->AllSelected()) x->SelectAll();
      if (!all && x->AllSelected()) x->ClearSelection();
    });
    b->refresh = [w, x] {
      w->setReadOnly(x->ReadOnly);
      w->setLineWrapMode(x->WordWrap ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
      // Reselects everything when the control says all is selected but the widget selection is
      // shorter.
      if (x->AllSelected() && w->textCursor().selectedText().size() < w->document()->characterCount() - 1)
        w->selectAll();
    };

  } else if (auto* x = dynamic_cast<ui::RichEdit*>(&c)) {
    // Shown, not edited: the control has no way back for typed text with its colours.
    auto* w = new QTextEdit(parent);
    w->setReadOnly(true);
    b = &NewBinding(c, w);
    // The user's selection goes to the control without drawing the text again.
    connect(w, &QTextEdit::selectionChanged, this, [w, x, b] {
      const QTextCursor cur = w->textCursor();
      const QString all = w->toPlainText();
      // Qt's character positions are turned into UTF-8 byte offsets by encoding the prefix:
      // selecting "é" from the start gives start 0 and end 2.
      const int start = static_cast<int>(S(all.left(cur.selectionStart())).size());
      const int end = static_cast<int>(S(all.left(cur.selectionEnd())).size());
      // An unchanged selection is not sent, which keeps selections that came from refresh from
      // looping back.
      if (start == x->SelStart() && end - start == x->SelLength()) return;
      const bool wasShown = b->shownRevision == x->Revision();
      // fromUser makes Refresh skip the View call that Select may cause.
      b->fromUser = true;
      x->Select(start, end - start);
      b->fromUser = false;
      // If selecting moves the revision on, the widget already shows it, so the next refresh does
      // not redraw the text.
      if (wasShown) b->shownRevision = x->Revision();
    });
    b->refresh = [w, x, b] {
      // Font settings are applied only when given, and setFont only when they change something.
      if (!x->FontName.empty() || x->FontSize > 0) {
        QFont f = w->font();
        if (!x->FontName.empty()) f.setFamily(Q(x->FontName));
        if (x->FontSize > 0) f.setPointSize(x->FontSize);
        if (f != w->font()) w->setFont(f);
      }
      // The text and spans are redrawn only for a revision the widget has not shown.
      if (b->shownRevision == x->Revision()) return;
      QSignalBlocker block(w);
      w->document()->setPlainText(Q(x->Text()));  // not in the format the cursor was left with
      for (const ui::RichEdit::Span& span : x->Spans()) {
        QTextCursor cur(w->document());
        // Span offsets are UTF-8 bytes in the control's text, so they are turned into character
        // positions.
        cur.setPosition(CharPosition(x->Text(), span.start));
        cur.setPosition(CharPosition(x->Text(), span.start + span.length), QTextCursor::KeepAnchor);
        QTextCharFormat f;
        if (IsRealColor(span.color)) f.setForeground(ToQColor(span.color));
        if (span.bold) f.setFontWeight(QFont::Bold);
        cur.mergeCharFormat(f);
      }
      // A selection is restored only when it is not empty; otherwise the cursor stays where
      // setPlainText left it.
      if (x->SelLength() > 0) {
        QTextCursor cur(w->document());
        cur.setPosition(CharPosition(x->Text(), x->SelStart()));
        cur.setPosition(CharPosition(x->Text(), x->SelStart() + x->SelLength()), QTextCursor::KeepAnchor);
        w->setTextCursor(cur);
      }
      b->shownRevision = x->Revision();
    };

  } else if (auto* x = dynamic_cast<ui::CheckBox*>(&c)) {
    auto* w = new QCheckBox(parent);
    b = &NewBinding(c, w);
    // clicked fires only for user clicks, not for setChecked in refresh.
    connect(w, &QCheckBox::clicked, this, [this, b, x](bool checked) {
      FromUser(*b, [x, checked] { x->SetChecked(checked); });
    });
    b->refresh = [w, x] {
      w->setText(Q(x->Caption()));
      w->setChecked(x->Checked());
    };

  } else if (auto* x = dynamic_cast<ui::RadioButton*>(&c)) {
    // The control layer unchecks the siblings; Qt's own exclusivity would fight it.
    auto* w = new QRadioButton(parent);
    w->setAutoExclusive(false);
    b = &NewBinding(c, w);
    // Click lets the control uncheck its siblings; refresh then shows each button's new state.
    connect(w, &QRadioButton::clicked, this, [this, b, x] { FromUser(*b, [x] { x->Click(); }); });
    b->refresh = [w, x] {
      w->setText(Q(x->Caption()));
      w->setChecked(x->Checked());
    };

  } else if (auto* x = dynamic_cast<ui::Button*>(&c)) {
    auto* w = new QPushButton(parent);
    b = &NewBinding(c, w);
    connect(w, &QPushButton::clicked, this, [this, b, x] { FromUser(*b, [x] { x->Click(); }); });
    b->refresh = [w, x] { w->setText(Q(x->Caption())); };

  } else if (auto* x = dynamic_cast<ui::ListBox*>(&c)) {
    auto* checks = dynamic_cast<ui::CheckListBox*>(x);
    auto* w = new QListWidget(parent);
    // MultiSelect chooses extended selection, otherwise one row at a time.
    w->setSelectionMode(x->MultiSelect ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
    b = &NewBinding(c, w);
    captionBeside(*b);
    // The caption sits at the bottom edge of its cell.
    b->caption->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
    b->onKeyDown = &x->OnKeyDown;
    connect(w, &QListWidget::itemSelectionChanged, this, [this, b, w, x] {
      // The widget's selection is read into a flag per row before the control is changed.
      std::vector<char> selected(static_cast<size_t>(w->count()), 0);
      for (const QModelIndex& i : w->selectionModel()->selectedRows()) selected[static_cast<size_t>(i.row())] = 1;
      int current = w->currentRow();
      FromUser(*b, [&] {
        // Single selection: the first selected row becomes ItemIndex, or -1 when none is selected.
        if (!x->MultiSelect) {
          auto hit = std::find(selected.begin(), selected.end(), 1);
          x->SetItemIndex(hit == selected.end() ? -1 : static_cast<int>(hit - selected.begin()));
          return;
        }
        // Only rows whose state differs are changed, and only rows present in both the list and
        // the widget.
        for (int i = 0; i < x->Items.Count() && i < static_cast<int>(selected.size()); ++i)
          if (x->Selected(i) != static_cast<bool>(selected[static_cast<size_t>(i)]))
            x->SetSelected(i, selected[static_cast<size_t>(i)]);
        // The current row becomes ItemIndex only while it is selected.
        if (current >= 0 && current < static_cast<int>(selected.size()) && selected[static_cast<size_t>(current)])
          x->SetItemIndex(current);
      });
      // Click runs after the selection is in the control.
      RunUserAction([x] { x->Click(); });
    });
    connect(w, &QListWidget::itemDoubleClicked, this, [x] { RunUserAction([x] { ui::Fire(x->OnDblClick); }); });
    if (checks) {
      connect(w, &QListWidget::itemChanged, this, [this, b, w, checks](QListWidgetItem* item) {
        int i = w->row(item);
        bool on = item->checkState() == Qt::Checked;
        // Ignores changes that already match the control, such as the check states refresh sets.
        if (i < 0 || on == checks->Checked(i)) return;
        FromUser(*b, [checks, i] { checks->ClickCheck(i); });
      });
    }
    b->refresh = [w, x, b, checks] {
      const auto& items = x->Items.Items();
      auto& shown = b->shownItems;
      // When the shown items are a prefix of the list, only the tail is added: shown [a, b] and
      // items [a, b, c] give from = 2 and add c. Otherwise the list is cleared and rebuilt.
      bool appended = shown.size() <= items.size() && std::equal(shown.begin(), shown.end(), items.begin());
      size_t from = appended ? shown.size() : 0;
      if (!appended) {
        w->clear();
        shown.clear();
      }
      for (size_t i = from; i < items.size(); ++i) {
        auto* item = new QListWidgetItem(Q(items[i]), w);
        if (checks) {
          item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
          item->setCheckState(Qt::Unchecked);  // without a state Qt draws no box
        }
        shown.push_back(items[i]);
      }
      // Asking Qt about every item on every added line would make long lists crawl.
      b->shownSelected.resize(from);
      b->shownChecked.resize(from);
      b->shownSelected.resize(items.size(), 0);
      b->shownChecked.resize(items.size(), 0);
      for (int i = 0; i < w->count(); ++i) {
        auto at = static_cast<size_t>(i);
        char selected = x->Selected(i);
        // Only rows whose cached state differs from the control touch Qt.
        if (b->shownSelected[at] != selected) {
          w->item(i)->setSelected(selected);
          b->shownSelected[at] = selected;
        }
        char checked = checks && checks->Checked(i);
        if (checks && b->shownChecked[at] != checked) {
          w->item(i)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
          b->shownChecked[at] = checked;
        }
      }
      // NoUpdate moves the current row without changing the selection.
      if (w->currentRow() != x->ItemIndex()) w->setCurrentRow(x->ItemIndex(), QItemSelectionModel::NoUpdate);
    };

  } else if (auto* x = dynamic_cast<ui::ComboBox*>(&c)) {
    auto* w = new QComboBox(parent);
    b = &NewBinding(c, w);
    captionBeside(*b);
    // activated fires only for a user choice, not for setCurrentIndex in refresh.
    connect(w, &QComboBox::activated, this, [this, b, x](int i) { FromUser(*b, [x, i] { x->SetItemIndex(i); }); });
    b->refresh = [this, w, x, b] {
      // The editable state changes when the control's DropDownList says so; a new line edit gets
      // its own textEdited connection.
      if (w->isEditable() == x->DropDownList) {
        w->setEditable(!x->DropDownList);
        if (w->lineEdit())
          connect(w->lineEdit(), &QLineEdit::textEdited, this,
                  [this, b, x](const QString& t) { FromUser(*b, [x, t] { x->SetText(S(t)); }); });
      }
      // Any change to the items rebuilds the whole list.
      if (b->shownItems != x->Items.Items()) {
        w->clear();
        w->addItems(ToQStrings(x->Items.Items()));
        b->shownItems = x->Items.Items();
      }
      if (w->currentIndex() != x->ItemIndex()) w->setCurrentIndex(x->ItemIndex());
      if (w->isEditable() && w->currentText() != Q(x->Text())) w->setEditText(Q(x->Text()));
    };

  } else if (auto* x = dynamic_cast<ui::RadioGroup*>(&c)) {
    auto* w = new QGroupBox(parent);
    auto* grid = new QGridLayout(w);
    b = &NewBinding(c, w);
    b->refresh = [this, w, x, b, grid] {
      w->setTitle(Q(x->Caption()));
      if (b->shownItems != x->Items.Items()) {
        // A change to the items rebuilds every button.
        for (QAbstractButton* button : b->buttons) delete button;
        b->buttons.clear();
        int n = x->Items.Count();
        int columns = std::max(1, x->Columns);
        // The buttons fill each column top to bottom: 5 items in 2 columns give 3 per column,
        // items 0 to 2 in the first and 3 and 4 in the second.
        int perColumn = std::max(1, (n + columns - 1) / columns);
        for (int i = 0; i < n; ++i) {
          auto* button = new QRadioButton(Q(x->Items[i]), w);
          // Exclusivity is left to ItemIndex, which the loop below shows.
          button->setAutoExclusive(false);
          grid->addWidget(button, i % perColumn, i / perColumn);
          connect(button, &QRadioButton::clicked, this,
                  [this, b, x, i] { FromUser(*b, [x, i] { x->SetItemIndex(i); }); });
          b->buttons.push_back(button);
        }
        b->shownItems = x->Items.Items();
      }
      for (size_t i = 0; i < b->buttons.size(); ++i) {
        // Refresh blocks only the group box, so each button is blocked on its own.
        QSignalBlocker block(b->buttons[i]);
        b->buttons[i]->setChecked(static_cast<int>(i) == x->ItemIndex());
      }
    };

  } else if (auto* x = dynamic_cast<ui::ProgressBar*>(&c)) {
    auto* w = new QProgressBar(parent);
    w->setTextVisible(false);
    b = &NewBinding(c, w);
    captionBeside(*b);
    b->refresh = [w, x] {
      // A maximum below the minimum is raised to it, so Qt gets a valid range.
      w->setRange(x->Min(), std::max(x->Min(), x->Max()));
      w->setValue(x->Position());
    };

  } else if (auto* x = dynamic_cast<ui::TrackBar*>(&c)) {
    // A track bar made taller than wide stands upright.
    const bool upright = x->Height > 0 && x->Height > x->Width;
    auto* w = new QSlider(upright ? Qt::Vertical : Qt::Horizontal, parent);
    b = &NewBinding(c, w);
    captionBeside(*b);
    // Program changes come through refresh with signals blocked, so only user moves reach
    // SetPosition.
    connect(w, &QSlider::valueChanged, this, [this, b, x](int v) { FromUser(*b, [x, v] { x->SetPosition(v); }); });
    b->refresh = [w, x] {
      w->setRange(x->Min(), x->Max());
      w->setValue(x->Position());
    };

  } else if (auto* x = dynamic_cast<ui::StringGrid*>(&c)) {
    auto* w = new GridView(*x, parent);
    b = &NewBinding(c, w);
    b->refresh = [w] { w->SyncModes(); };
    // release is told whether the control still exists: true from Unhook, false from
    // FormDestroyed.
    b->release = [w](bool controlAlive) { w->Detach(controlAlive); };

  } else if (auto* x = dynamic_cast<ui::Chart*>(&c)) {
    auto* w = new ChartView(*x, parent);
    b = &NewBinding(c, w);
    b->refresh = [w] { w->update(); };
    b->release = [w](bool) { w->Detach(); };

  } else if (auto* x = dynamic_cast<ui::Shape*>(&c)) {
    auto* w = new ShapeView(*x, parent);
    b = &NewBinding(c, w);
    b->refresh = [w] { w->update(); };

  } else if (auto* x = dynamic_cast<ui::GroupBox*>(&c)) {
    auto* w = new QGroupBox(parent);
    b = &NewBinding(c, w);
    // Children are laid out inside the group box, in columns with the group margins.
    LayOutChildren(c, w);
    b->refresh = [w, x] { w->setTitle(Q(x->Caption())); };

  } else if (auto* x = dynamic_cast<ui::PageControl*>(&c)) {
    auto* w = new QTabWidget(parent);
    b = &NewBinding(c, w);
    // pages is copied into the tab handler, so tab index i maps to pages[i].
    std::vector<ui::TabSheet*> pages = x->Pages();
    for (ui::TabSheet* page : pages) {
      auto* content = new QWidget;
      LayOutChildren(*page, content);
      QScrollArea* scroll = ScrollingPage(w, content);
      w->addTab(scroll, Q(page->Caption()));
      // Each sheet is bound to its scroll area, so WidgetOf gives the page's tab content.
      Binding& sheet = NewBinding(*page, scroll);
      sheet.refresh = [w, scroll, page] {
        // Hiding a tab can change the current tab; the blocker keeps that from reaching the
        // control as a user choice.
        QSignalBlocker block(w);
        // indexOf finds the tab again each time, since hidden tabs keep their index.
        int i = w->indexOf(scroll);
        w->setTabText(i, Q(page->Caption()));
        w->setTabVisible(i, page->TabVisible() && page->Visible());
        w->setTabEnabled(i, page->Enabled());
      };
      Refresh(sheet);
      page->View = [this, s = &sheet] { Refresh(*s); };
    }
    connect(w, &QTabWidget::currentChanged, this, [this, b, x, pages](int i) {
      if (i < 0 || i >= static_cast<int>(pages.size())) return;
      FromUser(*b, [x, page = pages[static_cast<size_t>(i)]] { x->SetActivePage(page); });
    });
    b->refresh = [w, x] {
      int i = x->ActivePageIndex();
      // With no active page (index below 0) the tab widget is left as it is.
      if (i >= 0 && w->currentIndex() != i) w->setCurrentIndex(i);
    };

  } else if (IsContainer(&c) || !c.Children().empty()) {
    auto* w = new QFrame(parent);
    b = &NewBinding(c, w);
    // A band keeps at least its designed height, and a side band its designed width.
    if (c.Alignment == ui::Align::Top || c.Alignment == ui::Align::Bottom) w->setMinimumHeight(c.Height);
    if (c.Alignment == ui::Align::Left || c.Alignment == ui::Align::Right) w->setMinimumWidth(c.Width);
    bool hasKids = std::any_of(c.Children().begin(), c.Children().end(), [](auto* k) { return !NonVisual(k); });
    if (hasKids) {
      LayOutChildren(c, w);
    } else {
      // An empty panel shows its caption, as status panels do.
      auto* text = new QLabel(w);
      text->setAlignment(Qt::AlignCenter);
      (new QVBoxLayout(w))->addWidget(text);
      // This refresh sets only the caption; Refresh does the rest.
      b->refresh = [text, x = &c] { text->setText(Q(x->Caption())); };
    }
    if (c.Alignment == ui::Align::Top || c.Alignment == ui::Align::Bottom) {
      // A band that code makes higher, lower or moves keeps up; at height 0 it is gone.
      b->refresh = [w, x = &c, caption = std::move(b->refresh)] {
        if (caption) caption();
        // At height 0 or less the band is hidden. It shows again once Refresh finds it hidden
        // while the control is visible.
        w->setMinimumHeight(std::max(0, x->Height));
        if (x->Height <= 0 && !w->isHidden()) w->hide();
        // The holder's layout is told, so the BorderLayout measures the band again.
        if (QWidget* holder = w->parentWidget(); holder && holder->layout()) holder->layout()->invalidate();
      };
    }

  } else {
    // A control this front end cannot draw yet keeps its place.
    auto* w = new QLabel(parent);
    w->setFrameShape(QFrame::StyledPanel);
    w->setAlignment(Qt::AlignCenter);
    // The placeholder keeps a usable size and shows the control's name.
    w->setMinimumSize(120, 80);
    b = &NewBinding(c, w);
    b->refresh = [w, x = &c] { w->setText(Q(x->Name())); };
  }

  if (Stretches(&c) && c.Alignment == ui::Align::None) {
    // A stretching control placed in a flow keeps its designed height as its least height.
    if (c.Height > 0) b->widget->setMinimumHeight(c.Height);
  }
  // The first refresh fills the widget before the control's View starts sending changes.
  Refresh(*b);
  c.View = [this, b] { Refresh(*b); };
  return b;
}

void FormView::BuildMenu(QWidget* menu, ui::MenuItem& item) {
  QAction* action = nullptr;
  // An item with MenuItem children becomes a submenu.
  bool hasItems = std::any_of(item.Children().begin(), item.Children().end(),
                              [](auto* k) { return dynamic_cast<ui::MenuItem*>(k) != nullptr; });
  // A caption of "-" makes a separator.
  if (item.Caption() == "-") {
    action = new QAction(menu);
    action->setSeparator(true);
  } else if (hasItems) {
    auto* sub = new QMenu(menu);
    for (ui::Control* c : item.Children())
      if (auto* k = dynamic_cast<ui::MenuItem*>(c)) BuildMenu(sub, *k);
    action = sub->menuAction();
  } else {
    action = new QAction(menu);
  }
  menu->addAction(action);
  action->setObjectName(Q(item.Name()));
  Binding& b = NewBinding(item, nullptr);
  b.action = action;
  // Separators and submenu headers are never connected, so only leaf items click.
  if (!action->isSeparator() && !hasItems)
    connect(action, &QAction::triggered, this, [this, pb = &b, x = &item] { FromUser(*pb, [x] { x->Click(); }); });
  b.refresh = [action, x = &item] {
    if (action->isSeparator()) return;
    action->setText(Q(x->Caption()));
    // An item becomes checkable once any of these holds and is never made uncheckable again.
    if (x->AutoCheck || x->RadioItem || x->Checked()) action->setCheckable(true);
    action->setChecked(x->Checked());
    action->setShortcut(QKeySequence::fromString(Q(x->Shortcut)));
  };
  Refresh(b);
  item.View = [this, pb = &b] { Refresh(*pb); };
}

void FormView::BuildPopup(ui::PopupMenu& popup) {
  // Parented to the window, so the menu goes when the window does.
  auto* menu = new QMenu(window_);
  menu->setObjectName(Q(popup.Name()));
  for (ui::Control* c : popup.Children())
    if (auto* k = dynamic_cast<ui::MenuItem*>(c)) BuildMenu(menu, *k);
  popups_.emplace_back(&popup, menu);
}

void FormView::ConnectPopups() {
  for (auto& [popup, menu] : popups_) {
    // A popup without PopupComponent belongs to its parent. Owners that have no widget are
    // skipped.
    ui::Control* owner = popup->PopupComponent ? popup->PopupComponent : popup->Parent();
    QWidget* target = owner ? WidgetOf(*owner) : nullptr;
    if (!target) continue;
    target->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(target, &QWidget::customContextMenuRequested, menu, [target, menu = menu](const QPoint& at) {
      auto* area = qobject_cast<QAbstractScrollArea*>(target);
      // A scroll area reports the position in its viewport's coordinates, so it is mapped from
      // there.
      menu->popup((area ? area->viewport() : target)->mapToGlobal(at));
    });
  }
}

// Walks every control recursively, so timers inside containers are found too; the QTimer belongs
// to this view, not to the window.
void FormView::BuildTimers(ui::Control& control) {
  if (auto* t = dynamic_cast<ui::Timer*>(&control)) {
    Binding& b = NewBinding(*t, nullptr);
    auto* timer = new QTimer(this);
    timer->setObjectName(Q(t->Name()));
    b.timer = timer;
    connect(timer, &QTimer::timeout, this, [t] { RunUserAction([t] { t->Fire(); }); });
    // An interval of 0 never fires, as a stopped timer.
    b.refresh = [timer, t] {
      int ms = std::max(0, t->Interval);
      if (timer->interval() != ms) timer->setInterval(ms);
      // A QTimer with interval 0 would fire on every pass of the event loop, so 0 keeps it
      // stopped.
      bool run = t->Active() && ms > 0;
      if (run != timer->isActive()) run ? timer->start() : timer->stop();
    };
    Refresh(b);
    t->View = [this, pb = &b] { Refresh(*pb); };
  }
  for (ui::Control* c : control.Children()) BuildTimers(*c);
}

// ---- keeping both sides in step ----

void FormView::Refresh(Binding& b) {
  // Skipped while a user change is running; FromUser refreshes once afterwards.
  if (dead_ || b.fromUser) return;
  ui::Control& c = *b.control;
  if (b.action) {
    // Actions show visibility and enabling through the action itself.
    QSignalBlocker block(b.action);
    b.action->setVisible(c.Visible());
    b.action->setEnabled(c.Enabled());
    b.refresh();
    return;
  }
  if (b.timer) return b.refresh();
  QSignalBlocker block(b.widget);
  if (!dynamic_cast<ui::TabSheet*>(&c)) {  // the tab widget shows and hides its pages
    // setVisible is called only when the state differs, which avoids needless layout passes.
    if (b.widget->isHidden() == c.Visible()) b.widget->setVisible(c.Visible());
    b.widget->setEnabled(c.Enabled());
  }
  if (b.caption) {
    b.caption->setText(Q(c.Caption()));
    // A caption is shown only when the control is visible and the caption has text.
    bool shown = c.Visible() && !c.Caption().empty();
    if (b.caption->isHidden() == shown) b.caption->setVisible(shown);
    b.caption->setEnabled(c.Enabled());
  }
  if (b.widget->toolTip() != Q(c.Hint())) {
    b.widget->setToolTip(Q(c.Hint()));
    // A duration of -1 lets Qt choose one from the text's length.
    b.widget->setToolTipDuration(ui::HintHidePause > 0 ? ui::HintHidePause : -1);
  }
  ApplyColours(b);
  if (b.refresh) b.refresh();
}

void FormView::FromUser(Binding& b, const std::function<void()>& change) {
  RunUserAction([&] {
    // The guard clears fromUser even if the change throws.
    struct Guard {
      bool& flag;
      ~Guard() { flag = false; }
    } guard{b.fromUser};
    b.fromUser = true;
    change();
  });
  // View calls were skipped while fromUser was set, so one refresh picks up whatever the handlers
  // changed, unless they destroyed the form.
  if (!dead_) Refresh(b);  // the handlers may have had their own say
}

void FormView::ApplyColours(Binding& b) {
  if (!b.widget) return;
  ui::Color back = b.control->BackColor(), font = b.control->FontColor();
  // Widgets never coloured keep Qt's palette untouched.
  if (!IsRealColor(back) && !IsRealColor(font) && !b.coloured) return;
  if (!b.coloured) {
    // The first colouring saves the widget's own palette, so removing a colour later restores it.
    b.basePalette = b.widget->palette();
    b.coloured = true;
  }
  QPalette p = b.basePalette;
  if (IsRealColor(back))
    for (auto role : {QPalette::Window, QPalette::Base, QPalette::Button}) p.setColor(role, ToQColor(back));
  if (IsRealColor(font))
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) p.setColor(role, ToQColor(font));
  b.widget->setPalette(p);
  // The background is filled only while a back colour is set.
  b.widget->setAutoFillBackground(IsRealColor(back));
}

// ---- letting go ----

bool FormView::eventFilter(QObject* watched, QEvent* event) {
  if (dead_) return false;
  auto it = byObject_.find(watched);
  if (it == byObject_.end()) return false;
  Binding& b = *it->second;
  switch (event->type()) {
    case QEvent::KeyPress: {
      // onKeyDown points at the control's handler member, so a handler set later is still found.
      if (!b.onKeyDown || !*b.onKeyDown) return false;
      ui::KeyEvent k = ToKeyEvent(static_cast<QKeyEvent*>(event));
      if (!k.key) return false;
      auto handler = *b.onKeyDown;  // a handler may rewire itself
      RunUserAction([&] { handler(k); });
      // A handled key is swallowed; otherwise the widget still receives it.
      return k.handled;
    }
    case QEvent::FocusOut: {
      // Leaving the window or opening a menu is no leaving of the edit.
      auto reason = static_cast<QFocusEvent*>(event)->reason();
      if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason) return false;
      if (auto* e = dynamic_cast<ui::Edit*>(b.control); e && e->OnExit) {
        auto handler = e->OnExit;
        // OnExit is copied, as with key handlers, before it runs as a user action.
        RunUserAction(handler);
      }
      return false;
    }
    case QEvent::MouseButtonPress:
      if (auto* p = dynamic_cast<ui::Panel*>(b.control); p && p->OnMouseDown) {
        auto* m = static_cast<QMouseEvent*>(event);
        // Buttons other than right and middle are reported as left.
        const ui::MouseButton button = m->button() == Qt::RightButton ? ui::MouseButton::Right
                                       : m->button() == Qt::MiddleButton ? ui::MouseButton::Middle
                                                                         : ui::MouseButton::Left;
        const QPoint at = m->position().toPoint();
        RunUserAction([p, button, at] { p->MouseDown(button, at.x(), at.y()); });
        // The press is consumed, so the widget itself does not react to it.
        return true;
      }
      return false;
    case QEvent::MouseMove:
      if (auto* p = dynamic_cast<ui::Panel*>(b.control); p && p->OnMouseMove) {
        const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
        RunUserAction([p, at] { p->MouseMove(at.x(), at.y()); });
        return true;
      }
      return false;
    case QEvent::MouseButtonRelease:
      if (auto* l = dynamic_cast<ui::Label*>(b.control); l && l->OnClick) {
        auto handler = l->OnClick;
        // The label's click fires on release, and the event still goes on to the label.
        RunUserAction(handler);
      }
      return false;
    default:
      return false;
  }
}

void FormView::Unhook() {
  if (form_) {
    form_->ViewPanelAdded = nullptr;
    form_->ViewPanelGone = nullptr;
  }
  for (auto& b : bindings_) {
    // Each control's View is cleared, so nothing calls into this view after it is gone.
    b->control->View = nullptr;
    if (auto* memo = dynamic_cast<ui::Memo*>(b->control)) memo->Lines.Watch(nullptr);
    // release(true) lets views drawn from a control detach while the control still exists.
    if (b->release) b->release(true);
  }
}

void FormView::FormDestroyed() {
  // dead_ is set first, so every callback that runs during the teardown returns at once.
  dead_ = true;
  form_ = nullptr;
  for (auto& b : bindings_) {
    if (b->release) b->release(false);
    if (b->timer) {
      b->timer->stop();
      // Stopped and blocked, so a pending timeout cannot reach a freed timer control.
      b->timer->blockSignals(true);
    }
  }
  DropWidgets(InUserAction());
}

void FormView::DropWidgets(bool later) {
  if (!window_) return;
  // With view cleared, a close reaching the window is simply accepted.
  window_->view = nullptr;
  window_->blockSignals(true);
  // Every child is blocked, so signals sent while widgets are destroyed reach no handler holding a
  // binding.
  for (QObject* o : window_->findChildren<QObject*>()) o->blockSignals(true);
  window_->hide();
  if (later)
    window_->deleteLater();
  else
    delete window_;
  window_ = nullptr;
}

}  // namespace desktop
