/*
 * Runs the "Deconvolute scans" export. The button reloads the selected files when needed, then
 * SaveDeconvoluted walks Scans from entry 1. For each scan it keeps, it copies the scan into
 * WorkDeconScan, deisotopes that copy with the current settings, builds DeconvolutedScan and
 * appends one MGF block. The three steps pass their results through these two globals, so they
 * must run in that order. Settings are cached and read again only when the settings generation
 * changes or a new export starts.
 */
#include "tools/form_deconvolute.h"

#include <string>

#include "model/globals.h"
#include "model/loop_pump.h"
#include "shell/form_main.h"
#include "tools/export_file.h"
#include "ui/busy.h"
#include "ui/files.h"
#include "ui/host.h"
#include "ui/numbers.h"

TDeconScan WorkDeconScan;
TDeconScan DeconvolutedScan;

TFormDeconvolute::TFormDeconvolute() : ui::Form("FormDeconvolute", "Deconvolute scans", 330, 300) {
  Button1.OnClick = [this] { Button1Click(); };
}

void TFormDeconvolute::Button1Click() {
  // The export walks the loaded scans and sets CurrentScan: not under a running load.
  if (ui::RefusedWhileBusy()) return;
  Deconvolute();
}

void TFormDeconvolute::Deconvolute() {
  // Scans holds an unused entry 0.
  auto fewerThanTwoScans = [] { return Scans.size() < 3; };
  if (fewerThanTwoScans()) FormMain->LoadSelectedFiles(false);
  // Checked again after the reload; if there are still too few scans, the hint is shown.
  if (fewerThanTwoScans()) {
    ui::host().ShowMessage("Hint: You have not yet specified any files to load !");
    return;
  }
  SaveDeconvoluted();
  PbDecon.SetPosition(0);
}

DeconSettings TFormDeconvolute::ReadSettings() const {
  DeconSettings s;
  s.isotopeToleranceMz = ui::ReadFloat(Eisotopetolerance);
  s.monoIntensityRatio = ui::ReadFloat(EMonointensityRatio);
  s.isotopeIntensityRatio = ui::ReadFloat(EIsotopeIntensityRatio);
  s.dismissSingletons = CbDismissSingletons.Checked();
  s.skipZ1 = CBSkipZ1.Checked();
  s.exportIsotopes = CbExportIsotopes.Checked();
  return s;
}

const DeconSettings& TFormDeconvolute::Settings() {
  if (!settingsRead_ || settingsGeneration_ != ui::SettingsGeneration()) {
    settings_ = ReadSettings();
    settingsGeneration_ = ui::SettingsGeneration();
    settingsRead_ = true;
  }
  return settings_;
}

void TFormDeconvolute::CopyScan() {
  // Out of range, WorkDeconScan keeps the previous scan.
  if (CurrentScan < 1 || static_cast<size_t>(CurrentScan) >= Scans.size()) return;
  CopyDeconScan(Scans[static_cast<size_t>(CurrentScan)], WorkDeconScan);
}

void TFormDeconvolute::DeisotopeScan() { DeisotopeDeconScan(WorkDeconScan, Settings()); }

void TFormDeconvolute::DeconvoluteScan() {
  // Reads the checkbox directly rather than the cached settings.
  BuildDeconvolutedScan(WorkDeconScan, CbDismissSingletons.Checked(), DeconvolutedScan);
}

void TFormDeconvolute::SaveDeconvoluted() {
  // A bad tolerance or ratio is said before any file is asked for.
  settingsRead_ = false;
  Settings();
  if (!SaveDialog1.Execute() || SaveDialog1.FileName.empty()) return;
  ui::BusyScope busy;
  const std::string path = ui::WithExtension(SaveDialog1.FileName, ".mgf");
  ExportFile file;
  if (!file.Open(path)) return;
  FormMain->Lprogress.SetCaption("Deconvoluting");
  // The bar's maximum counts every scan but its position counts only written ones: 100 scans with
  // 40 skipped end at 60 of 100.
  PbDecon.SetMax(static_cast<int>(Scans.size()) - 1);
  PbDecon.SetPosition(0);
  LoopPump pump;
  int written = 0;
  for (size_t s = 1; s < Scans.size(); ++s) {
    // Any numcharge below 2, 0 included, is skipped when the box is checked.
    if (CBSkipZ1.Checked() && Scans[s].numcharge < 2) continue;
    CurrentScan = static_cast<int32_t>(s);
    CopyScan();
    DeisotopeScan();
    DeconvoluteScan();
    AppendDeconvolutedBlock(file.Text(), Scans[s], DeconvolutedScan, CbExportIsotopes.Checked());
    file.Flush();
    ++written;
    pump.Step([&] { PbDecon.SetPosition(written); });
  }
  PbDecon.SetPosition(written);
  const bool saved = file.Commit();
  FormMain->Lprogress.SetCaption("Idle");
  // The success message depends on Commit, while the caption is reset either way.
  if (saved) ui::host().ShowMessage("scans deconvoluted ok!");
}
