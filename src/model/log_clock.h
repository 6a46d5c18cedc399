// Says when a long step's next progress line is due: once per interval, asked at the
// step's pumps, so a step of minutes tells the log it is still going.
#pragma once
#include <chrono>

class LogClock {
 public:
  static constexpr std::chrono::seconds kInterval{5};

  // The interval of the clocks made from now on; tests shorten it to see the lines.
  static std::chrono::nanoseconds& Interval() {
    static std::chrono::nanoseconds interval = kInterval;
    return interval;
  }

  LogClock() : LogClock(Interval()) {}
  explicit LogClock(std::chrono::nanoseconds interval)
      : interval_(interval), next_(std::chrono::steady_clock::now() + interval) {}
  bool Due() {
    const auto now = std::chrono::steady_clock::now();
    if (now < next_) return false;
    next_ = now + interval_;
    return true;
  }

 private:
  std::chrono::nanoseconds interval_;
  std::chrono::steady_clock::time_point next_;
};
