// The "Scans" page: the slice coverage score of every scan, the dimethyl a1/b2 check, the
// listing of promising scans and the exports by score or by a1/b2 state.
#include <algorithm>
#include <cmath>
#include <string>

#include "denovo/denovo_scan.h"
#include "denovo/form_denovo.h"
#include "denovo/fragment_pairs.h"
#include "model/globals.h"
#include "model/residues.h"
#include "model/settings.h"
#include "review/form_chart.h"
#include "review/form_overscan.h"
#include "shell/form_main.h"
#include "tools/form_save_scans.h"
#include "ui/busy.h"
#include "ui/host.h"
#include "ui/numbers.h"

namespace {

// Only scans whose slice coverage is strictly above 25 are listed.
constexpr int kListingThreshold = 25;

// Counts the slices holding at least one hit, not the hits themselves.
int SlicesWithHits(const std::vector<int>& slices) {
  return static_cast<int>(std::count_if(slices.begin(), slices.end(), [](int v) { return v > 0; }));
}

// Scans is 1-based, so entry 0 is not a scan.
size_t ScanCount() { return Scans.empty() ? 0 : Scans.size() - 1; }

// Returns a reference to a static empty string for an out-of-range residue, so the reference stays
// valid.
const std::string& ResidueLetter(int r) {
  static const std::string none;
  if (ResidueSets.empty() || r < 1 || static_cast<size_t>(r) >= ResidueSets[0].Residue.size()) return none;
  return ResidueSets[0].Residue[static_cast<size_t>(r)].SLN;
}

}  // namespace

// The order matters: EvaluateABpairs reads the pairs CheckA1B2 records, and the listing reads
// coverage, flags and best pairs.
void TFormDenovo::Button2Click() {
  if (CommandRefused()) return;
  // A load of the selected files runs before the guard: it is a load of its own.
  if (ScanCount() < 5 && FormMain && !ui::Busy()) FormMain->LoadSelectedFiles(false);
  ui::BusyScope ranking;
  CalculateSliceCoverageScore();
  CheckA1B2();
  EvaluateABpairs();
  ReportPromisingScans();
}

void TFormDenovo::CalculateSliceCoverageScore() {
  // When reached from Button2Click the busy mark is already held, so this load test does nothing
  // there.
  if (ScanCount() < 5 && FormMain && !ui::Busy()) FormMain->LoadSelectedFiles(false);
  const size_t n = ScanCount();
  PBDeNovo.SetMax(static_cast<int>(n));
  Log("Status: calculating slicscoverage per scan");
  const TrioMassIndex trio(DenovoTrioBlocks);
  // Scans with precursor mass 400 or less, or with at most one hit slice, keep whatever
  // SliceCoverage they already had.
  for (size_t s = 1; s <= n; ++s) {
    TScan& scan = Scans[s];
    if (scan.precursormass > 400) {
      const size_t peaks = PeakCount(scan);
      HighestScanMZ = 0;
      for (size_t j = 1; j <= peaks; ++j) HighestScanMZ = std::max(HighestScanMZ, scan.mz[j]);
      // Example: a highest m/z of 1049 gives round(10.49) = 10 slices, and the vector has 11
      // entries.
      const int64_t sliceCount = ui::Round(static_cast<double>(HighestScanMZ) / 100.0);
      SliceScore.assign(static_cast<size_t>(sliceCount) + 1, 0);
      scan.MutableExtra().PeptideFragments = 0;
      scan.MutableExtra().CandidateScanPass1 = false;
      const double intense = 2.0 * static_cast<double>(scan.AverageIntensity);
      for (size_t j = 1; j <= peaks; ++j) {
        // A peak counts only if it is at least twice the scan's average intensity, above 250, and
        // neither an isotope nor a loss peak.
        if (static_cast<double>(scan.intensity[j]) < intense || PeakText(scan.peaktype, j) == "isotope" ||
            !(scan.mz[j] > 250) || PeakValue(scan.IsLossPeak, j))
          continue;
        const int64_t slice = ui::Round(static_cast<double>(scan.mz[j]) / 100.0);
        // Slice indices outside 0..sliceCount are dropped.
        if (slice >= 0 && slice <= sliceCount) ++SliceScore[static_cast<size_t>(slice)];
      }
      IntSliceScore = SlicesWithHits(SliceScore);
      std::fill(SliceScore.begin(), SliceScore.end(), 0);
      if (IntSliceScore > 1) {
        CountFragmentPairs(scan, trio, 1, SliceScore);
        FormOneSliceScore = SlicesWithHits(SliceScore);
        CountFragmentPairs(scan, trio, 2, SliceScore);
        FormTwoSliceScore = SlicesWithHits(SliceScore);
        FormThreeSliceScore = 0;
        FormTotalSliceScore = FormOneSliceScore + FormTwoSliceScore + FormThreeSliceScore;
        scan.MutableExtra().OneSliceScore = FormOneSliceScore;
        scan.MutableExtra().TwoSliceScore = FormTwoSliceScore;
        scan.MutableExtra().ThreeSliceScore = FormThreeSliceScore;
        // Example: 11 slices, 2 slices with intense peaks, 3 one-residue and 2 two-residue slices
        // give (3 + 2 + 0 + 2) / 11 × 100 = 63.6, stored as 64.
        scan.MutableExtra().SliceCoverage = static_cast<int32_t>(
            ui::Round(static_cast<double>(FormTotalSliceScore + IntSliceScore) / static_cast<double>(sliceCount + 1) * 100.0));
      }
    }
    PBDeNovo.SetPosition(static_cast<int>(s));
    // Lets the host handle pending events every 25 scans during the long loop.
    if (s % 25 == 0) ui::host().ProcessMessages();
  }
  PBDeNovo.SetPosition(0);
}

