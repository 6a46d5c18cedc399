/*
 * Lists the theoretical peptides of the loaded proteins and what the search observed of them.
 * ListPeptides copies each peptide of the admitted proteins into a shared ListedPeptides snapshot;
 * the digest grid then builds its row texts from that snapshot, either when it reads a row or all
 * at once. Clicking a row reads PId and EId back from the grid to list that peptide's results, and
 * clicking a result selects it in FormOverscan. PopulateHistogram and FindIdenticalPeptides read
 * Proteins directly, and every handler that reads or writes the tables first checks
 * ui::RefusedWhileBusy.
 */
#include "tools/form_theoretical_peptides.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "model/globals.h"
#include "model/lazy_table.h"
#include "model/shared_text.h"
#include "model/settings.h"
#include "review/form_overscan.h"
#include "shell/form_main.h"
#include "shell/setting_ranges.h"
#include "tools/isobaric_peptides.h"
#include "ui/busy.h"
#include "ui/dispatch.h"
#include "ui/grid_workbook.h"
#include "ui/host.h"
#include "ui/numbers.h"

namespace {

// Above this many peptides in all proteins, ListPeptides asks before listing.
constexpr int kAskAbovePeptides = 30000;
// Columns are found by these exact titles (ColumnByHeader), including the trailing space, and
// RowTexts returns its values in this order.
const std::vector<std::string> kDigestHeaders = {
    "Entry",      "PId",          "EId",          "Protein",  "Peptide",      "Unique",
    "Residue set", "First",       "Last",         "Domain",   "[M]",          "[M+H]+",
    "[M+2H]2+",   "[M+3H]3+",     "[M+4H]4+",     "Modification", "Mod. mass",
    "Hi score observations",      "Mass match observations ",     "Lenient obs",
    "X-linkable", "Exp. Max charge", "Dead-end Xlink obs", "Glycosylatable",
    "Missed Cleavages", "YIFF"};

// Both indices are 1-based: entry 0 of Proteins and of each Peptides list is rejected, as is any
// index past the end.
bool ValidPeptide(int64_t protein, int64_t peptide) {
  return protein >= 1 && static_cast<size_t>(protein) < Proteins.size() && peptide >= 1 &&
         static_cast<size_t>(peptide) < Proteins[static_cast<size_t>(protein)].Peptides.size();
}

// m/z at charge z, in double from the stored single mass and stored back as single.
std::string ChargedMass(float mass, int z) {
  // For mass M and z = 2 this gives (M + 2·HydrogenMass) / 2, that is M/2 + HydrogenMass.
  const float mz = static_cast<float>((mass + z * static_cast<double>(HydrogenMass)) / z);
  return ui::FormatFloat("#.###", mz);
}

// Traced: A alone gives "A", B alone "B", A and B "A & B", A and C "A & C", all three "A & B & C";
// C adds text only when A is set, and C alone gives "".
std::string CrossLinkableText(bool a, bool b, bool c) {
  std::string text;
  if (a) text = "A";
  if (b) text = "B";
  if (a && b) text = "A & B";
  if (a && c) text += " & C";
  return text;
}

// What the list shows of one peptide, kept as the listing found it: the grid keeps its
// contents until the next listing, whatever happens to the proteins meanwhile.
struct ListedPeptide {
  SharedText sequence, residueSet, domain;
  SharedRecord<TPeptideMods> mods;  // shared with the peptide until it changes them
  int32_t protein = 0, peptide = 0, firstRes = 0, observations = 0, massMatches = 0, maxcharge = 0,
          missedCleavages = 0, yiff = 0;
  float mass = 0;
  bool unique = false, lenient = false, deadEnd = false, glycosylatable = false;
  bool crossLinkableA = false, crossLinkableB = false, crossLinkableC = false;
};

// proteinNames is sized to Proteins so that a row's protein index reads its name directly;
// proteins that were not listed keep default names.
struct ListedPeptides {
  std::vector<std::string> proteinNames;  // by protein index, the listed ones only
  std::vector<ListedPeptide> rows;
};

// Reads Extra once through Get() and copies the shown fields, so later changes to the peptide do
// not reach the grid.
ListedPeptide Listed(const TPeptide& p, size_t protein, size_t peptide) {
  const TPeptideExtra& extra = p.Extra.Get();
  ListedPeptide l;
  l.sequence = p.sequence;
  l.residueSet = p.SResidueSet;
  l.domain = extra.Domain;
  l.mods = p.Mods;
  l.protein = static_cast<int32_t>(protein);
  l.peptide = static_cast<int32_t>(peptide);
  l.firstRes = p.FirstRes;
  l.observations = extra.observations;
  l.massMatches = p.mass_matches;
  l.maxcharge = p.maxcharge;
  l.missedCleavages = p.MissedCleavages;
  l.yiff = extra.YIFFScore;
  l.mass = p.mass;
  l.unique = p.IsUniqueSequence;
  l.lenient = extra.LenientObservedAbove;
  l.deadEnd = extra.DeadEndObserved;
  l.glycosylatable = extra.Glycosylatable;
  l.crossLinkableA = p.CrossLinkableA;
  l.crossLinkableB = p.CrossLinkableB;
  l.crossLinkableC = p.CrossLinkableC;
  return l;
}

// The texts of a listed peptide in the order of kDigestHeaders; `entry` is the row count
// after its row was added.
void RowTexts(const ListedPeptide& p, const std::string& proteinName, int64_t entry, std::vector<std::string>& out) {
  // The last residue is inclusive: firstRes 10 with 5 residues gives 14.
  const int last = p.firstRes + static_cast<int>(p.sequence.size()) - 1;
  const TPeptideMods& mods = p.mods.Get();
  out = {std::to_string(entry),
         std::to_string(p.protein),
         std::to_string(p.peptide),
         proteinName,
         std::string(p.sequence),
         p.unique ? "Y" : "N",
         std::string(p.residueSet),
         std::to_string(p.firstRes),
         std::to_string(last),
         std::string(p.domain),
         ui::FormatFloat("#.###", p.mass),
         ChargedMass(p.mass, 1),
         ChargedMass(p.mass, 2),
         ChargedMass(p.mass, 3),
         ChargedMass(p.mass, 4),
         mods.Suffix,
         ui::FormatFloat("#.###", mods.modmass),
         std::to_string(p.observations),
         p.massMatches > 0 ? std::to_string(p.massMatches) : "0",
         p.lenient ? "Y" : "",
         CrossLinkableText(p.crossLinkableA, p.crossLinkableB, p.crossLinkableC),
         std::to_string(p.maxcharge),
         p.deadEnd ? "Y" : "N",
         p.glycosylatable ? "Y" : "",
         std::to_string(p.missedCleavages),
         std::to_string(p.yiff)};
}

}  // namespace

