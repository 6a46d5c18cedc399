/*
 * Runs the "Combine Scans" window: its button reloads the selected files and then either merges
 * the scans of each unique precursor into one peak list (by mass) or pools, for each de novo
 * block, the scans a PatternPicker picks for it (by pattern). Each group is appended to an export
 * file that is flushed per group and committed only after the whole loop. The by-mass path reuses
 * CollapsedPrecursor, TempSortarray, presence_ and index_ for every precursor. The by-pattern path
 * keeps picked_ and scanpicked in step for the current block.
 */
#include "tools/form_collapse.h"

#include <algorithm>

#include "denovo/form_denovo.h"
#include "model/globals.h"
#include "model/loop_pump.h"
#include "shell/form_main.h"
#include "ui/busy.h"
#include "ui/host.h"
#include "ui/log.h"
#include "ui/numbers.h"

namespace {

// Blocks whose ions are looked up together; bounds the pick lists held at once.
constexpr size_t kBlocksPerPass = 1 << 16;

}  // namespace

TFormCollapse::TFormCollapse() : ui::Form("FormCollapse", "Combine Scans", 520, 600) {
  Button1.OnClick = [this] { Button1Click(); };
  // Called here once, so the tolerance edit starts with the main window's MS/MS tolerance text.
  FormCreate();
}

void TFormCollapse::FormCreate() { Emsmstolerance.SetText(FormMain->MainEms2tolerance.Text()); }

CombineByMassSettings TFormCollapse::ReadMassSettings() const {
  CombineByMassSettings s;
  s.toleranceMz = ui::ReadFloat(Emsmstolerance);
  // An unchecked presence box passes a cutoff of 0 percent instead of reading the edit.
  s.presencePercent = CbPeakPresence.Checked() ? ui::ReadFloat(EpeakPresence) : 0.0;
  s.ignoreSingle = CbIgnoresingle.Checked();
  return s;
}

void TFormCollapse::Button1Click() {
  // The reload below would pull the scans from under a running search or load.
  if (ui::RefusedWhileBusy()) return;
  // A bad tolerance or presence is said before the reload and before any file.
  if (RbByMass.Checked()) ReadMassSettings();
  FormMain->Lprogress.SetCaption("Collapsing precursors");
  // Copied whichever retention radio button is chosen, and before the reload, so the main window
  // holds it by then.
  FormMain->Eretention.SetText(ECombineTimeWindow.Text());
  ui::host().ProcessMessages();
  FormMain->LoadSelectedFiles(false);
  if (RbByMass.Checked())
    CombineScansByMass();
  else
    CombineScansByPattern();
  Close();
}

void TFormCollapse::MySort() { SortCombinedPeaks(CollapsedPrecursor, TempSortarray); }

void TFormCollapse::CombineScansByMass() {
  if (PeakListCount < 1) {
    ui::host().ShowMessage("Please select one or more files to collapse first");
    return;
  }
  const CombineByMassSettings settings = ReadMassSettings();
  if (!SaveDialog1.Execute() || SaveDialog1.FileName.empty()) return;
  SaveDialog1.Title = "Save to which file ?";
  ui::BusyScope busy;
  ExportFile file;
  if (!file.Open(SaveDialog1.FileName + "_comb.mgf")) return;
  // UniquePrecursors is 1-based, so a size below 3 means fewer than two precursors; the files are
  // then loaded again.
  if (UniquePrecursors.size() < 3) {
    ui::Log("Loading selected files");
    FormMain->LoadSelectedFiles(false);
  }
  ui::ProgressBar& progress = FormMain->PgProgress;
  // Entry 0 is unused; the maximum is clamped so an empty list gives 0, not -1.
  const int precursors = static_cast<int>(UniquePrecursors.size()) - 1;
  progress.SetMax(std::max(precursors, 0));
  progress.SetPosition(0);
  FormMain->Lprogress.SetCaption("Combining scans");
  LoopPump pump;
  for (size_t k = 1; k < UniquePrecursors.size(); ++k) {
    const TUniquePrecursor& u = UniquePrecursors[k];
    CollapsePrecursor(u, settings.toleranceMz, CollapsedPrecursor, presence_, index_);
    if (CombinedPrecursorWritten(u, settings)) {
      // The scan count passed is one less than the precursor's scans, or 0 for none: a precursor
      // of 4 scans passes 3.
      MarkPresentPeaks(CollapsedPrecursor, presence_, u.Scans.empty() ? 0 : u.Scans.size() - 1,
                       settings.presencePercent);
      // Sorting follows the marking, which works on CollapsedPrecursor in its order of creation.
      MySort();
      AppendCombinedBlock(file.Text(), k, u, TempSortarray);
      file.Flush();
    }
    pump.Step([&] { progress.SetPosition(static_cast<int>(k)); });
  }
  ui::Log("Done: Combining precursor scans");
  FormMain->Lprogress.SetCaption("Idle");
  progress.SetPosition(0);
  file.Commit();
}

void TFormCollapse::CombineScansByPattern() {
  if (!SaveDialog1.Execute() || SaveDialog1.FileName.empty()) return;
  MyFilename = SaveDialog1.FileName + ".MGX";
  if (!MyFile.Open(MyFilename)) return;
  ui::Log("combining scans into file: " + MyFilename);
  scanpicked.assign(Scans.size(), false);
  picked_.clear();
  FormDenovo->ReLoadBlocks(0, true);
  ui::BusyScope busy;
  FormCharge = kPatternCharge;
  PatternPicker picker(Scans);
  std::vector<std::vector<int32_t>> picks;
  LoopPump pump;
  // Passes hold at most kBlocksPerPass blocks: 150000 blocks give passes of 65536, 65536 and
  // 18928.
  for (size_t first = 0; first < DenovoBlocksY.size(); first += kBlocksPerPass) {
    const size_t count = std::min(kBlocksPerPass, DenovoBlocksY.size() - first);
    picker.Pick(DenovoBlocksY, first, count, picks);
    for (size_t b = 0; b < count; ++b) {
      FormBlockPointer = static_cast<int32_t>(first + b);
      // Only the previous block's marks are cleared, and then its list is swapped out for this
      // block's, so scanpicked matches picked_ without a full reset per block.
      for (int32_t s : picked_) scanpicked[static_cast<size_t>(s)] = false;
      picked_.swap(picks[b]);
      for (int32_t s : picked_) scanpicked[static_cast<size_t>(s)] = true;
      if (!picked_.empty()) {
        ExportPickedScans();
        MyFile.Flush();
      }
      pump.Step();
    }
  }
  MyFile.Commit();
}

void TFormCollapse::ExportPickedScans() {
  PoolPickedScans(picked_, pooled_, index_);
  AppendPooledBlock(MyFile.Text(), pooled_, DenovoBlocksY.sequence(static_cast<size_t>(FormBlockPointer)));
}