// Builds a fresh trio index on each call and leaves the slice hits in SliceScore.
int TFormDenovo::CountPeptideFragments(int S, int L) {
  TScan* scan = DenovoScan(S);
  if (!scan) return 0;
  return CountFragmentPairs(*scan, TrioMassIndex(DenovoTrioBlocks), L, SliceScore);
}

void TFormDenovo::MakeAions() {
  if (ResidueSets.empty()) return;
  const TresidueSet& set = ResidueSets[0];
  for (size_t r = 1; r <= 19 && r < set.Residue.size(); ++r) {
    // An a ion is the residue mass plus H minus CO. The three shifted tables add fixed offsets,
    // and only AionDML is used by CheckA1B2.
    const double a = static_cast<double>(set.Residue[r].mass) + static_cast<double>(HydrogenMass) - static_cast<double>(set.CO);
    Aion[r] = static_cast<float>(a);
    AionDML[r] = static_cast<float>(static_cast<double>(Aion[r]) + 28.0313);
    AionDMM[r] = static_cast<float>(static_cast<double>(Aion[r]) + 32.0564);
    AionDMH[r] = static_cast<float>(static_cast<double>(Aion[r]) + 36.0757);
  }
}

// First clears every scan's a1/b2 flags, pair lists and export flag, so pairs from an earlier run
// do not pile up. It then looks for a1 peaks: not isotope, below 400, relative intensity above 2,
// within 0.05 of AionDML. For each one it searches for b2.
void TFormDenovo::CheckA1B2() {
  MakeAions();
  const size_t n = ScanCount();
  for (size_t s = 1; s <= n; ++s) {
    TScan& scan = Scans[s];
    scan.MutableExtra().Hasa1 = scan.MutableExtra().Hasb2 = scan.FlagExport = false;
    scan.MutableExtra().ABPairA.clear();
    scan.MutableExtra().ABPairB.clear();
    scan.MutableExtra().ABIntensity.clear();
    scan.MutableExtra().AbErrA.clear();
    scan.MutableExtra().AbErrB.clear();
    scan.MutableExtra().BestABpair = -1;
  }
  for (size_t s = 1; s <= n; ++s) {
    const TScan& scan = Scans[s];
    for (int r = 1; r <= 19; ++r)
      for (size_t j = 1; j <= PeakCount(scan); ++j) {
        if (PeakText(scan.peaktype, j) == "isotope" || !(scan.mz[j] < 400) || PeakValue(scan.RelativeIntensity, j) <= 2)
          continue;
        const double err = std::fabs(static_cast<double>(scan.mz[j]) - static_cast<double>(AionDML[static_cast<size_t>(r)]));
        if (err > 0.05) continue;
        Scans[s].MutableExtra().Hasa1 = true;
        CheckB2(static_cast<int>(s), r, AionDML[static_cast<size_t>(r)], static_cast<int>(j), static_cast<float>(err));
      }
  }
  Log("Checkpoint All done");
}

