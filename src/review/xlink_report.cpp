/*
 * Lists the cross-link search results in two result grids. Each result is classed by score into
 * grid 5, grid 2 or none, and past options.maxRows only the highest-scoring results stay listed.
 * Each listed result then becomes a sourced row whose cells are produced when the grid reads them.
 * WriteXlinkCells fills one row's texts and colours from the result and the scan, file, protein,
 * peptide, cross-link and linker records it points to, either straight into a grid or, through
 * RowCells, into the vectors a sourced row asks for. Remarks enter each listed result's stored
 * note before any row is read, and a missing record is read as a static blank one.
 */
#include "review/xlink_report.h"

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "model/elemental_formula.h"
#include "model/globals.h"
#include "review/form_overscan.h"
#include "review/result_report.h"
#include "review/row_bound.h"
#include "ui/log.h"
#include "ui/numbers.h"

namespace {

// Font colours of the "Scan number" cell: the first for a result marked BestForScan, the second
// for every other result.
constexpr ui::Color kBestForScanColor = 0x008000, kOtherResultColor = 0x0000FF;

// Header texts in the order of XlinkReportColumns::Field, so kHeaders[f] is the header that field
// f's column is found by; reordering the enum must reorder this list alike.
constexpr const char* kHeaders[XlinkReportColumns::FieldCount] = {
    "ResultID", "ScanID", "ProteinAID", "PeptideAID", "ProteinBID", "PeptideBID", "ProteinCID", "PeptideCID",
    "Result #", "Score", "Fragments", "Fragments A peptide", "Fragments B peptide", "File", "Conditions",
    "Scan number", "Protein A", "Peptide A", "Protein C", "Peptide C", "Protein B", "Peptide B", "Peptide A mass",
    "Peptide C mass", "Peptide B mass", "Parent mass", "Mass error Da", "Mass error ppm", "Modifications",
    "Mod. mass", "Notes", "Retention", "Precursor", "Charge", "Parent Intensity", "Formula", "Fragmentation",
    "X-res A", "X-res B", "X-res CA", "X-res CB", "Avg intensity", "Reporter ions", "A above cutoff",
    "B above cutoff", "C above cutoff", "Crosslinker", "AA set A", "AA set B", "AA set C", "Pep A domain",
    "Pep B domain", "Pep C domain", "First res A", "First res B", "First res C", "Last res A", "Last res B",
    "Last res C", "XIC", "Neighbouring peptides", "Golden pairs", "Cumulated Intensity", "Set A <> set B", "SNR",
    "Linear peptide ions",
};

// Null for an index below 1; otherwise whatever ListEntry finds in the 1-based Proteins list.
const TProtein* ProteinAt(int32_t index) { return index >= 1 ? ListEntry(Proteins, index) : nullptr; }

// Null when the protein is missing or the 1-based peptide index finds nothing in that protein's
// own Peptides list.
const TPeptide* PeptideAt(int32_t protein, int32_t peptide) {
  const TProtein* p = ProteinAt(protein);
  return p && peptide >= 1 ? ListEntry(p->Peptides, peptide) : nullptr;
}

// Appends each remark through AddRemarkOnce. The charge remark compares the scan charge with the
// sum of both peptides' maxcharge: maxcharge 2 and 3 against a scan charge of 6 adds "exceeds
// expected by +1".
void AddRemarks(TScanResult& r, const TScan& scan, const TPeptide& a, const TPeptide& b) {
  if (scan.DbResult > 0) AddRemarkOnce(r.note, " Dbmatch: " + ui::IntToStr(scan.DbResult));
  if (r.ProteinAID >= 0 && r.PeptideAID >= 0 && a.SemiTryptic) AddRemarkOnce(r.note, " Semi tryptic");
  const int32_t expected = a.maxcharge + b.maxcharge;
  if (scan.numcharge > expected)
    AddRemarkOnce(r.note, " (note: Scan charge exceeds expected by +" + ui::IntToStr(scan.numcharge - expected) + ")");
  if (r.hasA1ion) AddRemarkOnce(r.note, "; has A1-ion");
}

// Looks up the scan and peptides A and B, passing static blank records for any that are missing so
// the overload above always gets references.
void AddRemarks(TScanResult& r) {
  static const TScan kNoScan;
  static const TPeptide kNoPeptide;
  const TScan* scan = r.ScanID >= 1 ? ListEntry(Scans, r.ScanID) : nullptr;
  const TPeptide* a = PeptideAt(r.ProteinAID, r.PeptideAID);
  const TPeptide* b = PeptideAt(r.ProteinBID, r.PeptideBID);
  AddRemarks(r, scan ? *scan : kNoScan, a ? *a : kNoPeptide, b ? *b : kNoPeptide);
}

// One sourced row's texts or cell colours, in the grid's column order at the append;
// a target left null is not written.
struct RowCells {
  std::vector<std::string>* texts;
  std::vector<ui::Color>* back;
  std::vector<ui::Color>* font;
  // The row argument is ignored because each RowCells already stands for one row, which is why
  // WriteXlinkCells is called with row 0; a column outside the vector is skipped.
  void SetCell(int col, int, std::string text) const {
    if (texts && col >= 0 && static_cast<size_t>(col) < texts->size()) (*texts)[static_cast<size_t>(col)] = std::move(text);
  }
  void SetCellColor(int col, int, ui::Color c) const {
    if (back && col >= 0 && static_cast<size_t>(col) < back->size()) (*back)[static_cast<size_t>(col)] = c;
  }
  void SetCellFontColor(int col, int, ui::Color c) const {
    if (font && col >= 0 && static_cast<size_t>(col) < font->size()) (*font)[static_cast<size_t>(col)] = c;
  }
};

// Declared ahead so ListXlinkResults can use it with RowCells; the definition follows further
// down.
template <class Target>
void WriteXlinkCells(Target& grid, const XlinkReportColumns& columns, int row, int32_t resultIndex,
                     const TScanResult& r, const XlinkReportOptions& options);

// Each ion kind found adds a leading space and a trailing comma: HasPA and HasPBX give " PA,
// PBX,", and none gives an empty text.
std::string LinearPeptideIons(const TScanResult& result) {
  const TScanResultExtra& r = result.Extra.Get();
  std::string text;
  if (r.HasPA) text += " PA,";
  if (r.HasPAX) text += " PAX,";
  if (r.HasPB) text += " PB,";
  if (r.HasPBX) text += " PBX,";
  return text;
}

}  // namespace

