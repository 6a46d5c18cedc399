/*
 * Lists scans in a grid. When a row is clicked, that scan is drawn in the shared chart window,
 * with the row's peptide ladder and sequence when the row names a peptide. The click sets the
 * shared CurrentScan, CurrentProtein and CurrentPeptide, builds the ladder, draws the peptide
 * strip, fragments and optional peak details, and then looks for other peptides whose mass falls
 * within ToleranceDa of the scan's precursor mass. CheckConflictingPeptides gets its candidates
 * from an index rebuilt only when stale, while CheckConflictingPeptidesPlain walks every peptide.
 * Both pass each candidate to ListConflict, which applies the exact error test and appends a row.
 */
#include "review/form_parent_scans.h"

#include <cmath>
#include <iterator>
#include <string>

#include "model/globals.h"
#include "model/ladder_cid.h"
#include "model/ladder_custom.h"
#include "model/ladder_etd.h"
#include "model/settings.h"
#include "review/form_chart.h"
#include "review/form_peptide.h"
#include "shell/form_main.h"
#include "ui/busy.h"
#include "ui/host.h"
#include "ui/numbers.h"

namespace {

// The grid's column titles; the code finds columns by these titles, not by position.
const char* const kHeaders[] = {"Entry",
                                "ScanID",
                                "ProteinID",
                                "PeptideID",
                                "FileID",
                                "File",
                                "Scan",
                                "Residue set",
                                "Retention",
                                "Intensity",
                                "Parent",
                                "Charge",
                                "Parent mass",
                                "Protein",
                                "Peptide",
                                "Modification",
                                "# Fragment ions",
                                "mass-error",
                                "# Peaks",
                                "Peaks/Charge Ratio",
                                "Avg. Peak charge",
                                "# Charged Peaks",
                                "Golden pairs",
                                "Avg mono intensity",
                                "mono to precursor",
                                "itraQ",
                                "Total signal intensity"};

const char* const kMatchHeaders[] = {"Protein", "Peptide", "Mod", "Mass", "Mass Error (Da)"};

// True only when i indexes a container of that size; the sign test comes before the cast, so -1
// cannot wrap round and pass.
bool InList(int i, size_t size) { return i >= 0 && static_cast<size_t>(i) < size; }

// The ladder of the current peptide for a scan of this file, by the main window's custom
// fragmentation box, the file's fragmentation mode and its residue set.
void BuildRowLadder(const TMGFfile& file) {
  // The custom fragmentation box overrides the file's mode. Any mode other than "ETD", including
  // "other", is built as CID.
  auto build = [&](int set, bool clear) {
    if (FormMain->CbCustomFragmentation.Checked())
      FragmentOther(set, clear);
    else if (file.FragmentMode == "ETD")
      FragmentOneETD(set, clear, false);
    else
      FragmentOneCID(set, clear, false);
  };
  // Residue set "A" builds set 0 and "B" builds set 1. "AB" or "BA" builds both, clearing only on
  // the first build. Any other value builds no ladder.
  const std::string& sets = file.SResidueSet;
  if (sets == "A") {
    build(0, true);
  } else if (sets == "B") {
    build(1, true);
  } else if (sets == "AB" || sets == "BA") {
    build(0, true);
    build(1, false);
  }
}

std::string Int(int64_t v) { return std::to_string(v); }

}  // namespace

TFormParentScans::TFormParentScans() : ui::Form("FormParentScans", "Parent Scans", 933, 424) {
  SetColor(0xC8E7F0);
  GridParentScans.Alignment = ui::Align::Client;
  GridParentScans.SetHeaders({std::begin(kHeaders), std::end(kHeaders)});
  GridParentScans.RowSelect = true;
  // The identifiers are there for the click, not for reading.
  for (int c = 1; c <= 3; ++c) GridParentScans.SetColWidth(c, 1);
  LMatches.Alignment = ui::Align::Top;
  SgPrecursorMatches.Alignment = ui::Align::Client;
  SgPrecursorMatches.SetHeaders({std::begin(kMatchHeaders), std::end(kMatchHeaders)});
  SgPrecursorMatches.SetFixedCols(0);
  PopupMenu1.PopupComponent = &GridParentScans;
  GridParentScans.OnClick = [this] { GridParentScansClick(); };
  Copytoclipboard1.OnClick = [this] { Copytoclipboard1Click(); };
}

