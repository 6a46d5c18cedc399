/*
 * Fills the two glyco result grids of the result list window from the global result lists. Each
 * row is written cell by cell through a writer that finds columns by their header text. Each grid
 * is first emptied down to its header and one blank row, then grows by one row per written result.
 * Glycopeptide results below the anchor or oxonium minimum are skipped, and progress is reported
 * while the rest are written.
 */
#include "review/glyco_output.h"

#include <cstdio>
#include <cstdlib>

#include "model/globals.h"
#include "model/loop_pump.h"
#include "model/main_window.h"
#include "review/form_overscan.h"
#include "search/glyco_annotation.h"
#include "search/glyco_search.h"
#include "ui/log.h"
#include "ui/numbers.h"

namespace {

// Gives null for a negative or past-the-end index, which the row writers use to leave the
// dependent cells unwritten.
template <typename T>
const T* At(const std::vector<T>& list, int index) {
  return index >= 0 && index < static_cast<int>(list.size()) ? &list[static_cast<size_t>(index)] : nullptr;
}

// Writes by header; a header the grid lacks is passed over.
struct RowWriter {
  ui::StringGrid& grid;
  int row;
  void operator()(const std::string& header, const std::string& text) const {
    // A negative column means the grid has no such header, and the call then writes nothing.
    const int col = grid.ColumnByHeader(header);
    if (col >= 0) grid.SetCell(col, row, text);
  }
};

std::string N(int64_t x) { return std::to_string(x); }
std::string F3(double x) { return ui::FormatFloat("#.###", x); }

void WriteGlycoRow(const RowWriter& put, int r, const TGlyresult& g) {
  const TScan* scan = At(Scans, g.Scan);
  const TMGFfile* file = scan ? At(MGFFiles, scan->FileID) : nullptr;
  const TProtein* protein = At(Proteins, g.Protein);
  const TPeptide* peptide = protein ? At(protein->Peptides, g.Peptide) : nullptr;
  const TglycanTemplate* glycan = At(GlycanTemplates, g.Glycan);
  put("ResultID", N(r));
  put("ScanID", N(g.Scan));
  put("ProteinAID", N(g.Protein));
  put("PeptideAID", N(g.Peptide));
  put("Result #", N(r));
  put("Score", N(g.score));
  if (protein) put("Protein", protein->Name);
  if (peptide) {
    put("Peptide", std::string(peptide->sequence));
    put("Domain", std::string(peptide->Extra.Get().Domain));
    put("Modification", peptide->Mods.Get().Suffix);
    // The modification mass is taken off the stored peptide mass to give the unmodified mass.
    put("Peptide mass (unmodified)", F3(static_cast<double>(peptide->mass) - peptide->Mods.Get().modmass));
    put("Modification mass", F3(peptide->Mods.Get().modmass));
    put("First residue", N(peptide->FirstRes));
    // The end is inclusive: FirstRes 10 with an 8-residue sequence gives 17.
    put("Last residue", N(peptide->FirstRes + static_cast<int64_t>(peptide->sequence.size()) - 1));
  }
  put("Glyco res", N(g.Residue));
  if (glycan) {
    put("Glycan", glycan->name);
    put("Glycan mass", F3(GlycanSearchMass(*glycan)));
  }
  put("Free glycan observed", g.FreeObserved ? "Y" : "");
  put("Mass error Da", F3(g.MassErrorDa));
  put("#Peptide anchors", N(g.anchors));
  put("Glycan fragments", N(g.GlycoFragments));
  put("Peptide fragments", N(g.peptidefragments));
  put("#Oxonia", N(g.Oxonia));
  if (file) {
    put("File", file->Filename);
    put("Conditions", file->ConditionDescription);
    put("Frag. method", file->FragmentMode);
  }
  if (scan) {
    put("Scan number", scan->finnegan);
    put("Parent mass", F3(scan->precursormass));
    put("Notes", g.notes + " / " + AnchorIntensityRatioText(g.anchorintensity, scan->AverageIntensity));
    put("Retention", GlycoRetentionText(scan->Iretention));
    put("Precursor", F3(scan->precursor));
    put("Charge", scan->charge);
    put("Parent int.", F3(scan->PrecursorIntensity));
  }
  put("obs w/o glycan ?", g.obsWOglycan ? "Y" : "N");
}

void WriteFreeGlycanRow(const RowWriter& put, int i, const TFreeGlycanResult& f) {
  const TScan* scan = At(Scans, f.ScanID);
  const TMGFfile* file = scan ? At(MGFFiles, scan->FileID) : nullptr;
  const TglycanTemplate* glycan = At(GlycanTemplates, f.GlycanID);
  const TglycanModifier* modifier = At(GlycanModifiers, f.Modifier);
  // A Modification of 0 or less means none, so no lookup is made.
  const TGlycanmodification* modification = f.Modification > 0 ? At(GlycanModifications, f.Modification) : nullptr;
  put("ScanID", N(f.ScanID));
  put("GlycanID", N(f.GlycanID));
  put("Entry", N(i));
  put("Total score", N(f.TotalScore));
  if (file) put("File", file->Filename);
  if (scan) put("Scan", scan->finnegan);
  if (glycan) {
    put("Glycan", glycan->name);
    put("Mass", F3(glycan->mass));
  }
  put("Mass error", F3(f.MassError));
  if (modifier) put("Modifier", modifier->Name);
  if (modification) put("Modification", modification->Name);
  put("Oxonium ions", N(f.oxonia));
  put("Glycan fragments", N(f.Glycanfragments));
  put("Anchors", N(f.Anchors));
}

void EmptyBelowHeader(ui::StringGrid& grid) {
  // Rows below the header are cleared before the count is set back to 2, leaving header row 0 and
  // an empty row 1.
  if (grid.RowCount() > 1) grid.ClearRows(1, grid.RowCount() - 1);
  grid.SetRowCount(2);
}

}  // namespace

