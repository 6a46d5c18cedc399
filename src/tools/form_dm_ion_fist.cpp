/*
 * Drives the window's two probes and its offset histogram. BIonfistClick first makes sure scans
 * are loaded and a digest exists. It then runs either IonFist, which hands each grid range to
 * IonFistProbeRow with hooks that move the progress bar, light the hit indicator and reread
 * changed settings, or PeptideIonfist, which fragments one typed peptide and scores it against
 * every MS/MS scan. Afterwards it redraws the histogram and the result reports. Window messages
 * run inside these loops through LoopPump, so the click holds a busy scope, and Abort works by
 * setting FlagAbort, which the range hooks return.
 */
#include "tools/form_dm_ion_fist.h"

#include <cctype>
#include <string>

#include "model/custom_protein.h"
#include "model/digest.h"
#include "model/globals.h"
#include "model/ladder_cid.h"
#include "model/ladder_custom.h"
#include "model/loop_pump.h"
#include "model/peptide.h"
#include "model/search_settings.h"
#include "review/form_overscan.h"
#include "search/fragment_hits.h"
#include "shell/form_main.h"
#include "shell/setting_ranges.h"
#include "tools/found_scans.h"
#include "ui/busy.h"
#include "ui/canvas.h"
#include "ui/dispatch.h"
#include "ui/host.h"
#include "ui/log.h"
#include "ui/numbers.h"