// Row 0 is the header and is ignored.
void TFormParentScans::GridParentScansClick() {
  if (ui::RefusedWhileBusy()) return;
  const ui::StringGrid& g = GridParentScans;
  const int row = g.Row();
  if (row < 1 || row >= g.RowCount()) return;
  // A missing column yields a reference to a static empty string, so the returned reference always
  // stays valid.
  auto cell = [&](const char* header) -> const std::string& {
    static const std::string none;
    const int col = g.ColumnByHeader(header);
    return col < 0 ? none : g.Cells(col, row);
  };
  TFormChart& chart = *FormChart;
  const int s = static_cast<int>(ui::StrToIntDef(cell("ScanID"), 0));
  // The fragments and the chart are cleared before the scan is checked, so an invalid row leaves
  // an empty chart.
  NilCidFragment();
  ResetList(InternalFragments, 1);
  chart.ClearChart();
  // A row left from an earlier load may name a scan that is gone.
  if (s < 0 || !InList(s, Scans.size())) return;
  CurrentScan = s;
  chart.Lsequence.SetCaption("");
  const TScan& scan = Scans[static_cast<size_t>(s)];
  // Whether the row names a peptide is decided by a non-empty ProteinID cell alone.
  const bool hasPeptide = !cell("ProteinID").empty();
  if (hasPeptide) {
    CurrentProtein = static_cast<int>(ui::StrToIntDef(cell("ProteinID"), 0));
    CurrentPeptide = static_cast<int>(ui::StrToIntDef(cell("PeptideID"), 0));
    if (InList(scan.FileID, MGFFiles.size())) BuildRowLadder(MGFFiles[static_cast<size_t>(scan.FileID)]);
    if (CurrentProtein >= 1 && InList(CurrentProtein, Proteins.size())) {
      const auto& peptides = Proteins[static_cast<size_t>(CurrentProtein)].Peptides;
      if (CurrentPeptide >= 1 && InList(CurrentPeptide, peptides.size()))
        chart.Lsequence.SetCaption(std::string(peptides[static_cast<size_t>(CurrentPeptide)].sequence));
    }
  }
  FormMain->MakeRefWorkscan(CurrentScan);
  // A bare scan has no peptide of its own: the strip must not show the last result's.
  if (hasPeptide && CurrentPeptide > 0)
    FormPeptide->DrawPeptideA(0, CurrentProtein, CurrentPeptide);
  else
    FormPeptide->CreateFragArrays();
  FormMain->DrawCIDfragments(CurrentScan, 0);
  // Unlike DisplayResult, theoretical peaks here depend only on the menu item.
  if (chart.MenuTheoretical.Checked()) FormMain->Showtheoretical(CurrentScan);
  chart.Lscantitle.SetCaption(ScanTitleLine(scan) + "; Intensity: " + Int(ui::Round(scan.PrecursorIntensity)));
  if (!chart.Visible()) chart.Show();
  if (chart.CbDetails.Checked()) {
    std::vector<std::string> memo = chart.Mpeaks.Lines.Items();
    memo.push_back("Parent mass:\t" + ui::FormatFloat("#.###", scan.precursormass) + " Z=" + scan.charge);
    memo.emplace_back();
    // Peaks are listed from index 1, and only those above m/z 10. A missing type gives an empty
    // label.
    for (size_t j = 1; j < scan.mz.size(); ++j) {
      if (!(scan.mz[j] > 10)) continue;
      const PeakLabel type = j < scan.peaktype.size() ? scan.peaktype[j] : PeakLabel();
      std::string line = ui::FormatFloat("#.###", scan.mz[j]) + "\t" + type.str();
      // Mono peaks also show their average m/z, or 0 when there is no average for that peak.
      if (type == kMono) line += " (Avg.: " + ui::FormatFloat("#.###", j < scan.AvgMZ.size() ? scan.AvgMZ[j] : 0.0f) + ")";
      memo.push_back(std::move(line));
    }
    chart.Mpeaks.Lines.Assign(std::move(memo));
  }
  CheckConflictingPeptides();
}

void TFormParentScans::ListConflict(const PeptideRef& ref, float massDa) {
  const TProtein& protein = Proteins[static_cast<size_t>(ref.protein)];
  const TPeptide& peptide = protein.Peptides[static_cast<size_t>(ref.peptide)];
  const float e = std::fabs(peptide.mass - massDa);
  if (!(e <= ToleranceDa)) return;
  ui::StringGrid& g = SgPrecursorMatches;
  const int r = g.RowCount();
  g.SetRowCount(r + 1);
  g.SetCell(g.ColumnByHeader("Protein"), r, protein.Name);
  g.SetCell(g.ColumnByHeader("Peptide"), r, std::string(peptide.sequence));
  g.SetCell(g.ColumnByHeader("Mod"), r, peptide.Mods.Get().Suffix);
  g.SetCell(g.ColumnByHeader("Mass"), r, ui::FormatFloat("#.###", peptide.mass));
  g.SetCell(g.ColumnByHeader("Mass Error (Da)"), r, ui::FormatFloat("#.###", e));
}

void TFormParentScans::CheckConflictingPeptides() {
  SgPrecursorMatches.BeginUpdate();
  // Leaves only the header row before refilling. BeginUpdate and EndUpdate bracket the whole
  // refill.
  SgPrecursorMatches.SetRowCount(1);
  if (InList(CurrentScan, Scans.size())) {
    const float m = Scans[static_cast<size_t>(CurrentScan)].precursormass;
    // The index is rebuilt only when stale. Window fills candidates_, which ListConflict then
    // filters by the exact error.
    if (peptideIndex_.Stale()) peptideIndex_.Build();
    peptideIndex_.Window(m, ToleranceDa, candidates_);
    for (const PeptideRef& ref : candidates_) ListConflict(ref, m);
  }
  SgPrecursorMatches.EndUpdate();
}

void TFormParentScans::CheckConflictingPeptidesPlain() {
  SgPrecursorMatches.BeginUpdate();
  SgPrecursorMatches.SetRowCount(1);
  if (InList(CurrentScan, Scans.size())) {
    const float m = Scans[static_cast<size_t>(CurrentScan)].precursormass;
    // Every protein and peptide is checked from index 1, so every ref passed to ListConflict is in
    // range.
    for (size_t p = 1; p < Proteins.size(); ++p)
      for (size_t e = 1; e < Proteins[p].Peptides.size(); ++e)
        ListConflict({static_cast<int32_t>(p), static_cast<int32_t>(e)}, m);
  }
  SgPrecursorMatches.EndUpdate();
}

void TFormParentScans::Copytoclipboard1Click() {
  GridParentScans.CopyToClipboard();
  ui::host().ShowMessage("OK! Contents copied to clipboard");
}