// Each field's column is found by header once, so rows written later index columns_ directly.
XlinkReportColumns::XlinkReportColumns(const ui::StringGrid& grid) {
  for (int f = 0; f < FieldCount; ++f) columns_[f] = grid.ColumnByHeader(kHeaders[f]);
}

// With minScore 3 and hiScore 10, a score of 2.9 gives 0, 7 gives grid 2 and 10 gives grid 5. An
// ignored or non-cross-link result gives 0 at any score.
int XlinkResultGrid(const TScanResult& r, const XlinkReportOptions& options) {
  if (r.ignore || !r.Crosslink || r.resultscore < options.minScore) return 0;
  return r.resultscore >= options.hiScore ? 5 : 2;
}

namespace {

// `grids` holds the grid of each result (0: listed nowhere). When more than maxRows results
// would get a row, only the highest-scoring ones keep theirs; broken results keep theirs,
// to be logged. The count left out.
int64_t KeepHighestScoring(std::vector<uint8_t>& grids, int32_t maxRows) {
  // A result competes for a row only when it has a grid and both peptide IDs; a result lacking a
  // peptide keeps its grid so ListXlinkResults can log it.
  auto rowed = [&](size_t i) {
    return grids[i] != 0 && ScanResults[i].PeptideAID != 0 && ScanResults[i].PeptideBID != 0;
  };
  std::vector<float> scores;
  for (size_t i = 1; i < grids.size(); ++i)
    if (rowed(i)) scores.push_back(ScanResults[i].resultscore);
  // scores and kept follow the competing results in index order, so k walks kept in step with the
  // second loop. With maxRows 2 and scores 5, 9, 7, the result scoring 5 loses its grid and 1 is
  // returned.
  const std::vector<bool> kept = KeepHighestScores(scores, static_cast<size_t>(std::max<int32_t>(0, maxRows)));
  int64_t leftOut = 0;
  for (size_t i = 1, k = 0; i < grids.size(); ++i) {
    if (!rowed(i)) continue;
    if (!kept[k++]) {
      grids[i] = 0;
      ++leftOut;
    }
  }
  return leftOut;
}

}  // namespace

