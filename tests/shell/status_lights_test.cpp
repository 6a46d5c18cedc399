// The main window's status lights, memory gauge and their timers.
#include <gtest/gtest.h>

#include <string>

#include "model/globals.h"
#include "model/settings.h"
#include "shell/memory_gauge.h"
#include "shell/program_test.h"

namespace {

// Red is in the low byte, so 0x00FFFF is yellow and 0x000080 is dark red.
constexpr ui::Color kDarkRed = 0x000080, kYellow = 0x00FFFF, kGreen = 0x00FF00;
constexpr uint64_t kGiB = 1024ull * 1024 * 1024;

using StatusLights = ProgramTest;

TEST_F(StatusLights, FileLightFollowsTheFileGridAndTheLoadedScans) {
  struct Case {
    int files;
    int scans;
    ui::Color light;
  };
  TFormMain& m = *FormMain;
  EXPECT_EQ(m.LEDFiles.FontColor(), kDarkRed);
  // Dark red with no files and at most two scans, yellow with files but at most two scans, and
  // green from three scans, with or without files.
  for (Case c : {Case{0, 0, kDarkRed}, Case{1, 0, kYellow}, Case{1, 2, kYellow}, Case{1, 3, kGreen},
                 Case{0, 3, kGreen}, Case{0, 2, kDarkRed}}) {
    // Row 0 of the grid is its header, so n files need n + 1 rows.
    m.Stringgridreffile.SetRowCount(c.files + 1);
    // Scans gets one entry more than the scan count the case names.
    Scans.assign(static_cast<size_t>(c.scans) + 1, TScan{});
    // Firing the timer directly stands in for its 5000 ms wait.
    m.TimerLED.Fire();
    EXPECT_EQ(m.LEDFiles.FontColor(), c.light) << c.files << " files, " << c.scans << " scans";
  }
}

TEST_F(StatusLights, ProteinSettingsAndModificationLights) {
  TFormMain& m = *FormMain;
  m.UpdateLEDs();
  for (ui::Label* led : {&m.LEDProteins, &m.LedSettings, &m.LedMods}) EXPECT_EQ(led->FontColor(), kDarkRed);
  Proteins.resize(2);
  // Visiting the modifications page once is enough; its light stays green after the page is left.
  m.PageControlMain.SetActivePage(&m.TabSheetModifications);
  m.PageControlMain.SetActivePage(&m.TabSheetFiles);
  m.UpdateLEDs();
  EXPECT_EQ(m.LEDProteins.FontColor(), kGreen);
  EXPECT_EQ(m.LedMods.FontColor(), kGreen);  // stays green after leaving the page
  EXPECT_EQ(m.LedSettings.FontColor(), kDarkRed);
  m.PageControlMain.SetActivePage(&m.TabSheetParameters);
  m.UpdateLEDs();
  EXPECT_EQ(m.LedSettings.FontColor(), kGreen);

  EXPECT_TRUE(m.TimerLED.Active());
  EXPECT_EQ(m.TimerLED.Interval, 5000);
  EXPECT_TRUE(m.TimerMemory.Active());
  EXPECT_EQ(m.TimerMemory.Interval, 1000);
  EXPECT_TRUE(m.TimerUpdate.Active());
  EXPECT_FALSE(m.TMystart.Active());
}

TEST_F(StatusLights, GaugeShowsTheWorkingSetShareAndSurvivesAFailingQuery) {
  EXPECT_EQ(MemoryGaugePercent(6 * kGiB, 16 * kGiB), 38);  // 37.5 to the even neighbour
  EXPECT_EQ(MemoryGaugePercent(5 * kGiB, 8 * kGiB), 62);   // 62.5
  // A total under 1 MiB makes the gauge read 100.
  EXPECT_EQ(MemoryGaugePercent(kGiB, 1000), 100);           // under 1 MiB of memory

  TFormMain& m = *FormMain;
  host_->memory = {6 * kGiB, 16 * kGiB, 0};
  m.TimerMemory.Fire();
  EXPECT_EQ(m.Pgmem.Position(), 38);
  EXPECT_EQ(m.Pgmem.Max(), 100);

  // A working set of zero bytes counts as a failed query.
  host_->memory.processBytes = 0;  // the query fails
  const int lines = LogCount();
  for (int tick = 0; tick < 3; ++tick) m.TimerMemory.Fire();
  // After a failed query the gauge keeps its last value, 38.
  EXPECT_EQ(m.Pgmem.Position(), 38);
  // Three failing ticks add only one log line and show no message.
  EXPECT_EQ(LogCount(), lines + 1);
  EXPECT_TRUE(host_->messages.empty());
  EXPECT_THROW(GetProcessWorkingSet(), std::runtime_error);
}

}  // namespace