// Series1 is bound in the initialiser list; it works because ChartDigestHistogram is declared
// before it and so already exists.
TFormTheoreticalPeptides::TFormTheoreticalPeptides()
    : ui::Form("FormTheoreticalPeptides", "Theoretical Peptides", 1000, 700),
      Series1(ChartDigestHistogram.AddSeries(ui::SeriesKind::Bar, "Series1")) {
  BListTheoretical.SetHint("Click here to populate the peptide report");
  BListTheoretical.OnClick = [this] { BListTheoreticalClick(); };
  Button1.OnClick = [this] { Button1Click(); };
  Button2.OnClick = [this] { Button2Click(); };
  AdvPageControl1.Alignment = ui::Align::Client;
  AdvPageControl1.SetActivePage(&TabPeptides);

  // Headers are set before anything looks columns up by title.
  StringGriddigest.SetHeaders(kDigestHeaders);
  StringGriddigest.RowSelect = true;
  StringGriddigest.OnClickCell = [this](int, int) { StringGriddigestClick(); };
  PopupMenuTheoreticalPeptides.PopupComponent = &StringGriddigest;
  Copytabletoclipboard1.OnClick = [this] { Copytabletoclipboard1Click(); };
  SavetableinExcelformat1.OnClick = [this] { SavetableinExcelformat1Click(); };

  SgPepResults.SetHeaders({"Result", "Score", "File", "Scan"});
  SgPepResults.RowSelect = true;
  SgPepResults.OnClickCell = [this](int, int) { SgPepResultsClick(); };

  ChartDigestHistogram.Alignment = ui::Align::Client;
  ChartDigestHistogram.SetLegendVisible(false);
  ChartDigestHistogram.BottomAxis().SetTitle("Missed Cleavages");
  ChartDigestHistogram.LeftAxis().SetTitle("Observations");

  SgIdenticalPeptides.SetHeaders({"Protein", "Peptide", "Mass", "Identicals"});
  SgIdenticalPeptides.Alignment = ui::Align::Client;
}

