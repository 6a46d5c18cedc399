/*
 * Backs Settings, Step and Poll. Each clock check rearms the 1,024-step countdown. Only a passed
 * interval runs publish and the window messages, then rereads AbortSearch and any changed
 * settings.
 */
#include "model/loop_pump.h"

#include "model/settings.h"
#include "ui/controls.h"
#include "ui/host.h"

const SearchSettings& LoopPump::Settings() {
  if (!settings_) {
    settings_ = CurrentSearchSettings();
    generation_ = ui::SettingsGeneration();
  }
  return *settings_;
}

bool LoopPump::CheckClock(void (*publish)(void*), void* context) {
  countdown_ = kStepsPerClockCheck;
  const auto now = std::chrono::steady_clock::now();
  if (now < next_) return false;
  if (publish) publish(context);
  ui::host().ProcessMessages();
  ++pumps_;
  next_ = std::chrono::steady_clock::now() + interval_;
  aborted_ = AbortSearch;
  settingsMoved_ = false;
  // Only settings already read are refreshed, and only when the generation shows an input control
  // changed since.
  if (settings_ && ui::SettingsGeneration() != generation_) {
    // Assigned in place, so references the loop holds see the new values.
    *settings_ = CurrentSearchSettings();
    generation_ = ui::SettingsGeneration();
    settingsMoved_ = true;
  }
  return true;
}