std::string GlycoRetentionText(int32_t seconds) {
  // The clock part uses the absolute value, widened first so the lowest int32 value does not
  // overflow; the leading seconds keep their sign, so -125 gives "-125Sec / 02:05 min.".
  const int64_t s = std::llabs(static_cast<int64_t>(seconds));
  char clock[32];
  std::snprintf(clock, sizeof clock, "%02lld:%02lld", static_cast<long long>(s / 60), static_cast<long long>(s % 60));
  return std::to_string(seconds) + "Sec / " + clock + " min.";
}

void OutputGlycoResults(int reqAnchors, int reqOxonium) {
  // An empty list gives -1, which is reported and used as 0, and the loop below never runs.
  const int last = static_cast<int>(GlycoResults.size()) - 1;
  ui::Log("Status: Formatting " + N(last < 0 ? 0 : last) + " results for output");
  if (!FormOverscan) return;
  ui::StringGrid& grid = FormOverscan->ResultGridGlyco;
  EmptyBelowHeader(grid);
  grid.BeginUpdate();
  SetProgressMax(last < 0 ? 0 : last);
  LoopPump pump;
  for (int r = 1; r <= last; ++r) {
    const TGlyresult& g = GlycoResults[static_cast<size_t>(r)];
    if (g.anchors < reqAnchors || g.Oxonia < reqOxonium) continue;
    // Rows are appended, so the first kept result lands in row 2; r stays its index in
    // GlycoResults, so skipped results leave gaps in the numbers.
    grid.SetRowCount(grid.RowCount() + 1);
    WriteGlycoRow(RowWriter{grid, grid.RowCount() - 1}, r, g);
    pump.Step([&] { SetProgressPosition(r); });
  }
  grid.EndUpdate();
  SetProgressPosition(0);
}

void OutputFreeGlycanResults() {
  if (!FormOverscan) return;
  ui::StringGrid& grid = FormOverscan->SgFreeGlycan;
  EmptyBelowHeader(grid);
  grid.BeginUpdate();
  for (size_t i = 0; i < FreeGlycanResults.size(); ++i) {
    // Entry i goes to row i + 2, and the row count is kept two past it, so with three results rows
    // 2 to 4 are filled and row 5 stays blank.
    const int row = static_cast<int>(i) + 2;
    grid.SetRowCount(row + 2);
    WriteFreeGlycanRow(RowWriter{grid, row}, static_cast<int>(i), FreeGlycanResults[i]);
  }
  grid.EndUpdate();
}
