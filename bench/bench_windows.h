// All windows created headless in a program folder of their own, for benchmarks of
// window work; the log is dropped and dialogs answer from a test host.
#pragma once
#include <unistd.h>

#include <filesystem>
#include <string>

#include "shell/forms.h"
#include "ui/host.h"
#include "ui/log.h"

inline void CreateBenchWindows(const std::string& name) {
  namespace fs = std::filesystem;
  const fs::path root = fs::temp_directory_path() / ("voskel-bench-" + name + "-" + std::to_string(::getpid()));
  fs::create_directories(root / "data");
  fs::current_path(root);
  static ui::TestHost host;
  ui::SetHost(&host);
  ui::AttachLogSink([](const std::string&) {});
  CreateForms();
}
