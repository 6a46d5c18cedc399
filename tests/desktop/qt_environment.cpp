// One QApplication for every desktop test, offscreen unless told otherwise.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <memory>

#include "desktop/front_end.h"

namespace {

// A modal dialog that no test answers would wait for ever, and the suite with it: after a
// few seconds it fails the running test and is dismissed, so the suite goes on.
class ModalWatchdog {
 public:
  explicit ModalWatchdog(int limitMs) : limitMs_(limitMs) {
    QObject::connect(&timer_, &QTimer::timeout, [this] { Check(); });
    timer_.start(200);
  }

 private:
  void Check() {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal != seen_) {
      seen_ = modal;
      since_.start();
      return;
    }
    if (!modal || since_.elapsed() < limitMs_) return;
    auto* box = qobject_cast<QMessageBox*>(modal);
    ADD_FAILURE() << "a modal dialog was left open: \"" << modal->windowTitle().toStdString() << "\""
                  << (box ? " saying \"" + box->text().toStdString() + "\"" : std::string());
    seen_ = nullptr;
    if (auto* dialog = qobject_cast<QDialog*>(modal))
      dialog->reject();
    else
      modal->close();
  }

  int limitMs_;
  QTimer timer_;
  QPointer<QWidget> seen_;
  QElapsedTimer since_;
};

class QtEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "test_desktop";
    static char* argv[] = {name, nullptr};
    // The offscreen platform says so for every window it shows.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext& context, const QString& text) {
      if (!text.startsWith("This plugin does not support")) qt_message_output(type, context, text);
    });
    app_ = std::make_unique<QApplication>(argc, argv);
    QApplication::setApplicationName("Voskel");
    watchdog_ = std::make_unique<ModalWatchdog>(5000);
  }
  void TearDown() override {
    desktop::Shutdown();
    watchdog_.reset();
    app_.reset();
  }

 private:
  std::unique_ptr<QApplication> app_;
  std::unique_ptr<ModalWatchdog> watchdog_;
};

const auto* const environment = ::testing::AddGlobalTestEnvironment(new QtEnvironment);

}  // namespace
