/*
 * Sends each log line to the attached sink or, until one attaches, into a bounded buffer that
 * AttachLogSink replays in order and then empties.
 */
#include "ui/log.h"

#include <chrono>
#include <ctime>
#include <vector>

#include "ui/strings.h"

namespace ui {

namespace {
std::function<void(const std::string&)> sink;

Strings& Pending() {
  // Built on first use, so lines logged during static start-up still find a bounded buffer.
  static Strings pending = [] {
    Strings s;
    s.Bound(LogBound());
    return s;
  }();
  return pending;
}
}  // namespace

LineBound LogBound() {
  LineBound b;
  b.keepFirst = 20000;
  b.firstBytes = size_t{3} << 20;
  b.keepLast = 10000;
  b.lastBytes = size_t{2} << 20;
  b.lineBytes = size_t{8} << 10;
  return b;
}

void Log(const std::string& line) {
  if (sink)
    sink(line);
  else
    Pending().Add(line);
}

void LogStatus(const std::string& text) { Log(TimeText() + " - Status: " + text); }
void LogInfo(const std::string& text) { Log(TimeText() + " - Info: " + text); }
void LogError(const std::string& text) { Log(TimeText() + " - Error: " + text); }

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
  // Attaching an empty function only detaches; pending lines stay for the next attach.
  if (!sink) return;
  // Copied and cleared before the replay, so a later attach never replays the same lines twice.
  const std::vector<std::string> lines = Pending().Items();
  Pending().Clear();
  for (const auto& l : lines) sink(l);
}

void DetachLogSink() { sink = nullptr; }

}  // namespace ui
