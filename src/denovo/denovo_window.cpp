// The de novo window's drawing, peak labelling, small tools and toolshop panels.
#include <cmath>
#include <string>

#include "denovo/block_scoring.h"
#include "denovo/denovo_scan.h"
#include "denovo/form_denovo.h"
#include "model/fragment.h"
#include "model/globals.h"
#include "model/ladder_any_sequence.h"
#include "model/residues.h"
#include "model/scan_annotations.h"
#include "review/form_chart.h"
#include "review/form_sequence_stalker.h"
#include "ui/busy.h"
#include "ui/chart.h"
#include "ui/host.h"
#include "ui/numbers.h"

void TFormDenovo::DenovoDrawScan() {
  const TScan* scan = DenovoScan();
  if (!FormChart || !scan) return;
  FormChart->Lscantitle.SetCaption(scan->title);
  ui::ClearAllSeries(FormChart->Chart1);
  // The chart is cleared and titled before this check, so a scan with fewer than two peaks leaves
  // an empty titled chart.
  if (PeakCount(*scan) < 2) return;
  FormChart->Chart1.BeginUpdate();
  for (size_t j = 1; j <= PeakCount(*scan); ++j) {
    // Written as negated comparisons, so peaks whose m/z or intensity is NaN are skipped as well.
    if (!(scan->mz[j] > 10) || !(scan->intensity[j] > 1)) continue;
    const std::string& ion = PeakText(scan->Iontype, j);
    // Each later test overrides the earlier ones: a conflict flag wins, then "b", then any ion
    // label, then isotope, else undefined; a "b" peak with a conflict goes to the loss series.
    int series = kSeriesUndefined;
    if (PeakText(scan->peaktype, j) == "isotope") series = kSeriesIsotopes;
    if (!ion.empty()) series = kSeriesABC;
    if (ion == "b") series = kSeriesAYZ;
    if (PeakValue(scan->Extra().PeakConflict, j)) series = kSeriesLoss;
    FormChart->Series(series).Add(scan->mz[j], scan->intensity[j], ion);
  }
  FormChart->Chart1.EndUpdate();
}

void TFormDenovo::SaveBlockToScan(bool ySeries) {
  TScan* scan = DenovoScan();
  const int b = Blockpointer[static_cast<size_t>(GP)];
  // Trio blocks have no ladder: accepting one labels nothing.
  if (!scan || FlagTrioBlock) return;
  const DenovoBlockList& list = ySeries ? DenovoBlocksY : DenovoBlocksB;
  // Stops when the pointer is outside the list or the block's ladder has not been built.
  if (!ValidBlock(list, b) || !list.HasLadder(static_cast<size_t>(b))) return;
  // Called before the Iontype[j] write below, which has no bounds check of the kind PeakText does.
  SizePeakAnnotations(*scan);
  const auto i = static_cast<size_t>(b);
  for (int k = 1; k <= list.residues(i); ++k) {
    // Only ions seen in the scan are written back.
    if (!list.observed(i, k)) continue;
    for (size_t j = 1; j <= PeakCount(*scan); ++j) {
      // Only the first peak within kDenovoTolerance takes the label; the break stops the search,
      // so each ion labels at most one peak.
      if (std::fabs(scan->mz[j] - list.ObservedMZ(i, k)) > kDenovoTolerance) continue;
      scan->Iontype[j] = ySeries ? "y" : "b";
      if (list.byconflict(i, k)) {
        std::vector<bool>& conflict = scan->MutableExtra().PeakConflict;
        // Grown to the size of mz, new entries false, so it stays parallel to the peak arrays.
        if (conflict.size() != scan->mz.size()) conflict.resize(scan->mz.size(), false);
        conflict[j] = true;
      }
      break;
    }
  }
}

void TFormDenovo::SaveYBlockToScan() { SaveBlockToScan(true); }
void TFormDenovo::SaveBBlockToScan() { SaveBlockToScan(false); }