void TFormTheoreticalPeptides::BListTheoreticalClick() {
  if (ui::RefusedWhileBusy()) return;
  // A cut-off of 0 admits every protein whose L1score is at least 0 and that has peptides.
  ListPeptides(0);
  PopulateHistogram();
}

void TFormTheoreticalPeptides::Button1Click() {
  if (ui::RefusedWhileBusy()) return;
  // The edit is read as a whole number from its leading text, bounded to ±1000000.
  ListPeptides(static_cast<int>(ui::ReadWhole(EPepL1Cutoff, {-1000000, 1000000, ui::WholeNumber::Text::Leading})));
  PopulateHistogram();
}

void TFormTheoreticalPeptides::ListPeptides(int MyCutoff, GridFill fill) {
  // Checked again here because ListPeptides can also be called without either button.
  if (ui::RefusedWhileBusy()) return;
  int64_t all = 0;
  for (size_t i = 1; i < Proteins.size(); ++i)
    if (!Proteins[i].Peptides.empty()) all += static_cast<int64_t>(Proteins[i].Peptides.size()) - 1;
  // The count covers every protein, not only those passing the cut-off, so the question can come
  // up even when few rows would be listed.
  if (all > kAskAbovePeptides &&
      ui::host().MessageDlg("You have " + std::to_string(all) +
                                " theoretical peptides. Do you REALLY want to display them all ?",
                            ui::MsgType::Confirmation, ui::mbOK | ui::mbCancel) != ui::mbOK)
    return;

  auto listed = [MyCutoff](const TProtein& p) { return p.L1score >= MyCutoff && !p.Peptides.empty(); };
  auto list = std::make_shared<ListedPeptides>();
  // Entry 0 stays unused, matching the 1-based protein index stored in each row.
  list->proteinNames.resize(Proteins.size());
  // The total of all peptides is an upper bound on the rows, so the vector does not grow while
  // filling.
  list->rows.reserve(static_cast<size_t>(all));
  for (size_t i = 1; i < Proteins.size(); ++i) {
    const TProtein& protein = Proteins[i];
    if (!listed(protein)) continue;
    list->proteinNames[i] = protein.Name;
    for (size_t j = 1; j < protein.Peptides.size(); ++j)
      if (!protein.Peptides[j].sequence.empty()) list->rows.push_back(Listed(protein.Peptides[j], i, j));
  }

  ui::StringGrid& grid = StringGriddigest;
  grid.BeginUpdate();
  // Data rows begin at row 2; everything from there on is removed before the new listing.
  grid.ClearRows(2, std::max(0, grid.RowCount() - 2));
  grid.SetRowCount(2);
  // Each value goes under the column titled with its header, wherever the user has moved it.
  std::vector<int> columns;
  // A header the grid no longer has yields a negative column, and its value is dropped below.
  for (const std::string& h : kDigestHeaders) columns.push_back(grid.ColumnByHeader(h));
  constexpr int64_t kFirstRow = 2;
  // The snapshot is captured by shared pointer and the column map by value, so the callback stays
  // valid after this method returns and until the next listing replaces it.
  auto texts = [list, columns, width = grid.ColCount()](int64_t item, std::vector<std::string>& out) {
    const ListedPeptide& p = list->rows[static_cast<size_t>(item)];
    std::vector<std::string> values;
    // The Entry text is the row count after the row: item 0 sits at row 2 and shows "3".
    RowTexts(p, list->proteinNames[static_cast<size_t>(p.protein)], kFirstRow + item + 1, values);
    out.resize(static_cast<size_t>(width));
    for (size_t h = 0; h < columns.size(); ++h)
      if (columns[h] >= 0 && columns[h] < width) out[static_cast<size_t>(columns[h])] = std::move(values[h]);
  };
  const auto count = static_cast<int64_t>(list->rows.size());
  if (fill == GridFill::OnRead) {
    grid.AppendSourcedRows(texts, count);
  } else {
    // The rows must exist before SetCell writes into them.
    grid.SetRowCount(static_cast<int>(kFirstRow + count));
    std::vector<std::string> row;
    for (int64_t item = 0; item < count; ++item) {
      texts(item, row);
      for (size_t c = 0; c < row.size(); ++c) grid.SetCell(static_cast<int>(c), static_cast<int>(kFirstRow + item), row[c]);
    }
  }
  grid.EndUpdate();
}

