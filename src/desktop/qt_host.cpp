/*
 * Implements ui::Host on Qt. It runs message, file, colour, font and input dialogs modally over
 * the active window. It writes text, HTML and images to the system clipboard. It prints plain text
 * through one QPrinter, or into a PDF file when no printer is installed. It also reads memory
 * figures from /proc and pumps Qt's event loop for the front end's modal forms. Each dialog method
 * blocks until its dialog closes and turns a cancel into an empty, nullopt or mbCancel result. The
 * printer is made at first use and kept, so choices made in PrinterSetup carry over to later
 * PrintText calls.
 */
#include "desktop/qt_host.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QColorDialog>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFontDialog>
#include <QImage>
#include <QInputDialog>
#include <QKeyEvent>
#include <QMessageBox>
#include <QMimeData>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QScreen>
#include <QSvgRenderer>
#include <QTextDocument>
#include <QUrl>
#include <fstream>
#include <sstream>

#include "desktop/front_end.h"
#include "desktop/qt_convert.h"
#include "ui/files.h"

namespace desktop {

namespace {

// Null when no window of the application is active; Qt then shows the dialog as a top-level
// window.
QWidget* DialogParent() { return QApplication::activeWindow(); }

// A message box that tells apart a button press from the box being dismissed.
class MessageBox : public QMessageBox {
 public:
  using QMessageBox::QMessageBox;
  // Set by Escape or the close button, so MessageDlg answers mbCancel instead of whichever button
  // Qt would report as clicked.
  bool dismissed = false;