// The b2 position is the a1 m/z plus CO plus residue q. Each peak above the a1 peak, below 400 and
// within 0.1 of it appends one entry to each of the five pair vectors, keeping them parallel. The
// pair's intensity is the sum of both peaks' relative intensities.
void TFormDenovo::CheckB2(int S, int A1, float MA1, int PA1, float ErrA) {
  TScan* scan = DenovoScan(S);
  if (!scan || ResidueSets.empty()) return;
  const TresidueSet& set = ResidueSets[0];
  for (size_t q = 1; q <= 19 && q < set.Residue.size(); ++q) {
    const double position = static_cast<double>(MA1) + static_cast<double>(set.CO) + static_cast<double>(set.Residue[q].mass);
    for (size_t j = 1; j <= PeakCount(*scan); ++j) {
      if (PeakText(scan->peaktype, j) == "isotope" || !(scan->mz[j] > MA1) || !(scan->mz[j] < 400) ||
          PeakValue(scan->RelativeIntensity, j) <= 2)
        continue;
      const double err = std::fabs(static_cast<double>(scan->mz[j]) - position);
      if (err > 0.1) continue;
      scan->MutableExtra().Hasb2 = true;
      scan->MutableExtra().ABPairA.push_back(A1);
      scan->MutableExtra().ABPairB.push_back(static_cast<int32_t>(q));
      scan->MutableExtra().ABIntensity.push_back(PeakValue(scan->RelativeIntensity, j) +
                                  PeakValue(scan->RelativeIntensity, static_cast<size_t>(PA1)));
      scan->MutableExtra().AbErrA.push_back(ErrA);
      scan->MutableExtra().AbErrB.push_back(static_cast<float>(err));
    }
  }
}

// Picks the pair with the highest summed intensity. Ties keep the earliest pair, and if no sum
// exceeds 0 the scan keeps -1.
void TFormDenovo::EvaluateABpairs() {
  for (size_t s = 1; s <= ScanCount(); ++s) {
    TScan& scan = Scans[s];
    if (scan.Extra().ABIntensity.empty()) continue;
    int best = -1, highest = 0;
    for (size_t p = 0; p < scan.Extra().ABIntensity.size(); ++p)
      if (scan.Extra().ABIntensity[p] > highest) {
        highest = scan.Extra().ABIntensity[p];
        best = static_cast<int>(p);
      }
    scan.MutableExtra().BestABpair = best;
  }
}

void TFormDenovo::ReportPromisingScans() {
  ui::StringGrid& g = SgScans;
  g.BeginUpdate();
  g.ClearRows(1, g.RowCount() - 1);
  g.SetRowCount(2);
  auto col = [&g](const char* header) { return g.ColumnByHeader(header); };
  int r = 1;
  for (size_t s = 1; s <= ScanCount(); ++s) {
    const TScan& scan = Scans[s];
    if (scan.Extra().SliceCoverage <= kListingThreshold) continue;
    // Growing to r + 2 keeps one spare blank row below the last listed scan; with none listed the
    // grid has the header and one blank row.
    g.SetRowCount(r + 2);
    g.SetCell(col("ID"), r, std::to_string(s));
    g.SetCell(col("Scan"), r, scan.finnegan);
    g.SetCell(col("Slice score"), r, std::to_string(scan.Extra().SliceCoverage));
    g.SetCell(col("1AA fragments"), r, std::to_string(scan.Extra().OneSliceScore));
    g.SetCell(col("2AA fragments"), r, std::to_string(scan.Extra().TwoSliceScore));
    g.SetCell(col("3AA fragments"), r, std::to_string(scan.Extra().ThreeSliceScore));
    g.SetCell(col("Precursor"), r, ui::FormatFloat("#.###", scan.precursor));
    g.SetCell(col("Charge"), r, scan.charge);
    g.SetCell(col("Mass"), r, ui::FormatFloat("#.###", scan.precursormass));
    g.SetCell(col("Retention"), r, std::to_string(scan.Iretention));
    g.SetCell(col("Scan Matched"), r, std::to_string(scan.matched));
    g.SetCell(col("Result"), r, std::to_string(scan.Topresult));
    g.SetCell(col("Score"), r, std::to_string(scan.Topscore));
    g.SetCell(col("Has a1 ion"), r, scan.Extra().Hasa1 ? "Y" : "");
    g.SetCell(col("Has b2 ion"), r, scan.Extra().Hasb2 ? "Y" : "");
    // Protein and peptide cells are filled only when each index falls inside its table; a
    // Topresult of 0 leaves them empty.
    if (scan.Topresult > 0 && static_cast<size_t>(scan.Topresult) < ScanResults.size()) {
      const auto& result = ScanResults[static_cast<size_t>(scan.Topresult)];
      if (result.ProteinAID >= 0 && static_cast<size_t>(result.ProteinAID) < Proteins.size()) {
        const auto& protein = Proteins[static_cast<size_t>(result.ProteinAID)];
        g.SetCell(col("Protein"), r, protein.Name);
        if (result.PeptideAID >= 0 && static_cast<size_t>(result.PeptideAID) < protein.Peptides.size())
          g.SetCell(col("Peptide"), r, std::string(protein.Peptides[static_cast<size_t>(result.PeptideAID)].sequence));
      }
    }
    if (scan.Extra().BestABpair >= 0 && static_cast<size_t>(scan.Extra().BestABpair) < scan.Extra().ABIntensity.size()) {
      const auto p = static_cast<size_t>(scan.Extra().BestABpair);
      g.SetCell(col("b1_b2"), r, ResidueLetter(scan.Extra().ABPairA[p]) + ResidueLetter(scan.Extra().ABPairB[p]));
      g.SetCell(col("Rel.Int"), r, std::to_string(scan.Extra().ABIntensity[p]));
      g.SetCell(col("Mass Error."), r,
                ui::FormatFloat("#.###", static_cast<double>(scan.Extra().AbErrA[p]) + static_cast<double>(scan.Extra().AbErrB[p])));
    }
    ++r;
  }
  g.EndUpdate();
  Log("Done: listing most promising scans");
}

