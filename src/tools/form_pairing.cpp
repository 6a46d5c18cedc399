/*
 * Pairs scans whose precursors differ by a given mass and lists each pair together with what the
 * last result of each scan identifies. A selected pair is drawn as a mirror plot. FindScanPairs
 * does the matching while window messages are pumped; ResultsByScan, built after it, supplies the
 * identifications. Grid cells are always set and read by header text. The grid can be saved as a
 * workbook and the chart as an SVG.
 */
#include "tools/form_pairing.h"

#include <vector>

#include "model/globals.h"
#include "model/loop_pump.h"
#include "tools/results_by_scan.h"
#include "tools/scan_pairing.h"
#include "ui/busy.h"
#include "ui/dispatch.h"
#include "ui/files.h"
#include "ui/grid_workbook.h"
#include "ui/host.h"
#include "ui/log.h"
#include "ui/numbers.h"

namespace {

// Cells are addressed by these exact texts, including the trailing space of "Precursor 2 " and the
// differing case of the two modification headers, so a header and every lookup of it must change
// together.
const std::vector<std::string> kHeaders = {
    "Entry",         "File 1",         "Scan 1", "Score 1", "File 2", "Scan 2", "Score 2",
    "Precursor 1",   "Precursor 2 ",   "Delta prec.", "Prot 1A", "Pep 1A", "Prot 1B", "Pep 1B",
    "modification 1", "Prot 2A",       "Pep 2A", "Prot 2B", "Pep 2B", "Modification 2", "Agreement?"};

// Size of the saved SVG used when the chart reports no size of its own.
constexpr int kChartWidth = 1000, kChartHeight = 400;

// What the last result of a scan says of it.
struct Identification {
  // False when the scan has no result; the row then leaves that side's identification cells empty.
  bool found = false;
  int proteinA = 0, peptideA = 0, proteinB = 0, peptideB = 0;
  std::string modification;
  float score = 0;
};

// Takes only the last result listed for the scan; earlier results of the same scan are not shown.
Identification IdentificationOf(const ResultsByScan& results, int scan) {
  Identification id;
  const auto of = results.Of(scan);
  if (of.empty()) return id;
  const TScanResult& r = ScanResults[static_cast<size_t>(of.back())];
  return {true, r.ProteinAID, r.PeptideAID, r.ProteinBID, r.PeptideBID, std::string(r.ModificationDescription), r.resultscore};
}

// A missing identification never agrees. Cross-link pairs also agree when swapped: A and B of one
// equal to B and A of the other, e.g. (3:5, 7:2) against (7:2, 3:5).
bool Agree(const Identification& a, const Identification& b) {
  if (!a.found || !b.found) return false;
  const bool same = b.proteinA == a.proteinA && b.peptideA == a.peptideA && b.proteinB == a.proteinB &&
                    b.peptideB == a.peptideB;
  const bool swapped = b.proteinB == a.proteinA && b.peptideB == a.peptideA && b.proteinA == a.proteinB &&
                       b.peptideA == a.peptideB;
  return same || swapped;
}

// An id outside the protein list gives an empty name instead of an out-of-range read.
std::string ProteinName(int protein) {
  return protein >= 0 && protein < static_cast<int>(Proteins.size()) ? Proteins[static_cast<size_t>(protein)].Name
                                                                      : std::string();
}

std::string PeptideSequence(int protein, int peptide) {
  if (protein < 0 || protein >= static_cast<int>(Proteins.size())) return {};
  const auto& peptides = Proteins[static_cast<size_t>(protein)].Peptides;
  return peptide >= 0 && peptide < static_cast<int>(peptides.size()) ? std::string(peptides[static_cast<size_t>(peptide)].sequence)
                                                                       : std::string();
}

// A FileID outside MGFFiles gives an empty cell.
std::string FileOf(const TScan& scan) {
  return scan.FileID >= 0 && scan.FileID < static_cast<int>(MGFFiles.size())
             ? MGFFiles[static_cast<size_t>(scan.FileID)].Filename
             : std::string();
}

}  // namespace

TFormPairing::TFormPairing()
    : ui::Form("FormPairing", "Scan pairing", 900, 700),
      Series1(Pairchart.AddSeries(ui::SeriesKind::Bar, "Series1", "SeriesPairing")) {
  SgPairing.SetHeaders(kHeaders);
  SgPairing.Alignment = ui::Align::Client;
  SgPairing.RowSelect = true;
  Pairchart.Alignment = ui::Align::Client;
  Pairchart.SetTitleVisible(false);
  Pairchart.SetLegendVisible(false);
  Series1.SetBarWidthPercent(1);
  Series1.SetMarksVisible(false);
  Series1.SetXSorted(true);
  Button3.SetHint("Show Help");
  Button22.OnClick = [this] { Button22Click(); };
  SgPairing.OnClick = [this] { SgPairingClick(); };
  Button1.OnClick = [this] { Button1Click(); };
  Button2.OnClick = [this] { Button2Click(); };
}

void TFormPairing::Button22Click() {
  if (ui::RefusedWhileBusy()) return;
  const float delta = static_cast<float>(ui::ReadFloat(EPairdeltamass));
  const float tolerance = static_cast<float>(ui::ReadFloat(EPairtolerance));
  PairScans(delta, tolerance);
}

