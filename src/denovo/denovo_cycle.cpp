// The user's step cycle of a de novo run: start, select a row, accept it, fill a gap.
//
// A selected row is remembered by its block index and its block text; an index whose list
// entry no longer carries that text (the list was reloaded with another library since) is
// no selection.
#include <algorithm>
#include <cmath>
#include <string>

#include "denovo/block_scoring.h"
#include "denovo/denovo_scan.h"
#include "denovo/form_denovo.h"
#include "model/globals.h"
#include "model/residues.h"
#include "model/settings.h"
#include "review/form_chart.h"
#include "review/form_sequence_stalker.h"
#include "ui/busy.h"
#include "ui/host.h"
#include "ui/numbers.h"

namespace {

// Shown when accept or nudge finds no remembered selection that still matches its list entry.
constexpr const char* kSelectFirst = "Please Select a block from the list";

// Null when no chart window exists; every caller checks before drawing.
ui::ChartSeries* Marks() { return FormChart ? &FormChart->Series(kSeriesTheoreticalYZ) : nullptr; }

// The ion's name as the ladder writes it: "Y2", "B3".
std::string IonName(const DenovoBlockList& list, size_t i, int k) {
  return std::string(list.Series(i) == LadderSeries::Y ? "Y" : "B") + std::to_string(k);
}

}  // namespace

// Any run holding the busy mark (a search, a load, an export walking the block lists)
// refuses, not only this window's own loops.
bool TFormDenovo::CommandRefused() { return ui::RefusedWhileBusy(); }

void TFormDenovo::ClearMarks() {
  if (ui::ChartSeries* marks = Marks()) marks->Clear();
}

// Starts a new run. It clears the chosen series' peptide text, reloads the block lists at mass 0,
// returns to step 1, forgets every step's selection and trio flag, and then fills the first grid.
void TFormDenovo::BDeNovoClick() {
  if (CommandRefused()) return;
  ui::BusyScope command;
  const bool ySeries = RbDny.Checked();
  (ySeries ? EpeptideY : EpeptideB).SetText("");
  ReLoadBlocks(0, true);
  DestroyBLockPanels();
  GP = 1;
  Blockpointer.fill(-1);
  selectedBlock_.fill(std::string());
  FlagTrioBlock = false;
  HighestMatchedMZ = 0;
  PageControlDenovo.SetActivePage(&TabSheetB1);
  // Rows of an earlier run would index another library.
  for (GP = 2; GP <= 7; ++GP) ClearStringGrid(GP);
  // The clearing loop leaves GP at 8, so it is reset before the first grid is filled.
  GP = 1;
  ySeries ? DenovoY() : DenovoB();
  Baccept.SetEnabled(true);
}

void TFormDenovo::SgDeNovoB1Click() { RbDny.Checked() ? SelectYBlock() : SelectBBlock(); }
void TFormDenovo::SelectYBlock() { SelectBlock(true); }
void TFormDenovo::SelectBBlock() { SelectBlock(false); }

// The "#" cell holds the block index, with a leading 'T' for a trio block; "T12" is trio block 12.
// A selection is stored only if that index is valid in the chosen list and its text equals the
// row's "Block" cell.
void TFormDenovo::SelectBlock(bool ySeries) {
  ClearMarks();
  const ui::StringGrid& grid = CurrentGrid();
  const int r = grid.Row();
  if (r < 1 || r >= grid.RowCount()) return;
  const std::string cell = grid.Cells(grid.ColumnByHeader("#"), r);
  if (cell.empty()) return;
  // The clamp keeps the Blockpointer and selectedBlock_ index within steps 1..7 whatever GP holds.
  const size_t step = static_cast<size_t>(std::clamp(GP, 1, 7));
  FlagTrioBlock = cell[0] == 'T';
  const int b = static_cast<int>(ui::ValInt(FlagTrioBlock ? cell.substr(1) : cell));
  const std::string block = grid.Cells(grid.ColumnByHeader("Block"), r);
  const DenovoBlockList& list = FlagTrioBlock ? DenovoTrioBlocks : (ySeries ? DenovoBlocksY : DenovoBlocksB);
  if (!ValidBlock(list, b) || list.sequence(static_cast<size_t>(b)) != block) {
    Blockpointer[step] = -1;
    selectedBlock_[step].clear();
    Log("This row belongs to another block list: start a new run");
    return;
  }
  Blockpointer[step] = b;
  selectedBlock_[step] = block;
  const TScan* scan = DenovoScan();
  // Marks are drawn at minus a fifth of the scan's highest intensity, so they hang below the axis;
  // with no scan they sit at 0.
  const double h = scan ? static_cast<double>(ui::Round(scan->MaxIntensity / 5.0)) : 0.0;
  ui::ChartSeries* marks = Marks();
  if (marks) marks->SetActive(true);
  const std::string index = std::to_string(b);
  if (FlagTrioBlock) {
    Log("TRIO Block selected: " + index + " : " + block);
    return;
  }
  Log((ySeries ? "Block selected: " : "B series Block selected: ") + index + " : " + block);
  const auto i = static_cast<size_t>(b);
  if (!list.HasLadder(i)) return;
  const int n = list.residues(i);
  for (int k = 1; k <= n; ++k) {
    const float mz = list.IonMz(i, k);
    const std::string name = IonName(list, i, k);
    Log(std::to_string(k) + " : " + name + " ; " + ui::FormatFloat("#.###", mz));
    // A Y label adds the last k letters of the block. For "PEPT", k = 2 gives "Y2 : PT".
    const std::string label = ySeries ? name + " : " + block.substr(static_cast<size_t>(n - k)) : name;
    if (marks) marks->Add(mz, -h, label, list.observed(i, k) ? ui::clLime : ui::clRed);
  }
  // Complement marks are drawn only for the y series, and only for observed ions.
  if (!ySeries || !scan || !marks) return;
  for (int k = 1; k <= n; ++k) {
    if (!list.observed(i, k)) continue;
    const float c = ComplementMz(scan->precursormass, list.IonMz(i, k));
    bool present = false;
    // Every peak 1..PeakCount counts here, with no intensity, isotope or loss filter.
    for (size_t j = 1; j <= PeakCount(*scan) && !present; ++j) present = std::fabs(scan->mz[j] - c) <= kDenovoTolerance;
    const std::string name = "b" + std::to_string(k);
    marks->Add(c, -h, present ? name : name + " missing", present ? ui::clGreen : ui::clRed);
  }
}

