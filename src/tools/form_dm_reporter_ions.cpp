/*
 * Lists the reporter ions and searches the loaded scans for the chosen ones. The choice is first
 * written into each ion's FlagSearch. MarkReporterIonScans then walks the scans and
 * FlagReporterIonPrecursors walks the unique precursors, each pass with the main progress bar and
 * pumped window messages. Finally the flagged scans are counted for the status line and the log.
 */
#include "tools/form_dm_reporter_ions.h"

#include "model/globals.h"
#include "model/loop_pump.h"
#include "model/search_settings.h"
#include "shell/form_main.h"
#include "tools/reporter_ion_search.h"
#include "ui/busy.h"
#include "ui/host.h"
#include "ui/log.h"
#include "ui/numbers.h"

TFormDMReporterIons::TFormDMReporterIons() : ui::Form("FormDMReporterIons", "Search for Reporter Ions", 360, 480) {
  CheckListReporterIons.MultiSelect = true;
  CheckListReporterIons.Alignment = ui::Align::Client;
  OnShow = [this] { FormShow(); };
  BKeyPeaks.OnClick = [this] { BKeyPeaksClick(); };
}

void TFormDMReporterIons::FormShow() {
  CheckListReporterIons.Items.Clear();
  // Index 0 of ReporterIons is unused, which is why item i stands for ion i + 1.
  for (size_t i = 1; i < ReporterIons.size(); ++i) CheckListReporterIons.Items.Add(ReporterIons[i].Name);
}

void TFormDMReporterIons::BKeyPeaksClick() {
  if (ui::RefusedWhileBusy()) return;
  SearchReporterIons();
}

void TFormDMReporterIons::SearchReporterIons() {
  TFormMain& m = *FormMain;
  ui::Log("Searching for Reporter ions");
  m.Lprogress.SetCaption("Searching Reporter Ions");
  // The MS/MS tolerance comes from the current search settings, not from this window.
  const float tolerance = static_cast<float>(CurrentSearchSettings().level2.ms2ToleranceMz.Get());
  // The ticked ions are the choice; with none ticked, the highlighted ones.
  const bool byTicks = CheckListReporterIons.CheckedCount() > 0;
  auto chosen = [&](int i) { return byTicks ? CheckListReporterIons.Checked(i) : CheckListReporterIons.Selected(i); };
  // With nothing ticked and nothing highlighted, the search stops before any FlagSearch is
  // changed.
  if (!byTicks && CheckListReporterIons.SelCount() == 0) {
    ui::host().ShowMessage("Please select at least one reporter ion to search against.");
    m.Lprogress.SetCaption("Idle");
    return;
  }
  // The loop is bounded by both lists, so it cannot index past ReporterIons; ions beyond the shown
  // items keep their earlier FlagSearch.
  for (int i = 0; i < CheckListReporterIons.Items.Count() && static_cast<size_t>(i) + 1 < ReporterIons.size(); ++i) {
    TReporterIons& ion = ReporterIons[static_cast<size_t>(i) + 1];
    ion.FlagSearch = chosen(i);
    if (ion.FlagSearch) ui::Log("Checking for reporter ion: " + ion.Name);
  }
  // Fewer than two entries means no scan is loaded; the flags set above still stand.
  if (Scans.size() < 2) {
    m.Lprogress.SetCaption("Idle");
    return;
  }
  ui::BusyScope busy;  // window messages run between scans
  m.PgProgress.SetMax(static_cast<int>(Scans.size()) - 1);
  m.PgProgress.SetPosition(0);
  {
    LoopPump pump;
    MarkReporterIonScans(tolerance, ResultLookup::ByScan,
                         [&](int scan) { pump.Step([&] { m.PgProgress.SetPosition(scan); }); });
  }
  m.PgProgress.SetPosition(0);
  m.PgProgress.SetMax(static_cast<int>(UniquePrecursors.size()) - 1);
  ui::Log("Correlating Reporter ions with the precursors");
  {
    LoopPump pump;
    FlagReporterIonPrecursors([&](int precursor) { pump.Step([&] { m.PgProgress.SetPosition(precursor); }); });
  }
  m.UpdateReport();
  int marked = 0;
  // Adds each scan's flag, e.g. 3 flagged scans give "Reporter ions found in 3 scans".
  for (size_t s = 1; s < Scans.size(); ++s) marked += Scans[s].FlagReporterIon;
  const std::string found =
      marked == 0 ? std::string("Reporter ions: nothing found")
                  : "Reporter ions found in " + ui::IntToStr(marked) + " scans";
  m.Lprogress.SetCaption(found);
  m.PgProgress.SetPosition(0);
  ui::Log(found);
  ui::Log("Done annotating reporter ions!");
  ui::Log("You can see the annotations in the precursor-overview window.");
}