void TFormDenovo::SearchPeptide(const ui::Edit& edit) {
  if (ui::RefusedWhileBusy()) return;  // the fragment list is the running search's
  // The typed sequence is fragmented whatever peptide is current; a text with no residue
  // letter leaves the list empty rather than showing an older ladder.
  ClearFragments(CidFragment);
  bool residues = false;
  // Each byte is asked for a residue mass; any positive mass counts as a residue letter.
  for (char c : edit.Text()) residues |= ResidueMass(static_cast<char16_t>(c), 0) > 0;
  if (residues) FragmentAnySequence(edit.Text());
  // Draws from whatever CidFragment now holds, which is nothing when no residue was typed.
  SearchDenovoFragments(CurrentScan);
}

void TFormDenovo::SearchYpeptide() { SearchPeptide(EpeptideY); }
void TFormDenovo::SearchBpeptide() { SearchPeptide(EpeptideB); }

void TFormDenovo::SearchDenovoFragments(int S) {
  const TScan* scan = DenovoScan(S);
  if (!FormChart || !scan) return;
  FormChart->Lscantitle.SetCaption(scan->title);
  ui::ClearAllSeries(FormChart->Chart1);
  ui::ChartSeries& other = FormChart->Series(kSeriesOther);
  other.SetActive(true);
  FormChart->Chart1.BeginUpdate();
  const size_t n = PeakCount(*scan);
  // Isotope peaks are drawn in their own series first, and may be drawn again below as matched or
  // undefined.
  for (size_t j = 1; j <= n; ++j)
    if (PeakText(scan->peaktype, j) == "isotope") FormChart->SeriesIsotopes().Add(scan->mz[j], scan->intensity[j]);
  const size_t ions = CidFragment.mz.size();
  for (size_t j = 1; j <= n; ++j) {
    const int z = PeakValue(scan->peakCharge, j);
    bool matched = false;
    for (size_t f = 0; f < ions; ++f) {
      // A peak charge of 0 matches fragments of any charge.
      if (z != 0 && z != CidFragment.Z[f]) continue;
      if (std::fabs(CidFragment.mz[f] - scan->mz[j]) > kDenovoTolerance) continue;
      matched = true;
      // A peak matching several fragments is drawn once per match; an ion "y" with count 3 and Z 2
      // reads "y3 +2".
      other.Add(scan->mz[j], scan->intensity[j],
                CidFragment.ion[f].str() + std::to_string(CidFragment.count[f]) + " +" + std::to_string(CidFragment.Z[f]));
    }
    if (!matched) FormChart->SeriesUndefined().Add(scan->mz[j], scan->intensity[j]);
  }
  FormChart->Chart1.EndUpdate();
}

void TFormDenovo::Button5Click() {
  if (ui::RefusedWhileBusy()) return;
  const int b = Blockpointer[static_cast<size_t>(GP)];
  const DenovoBlockList& list = FlagTrioBlock ? DenovoTrioBlocks : (RbDny.Checked() ? DenovoBlocksY : DenovoBlocksB);
  // The block under the pointer must still carry the sequence recorded for this grid, so a pointer
  // left from an older list is refused.
  if (!ValidBlock(list, b) || list.sequence(static_cast<size_t>(b)) != selectedBlock_[static_cast<size_t>(GP)]) {
    ui::host().ShowMessage("Please Select a block from the list");
    return;
  }
  const std::string sequence(list.sequence(static_cast<size_t>(b)));
  Log("Stalking for sequence : " + sequence);
  // Remembered so that only hits this search adds are logged; the log loop starts no lower than 1,
  // so entry 0 is never logged.
  const size_t before = StalkerHits.size();
  if (FormSequenceStalker) FormSequenceStalker->MasterBaiterFull(sequence, "0");
  Log("Done!");
  Log(sequence + " found in: ");
  for (size_t h = std::max<size_t>(before, 1); h < StalkerHits.size(); ++h)
    Log(StalkerHits[h].ProteinName + " ; " + "previous: " + StalkerHits[h].Previous4);
}

void TFormDenovo::Button6Click() {
  Log("looking for NHVD");
  for (size_t i = 0; i < DenovoBlocksY.size(); ++i) {
    if (DenovoBlocksY.sequence(i) != "NHVD") continue;
    Log("checkpoint");
    const Tdenovo block = DenovoBlocksY.Block(i);
    const Tfragment& ladder = block.DenovoFragment;
    for (size_t k = 0; k < ladder.mz.size(); ++k)
      Log("Y " + std::to_string(ladder.count[k]) + " : " + ui::FormatFloat("#.###", ladder.mz[k]));
  }
}