void TFormDenovo::BacceptClick() { RbDny.Checked() ? AcceptYblock() : AcceptBblock(); }
void TFormDenovo::AcceptYblock() { AcceptBlock(true); }
void TFormDenovo::AcceptBblock() { AcceptBlock(false); }

// Checks the selection again, by index and by text, because the lists may have been reloaded since
// the row was clicked. Y blocks are added in front of the proposed sequence and B blocks behind
// it. The remaining mass is the precursor mass minus the proposed mass and water.
void TFormDenovo::AcceptBlock(bool ySeries) {
  if (CommandRefused()) return;
  const size_t step = static_cast<size_t>(std::clamp(GP, 1, 7));
  const int b = Blockpointer[step];
  const DenovoBlockList& list = FlagTrioBlock ? DenovoTrioBlocks : (ySeries ? DenovoBlocksY : DenovoBlocksB);
  if (b < 0 || !ValidBlock(list, b) || list.sequence(static_cast<size_t>(b)) != selectedBlock_[step]) {
    ui::host().ShowMessage(kSelectFirst);
    return;
  }
  ui::BusyScope command;
  const auto i = static_cast<size_t>(b);
  const std::string block(list.sequence(i));
  const float blockMass = list.Mass(i);
  Log(std::string(FlagTrioBlock ? "accepting TRIOblock " : (ySeries ? "accepting block " : "accepting b-block ")) +
      block + " as block " + std::to_string(GP));
  TPeptide& proposed = ySeries ? ProposedYPeptide : ProposedBPeptide;
  proposed.sequence = ySeries ? block + proposed.sequence : proposed.sequence + block;
  proposed.mass = static_cast<float>(static_cast<double>(proposed.mass) + static_cast<double>(blockMass));
  const TScan* scan = DenovoScan();
  const float precursorMass = scan ? scan->precursormass : 0.f;
  const auto e = static_cast<float>(static_cast<double>(precursorMass) - static_cast<double>(proposed.mass) - kDenovoWater);
  (ySeries ? EpeptideY : EpeptideB).SetText(std::string(proposed.sequence));
  LMass.SetCaption("Mass: " + ui::FormatFloat("#.###", static_cast<double>(proposed.mass) + kDenovoWater));
  LPrecursorMass.SetCaption("Precursor mass: " + ui::FormatFloat("#.###", precursorMass));
  LMassDifference.SetCaption("Mass Difference: " + ui::FormatFloat("#.###", e));
  SaveBlockToScan(ySeries);
  DenovoDrawScan();
  // A non-finite remaining mass matches nothing.
  if (std::isfinite(e) && ui::Round(e) == 0) {
    ui::host().ShowMessage("Mass match ! Here is your peptide: " + proposed.sequence);
    return;
  }
  // Step 7 is the last grid, so accepting there without a match disables Accept and drops all
  // selections.
  if (GP >= 7) {
    // There is no eighth step grid.
    Log("Block 7 accepted without a mass match: the run ends here");
    Baccept.SetEnabled(false);
    Blockpointer.fill(-1);
    return;
  }

  // The highest observed ion m/z of the accepted block is recorded; a trio block leaves it at 0.
  HighestMatchedMZ = 0;
  if (!FlagTrioBlock && list.HasLadder(i))
    for (int k = 1; k <= list.residues(i); ++k)
      if (list.observed(i, k)) HighestMatchedMZ = std::max(HighestMatchedMZ, list.IonMz(i, k));
  Log("highest matched MZ for this block was: " + ui::FormatFloat("#.###", HighestMatchedMZ));
  // The lists are refragmented from the new proposed mass before the next step's grid is filled.
  ReLoadBlocks(proposed.mass, false);
  const DenovoBlockList& reloaded = ySeries ? DenovoBlocksY : DenovoBlocksB;
  Log(std::to_string(static_cast<int64_t>(reloaded.size()) - 1) + " new blocks fragmented");
  ++GP;
  // Pages are 0-based and GP is 1-based, so step GP shows page GP - 1.
  PageControlDenovo.SetActivePage(PageControlDenovo.Pages()[static_cast<size_t>(GP - 1)]);
  Log("GP is now: " + std::to_string(GP));
  const bool rows = ySeries ? ReiterateY() : ReiterateB();
  SortAllGrids();
  // If the reiteration produced no rows, the mass-match search runs instead.
  if (!rows) ySeries ? DoMassMAtchY() : DoMassMAtchB();
  if (ySeries) ColourStalkedRows();
}

