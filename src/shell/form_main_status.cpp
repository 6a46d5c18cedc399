// The main window's status lights and memory gauge, refreshed by their timers, and the
// flag the modifications page sets when shown.
#include <exception>
#include <string>

#include "model/globals.h"
#include "model/settings.h"
#include "shell/form_main.h"
#include "shell/memory_gauge.h"
#include "ui/host.h"
#include "ui/log.h"

namespace {

constexpr ui::Color kLedOff = 0x000080, kLedHalf = 0x00FFFF, kLedOn = 0x00FF00;

}  // namespace

void TFormMain::WireStatus() {
  for (ui::Label* led : {&LEDFiles, &LEDProteins, &LedSettings, &LedMods}) led->SetFontColor(kLedOff);
  Pgmem.SetMax(100);
  TimerLED.OnTimer = [this] { UpdateLEDs(); };
  TimerMemory.OnTimer = [this] { UpdateMemoryGauge(); };
  TimerUpdate.OnTimer = [this] { TimerUpdateTimer(); };
  TabSheetModifications.OnShow = [this] { TabSheetModificationsShow(); };
}

void TFormMain::UpdateLEDs() {
  ui::Color files = Stringgridreffile.RowCount() > 1 ? kLedHalf : kLedOff;
  if (Scans.size() > 3) files = kLedOn;
  LEDFiles.SetFontColor(files);
  LEDProteins.SetFontColor(Proteins.size() > 1 ? kLedOn : kLedOff);
  LedSettings.SetFontColor(SettingsTabVisited ? kLedOn : kLedOff);
  LedMods.SetFontColor(ModificationsTabVisited ? kLedOn : kLedOff);
}

// A failing query leaves the gauge where it was; it is logged once, not every second.
void TFormMain::UpdateMemoryGauge() {
  try {
    const uint64_t total = ui::host().Memory().totalPhysBytes;
    const int percent = MemoryGaugePercent(GetProcessWorkingSet(), total);
    memoryFailureLogged_ = false;
    Pgmem.SetMax(100);
    Pgmem.SetPosition(percent);
  } catch (const std::exception& e) {
    if (!memoryFailureLogged_) ui::Log("Error: " + std::string(e.what()));
    memoryFailureLogged_ = true;
  }
  ui::host().ProcessMessages();
}

void TFormMain::TimerUpdateTimer() { ui::host().ProcessMessages(); }

void TFormMain::TabSheetModificationsShow() { ModificationsTabVisited = true; }