void TFormDenovo::Button3Click() { CombineMasses(); }
void TFormDenovo::CombineMasses() {}

void TFormDenovo::CopytoClipboard2Click() { CurrentGrid().CopyToClipboard(); }

// --- Toolshop panels ---

void TFormDenovo::addClick() { AddBlockPanel(); }

void TFormDenovo::AddBlockPanel() {
  // GP is clamped to 1..7 here and for the caption below; a negative pointer adds no panel.
  const int b = Blockpointer[static_cast<size_t>(std::clamp(GP, 1, 7))];
  if (b < 0) return;
  ++BlockPanelCounter;
  auto panel = std::make_unique<ui::Panel>(&TabSheetToolshop, "BlockPanel" + std::to_string(BlockPanelCounter));
  ui::Panel& p = *panel;
  p.Floats = true;
  p.Width = 50;
  p.Height = 33;
  p.SetColor(ui::clRed);
  p.Tag = BlockPanelCounter;
  p.SetCaption(selectedBlock_[static_cast<size_t>(std::clamp(GP, 1, 7))]);
  // Eight panels to a row and four rows before positions repeat: panel 10 sits at Left 80, Top
  // 160, and panel 33 lands on panel 1.
  p.Left = 24 + 56 * ((BlockPanelCounter - 1) % 8);
  p.Top = 120 + 40 * (((BlockPanelCounter - 1) / 8) % 4);
  // The handlers hold a reference to the panel, which stays valid while BlockPanel owns it.
  p.OnMouseDown = [this, &p](ui::MouseButton button, int x, int y) { MouseDownAnyBlockPanel(p, button, x, y); };
  p.OnMouseMove = [this, &p](int x, int y) { MouseMoveAnyBlockPanel(p, x, y); };
  // Slot 0 stays empty, so a panel's index equals its Tag.
  BlockPanel.resize(static_cast<size_t>(BlockPanelCounter) + 1);
  BlockPanel[static_cast<size_t>(BlockPanelCounter)] = std::move(panel);
  // Moving the unique_ptr leaves the panel where it was, so p still refers to it.
  p.Added();
}

void TFormDenovo::Button7Click() { DestroyBLockPanels(); }

void TFormDenovo::DestroyBLockPanels() {
  // The panels are freed with the list, so none is left on the page without an owner.
  BlockPanel.clear();
  // Restores the empty slot 0 so that the next panel, numbered 1, is stored at index 1.
  BlockPanel.resize(1);
  BlockPanelCounter = 0;
}

// The press point is kept in the panel's own coordinates; a left press allows dragging, a right
// press stops it, and other buttons change nothing.
void TFormDenovo::PressPanel(ui::MouseButton button, int x, int y) {
  MouseDownPos = {x, y};
  if (button == ui::MouseButton::Left) DragEnabled = true;
  if (button == ui::MouseButton::Right) DragEnabled = false;
}

void TFormDenovo::DragPanel(ui::Panel& panel, int x, int y) {
  if (!DragEnabled) return;
  // Moves by the cursor's distance from the press point: pressed at (10, 5) and moved to (14, 5),
  // the panel shifts 4 to the right.
  panel.MoveTo(panel.Left + x - MouseDownPos.x, panel.Top + y - MouseDownPos.y);
}

void TFormDenovo::Panel5MouseDown(ui::MouseButton button, int x, int y) { PressPanel(button, x, y); }
void TFormDenovo::Panel5MouseMove(int x, int y) { DragPanel(Panel5, x, y); }
// Every draggable panel shares the one press point and drag state.
void TFormDenovo::MouseDownAnyBlockPanel(ui::Panel&, ui::MouseButton button, int x, int y) { PressPanel(button, x, y); }
void TFormDenovo::MouseMoveAnyBlockPanel(ui::Panel& panel, int x, int y) { DragPanel(panel, x, y); }