namespace {

// ResultGroup given to every result the peptide probe adds, and the group ResetIonFist hands back
// to group 0.
constexpr int kDataMiningGroup = 7;
// Name passed to AddCustomProtein; PeptideIonfist later finds that protein by comparing names with
// ">" followed by this text.
const char* const kTemporaryProtein = "Temporary protein";

// Converts through unsigned char because std::toupper of a negative char is undefined; a sequence
// typed in lower case then compares equal to the stored upper-case one.
std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace

// The after-draw handler paints HoverText at the chart's top left; ChartIonFistMouseMove sets that
// text and asks for the repaint.
TFormDMIonFist::TFormDMIonFist()
    : ui::Form("FormDMIonFist", "Probe for missing peptides and modifications", 1000, 560),
      Series1(ChartIonFist.AddSeries(ui::SeriesKind::Bar, "Series1")) {
  SgIFRanges.SetHeaders({"Min", "Max", "Target Res (or *)"});
  SgIFRanges.Editing = true;
  SgIFRanges.Height = 200;
  ChartIonFist.Alignment = ui::Align::Client;
  ChartIonFist.SetLegendVisible(false);
  ChartIonFist.SetTitleVisible(false);
  ChartIonFist.SetView3D(false);
  Series1.SetBarWidthPercent(1);
  Series1.SetStacked(true);
  Series1.SetXSorted(true);
  Series1.SetMarksVisible(false);
  ShIF.Width = 24;
  ShIF.Height = 24;
  BIonfist.OnClick = [this] { BIonfistClick(); };
  BAbort.OnClick = [this] { BAbortClick(); };
  Button1.OnClick = [this] { Button1Click(); };
  Ecustompeptide.OnChange = [this] { EcustompeptideChange(); };
  TimerIF.OnTimer = [this] { TimerIFTimer(); };
  ChartIonFist.OnMouseMove = [this](const ui::ChartMouse& m) { ChartIonFistMouseMove(m); };
  ChartIonFist.OnAfterDraw = [this](ui::Canvas& canvas, int, int) {
    if (!HoverText.empty()) canvas.Text(8, 4, HoverText, ui::TextStyle{});
  };
}

// A press while another run is busy is refused. FoundScans is taken before either probe, so
// ReportFound gets the count measured from this point.
void TFormDMIonFist::BIonfistClick() {
  if (ui::RefusedWhileBusy()) return;
  ui::BusyScope busy;  // the load, the digest, the mining and the reports let messages run
  FlagAbort = false;
  ui::LogStatus("Datamining with Ion Fist");
  // Index 0 of Scans is unused, so size minus 1 is the loaded count; the signed cast makes an
  // empty vector give -1 instead of wrapping around.
  if (static_cast<int64_t>(Scans.size()) - 1 < 5) FormMain->LoadSelectedFiles(false);
  if (PeptideListEntries() < 10) {
    DigestProteins(true);
    ui::Log("Ion-fist: Forced a digest of proteins");
  }
  const FoundScans found;
  // Both radio buttons run the range probe; the kitchen-sink choice only changes
  // settings.kitchenSink.
  if (RbFullIF.Checked() || RbKitchenSink.Checked()) IonFist();
  if (RbPepIF.Checked()) PeptideIonfist();
  PopulateChartIonFist();
  FormOverscan->ClearResultGrids();
  FormMain->ReportscanResults();
  FormMain->ReportXlinkResults();
  ui::Log(ui::TimeText() + " - Done: Datamining with IonFist");
  FormOverscan->PCResults.SetActivePage(&FormOverscan->TabDataMined);
  ReportFound("Ion fist", found.Count());
}

IonFistRow TFormDMIonFist::ReadRange(int row) const {
  auto number = [&](const char* header) {
    // Columns are looked up by their header text, not by position.
    const std::string& text = SgIFRanges.Cells(SgIFRanges.ColumnByHeader(header), row);
    double v = 0;
    if (!ui::TryStrToFloat(text, v))
      throw ui::InputError("'" + text + "' is not a valid number for \"" + header + "\" of range row " + std::to_string(row));
    return static_cast<float>(v);
  };
  IonFistRow range;
  range.minDa = number("Min");
  range.maxDa = number("Max");
  range.targets = SgIFRanges.Cells(SgIFRanges.ColumnByHeader("Target Res (or *)"), row);
  if (range.targets.empty()) range.targets = "*";
  return range;
}

// The coverage is read once, by its leading digits. The other settings are read again whenever a
// pumped step sees the settings generation change, so a box ticked mid-run applies to the rest of
// the run while the coverage stays as first read.
void TFormDMIonFist::IonFist() {
  TFormMain& m = *FormMain;
  m.Lprogress.SetCaption("ion-fist");
  const int64_t coverage = ui::ReadWhole(EIFCoverage, setting_range::As(setting_range::kCount, ui::WholeNumber::Text::Leading));
  IonFistSettings settings;
  auto readSettings = [&] {
    settings.minCoveragePercent = coverage;
    settings.kitchenSink = RbKitchenSink.Checked();
    settings.unlimitedMass = CbUnlimitedMass.Checked();
    settings.includeMatched = CbIncludeMatched.Checked();
  };
  readSettings();
  const int64_t peptides = PeptideListEntries();
  const int minColumn = SgIFRanges.ColumnByHeader("Min");
  bool chartStale = false;
  // Row 0 holds the headers; rows with an empty Min cell are passed over, so the grid may have
  // gaps.
  for (int i = 1; i < SgIFRanges.RowCount(); ++i) {
    if (SgIFRanges.Cells(minColumn, i).empty()) continue;
    const IonFistRow row = ReadRange(i);
    PBIonFist.SetPosition(0);
    // The maximum is the peptide count times the length of the target text, e.g. 500 peptides with
    // targets "KR" give 1000, and "*" gives 500.
    PBIonFist.SetMax(static_cast<int>(peptides * static_cast<int64_t>(row.targets.size())));
    ui::Log(ui::TimeText() + "Range " + std::to_string(i) + " : " + ui::FormatFloat("#.###", row.minDa) + " -> " +
            ui::FormatFloat("#.###", row.maxDa));
    // Each row gets a fresh pump, settings snapshot and position, so the bar starts again at 0 for
    // every range.
    LoopPump pump;
    uint64_t generation = ui::SettingsGeneration();
    int position = 0;
    IonFistHooks hooks;
    hooks.onProtein = [] { ui::Log(""); };
    hooks.onHit = [&] {
      ShowHit();
      chartStale = true;  // redrawn before the next window messages, not at every hit
    };
    hooks.afterCandidate = [&] { return FlagAbort; };
    hooks.afterPeptide = [&] {
      ++position;
      // The bar, the histogram and the settings check run only when pump.Step reports that its
      // body ran, not at every peptide.
      const bool pumped = pump.Step([&] {
        PBIonFist.SetPosition(position);
        if (chartStale) FillHistogram();
        chartStale = false;
      });
      if (pumped && ui::SettingsGeneration() != generation) {
        generation = ui::SettingsGeneration();
        readSettings();
      }
      return FlagAbort;
    };
    // A false return ends the loop over rows, so later ranges are not probed.
    if (!IonFistProbeRow(row, settings, hooks, ScanVisit::Indexed)) break;
  }
  // Draws the hits that arrived after the last pumped redraw.
  if (chartStale) FillHistogram();
  ui::Log(ui::TimeText() + ": Done - Datamining with IonFist");
  m.Lprogress.SetCaption("Idle");
  m.PgProgress.SetPosition(0);
  PBIonFist.SetPosition(0);
}

// The peptide is first looked up in every protein; if it is absent it is added to the current
// protein, or to the temporary protein when there is no valid current one. It is fragmented once.
// Each eligible scan whose labelled plus unlabelled hits reach the coverage percent gets a result
// whose modification mass is the precursor mass minus the peptide mass.
void TFormDMIonFist::PeptideIonfist() {
  TFormMain& m = *FormMain;
  m.Lprogress.SetCaption("Peptide-ion-fist");
  const int64_t coverage = ui::ReadWhole(EIFCoverage, setting_range::As(setting_range::kCount, ui::WholeNumber::Text::Leading));
  // Ticked before the early returns, so the box stays ticked for the next range probe as well.
  CbUnlimitedMass.SetChecked(true);
  const std::string sequence = Upper(Ecustompeptide.Text());
  // An empty box or the word NONE, in any case, means there is no peptide to probe.
  if (sequence.empty() || sequence == "NONE") return;
  m.PgProgress.SetMax(static_cast<int>(Scans.size()) - 1);
  m.PgProgress.SetPosition(0);
  // With only the unused index 0 there is no protein to hold the peptide, so the temporary protein
  // is made from the sequence itself.
  if (Proteins.size() < 2) AddCustomProtein(kTemporaryProtein, sequence);

  bool found = false;
  // Proteins and their peptide lists are 1-based. The break leaves only the inner loop, so a later
  // protein holding the same sequence overrides the choice and the last protein with a match wins.
  for (size_t k = 1; k < Proteins.size(); ++k) {
    const auto& list = Proteins[k].Peptides;
    for (size_t l = 1; l < list.size(); ++l)
      if (list[l].sequence == sequence) {
        ui::Log("Hint: custom peptide is already present in protin " + Proteins[k].Name);
        CurrentProtein = static_cast<int32_t>(k);
        CurrentPeptide = static_cast<int32_t>(l);
        found = true;
        break;
      }
  }
  if (!found) {
    // Without a current protein the sequence goes to the temporary one, never to a
    // protein -1 or 0.
    if (CurrentProtein < 1 || static_cast<size_t>(CurrentProtein) >= Proteins.size()) {
      CurrentProtein = 0;
      // Reuses a temporary protein left by an earlier probe; if several exist, the last one in the
      // list is taken.
      for (size_t k = 1; k < Proteins.size(); ++k)
        if (Proteins[k].Name == std::string(">") + kTemporaryProtein) CurrentProtein = static_cast<int32_t>(k);
      if (CurrentProtein == 0) AddCustomProtein(kTemporaryProtein, sequence);
    }
    TProtein& protein = Proteins[static_cast<size_t>(CurrentProtein)];
    // A peptide below the minimum length is not added, and an unchanged peptide count is how that
    // case is detected.
    const size_t before = protein.Peptides.size();
    AddPeptideToProtein(CurrentProtein, sequence);
    if (protein.Peptides.size() == before) {
      ui::host().ShowMessage("Oops! " + sequence +
                             " is shorter than the minimum peptide length and is in no protein: nothing to probe.");
      return;
    }
    ui::Log("protein: " + protein.Name + " appended with peptide: " + sequence);
  }

  // The custom ladder or the CID ladder is used, as the search settings choose; the hit counts
  // below depend on these fragments.
  if (CurrentSearchSettings().ladder.customFragmentation)
    FragmentOther(0, true);
  else
    FragmentOneCID(0, true, true);
  // Fragment count taken as 100% coverage: n residues give 2n-1, e.g. 10 residues give 19, so 7
  // hits give about 36.8%.
  const float fragments = 2.0f * static_cast<float>(sequence.size()) - 1.0f;
  const float peptideMass =
      Proteins[static_cast<size_t>(CurrentProtein)].Peptides[static_cast<size_t>(CurrentPeptide)].mass;
  LoopPump pump;
  for (size_t k = 1; k < Scans.size(); ++k) {
    TScan& s = Scans[k];
    // Passes over scans flagged to be ignored, scans already matched, and MS1 scans.
    if (s.flagZIgnore || s.flagFragIgnore || s.flagIgnoreScan || s.matched == 1 || s.MSLevel <= 1) continue;
    const int scan = static_cast<int>(k);
    CurrentScan = scan;
    const int h1 = CountLabelledFragmentHits(scan).A;
    const int h2 = CountUnlabelledFragmentHits(scan).A;
    const float cover = static_cast<float>(h1 + h2) / fragments * 100.0f;
    if (cover > 0) ui::Log("scan: " + std::to_string(k) + " has coverage of " + std::to_string(ui::Round(cover)));
    // A coverage setting of 0 accepts every scan that passed the filter, with or without hits.
    if (cover >= static_cast<float>(coverage) || coverage == 0) {
      // The offset is the mass left unexplained, e.g. precursor 1502.8 against peptide 1458.7
      // gives 44.1, stored as an unknown modification on no residue.
      const float offset = s.precursormass - peptideMass;
      // Marking the scan as matched makes the next run of this probe skip it.
      s.matched = 1;
      AddScanResult(scan, offset, h1, h2, "pep-ion-fist", kDataMiningGroup);
      // The result just added is read back at index ResultCount, so its modification fields can be
      // overwritten.
      TScanResult& r = ScanResults[static_cast<size_t>(ResultCount)];
      r.ModificationMass = offset;
      r.ModificationDescription = "Unk.";
      r.Modifiedresidue = 0;
    }
    pump.Step([&] { m.PgProgress.SetPosition(scan); });
  }
}

void TFormDMIonFist::FillHistogram() {
  ChartIonFist.BeginUpdate();
  Series1.Clear();
  // Automatic limits let the axis follow whatever offsets are present after each refill.
  ChartIonFist.BottomAxis().SetAutomaticMinimum(true);
  ChartIonFist.BottomAxis().SetAutomaticMaximum(true);
  for (const auto& [offset, count] : OffsetHistogram()) Series1.Add(offset, count);
  ChartIonFist.EndUpdate();
}

// Draws the histogram and lets the window repaint before the reports are built.
void TFormDMIonFist::PopulateChartIonFist() {
  FillHistogram();
  ui::host().ProcessMessages();
}

// Every data-mining result is moved back to group 0 with its ignore flag cleared; the scans'
// matched flags are not touched.
void TFormDMIonFist::ResetIonFist() {
  if (ui::RefusedWhileBusy()) return;
  for (size_t r = 1; r < ScanResults.size(); ++r)
    if (ScanResults[r].ResultGroup == kDataMiningGroup) {
      ScanResults[r].ignore = false;
      ScanResults[r].ResultGroup = 0;
    }
  Series1.Clear();
  ui::Log("Ion-fist: all reset");
}

void TFormDMIonFist::Button2Click() {
  if (ui::RefusedWhileBusy()) return;
  IonFistResults();
}

// Typing selects the peptide probe and the unlimited-mass box. Because the text is compared first,
// text that is already upper case is never set again.
void TFormDMIonFist::EcustompeptideChange() {
  const std::string upper = Upper(Ecustompeptide.Text());
  if (upper != Ecustompeptide.Text()) Ecustompeptide.SetText(upper);  // typing shows upper case
  RbPepIF.SetChecked(true);
  CbUnlimitedMass.SetChecked(true);
}

void TFormDMIonFist::ShowHit() {
  ShIF.SetBrushColor(kIndicatorHit);
  TimerIF.SetActive(true);
}

void TFormDMIonFist::TimerIFTimer() {
  ShIF.SetBrushColor(kIndicatorAtRest);
  TimerIF.SetActive(false);
}

// Only points of the first series produce text, and the chart repaints only when the text changes,
// so moving within one bar causes no redraw.
void TFormDMIonFist::ChartIonFistMouseMove(const ui::ChartMouse& m) {
  std::string text;
  if (m.series == 0 && m.point >= 0 && m.point < Series1.Count()) text = ui::FormatFloat("0.0", Series1.X(m.point));
  if (text == HoverText) return;
  HoverText = text;
  ChartIonFist.Changed();
}

// The maximum of the main progress bar is the highest result index.
void TFormDMIonFist::IonFistResults() {
  ui::ProgressBar& progress = FormMain->PgProgress;
  progress.SetMax(static_cast<int>(ScanResults.size()) - 1);
  progress.SetPosition(0);
  // A reference may take a millisecond: the clock is read after each one.
  LoopPump pump;
  // The first callback passes the result index to the bar; the second only polls, which lets
  // messages run without moving the bar.
  AnnotateAdductsOfResults(ScanVisit::Indexed, [&](int r) { pump.Poll([&] { progress.SetPosition(r); }); },
                           [&] { pump.Poll(); });
}

void TFormDMIonFist::IonFistAllPeptides() {
  ui::ProgressBar& progress = FormMain->PgProgress;
  progress.SetMax(static_cast<int>(PeptideListEntries()));
  progress.SetPosition(0);
  LoopPump pump;
  int position = 0;
  // The position counts callbacks, up to the number of peptide entries set as the maximum.
  AnnotateAdductsOfPeptides(ScanVisit::Indexed, [&] {
    ++position;
    pump.Poll([&] { progress.SetPosition(position); });
  }, [&] { pump.Poll(); });
}