void TFormDenovo::ExportMarked() {
  if (FSaveScans) FSaveScans->SaveScans();
}

void TFormDenovo::Button8Click() {
  if (CommandRefused()) return;
  int64_t cutoff = 0;
  if (!ui::TryStrToInt(Edit1.Text(), cutoff)) {
    ui::host().ShowMessage("'" + Edit1.Text() + "' is not a whole number: Cutoff");
    return;
  }
  // Marks scans at or above the cutoff. Button9 marks those below it, so together the two buttons
  // split the scans.
  for (size_t s = 1; s <= ScanCount(); ++s) Scans[s].FlagExport = Scans[s].Extra().SliceCoverage >= cutoff;
  ExportMarked();
}

void TFormDenovo::Button9Click() {
  if (CommandRefused()) return;
  int64_t cutoff = 0;
  if (!ui::TryStrToInt(Edit1.Text(), cutoff)) {
    ui::host().ShowMessage("'" + Edit1.Text() + "' is not a whole number: Cutoff");
    return;
  }
  for (size_t s = 1; s <= ScanCount(); ++s) Scans[s].FlagExport = Scans[s].Extra().SliceCoverage < cutoff;
  ExportMarked();
}

void TFormDenovo::Button10Click() {
  if (CommandRefused()) return;
  // Re-running the check also clears every scan's export flag.
  CheckA1B2();
}

void TFormDenovo::Button11Click() {
  if (CommandRefused()) return;
  const bool a1 = CbHasa1.Checked(), b2 = CbHasb2.Checked();
  // Both flags must equal the boxes; with both boxes unchecked, only scans with neither ion are
  // marked.
  for (size_t s = 1; s <= ScanCount(); ++s) Scans[s].FlagExport = Scans[s].Extra().Hasa1 == a1 && Scans[s].Extra().Hasb2 == b2;
  ExportMarked();
}

namespace {

// The scan the row's "ID" names, 0 when it names no loaded scan.
int RowScan(const ui::StringGrid& g, int row) {
  if (row < 1 || row >= g.RowCount()) return 0;
  int64_t id = 0;
  if (!ui::TryStrToInt(g.Cells(g.ColumnByHeader("ID"), row), id)) return 0;
  // The clamp keeps a large ID within int range before the scan lookup; the header row, a
  // non-number or an ID with no scan give 0.
  return DenovoScan(static_cast<int>(std::clamp<int64_t>(id, 0, 1 << 30))) ? static_cast<int>(id) : 0;
}

void ShowSpectrumWindow() {
  if (FormChart && !FormChart->Visible()) FormChart->Show();
}

}  // namespace

void TFormDenovo::SgScansClick() {
  if (ui::RefusedWhileBusy()) return;
  // CurrentScan is cleared first, so a row naming no scan leaves none current.
  CurrentScan = 0;
  ShowSpectrumWindow();
  const int s = RowScan(SgScans, SgScans.Row());
  if (s == 0) return;
  CurrentScan = s;
  DenovoDrawScan();
}

void TFormDenovo::SgScansClickCell(int ARow, int ACol) {
  if (ACol != SgScans.ColumnByHeader("Result") || ARow < 1 || ARow >= SgScans.RowCount()) return;
  int64_t result = 0;
  // A result of 0 or a non-number cell opens nothing.
  if (!ui::TryStrToInt(SgScans.Cells(ACol, ARow), result) || result == 0) return;
  if (FormOverscan) FormOverscan->SelectAResult(static_cast<int>(result));
}

void TFormDenovo::ShowResult1Click() {
  if (ui::RefusedWhileBusy()) return;
  CurrentScan = 0;
  ShowSpectrumWindow();
  const int s = RowScan(SgScans, SgScans.Row());
  if (s == 0) return;
  const auto result = ui::ValInt(SgScans.Cells(SgScans.ColumnByHeader("Result"), SgScans.Row()));
  if (FormOverscan) FormOverscan->SelectascanByID(static_cast<int>(result), s);
}

void TFormDenovo::CopytoCLipboard1Click() {
  SgScans.CopyToClipboard();
  ui::host().ShowMessage("Content copied to clipboard");
}
