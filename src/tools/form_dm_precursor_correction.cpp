/*
 * Fills PrecursorCorrectionSettings from this window's boxes and the main window's, then runs the
 * two corrections: the charge step first, then the pre-peak step. Both use CorrectionProgress,
 * which spans the main progress bar over the scan indexes and lets window messages run after each
 * scan. For that reason the button press holds a busy scope and keeps the button disabled until
 * both steps end.
 */
#include "tools/form_dm_precursor_correction.h"

#include "model/globals.h"
#include "model/settings.h"
#include "shell/form_main.h"
#include "shell/setting_ranges.h"
#include "tools/found_scans.h"
#include "tools/precursor_correction.h"
#include "ui/busy.h"
#include "ui/host.h"
#include "ui/log.h"
#include "ui/numbers.h"

TFormDMPrecursorCorrection::TFormDMPrecursorCorrection()
    : ui::Form("FormDMPrecursorCorrection", "Precursor Correction", 320, 220) {
  BZrecalc.OnClick = [this] { BZrecalcClick(); };
}

namespace {

// Each isotope step is one more pass over a scan's peaks: a handful is all a precursor has.
constexpr ui::WholeNumber kMaxIsotope{0, 20, ui::WholeNumber::Text::Leading};
// Uses the shared count range, read by its leading digits like the isotope limit.
constexpr ui::WholeNumber kMinFragments = setting_range::As(setting_range::kCount, ui::WholeNumber::Text::Leading);

// Progress and window messages after each scan.
class CorrectionProgress {
 public:
  explicit CorrectionProgress(const char* step) {
    FormMain->Lprogress.SetCaption(step);
    FormMain->PgProgress.SetMin(0);
    // The maximum is the highest scan index, since index 0 is unused.
    FormMain->PgProgress.SetMax(static_cast<int>(Scans.size()) - 1);
    FormMain->PgProgress.SetPosition(0);
  }
  // Called once per scan index; the ProcessMessages here is why callers must hold a BusyScope.
  void operator()(int64_t scan) const {
    FormMain->PgProgress.SetPosition(static_cast<int>(scan));
    ui::host().ProcessMessages();
  }
};

}  // namespace

void TFormDMPrecursorCorrection::CorrectPrecursorCharges() {
  ui::Log("Correcting precursor charges");
  PrecursorCorrectionSettings settings;
  settings.tolDa = static_cast<float>(ui::ReadFloat(ErecalcTolerance));
  settings.minFragments = static_cast<int32_t>(ui::ReadWhole(ERecalcFragments, kMinFragments));
  settings.maxIsotope = static_cast<int32_t>(ui::ReadWhole(ERecalcIsotopes, kMaxIsotope));
  settings.customFragmentation = FormMain->CbCustomFragmentation.Checked();
  const CorrectionProgress progress("Correcting precursor charges");
  CorrectChargesOfScans(settings, progress);
  FormMain->UpdateReport();
  ui::Log("done");
  FormMain->PgProgress.SetPosition(0);
}

void TFormDMPrecursorCorrection::CorrectPrecursors() {
  ui::LogStatus("Correcting precursors");
  PrecursorCorrectionSettings settings;
  // This step takes its minimum from the main window's box, not from this window's.
  settings.minFragments = static_cast<int32_t>(ui::ReadWhole(FormMain->EminFragments, kMinFragments));
  settings.customFragmentation = FormMain->CbCustomFragmentation.Checked();
  const CorrectionProgress progress("Correcting precursors");
  CorrectPrePeaksOfScans(settings, progress);
  FormMain->PgProgress.SetPosition(0);
}

void TFormDMPrecursorCorrection::BZrecalcClick() {
  if (ui::RefusedWhileBusy()) return;
  // The corrections let window messages run: the lists they change stay put meanwhile.
  const ui::BusyScope run;
  // The destructor enables the button again on every exit, including when a correction throws.
  struct Disabled {
    ui::Button& b;
    explicit Disabled(ui::Button& button) : b(button) { b.SetEnabled(false); }
    ~Disabled() { b.SetEnabled(true); }
  } disabled(BZrecalc);
  // Taken before both steps, so the reported count covers the two together.
  const FoundScans found;
  CorrectPrecursorCharges();
  CorrectPrecursors();
  ReportFound("Precursor correction", found.Count());
}

// Free function used by the search; it reaches the window through the FormDMPrecursorCorrection
// pointer.
void CorrectPrecursors() { FormDMPrecursorCorrection->CorrectPrecursors(); }