void TFormTheoreticalPeptides::PopulateHistogram() {
  // The missed-cleavage setting is read from the main window as it stands now.
  const int64_t skip = ui::ReadWhole(FormMain->Eskip, setting_range::kCount);
  // The bins reach past the setting when the digest that made the peptides allowed more
  // missed cleavages than the box says now.
  int64_t bins = std::max<int64_t>(skip + 2, 0);
  for (size_t i = 1; i < Proteins.size(); ++i)
    for (size_t j = 1; j < Proteins[i].Peptides.size(); ++j) {
      const TPeptide& p = Proteins[i].Peptides[j];
      // An observed peptide with 5 missed cleavages widens the bins to at least 6, so the count
      // below always has a bin.
      if (!p.sequence.empty() && p.Extra.Get().observations > 0) bins = std::max<int64_t>(bins, p.MissedCleavages + 1);
    }
  std::vector<int64_t> observations(static_cast<size_t>(bins), 0);
  for (size_t i = 1; i < Proteins.size(); ++i)
    for (size_t j = 1; j < Proteins[i].Peptides.size(); ++j) {
      const TPeptide& p = Proteins[i].Peptides[j];
      // Unobserved peptides and negative counts are left out; every other observed peptide falls
      // in range because of the widening above.
      if (p.sequence.empty() || p.Extra.Get().observations <= 0 || p.MissedCleavages < 0) continue;
      observations[static_cast<size_t>(p.MissedCleavages)] += p.Extra.Get().observations;
    }
  ChartDigestHistogram.BeginUpdate();
  Series1.Clear();
  // Every bin is plotted, including those with zero observations.
  for (size_t bin = 0; bin < observations.size(); ++bin)
    Series1.Add(static_cast<double>(bin), static_cast<double>(observations[bin]));
  ChartDigestHistogram.EndUpdate();
}

void TFormTheoreticalPeptides::StringGriddigestClick() { PopulateSgPepResults(); }

void TFormTheoreticalPeptides::PopulateSgPepResults() {
  SgPepResults.BeginUpdate();
  // Cleared first, so any selection that cannot be resolved leaves only the header row.
  SgPepResults.ClearRows(1, std::max(0, SgPepResults.RowCount() - 1));
  SgPepResults.SetRowCount(1);
  SgPepResults.EndUpdate();
  const ui::StringGrid& grid = StringGriddigest;
  const int row = grid.Row(), pidCol = grid.ColumnByHeader("PId"), eidCol = grid.ColumnByHeader("EId");
  // Nothing is listed for the header row, an out-of-range row, a missing PId or EId column, or an
  // empty PId cell.
  if (row < 1 || row >= grid.RowCount() || pidCol < 0 || eidCol < 0 || grid.Cells(pidCol, row).empty()) return;
  const int64_t protein = ui::ValInt(grid.Cells(pidCol, row));
  const int64_t peptide = ui::ValInt(grid.Cells(eidCol, row));
  // A grid left from an earlier protein list names nothing that exists now.
  if (!ValidPeptide(protein, peptide)) return;
  const TPeptide& p = Proteins[static_cast<size_t>(protein)].Peptides[static_cast<size_t>(peptide)];
  SgPepResults.BeginUpdate();
  // Result pointers outside ScanResults are skipped; a valid result with an unknown scan or file
  // still gets a row, with those cells empty.
  for (const int32_t r : p.Extra.Get().ResultPointers) {
    if (r < 1 || static_cast<size_t>(r) >= ScanResults.size()) continue;
    const TScanResult& result = ScanResults[static_cast<size_t>(r)];
    std::string file, scan;
    if (result.ScanID >= 1 && static_cast<size_t>(result.ScanID) < Scans.size()) {
      const TScan& s = Scans[static_cast<size_t>(result.ScanID)];
      scan = s.finnegan;
      if (s.FileID >= 0 && static_cast<size_t>(s.FileID) < MGFFiles.size())
        file = MGFFiles[static_cast<size_t>(s.FileID)].Filename;
    }
    // Each result grows the grid by one row, after the last existing one.
    const int at = SgPepResults.RowCount();
    SgPepResults.SetRowCount(at + 1);
    SgPepResults.SetCell(0, at, std::to_string(r));
    SgPepResults.SetCell(1, at, ui::FormatFloat("#.##", result.resultscore));
    SgPepResults.SetCell(2, at, file);
    SgPepResults.SetCell(3, at, scan);
  }
  SgPepResults.EndUpdate();
}

