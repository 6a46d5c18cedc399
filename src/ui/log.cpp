#include "ui/log.h"

#include <chrono>
#include <ctime>
#include <vector>

namespace ui {

namespace {
std::function<void(const std::string&)> sink;
std::vector<std::string> pending;
}  // namespace

void Log(const std::string& line) {
  if (sink)
    sink(line);
  else
    pending.push_back(line);
}

void LogStatus(const std::string& text) { Log(TimeText() + " - Status: " + text); }
void LogInfo(const std::string& text) { Log(TimeText() + " - Info: " + text); }

std::string TimeText() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char buf[16];
  std::strftime(buf, sizeof buf, "%H:%M:%S", &local);
  return buf;
}

void AttachLogSink(std::function<void(const std::string&)> s) {
  sink = std::move(s);
  if (!sink) return;
  auto lines = std::move(pending);
  pending.clear();
  for (const auto& l : lines) sink(l);
}

void DetachLogSink() { sink = nullptr; }

}  // namespace ui