void TFormPairing::PairScans(float delta, float tolerance) {
  ui::BusyScope busy;
  // AllScans is the default; a ticked identified mode replaces it, and the later check wins.
  PairingSettings settings{delta, tolerance, PairMode::AllScans, 500};
  if (RbPairOneIdentified.Checked()) settings.mode = PairMode::OneIdentified;
  if (RbPairTwoIdentified.Checked()) settings.mode = PairMode::BothIdentified;
  LoopPump pump;
  // The callback only pumps window messages and returns true.
  const std::vector<ScanPair> pairs = FindScanPairs(settings, [&pump] {
    pump.Poll();
    return true;
  });
  const ResultsByScan results;
  SgPairing.BeginUpdate();
  // Body rows are cleared and the count set to the number of pairs plus the header, at least 2, so
  // one empty body row remains when nothing pairs.
  SgPairing.ClearRows(1, SgPairing.RowCount() - 1);
  SgPairing.SetRowCount(static_cast<int>(pairs.size()) + 1 < 2 ? 2 : static_cast<int>(pairs.size()) + 1);
  auto set = [this](const char* header, int row, const std::string& text) {
    SgPairing.SetCell(SgPairing.ColumnByHeader(header), row, text);
  };
  int row = 0;
  // Rows are filled 1, 2, ... in the order FindScanPairs returned. The delta is the second
  // precursor minus the first, e.g. 500.25 and 544.26 give 44.01.
  for (const ScanPair& pair : pairs) {
    ++row;
    const TScan& a = Scans[static_cast<size_t>(pair.first)];
    const TScan& b = Scans[static_cast<size_t>(pair.second)];
    const Identification one = IdentificationOf(results, pair.first), two = IdentificationOf(results, pair.second);
    set("Entry", row, std::to_string(row));
    set("File 1", row, FileOf(a));
    set("File 2", row, FileOf(b));
    set("Scan 1", row, std::to_string(pair.first));
    set("Scan 2", row, std::to_string(pair.second));
    set("Precursor 1", row, ui::FormatFloat("#.###", a.precursormass));
    set("Precursor 2 ", row, ui::FormatFloat("#.###", b.precursormass));
    set("Delta prec.", row, ui::FormatFloat("#.###", b.precursormass - a.precursormass));
    // Fills one side's score, protein and peptide cells; a scan without a result leaves them
    // blank.
    auto identification = [&](const Identification& id, const char* score, const char* protA, const char* pepA,
                              const char* protB, const char* pepB, const char* modification) {
      if (!id.found) return;
      set(score, row, ui::FormatFloat("#.###", id.score));
      set(protA, row, ProteinName(id.proteinA));
      set(pepA, row, PeptideSequence(id.proteinA, id.peptideA));
      set(protB, row, ProteinName(id.proteinB));
      set(pepB, row, PeptideSequence(id.proteinB, id.peptideB));
      set(modification, row, id.modification);
    };
    identification(one, "Score 1", "Prot 1A", "Pep 1A", "Prot 1B", "Pep 1B", "modification 1");
    identification(two, "Score 2", "Prot 2A", "Pep 2A", "Prot 2B", "Pep 2B", "Modification 2");
    // Only agreeing rows get "Y"; the cell stays empty otherwise.
    if (Agree(one, two)) set("Agreement?", row, "Y");
  }
  SgPairing.EndUpdate();
  ui::Log("done pairing scans");
}

// Draws scan 1 upward in blue and scan 2 as negative intensities in red, so shared peaks face each
// other across the axis. The header row and blank rows do nothing.
void TFormPairing::SgPairingClick() {
  const int row = SgPairing.Row();
  if (row < 1 || row >= SgPairing.RowCount()) return;
  const std::string& entry = SgPairing.Cells(SgPairing.ColumnByHeader("Entry"), row);
  const std::string& first = SgPairing.Cells(SgPairing.ColumnByHeader("Scan 1"), row);
  if (entry.empty() || first.empty()) return;
  int64_t one = 0, two = 0;
  if (!ui::TryStrToInt(first, one) || !ui::TryStrToInt(SgPairing.Cells(SgPairing.ColumnByHeader("Scan 2"), row), two))
    throw ui::InputError("'" + first + "' is not a valid integer value");
  // The chart is cleared before the range check, so a row whose scans are gone leaves it empty.
  Series1.Clear();
  // A row listed before the scans were loaded again names scans that may be gone.
  const int64_t scans = static_cast<int64_t>(Scans.size());
  if (one < 1 || two < 1 || one >= scans || two >= scans) return;
  Pairchart.BeginUpdate();
  const TScan& a = Scans[static_cast<size_t>(one)];
  // Peak index 0 is skipped, and the loop stops at the shorter of the two arrays.
  for (size_t p = 1; p < a.mz.size() && p < a.intensity.size(); ++p) Series1.Add(a.mz[p], a.intensity[p], {}, ui::clBlue);
  const TScan& b = Scans[static_cast<size_t>(two)];
  for (size_t p = 1; p < b.mz.size() && p < b.intensity.size(); ++p) Series1.Add(b.mz[p], -b.intensity[p], {}, ui::clRed);
  Pairchart.EndUpdate();
}

void TFormPairing::Button1Click() {
  if (SaveDialog1.Execute()) ui::ExportGridToWorkbook(SgPairing, SaveDialog1.FileName);
}

void TFormPairing::Button2Click() {
  if (!SaveDialog1.Execute()) return;
  const std::string& path = SaveDialog1.FileName;
  // Uses the chart's current size, or the 1000 by 400 fallback when a dimension is 0 or less.
  const int width = Pairchart.Width > 0 ? Pairchart.Width : kChartWidth;
  const int height = Pairchart.Height > 0 ? Pairchart.Height : kChartHeight;
  // A failed write is reported together with the path.
  if (Pairchart.SaveToSvg(path, width, height))
    ui::host().ShowMessage("saved ok");
  else
    ui::ReportUnwritableFile(path);
}