// Colours lime each current-grid row whose non-empty Block text equals the Previous4 of any
// stalker hit. Entry 0 of StalkerHits is never compared, so fewer than two entries colour nothing.
void TFormDenovo::ColourStalkedRows() {
  if (StalkerHits.size() < 2) return;
  ui::StringGrid& grid = CurrentGrid();
  const int col = grid.ColumnByHeader("Block");
  grid.BeginUpdate();
  for (int r = 1; r < grid.RowCount(); ++r)
    for (size_t h = 1; h < StalkerHits.size(); ++h)
      if (!grid.Cells(col, r).empty() && grid.Cells(col, r) == StalkerHits[h].Previous4) grid.SetRowColor(r, ui::clLime);
  grid.EndUpdate();
}

void TFormDenovo::BnudgeClick() {
  if (CommandRefused()) return;
  const size_t step = static_cast<size_t>(std::clamp(GP, 1, 7));
  const int b = Blockpointer[step];
  const bool ySeries = RbDny.Checked();
  const DenovoBlockList& list = FlagTrioBlock ? DenovoTrioBlocks : (ySeries ? DenovoBlocksY : DenovoBlocksB);
  if (b < 0 || !ValidBlock(list, b) || list.sequence(static_cast<size_t>(b)) != selectedBlock_[step]) {
    ui::host().ShowMessage(kSelectFirst);
    return;
  }
  ui::BusyScope command;
  const auto i = static_cast<size_t>(b);
  const int n = list.HasLadder(i) ? list.residues(i) : 0;
  int found = 0;
  for (int k = 1; k <= n; ++k) {
    Log("checking : " + IonName(list, i, k));
    Log(list.observed(i, k) ? "Observed" : "Not observed");
    // The loop keeps overwriting, so found ends as the highest observed ion index.
    if (list.observed(i, k)) found = k;
  }
  if (found == 0) {
    Log("no matches found - cannot nudge this block");
    return;
  }
  Log("highest ion observed is: " + IonName(list, i, found));
  Log("at mz: " + ui::FormatFloat("#.###", list.IonMz(i, found)));
  // When the top ion is observed there is no next ion to extend from.
  if (found == n) {
    Log("no further peaks");
    return;
  }
  const float x = list.IonMz(i, found + 1);
  const TScan* scan = DenovoScan();
  ui::ChartSeries* marks = Marks();
  if (!scan || !marks || ResidueSets.empty()) return;
  const double h = static_cast<double>(ui::Round(scan->MaxIntensity / 5.0));
  const auto& residues = ResidueSets[0].Residue;
  for (size_t r = 1; r <= 19 && r < residues.size(); ++r) {
    const auto t = static_cast<float>(static_cast<double>(x) + static_cast<double>(residues[r].mass));
    for (size_t j = 1; j <= PeakCount(*scan); ++j)
      if (scan->mz[j] > x + 10 && std::fabs(scan->intensity[j]) > 25 && std::fabs(t - scan->mz[j]) <= kDenovoTolerance)
        marks->Add(t, -h, residues[r].SLN, ui::clAqua);
  }
}

// Keeps GP in step with the page the user opened: page 0 is step 1.
void TFormDenovo::PageControlDenovoChange() { GP = PageControlDenovo.ActivePageIndex() + 1; }
