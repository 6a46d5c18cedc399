/*
 * Runs the "Annotate Fragment Groups" window. Each button reads its edits into a settings struct
 * and passes it to an annotation or pattern-search routine. The window then refreshes the main
 * report, turns on the fragment-group series in the precursor window and the loss series in the
 * chart window, and reports a count. A FoundScans object is taken before each search, and its
 * Count is passed to ReportFound afterwards. PopulateListbox fills the loss-group list box from
 * LossGroups, and the selection is copied back by index before annotating.
 */
#include "tools/form_dm_fragment_groups.h"

#include "model/globals.h"
#include "model/loop_pump.h"
#include "review/form_chart.h"
#include "shell/form_editor.h"
#include "shell/form_main.h"
#include "shell/setting_ranges.h"
#include "tools/form_precursors.h"
#include "tools/found_scans.h"
#include "ui/busy.h"
#include "ui/log.h"
#include "ui/numbers.h"

TFormDMFragmentGroups::TFormDMFragmentGroups() : ui::Form("FormDMFragmentGroups", "Annotate Fragment Groups", 620, 520) {
  GroupBoxAnnotate.Alignment = ui::Align::Left;
  GroupBoxAnnotate.Width = 330;
  GroupBoxPatterns.Alignment = ui::Align::Client;
  ListBoxGroups.Height = 160;
  BAnnotateLosses.OnClick = [this] { BAnnotateLossesClick(); };
  Button25.OnClick = [this] { Button25Click(); };
  Button34.OnClick = [this] { Button34Click(); };
}

void TFormDMFragmentGroups::PopulateListbox() {
  ListBoxGroups.Items.Clear();
  // The last LossGroups entry gets no item: 5 groups list 4.
  for (size_t g = 0; g + 1 < LossGroups.size(); ++g) ListBoxGroups.Items.Add(LossGroups[g].groupname);
}

void TFormDMFragmentGroups::BAnnotateLossesClick() {
  if (ui::RefusedWhileBusy()) return;
  const FoundScans found;
  // The two radio checks are independent tests, and each checked mode runs its own annotation.
  if (rbSearchGroup.Checked()) AnnotateFragmentGroups();
  if (RbSearchCustom.Checked()) AnnotateCustomFragment();
  FormMain->UpdateReport();
  ShowAnnotationSeries();
  FormPrecursors->Show();
  ReportFound("Fragment annotation", found.Count());
  ui::Log(ui::TimeText() + " - Done: Annotating fragments");
}

void TFormDMFragmentGroups::Button25Click() {
  if (ui::RefusedWhileBusy()) return;
  FindRepeatingPatterns();
}

void TFormDMFragmentGroups::Button34Click() {
  FormEditor->Show();
  FormEditor->EditFragments();
}

void TFormDMFragmentGroups::AnnotateFragmentGroups() {
  FragmentGroupSettings settings;
  settings.toleranceMz = static_cast<float>(ui::ReadFloat(EAnnotateTolerance));
  settings.minFragments = ui::ReadWhole(EminAnnoFrag, setting_range::As(setting_range::kCount, ui::WholeNumber::Text::Leading));
  settings.skipAssigned = CbSKipAssigned1.Checked();
  for (int i = 0; i < ListBoxGroups.Items.Count() && static_cast<size_t>(i) < LossGroups.size(); ++i)
    LossGroups[static_cast<size_t>(i)].Selected = ListBoxGroups.Selected(i);
  ui::ProgressBar& progress = FormMain->PgProgress;
  progress.SetPosition(0);
  // The position follows the scan index passed to the callback; this path has no busy scope or
  // message pump.
  progress.SetMax(static_cast<int>(Scans.size()) - 1);
  FormMain->Lprogress.SetCaption("Annotating prec.");
  AnnotateFragmentGroupsIndexed(settings, [&](int scan) { progress.SetPosition(scan); });
  progress.SetPosition(0);
  FormMain->Lprogress.SetCaption("Idle");
}

void TFormDMFragmentGroups::AnnotateCustomFragment() {
  CustomSpacingSettings settings;
  settings.toleranceMz = static_cast<float>(ui::ReadFloat(EAnnotateTolerance));
  settings.minFragments = ui::ReadWhole(EminAnnoFrag, setting_range::As(setting_range::kCount, ui::WholeNumber::Text::Leading));
  settings.skipAssigned = CbSKipAssigned1.Checked();
  settings.spacingMz = static_cast<float>(ui::ReadFloat(EcustomFragment));
  // The custom spacing is annotated under the name typed in EcustomFragName.
  settings.name = EcustomFragName.Text();
  AnnotateCustomSpacing(settings);
}

void TFormDMFragmentGroups::FindRepeatingPatterns() {
  PatternSettings settings;
  settings.loDa = static_cast<float>(ui::ReadFloat(ELO));
  settings.hiDa = static_cast<float>(ui::ReadFloat(EHI));
  settings.incrementDa = static_cast<float>(ui::ReadFloat(EINC));
  settings.toleranceDa = static_cast<float>(ui::ReadFloat(ETol));
  settings.minStepMatches = ui::ReadWhole(EMinStepmatches, setting_range::As(setting_range::kCount, ui::WholeNumber::Text::Leading));
  settings.minScanMatches = ui::ReadWhole(EMinScanMatches, setting_range::As(setting_range::kCount, ui::WholeNumber::Text::Leading));
  settings.skipAssigned = CbSkipAssigned.Checked();
  TFormMain& m = *FormMain;
  // The searched range and step are written to the main report before the search.
  m.MLabelReport.Lines.Add("mylo: " + ui::FormatFloat("#.###", settings.loDa));
  m.MLabelReport.Lines.Add("myhi: " + ui::FormatFloat("#.###", settings.hiDa));
  m.MLabelReport.Lines.Add("incs: " + ui::FormatFloat("#.###", settings.incrementDa));
  m.Lprogress.SetCaption("Searching for patterns");
  const FoundScans found;
  m.PgProgress.SetMax(static_cast<int>(Scans.size()) - 1);
  m.PgProgress.SetPosition(0);
  {
    ui::BusyScope busy;  // window messages run between scans
    LoopPump pump;
    // Each scan the search reports steps the pump, which moves the bar and lets window messages
    // through; the busy scope ends with the block, before the report update.
    FindRepeatingPatternsIndexed(settings, [&](int scan) { pump.Step([&] { m.PgProgress.SetPosition(scan); }); });
  }
  m.PgProgress.SetPosition(0);
  m.UpdateReport();
  ShowAnnotationSeries();
  ReportFound("Repeating patterns", found.Count());
}

void TFormDMFragmentGroups::ShowAnnotationSeries() {
  FormPrecursors->Series3D(kGroupFragment).SetActive(true);
  // Both series are turned on so the new annotations are visible in each window.
  FormChart->Series(kSeriesLoss).SetActive(true);
}