 protected:
  void closeEvent(QCloseEvent* e) override {
    dismissed = true;
    e->accept();
    // done(Rejected) ends exec(); accepting the event lets the window close.
    done(QDialog::Rejected);
  }
  void keyPressEvent(QKeyEvent* e) override {
    if (e->key() == Qt::Key_Escape) {
      dismissed = true;
      done(QDialog::Rejected);
      return;
    }
    // Other keys, such as Enter on the default button, keep Qt's handling.
    QMessageBox::keyPressEvent(e);
  }
};

struct ButtonKind {
  ui::MsgButton button;
  QMessageBox::StandardButton standard;  // NoButton: a button with its own text
  const char* text;
};

// The order of the table is the order in which the buttons are added. mbAll has no standard Qt
// button, so it gets its own "All" text.
const ButtonKind kButtons[] = {
    {ui::mbYes, QMessageBox::Yes, nullptr},           {ui::mbNo, QMessageBox::No, nullptr},
    {ui::mbOK, QMessageBox::Ok, nullptr},             {ui::mbCancel, QMessageBox::Cancel, nullptr},
    {ui::mbAbort, QMessageBox::Abort, nullptr},       {ui::mbRetry, QMessageBox::Retry, nullptr},
    {ui::mbIgnore, QMessageBox::Ignore, nullptr},     {ui::mbAll, QMessageBox::NoButton, "All"},
    {ui::mbNoToAll, QMessageBox::NoToAll, nullptr},   {ui::mbYesToAll, QMessageBox::YesToAll, nullptr},
};

QString TitleOf(ui::MsgType type) {
  switch (type) {
    case ui::MsgType::Warning: return "Warning";
    case ui::MsgType::Error: return "Error";
    case ui::MsgType::Information: return "Information";
    case ui::MsgType::Confirmation: return "Confirm";
    case ui::MsgType::Custom: break;
  }
  // Custom messages, and any value the switch does not name, take the application's name as their
  // title.
  return QApplication::applicationName();
}

QMessageBox::Icon IconOf(ui::MsgType type) {
  switch (type) {
    case ui::MsgType::Warning: return QMessageBox::Warning;
    case ui::MsgType::Error: return QMessageBox::Critical;
    case ui::MsgType::Information: return QMessageBox::Information;
    case ui::MsgType::Confirmation: return QMessageBox::Question;
    case ui::MsgType::Custom: break;
  }
  return QMessageBox::NoIcon;
}

// /proc files report a size of 0, so they are read as a stream.
std::string ReadProcFile(const char* path) {
  std::ifstream in(path);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// Finds the first occurrence of key and reads the whole number after it, in kilobytes, giving
// bytes. "VmRSS:   2048 kB" gives 2097152. A missing key or a missing number gives 0.
uint64_t KiloBytesAfter(const std::string& text, const std::string& key) {
  size_t at = text.find(key);
  if (at == std::string::npos) return 0;
  std::istringstream in(text.substr(at + key.size()));
  uint64_t kb = 0;
  in >> kb;
  return kb * 1024;
}

}  // namespace

QtHost::QtHost() = default;
QtHost::~QtHost() = default;

void QtHost::ShowMessage(const std::string& text) {
  MessageBox box(QMessageBox::NoIcon, QApplication::applicationName(), Q(text), QMessageBox::Ok, DialogParent());
  box.exec();
}

ui::MsgButton QtHost::MessageDlg(const std::string& text, ui::MsgType type, ui::MsgButtons buttons,
                                 ui::MsgButton defaultButton) {
  // NoButton here, so that only the requested buttons are added below.
  MessageBox box(IconOf(type), TitleOf(type), Q(text), QMessageBox::NoButton, DialogParent());
  std::vector<std::pair<QAbstractButton*, ui::MsgButton>> added;
  for (const ButtonKind& k : kButtons) {
    if (!(buttons & k.button)) continue;
    QAbstractButton* b = k.standard != QMessageBox::NoButton
                             ? static_cast<QAbstractButton*>(box.addButton(k.standard))
                             : box.addButton(k.text, QMessageBox::YesRole);
    added.emplace_back(b, k.button);
  }
  // With no requested buttons, a lone OK is added so the box can still be answered.
  if (added.empty()) added.emplace_back(box.addButton(QMessageBox::Ok), ui::mbOK);
  for (auto& [b, answer] : added)
    if (answer == defaultButton) box.setDefaultButton(qobject_cast<QPushButton*>(b));
  box.exec();
  // Checked before clickedButton(), which may name a button even when the box was dismissed.
  if (box.dismissed) return ui::mbCancel;
  for (auto& [b, answer] : added)
    if (box.clickedButton() == b) return answer;
  return ui::mbCancel;
}

std::vector<std::string> QtHost::FileDialog(const ui::FileDialogRequest& request) {
  QFileDialog dialog(DialogParent());
  dialog.setWindowTitle(request.title.empty() ? (request.save ? "Save As" : "Open") : Q(request.title));
  dialog.setAcceptMode(request.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  // Saving allows a file that does not exist yet; opening asks for existing files, and several
  // only when multiSelect is set.
  dialog.setFileMode(request.save ? QFileDialog::AnyFile
                                  : request.multiSelect ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
  // Every dialog offers all files last, also where its command names no kinds of file.
  QString filter = ToQtFilter(request.filter);
  // "PDF files|*.pdf" becomes "PDF files (*.pdf);;All files (*)". An empty filter becomes just
  // "All files (*)", with no leading separator.
  if (!filter.split(";;").last().endsWith("(*)")) filter += QString(filter.isEmpty() ? "" : ";;") + "All files (*)";
  dialog.setNameFilter(filter);
  if (!request.initialDir.empty()) dialog.setDirectory(Q(request.initialDir));
  if (!request.fileName.empty()) dialog.selectFile(Q(request.fileName));
  QString ext = Q(request.defaultExt);
  // ".pdf" becomes "pdf": setDefaultSuffix wants the suffix without its dot.
  if (ext.startsWith('.')) ext.remove(0, 1);
  if (!ext.isEmpty()) dialog.setDefaultSuffix(ext);
  std::vector<std::string> out;
  // A cancelled dialog gives an empty list.
  if (dialog.exec() != QDialog::Accepted) return out;
  for (const QString& f : dialog.selectedFiles()) out.push_back(S(f));
  return out;
}

std::optional<uint32_t> QtHost::ColorDialog(uint32_t initial) {
  QColor c = QColorDialog::getColor(ToQColor(initial), DialogParent());
  // An invalid colour means the dialog was cancelled.
  if (!c.isValid()) return std::nullopt;
  return FromQColor(c);
}

std::optional<ui::FontChoice> QtHost::FontDialog(const ui::FontChoice& initial) {
  bool ok = false;
  QFont f = QFontDialog::getFont(&ok, QFont(Q(initial.name), initial.sizePt), DialogParent());
  if (!ok) return std::nullopt;
  return ui::FontChoice{S(f.family()), f.pointSize()};
}

std::optional<std::string> QtHost::InputQuery(const std::string& caption, const std::string& prompt,
                                               const std::string& initial) {
  bool ok = false;
  QString text = QInputDialog::getText(DialogParent(), Q(caption), Q(prompt), QLineEdit::Normal, Q(initial), &ok);
  if (!ok) return std::nullopt;
  return S(text);
}

void QtHost::SetClipboardText(const std::string& text) { QGuiApplication::clipboard()->setText(Q(text)); }

void QtHost::SetClipboardHtml(const std::string& html, const std::string& text) {
  // The clipboard takes ownership of the QMimeData it is given.
  auto* data = new QMimeData;
  data->setHtml(Q(html));
  // The plain text goes with the HTML, for targets that cannot paste HTML.
  data->setText(Q(text));
  QGuiApplication::clipboard()->setMimeData(data);
}

std::string QtHost::ClipboardText() { return S(QGuiApplication::clipboard()->text()); }

void QtHost::SetClipboardImage(const std::string& bytes, const std::string& mimeType) {
  QByteArray data(bytes.data(), static_cast<qsizetype>(bytes.size()));
  auto* mime = new QMimeData;
  QImage image;
  if (mimeType == "image/svg+xml") {
    mime->setData("image/svg+xml", data);
    QSvgRenderer svg(data);
    if (svg.isValid()) {
      // An SVG without a size of its own is drawn at 800 by 600.
      QSize size = svg.defaultSize().isEmpty() ? QSize(800, 600) : svg.defaultSize();
      image = QImage(size, QImage::Format_ARGB32);
      // A new QImage's pixels are uninitialised, so they are painted white before the SVG is drawn
      // over them.
      image.fill(Qt::white);
      QPainter painter(&image);
      svg.render(&painter);
    }
  } else {
    // QImage guesses the format from the bytes. If it cannot decode them, only the raw bytes go to
    // the clipboard, under mimeType.
    image.loadFromData(data);
    mime->setData(Q(mimeType), data);
  }
  if (!image.isNull()) mime->setImageData(image);
  QGuiApplication::clipboard()->setMimeData(mime);
}

// fromUserInput also accepts local paths and bare host names.
void QtHost::OpenUrl(const std::string& url) { QDesktopServices::openUrl(QUrl::fromUserInput(Q(url))); }

QPrinter& QtHost::Printer() {
  if (!printer_) printer_ = std::make_unique<QPrinter>();
  return *printer_;
}

// The document name becomes the print job's title.
static void PrintPlainText(QPrinter& printer, const std::string& title, const std::string& text) {
  printer.setDocName(Q(title));
  QTextDocument document;
  document.setPlainText(Q(text));
  document.print(&printer);
}

bool PrintTextToPdf(QPrinter& printer, const std::string& title, const std::string& text, const std::string& path,
                    std::string& reason) {
  // Opening fails, with a reason, before anything is printed, so a file that cannot be written
  // costs no printing.
  ui::OutputFile out;
  if (!out.Open(path, reason)) return false;
  // The temporary name has no ".pdf" that would choose the format.
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(Q(out.TempPath()));
  PrintPlainText(printer, title, text);
  // The document is already written to the temporary file; this changes only where the next print
  // goes.
  printer.setOutputFileName(Q(path));
  return out.CommitWrittenByName(reason);
}

bool QtHost::PrintText(const std::string& title, const std::string& text) {
  QPrinter& printer = Printer();
  // A file is asked for only when no printer is installed and PrinterSetup chose no output file.
  const bool askForFile = QPrinterInfo::availablePrinterNames().isEmpty() && printer.outputFileName().isEmpty();
  // Empty unless PrinterSetup chose a file, in which case each print rewrites that file.
  std::string path = S(printer.outputFileName());
  if (askForFile) {
    ui::FileDialogRequest request;
    request.save = true;
    request.title = "Print to PDF";
    request.filter = "PDF files|*.pdf";
    request.defaultExt = "pdf";
    const std::vector<std::string> chosen = FileDialog(request);
    if (chosen.empty()) return false;
    path = chosen.front();
  }
  // No file: the text goes to the selected printer.
  if (path.empty()) {
    PrintPlainText(printer, title, text);
    return true;
  }
  std::string reason;
  const bool written = PrintTextToPdf(printer, title, text, path, reason);
  // The next print asks again: one file per print.
  if (askForFile) printer.setOutputFileName(QString());
  // The error is reported after the printer is reset, so a failed write also asks for a new file
  // next time.
  if (!written) ui::ReportUnwritableFile(path, reason);
  return written;
}

bool QtHost::PrinterSetup() {
  QPrintDialog dialog(&Printer(), DialogParent());
  return dialog.exec() == QDialog::Accepted;
}

// A key missing from either text leaves its figure at 0.
ui::MemoryFigures ParseMemoryFigures(const std::string& selfStatus, const std::string& memInfo) {
  ui::MemoryFigures m;
  m.processBytes = KiloBytesAfter(selfStatus, "VmRSS:");
  m.totalPhysBytes = KiloBytesAfter(memInfo, "MemTotal:");
  m.availPhysBytes = KiloBytesAfter(memInfo, "MemAvailable:");
  return m;
}

ui::MemoryFigures QtHost::Memory() {
  return ParseMemoryFigures(ReadProcFile("/proc/self/status"), ReadProcFile("/proc/meminfo"));
}

void QtHost::ProcessMessages() { QCoreApplication::processEvents(); }

void QtHost::RunModal(ui::Form& dialog) {
  // A window the front end never built would never be closed by anyone.
  const QWidget* window = WindowOf(dialog);
  // Stops when the form or its Qt window is hidden, when the application is shutting down, or at
  // once when the front end built no window for it. WaitForMoreEvents blocks between events
  // instead of spinning.
  while (dialog.Visible() && window && window->isVisible() && !QCoreApplication::closingDown())
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

int QtHost::ScreenWidth() {
  QScreen* s = QGuiApplication::primaryScreen();
  // Without a primary screen, a 1920 by 1080 screen is assumed; ScreenHeight does the same.
  return s ? s->geometry().width() : 1920;
}

int QtHost::ScreenHeight() {
  QScreen* s = QGuiApplication::primaryScreen();
  return s ? s->geometry().height() : 1080;
}

}  // namespace desktop