void TFormTheoreticalPeptides::SgPepResultsClick() {
  const int row = SgPepResults.Row();
  if (row < 1 || row >= SgPepResults.RowCount()) return;
  // The result number is taken from the column titled "Result", wherever it has been moved.
  const std::string& text = SgPepResults.Cells(SgPepResults.ColumnByHeader("Result"), row);
  int64_t result = 0;
  // Text that is not an integer throws ui::InputError instead of being ignored.
  if (!ui::TryStrToInt(text, result)) throw ui::InputError("'" + text + "' is not a valid integer value");
  if (result < 1 || static_cast<size_t>(result) >= ScanResults.size()) return;
  // Only a result index inside ScanResults reaches FormOverscan.
  FormOverscan->SelectAResult(static_cast<int>(result));
}

void TFormTheoreticalPeptides::Button2Click() { FindIdenticalPeptides(); }

void TFormTheoreticalPeptides::FindIdenticalPeptides() {
  if (ui::RefusedWhileBusy()) return;
  // The loop lets window messages run: no search may change the proteins meanwhile.
  ui::BusyScope busy;
  ui::StringGrid& grid = SgIdenticalPeptides;
  grid.BeginUpdate();
  grid.ClearRows(1, std::max(0, grid.RowCount() - 1));
  // One empty row is left for the first pair; the callback adds rows as it needs them.
  grid.SetRowCount(2);
  // The maximum is the number of proteins without entry 0; the progress callback advances the bar
  // by one per call.
  PgIsobaric.SetMax(static_cast<int>(Proteins.empty() ? 0 : Proteins.size() - 1));
  PgIsobaric.SetPosition(0);
  int row = 1;
  FindIsobaricPairs(
      [&](int, int, const IsobaricPartner& partner) {
        const TProtein& protein = Proteins[static_cast<size_t>(partner.protein)];
        const TPeptide& p = protein.Peptides[static_cast<size_t>(partner.peptide)];
        if (row >= grid.RowCount()) grid.SetRowCount(row + 1);
        grid.SetCell(0, row, protein.Name);
        grid.SetCell(1, row, std::string(p.sequence));
        grid.SetCell(2, row, ui::FormatFloat("#.###", p.mass));
        grid.SetCell(3, row, "n/a");
        ++row;
      },
      [this](int) {
        PgIsobaric.SetPosition(PgIsobaric.Position() + 1);
        // Lets the window repaint the bar and handle input while the search goes on.
        ui::host().ProcessMessages();
      });
  grid.EndUpdate();
  // Reset so the bar shows empty once the search has finished.
  PgIsobaric.SetPosition(0);
}

void TFormTheoreticalPeptides::Copytabletoclipboard1Click() {
  if (ui::RefusedWhileBusy()) return;
  // Copies the digest grid as it is shown now, including rows of an earlier listing.
  StringGriddigest.CopyToClipboard();
  ui::host().ShowMessage("Copied to clipboard");
}

void TFormTheoreticalPeptides::SavetableinExcelformat1Click() {
  if (ui::RefusedWhileBusy()) return;
  if (!SaveDialog1.Execute() || SaveDialog1.FileName.empty()) return;
  // Writes the digest grid as shown, not the peptides as they are now.
  ui::ExportGridToWorkbook(StringGriddigest, SaveDialog1.FileName);
}
