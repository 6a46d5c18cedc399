// Lets window messages run during a long pass without paying for a pump at every step:
// the clock is read every 1,024 steps and a pump runs at most every 10 ms. A pump also
// moves the main window's progress bar to the step's position.
#pragma once
#include <chrono>
#include <cstdint>

class ThrottledPump {
 public:
  ThrottledPump() : last_(std::chrono::steady_clock::now()) {}

  // Call once per step of the loop.
  void Step(int position) {
    if ((++steps_ & 1023u) == 0) PumpWhenDue(position);
  }

 private:
  void PumpWhenDue(int position);

  uint32_t steps_ = 0;
  std::chrono::steady_clock::time_point last_;
};
