// The message pump of long loops. A loop calls Step() at every step; it costs a counter
// decrement, looks at the clock every 1,024 calls and lets window messages run when the
// interval has passed since its last pump (and at its first step, so a loop shows its
// start at once). Just before a pump the caller's `publish` writes what the plain loop
// would have written by then (progress, the Current* globals); after it the pump reads
// the settings again if an input control changed, and notes AbortSearch.
//
//   LoopPump pump;
//   for (int i = 1; i < n; ++i) {
//     if (pump.Step([&] { CurrentProtein = i; }) && pump.Aborted()) break;
//     Work(pump.Settings(), i);
//   }
#pragma once
#include <chrono>
#include <cstdint>
#include <optional>
#include <type_traits>

#include "model/search_settings.h"

class LoopPump {
 public:
  static constexpr uint32_t kStepsPerClockCheck = 1024;
  static constexpr std::chrono::milliseconds kInterval{15};

  explicit LoopPump(std::chrono::nanoseconds interval = kInterval) : interval_(interval) {}

  // True when window messages ran at this step.
  bool Step() {
    if (--countdown_ != 0) [[likely]]
      return false;
    return CheckClock(nullptr, nullptr);
  }
  template <typename Publish>
  bool Step(Publish&& publish) {
    if (--countdown_ != 0) [[likely]]
      return false;
    using F = std::remove_reference_t<Publish>;
    return CheckClock([](void* f) { (*static_cast<F*>(f))(); }, const_cast<void*>(static_cast<const void*>(&publish)));
  }

  // Looks at the clock now, for a loop that waits rather than steps; true when window
  // messages ran.
  bool Poll() { return CheckClock(nullptr, nullptr); }
  template <typename Publish>
  bool Poll(Publish&& publish) {
    using F = std::remove_reference_t<Publish>;
    return CheckClock([](void* f) { (*static_cast<F*>(f))(); }, const_cast<void*>(static_cast<const void*>(&publish)));
  }

  // AbortSearch as the last pump left it.
  bool Aborted() const { return aborted_; }
  // The settings as the windows showed them at the last pump (at the first use before
  // any pump). The reference stays valid for the pump's life; its values change only
  // inside Step.
  const SearchSettings& Settings();
  // The settings changed in the last pump.
  bool SettingsMoved() const { return settingsMoved_; }
  int Pumps() const { return pumps_; }

 private:
  bool CheckClock(void (*publish)(void*), void* context);

  uint32_t countdown_ = 1;
  std::chrono::nanoseconds interval_;
  std::chrono::steady_clock::time_point next_ = std::chrono::steady_clock::time_point::min();
  std::optional<SearchSettings> settings_;
  uint64_t generation_ = 0;
  bool aborted_ = false;
  bool settingsMoved_ = false;
  int pumps_ = 0;
};
