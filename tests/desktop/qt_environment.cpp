// One QApplication for every desktop test, offscreen unless told otherwise.
#include <gtest/gtest.h>

#include <QApplication>
#include <memory>

#include "desktop/front_end.h"

namespace {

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
  }
  void TearDown() override {
    desktop::Shutdown();
    app_.reset();
  }

 private:
  std::unique_ptr<QApplication> app_;
};

const auto* const environment = ::testing::AddGlobalTestEnvironment(new QtEnvironment);

}  // namespace