void ListXlinkResults(const XlinkReportOptions& options, int threads) {
  // Both grids' columns are found once here and copied into the row callbacks below.
  const XlinkReportColumns high(*ResultGrids[5]), low(*ResultGrids[2]);
  // ResultCount is capped at the last stored index, and nothing is listed when no result has index
  // 1 or above.
  const int32_t last = std::min<int32_t>(ResultCount, static_cast<int32_t>(ScanResults.size()) - 1);
  if (last < 1) return;
  // Which grid each result goes to, read off on threads: a row changes only its own result,
  // after its grid is known.
  std::vector<uint8_t> grids(static_cast<size_t>(last) + 1);
#pragma omp parallel for schedule(static, 4096) num_threads(std::max(1, threads)) if (threads > 1)
  // Each iteration reads one result and writes only its own slot of grids, so the split needs no
  // locking; with threads of 1 or less the if clause runs the loop serially.
  for (int32_t i = 1; i <= last; ++i)
    grids[static_cast<size_t>(i)] = static_cast<uint8_t>(XlinkResultGrid(ScanResults[static_cast<size_t>(i)], options));
  // Trimming comes before the rows are collected, so trimmed results, now at grid 0, get no note
  // remarks.
  if (const int64_t leftOut = KeepHighestScoring(grids, options.maxRows))
    ui::Log("Only the " + std::to_string(options.maxRows) + " highest-scoring cross-link results are listed; " +
            std::to_string(leftOut) + " more are left out of the list");
  std::array<std::vector<int32_t>, 6> listed;  // by grid, the results its rows show
  for (int32_t i = 1; i <= last; ++i) {
    TScanResult& r = ScanResults[static_cast<size_t>(i)];
    const int n = grids[static_cast<size_t>(i)];
    if (n == 0) continue;
    // Such a result is broken, not the end of the list: the ones after it still show.
    if (r.PeptideAID == 0 || r.PeptideBID == 0) {
      ui::Log("Cross-link result " + ui::IntToStr(i) + " has no peptide A or B and is not listed");
      continue;
    }
    // The stored note gets its remarks now, as a written row would give them: the result
    // file is saved whether or not the row is ever shown.
    if ((n == 5 ? high : low)[XlinkReportColumns::Notes] >= 0) AddRemarks(r);
    listed[static_cast<size_t>(n)].push_back(i);
  }
  // The rows' texts are written when first read: a list of 200,000 rows would otherwise
  // hold some 60 cells of each from here on.
  for (const int n : {5, 2}) {
    // The indices move into a vector shared by both row callbacks, so it lives as long as the grid
    // keeps them; listed[n] is left empty.
    auto results = std::make_shared<const std::vector<int32_t>>(std::move(listed[static_cast<size_t>(n)]));
    if (results->empty()) continue;
    const XlinkReportColumns& columns = n == 5 ? high : low;
    // columns and options are captured by value because the grid calls this after ListXlinkResults
    // has returned.
    auto row = [results, columns, options](int64_t item, RowCells target) {
      const int32_t i = (*results)[static_cast<size_t>(item)];
      // A row not shown before the results were replaced reads blank.
      if (static_cast<size_t>(i) >= ScanResults.size()) return;
      WriteXlinkCells(target, columns, 0, i, ScanResults[static_cast<size_t>(i)], options);
    };
    // The text callback passes only the texts vector and the colour callback only the colour
    // vectors, both through the same row lambda, so one item's texts and colours come from the
    // same result.
    ResultGrids[static_cast<size_t>(n)]->AppendSourcedRows(
        [row](int64_t item, std::vector<std::string>& out) { row(item, {&out, nullptr, nullptr}); },
        static_cast<int64_t>(results->size()),
        [row](int64_t item, std::vector<ui::Color>& back, std::vector<ui::Color>& font) {
          row(item, {nullptr, &back, &font});
        });
  }
}

namespace {

// Target is ui::StringGrid or RowCells; both take SetCellColor and SetCellFontColor with a raw
// column and row, which the File and Scan number cells call directly.
template <class Target>
void WriteXlinkCells(Target& grid, const XlinkReportColumns& columns, int row, int32_t resultIndex,
                     const TScanResult& r, const XlinkReportOptions& options) {
  using F = XlinkReportColumns;
  static const TScan kNoScan;
  static const TMGFfile kNoFile;
  static const TProtein kNoProtein;
  static const TPeptide kNoPeptide;
  static const Tcrosslink kNoCrosslink;
  static const TTypecrosslinker kNoLinker;
  // Every lookup below falls back to a static blank record, so the cells read fields without null
  // checks.
  const TScan* scanEntry = r.ScanID >= 1 ? ListEntry(Scans, r.ScanID) : nullptr;
  const TScan& scan = scanEntry ? *scanEntry : kNoScan;
  const TMGFfile* fileEntry = ListEntry(MGFFiles, scan.FileID);
  const TMGFfile& file = fileEntry ? *fileEntry : kNoFile;
  // A third peptide counts only when both its protein and peptide IDs are positive; its mass,
  // cutoff flag, residue set and residue range are written only then.
  const bool hasC = r.ProteinCID > 0 && r.PeptideCID > 0;
  auto protein = [](int32_t id) -> const TProtein& {
    const TProtein* p = ProteinAt(id);
    return p ? *p : kNoProtein;
  };
  auto peptide = [](int32_t proteinId, int32_t id) -> const TPeptide& {
    const TPeptide* p = PeptideAt(proteinId, id);
    return p ? *p : kNoPeptide;
  };
  const TProtein &proteinA = protein(r.ProteinAID), &proteinB = protein(r.ProteinBID),
                 &proteinC = protein(r.ProteinCID);
  const TPeptide &a = peptide(r.ProteinAID, r.PeptideAID), &b = peptide(r.ProteinBID, r.PeptideBID),
                 &c = peptide(r.ProteinCID, r.PeptideCID);
  const Tcrosslink* linkEntry = r.Crosslinkpointer >= 1 ? ListEntry(Crosslinks, r.Crosslinkpointer) : nullptr;
  const Tcrosslink& link = linkEntry ? *linkEntry : kNoCrosslink;
  const TTypecrosslinker* linkerEntry = link.Icrosslinker >= 1 ? ListEntry(Crosslinkers, link.Icrosslinker) : nullptr;
  const TTypecrosslinker& linker = linkerEntry ? *linkerEntry : kNoLinker;
  // The last residue is inclusive: FirstRes 10 with a 7-residue sequence gives 16.
  const int32_t lastA = a.FirstRes + static_cast<int32_t>(a.sequence.size()) - 1;
  const int32_t lastB = b.FirstRes + static_cast<int32_t>(b.sequence.size()) - 1;
  const int32_t firstC = hasC ? c.FirstRes : 0;
  const int32_t lastC = hasC ? c.FirstRes + static_cast<int32_t>(c.sequence.size()) - 1 : 0;

  const ReportRowCells<F, Target> out(grid, columns, row);
  // A mass of zero or below leaves the cell empty rather than printing a number.
  auto setMass = [&](F::Field f, float mass) {
    out.Set(f, mass > 0 ? ui::FormatFloat("#.###", mass) : std::string());
  };
  auto yesNo = [](bool y) { return std::string(y ? "Y" : "N"); };

  out.Int(F::ResultID, resultIndex);
  out.Int(F::ScanID, r.ScanID);
  out.Int(F::ProteinAID, r.ProteinAID);
  out.Int(F::PeptideAID, r.PeptideAID);
  out.Int(F::ProteinBID, r.ProteinBID);
  out.Int(F::PeptideBID, r.PeptideBID);
  out.Set(F::ProteinCID, r.ProteinCID > 0 ? ui::IntToStr(r.ProteinCID) : "");
  out.Set(F::PeptideCID, r.PeptideCID > 0 ? ui::IntToStr(r.PeptideCID) : "");
  out.Int(F::ResultNumber, resultIndex);
  out.Number(F::Score, "#.#", r.resultscore);
  // A result with no counted fragments reads "Low" instead of a count.
  out.Set(F::Fragments, r.Frag_Total > 0 ? ui::IntToStr(r.Frag_Total) : "Low");
  out.Int(F::FragmentsA, r.Frag_Apeptide);
  out.Int(F::FragmentsB, r.Frag_Bpeptide);
  // The colour calls take the raw column index, so they run only when the grid has that column;
  // the same holds for Scan number below.
  if (columns[F::File] >= 0) {
    out.Set(F::File, FileNameOnly(file.Filename));
    grid.SetCellColor(columns[F::File], row, file.FileColor);
  }
  out.Set(F::Conditions, file.ConditionDescription);
  if (columns[F::ScanNumber] >= 0) {
    out.Set(F::ScanNumber, scan.finnegan);
    grid.SetCellFontColor(columns[F::ScanNumber], row, r.BestForScan ? kBestForScanColor : kOtherResultColor);
  }
  out.Set(F::ProteinA, proteinA.Name);
  out.Set(F::PeptideA, a.sequence);
  out.Set(F::ProteinC, r.ProteinCID > 0 ? proteinC.Name : "");
  out.Set(F::PeptideC, r.PeptideCID > 0 ? std::string(c.sequence) : std::string());
  out.Set(F::ProteinB, proteinB.Name);
  out.Set(F::PeptideB, b.sequence);
  setMass(F::PeptideAMass, a.mass);
  if (hasC) setMass(F::PeptideCMass, c.mass);
  setMass(F::PeptideBMass, b.mass);
  out.Number(F::ParentMass, "#.###", scan.precursormass);
  out.Number(F::MassErrorDa, "#.###", r.mass_error);
  out.Number(F::MassErrorPpm, "#.###", r.error_ppm);
  out.Set(F::Modifications, r.ModificationDescription);
  out.Number(F::ModMass, "#.###", r.ModificationMass);
  out.Set(F::Notes, r.note);
  out.Int(F::Retention, scan.Iretention);
  out.Number(F::Precursor, "#.###", scan.precursor);
  out.Int(F::Charge, scan.numcharge);
  out.Number(F::ParentIntensity, "#.###", scan.PrecursorIntensity);
  // The formula of the joined sequences is computed only when the grid shows it.
  if (columns[F::Formula] >= 0)
    out.Set(F::Formula, ElementalFormula(a.sequence + b.sequence + (hasC ? std::string(c.sequence) : std::string())));
  out.Set(F::Fragmentation, file.FragmentMode);
  out.Int(F::XResA, link.AbsoluteResA);
  out.Int(F::XResB, link.AbsoluteResB);
  out.Int(F::XResCA, link.Extra.Get().AbsoluteResCA);
  out.Int(F::XResCB, link.Extra.Get().AbsoluteResCB);
  out.Number(F::AvgIntensity, "#.#", scan.AverageIntensity);
  if (options.annotateReporterIons) out.Int(F::ReporterIons, scan.XReporterCount);
  out.Set(F::AAboveCutoff, yesNo(a.Extra.Get().ObservedAboveCutoff));
  out.Set(F::BAboveCutoff, yesNo(b.Extra.Get().ObservedAboveCutoff));
  if (hasC) out.Set(F::CAboveCutoff, yesNo(c.Extra.Get().ObservedAboveCutoff));
  out.Set(F::Crosslinker, linker.name);
  out.Set(F::AASetA, a.SResidueSet);
  out.Set(F::AASetB, b.SResidueSet);
  if (hasC) out.Set(F::AASetC, c.SResidueSet);
  out.Set(F::PepADomain, link.Extra.Get().DomainA);
  out.Set(F::PepBDomain, link.Extra.Get().DomainB);
  out.Set(F::PepCDomain, link.Extra.Get().DomainC);
  out.Int(F::FirstResA, a.FirstRes);
  out.Int(F::FirstResB, b.FirstRes);
  // Without a third peptide firstC and lastC are 0, so both residue cells stay unset.
  if (firstC > 0) out.Int(F::FirstResC, firstC);
  out.Int(F::LastResA, lastA);
  out.Int(F::LastResB, lastB);
  if (lastC > 0) out.Int(F::LastResC, lastC);
  if (columns[F::XIC] >= 0) {
    const TMSPrecursor* feature =
        scan.MSprecursorPointer > 0 ? ListEntry(MSPrecursors, scan.MSprecursorPointer) : nullptr;
    out.Set(F::XIC, feature ? ui::IntToStr(feature->Quant) : "");
  }
  // Marks peptides of one protein that abut: with A at 10..16, B starting at 17 gives "Y";
  // otherwise the cell is not written.
  if (r.ProteinAID == r.ProteinBID && (b.FirstRes == lastA + 1 || a.FirstRes == lastB + 1))
    out.Set(F::Neighbouring, "Y");
  out.Int(F::GoldenPairs, scan.Extra().GoldenPairsCount);
  out.Int(F::CumulatedIntensity, scan.TotalPeakIntensity);
  // Only differing residue sets write "Y"; equal sets leave the cell unwritten.
  if (a.SResidueSet != b.SResidueSet) out.Set(F::SetsDiffer, "Y");
  out.Number(F::SNR, "#.##", r.SNR);
  out.Set(F::LinearPeptideIons, LinearPeptideIons(r));
}

}  // namespace

// The remarks are added only when this grid shows notes; the cells are then written straight into
// the grid at row.
void WriteXlinkResultRow(ui::StringGrid& grid, const XlinkReportColumns& columns, int row, int32_t resultIndex,
                         TScanResult& r, const XlinkReportOptions& options) {
  if (columns[XlinkReportColumns::Notes] >= 0) AddRemarks(r);
  WriteXlinkCells(grid, columns, row, resultIndex, r, options);
}
