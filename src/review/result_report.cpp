#include "review/result_report.h"

#include <algorithm>
#include <cctype>
#include <memory>
#include <vector>

#include "input/ms1_features.h"
#include "model/elemental_formula.h"
#include "model/globals.h"
#include "model/loop_pump.h"
#include "model/ordered_workers.h"
#include "review/form_overscan.h"
#include "ui/numbers.h"

namespace {

// With threads the results go in blocks a worker writes aside: blocks of whole stretches of
// kStretch results, closed at about kRowsPerBlock listed rows or kResultsPerBlock results.
// Where rows are dense a block is short, so the first rows come soon and a stretch of many
// rows, slow on fresh memory, is spread over threads; where they are sparse it is long,
// so this thread takes and wakes for fewer blocks. Workers may be kBlocksAhead blocks
// ahead: far, since a block whose rows take fresh memory can take as long as dozens of others.
constexpr int32_t kStretch = 256;
constexpr int32_t kRowsPerBlock = 64;
constexpr int32_t kResultsPerBlock = 8192;
constexpr size_t kBlocksAhead = 128;
// Fewer results than this are listed on this thread.
constexpr int32_t kThreadedFrom = 1024;

constexpr ui::Color kDecoyColor = 0x6666FF, kBestForScanColor = 0x008000, kOtherResultColor = 0x0000FF;

// Header of each field and the header looked up only when the grid lacks the first.
struct FieldHeaders {
  const char* first;
  const char* second;
};
constexpr FieldHeaders kHeaders[LinearReportColumns::FieldCount] = {
    {"ResultID", nullptr},         {"ScanID", nullptr},         {"ProteinAID", nullptr},
    {"PeptideAID", nullptr},       {"Result #", nullptr},       {"Score", nullptr},
    {"Rel. Score", nullptr},       {"TestScore", nullptr},      {"Fragments", nullptr},
    {"Conditions", nullptr},       {"File", nullptr},           {"Scan number", nullptr},
    {"Protein", "Protein A"},      {"Peptide", "Peptide A"},    {"Domain", "Pep A domain"},
    {"Peptide mass", "Peptide A mass"}, {"Modification", "Modifications"}, {"Mod. mass", nullptr},
    {"Mod. res", nullptr},         {"Mass error Da", nullptr},  {"Mass error ppm", nullptr},
    {"Notes", nullptr},            {"First residue", nullptr},  {"Last residue", nullptr},
    {"High b/c", nullptr},         {"High y/z", nullptr},       {"Retention", nullptr},
    {"Precursor", nullptr},        {"Prec. Charge", nullptr},   {"Prec. mass", nullptr},
    {"Prec. Intensity", nullptr},  {"Rel Hit Intensity", nullptr}, {"Rel Miss Intensity", nullptr},
    {"SNR", nullptr},              {"Brutto formula", nullptr}, {"Previous AA", nullptr},
    {"Following AA", nullptr},     {"Fragmentation mode", nullptr}, {"Residue set", "AA set A"},
    {"XIC", nullptr},
};

// Protein A when its index is 1 or more and in the list.
const TProtein* ProteinOf(const TScanResult& r) { return r.ProteinAID >= 1 ? ListEntry(Proteins, r.ProteinAID) : nullptr; }

// Peptide A when both indices are 1 or more and in their lists.
const TPeptide* PeptideOf(const TScanResult& r) {
  const TProtein* protein = ProteinOf(r);
  return protein && r.PeptideAID >= 1 ? ListEntry(protein->Peptides, r.PeptideAID) : nullptr;
}

void AddRemarks(TScanResult& r, const TScan& scan) {
  if (scan.DbResult > 0) AddRemarkOnce(r.note, " Dbmatch: " + ui::IntToStr(scan.DbResult));
  const TPeptide* peptide = PeptideOf(r);
  if (peptide && peptide->SemiTryptic) AddRemarkOnce(r.note, " Semi tryptic");
  if (peptide && scan.numcharge > peptide->maxcharge)
    AddRemarkOnce(r.note, " (note: Scan charge exceeds expected by +" +
                              ui::IntToStr(scan.numcharge - peptide->maxcharge) + ")");
}

std::string Residue(const std::string& sequence, int32_t position) {
  if (position < 1 || static_cast<size_t>(position) > sequence.size()) return {};
  return std::string(1, sequence[static_cast<size_t>(position - 1)]);
}

std::string XicText(int32_t resultIndex, const ResultPrecursorFeatures* features) {
  const int32_t feature = features ? features->Of(resultIndex) : 0;
  if (feature <= 0 || static_cast<size_t>(feature) >= MSPrecursors.size()) return "N/a";
  return ui::IntToStr(MSPrecursors[static_cast<size_t>(feature)].Quant);
}

}  // namespace

std::string FileNameOnly(const std::string& path) {
  size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A number at the remark's end must not continue in the note (" Dbmatch: 1" is not in
// " Dbmatch: 12").
void AddRemarkOnce(SharedText& note, const std::string& remark) {
  for (size_t at = note.find(remark); at != std::string::npos; at = note.find(remark, at + 1)) {
    size_t end = at + remark.size();
    if (end == note.size() || !std::isdigit(static_cast<unsigned char>(note[end]))) return;
  }
  note = note + remark;
}

LinearReportColumns::LinearReportColumns(const ui::StringGrid& grid) {
  for (int f = 0; f < FieldCount; ++f) {
    columns_[f] = grid.ColumnByHeader(kHeaders[f].first);
    if (columns_[f] < 0 && kHeaders[f].second) columns_[f] = grid.ColumnByHeader(kHeaders[f].second);
  }
}

void RegroupLinearResults(double hiScore, double minScore, int threads) {
  const int32_t last = std::min<int32_t>(ResultCount, static_cast<int32_t>(ScanResults.size()) - 1);
  // Each result's own fields only: any split over threads gives the same.
#pragma omp parallel for schedule(static, 4096) num_threads(std::max(1, threads)) if (threads > 1)
  for (int32_t i = 1; i <= last; ++i) {
    TScanResult& r = ScanResults[static_cast<size_t>(i)];
    if (r.Crosslink || r.ResultGroup == 4 || r.ResultGroup == 6 || r.ResultGroup == 7) continue;
    if (r.resultscore < hiScore) {
      r.ResultGroup = 1;
      if (r.resultscore < minScore) r.ignore = true;
    }
  }
}

int LinearResultGrid(const TScanResult& r, const LinearReportOptions& options) {
  if (options.selectedProteinOnly && r.ProteinAID != options.currentProtein) return 0;
  switch (r.ResultGroup) {
    case 1: return 2;
    case 2: return r.resultscore >= options.hiScore ? 1 : 2;
    case 3: return 4;
    case 6:
    case 7: return 3;
    default: return 0;
  }
}

void ListLinearResults(const LinearReportOptions& options, ui::ProgressBar* progress, int threads) {
  const ResultPrecursorFeatures features(options.ms1);
  std::array<LinearReportColumns*, 5> columns{};
  std::vector<LinearReportColumns> perGrid;
  perGrid.reserve(4);
  for (int n = 1; n <= 4; ++n) {
    perGrid.emplace_back(*ResultGrids[static_cast<size_t>(n)]);
    columns[static_cast<size_t>(n)] = &perGrid.back();
  }
  const int32_t last = std::min<int32_t>(ResultCount, static_cast<int32_t>(ScanResults.size()) - 1);
  LoopPump pump;
  auto appendRow = [&](int n) -> int {
    ui::StringGrid& grid = *ResultGrids[static_cast<size_t>(n)];
    const int row = grid.RowCount();
    grid.SetRowCount(row + 1);
    return row;
  };
  if (threads <= 1 || last <= kThreadedFrom) {
    for (int32_t i = 1; i <= last; ++i) {
      TScanResult& r = ScanResults[static_cast<size_t>(i)];
      if (r.Crosslink || r.ignore) continue;
      if (int n = LinearResultGrid(r, options)) {
        const int row = appendRow(n);
        WriteLinearResultRow(*ResultGrids[static_cast<size_t>(n)], *columns[static_cast<size_t>(n)], row, i, r,
                             &features);
      }
      pump.Step([&] {
        if (progress) progress->SetPosition(i);
      });
    }
    return;
  }
  // Blocks of results: a worker fills the rows of one block per grid aside, this thread
  // appends them to the grids in result order, a block's rows at once, or in parts when a
  // message pump falls inside it so the pump sees the rows of the results before it. A
  // result's remarks go into its own note only.
  struct ListedBlock {
    std::vector<int32_t> stepped;  // the results not skipped outright, each with its grid
    std::vector<int8_t> grids;     // below (0: listed nowhere), so this thread reads no result
    std::vector<ui::StringGrid::RowBlock> rows;  // per grid 1 to 4, at [grid - 1]
  };
  std::array<int, 4> colCounts{};
  for (int n = 1; n <= 4; ++n) colCounts[static_cast<size_t>(n - 1)] = ResultGrids[static_cast<size_t>(n)]->ColCount();
  // The rows each stretch lists, then the blocks: whatever the thread count, the same.
  const int32_t stretches = (last + kStretch - 1) / kStretch;
  std::vector<int32_t> rowsIn(static_cast<size_t>(stretches), 0);
#pragma omp parallel for schedule(static, 16) num_threads(threads)
  for (int32_t k = 0; k < stretches; ++k) {
    const int32_t end = std::min(last, (k + 1) * kStretch);
    int32_t listed = 0;
    for (int32_t i = k * kStretch + 1; i <= end; ++i) {
      const TScanResult& r = ScanResults[static_cast<size_t>(i)];
      if (!r.Crosslink && !r.ignore && LinearResultGrid(r, options) != 0) ++listed;
    }
    rowsIn[static_cast<size_t>(k)] = listed;
  }
  std::vector<int32_t> firstOf{1};  // each block's first result, and one past the last block
  int32_t rowsSoFar = 0;
  for (int32_t k = 0; k < stretches; ++k) {
    rowsSoFar += rowsIn[static_cast<size_t>(k)];
    const int32_t end = std::min(last, (k + 1) * kStretch);
    if (rowsSoFar >= kRowsPerBlock || end - firstOf.back() + 1 >= kResultsPerBlock || end == last) {
      firstOf.push_back(end + 1);
      rowsSoFar = 0;
    }
  }
  const size_t blocks = firstOf.size() - 1;
  OrderedWorkers<ListedBlock> workers(blocks, threads, kBlocksAhead, [&](size_t block, ListedBlock& out) {
    for (int cols : colCounts) out.rows.emplace_back(cols);
    const int32_t end = firstOf[block + 1] - 1;
    for (int32_t i = firstOf[block]; i <= end; ++i) {
      TScanResult& r = ScanResults[static_cast<size_t>(i)];
      if (r.Crosslink || r.ignore) continue;
      const int n = LinearResultGrid(r, options);
      out.stepped.push_back(i);
      out.grids.push_back(static_cast<int8_t>(n));
      if (n) {
        ui::StringGrid::RowBlock& rows = out.rows[static_cast<size_t>(n - 1)];
        WriteLinearResultRow(rows, *columns[static_cast<size_t>(n)], rows.AddRow(), i, r, &features);
      }
    }
  });
  int32_t lastStepped = 0;  // shown when a pump runs while this thread waits
  for (size_t block = 0; block < blocks; ++block) {
    std::unique_ptr<ListedBlock> listed = workers.TakeNext([&] {
      pump.Poll([&] {
        if (progress && lastStepped > 0) progress->SetPosition(lastStepped);
      });
      return false;
    });
    std::array<int, 4> appended{}, due{};
    auto appendDue = [&] {
      for (size_t g = 0; g < due.size(); ++g) {
        if (due[g] == 0) continue;
        ResultGrids[g + 1]->AppendRows(listed->rows[g], appended[g], due[g]);
        appended[g] += due[g];
        due[g] = 0;
      }
    };
    for (size_t k = 0; k < listed->stepped.size(); ++k) {
      const int32_t i = listed->stepped[k];
      if (const int n = listed->grids[k]) ++due[static_cast<size_t>(n - 1)];
      pump.Step([&] {
        appendDue();
        if (progress) progress->SetPosition(i);
      });
      lastStepped = i;
    }
    appendDue();
    workers.Dispose(std::move(listed));
  }
}

namespace {

template <class Target>
void WriteRow(Target& grid, const LinearReportColumns& columns, int row, int32_t resultIndex, TScanResult& r,
              const ResultPrecursorFeatures* features) {
  using F = LinearReportColumns;
  static const TScan kNoScan;
  static const TMGFfile kNoFile;
  static const TPeptide kNoPeptide;
  const TScan* scanEntry = r.ScanID >= 1 ? ListEntry(Scans, r.ScanID) : nullptr;
  const TScan& scan = scanEntry ? *scanEntry : kNoScan;
  const TMGFfile* fileEntry = ListEntry(MGFFiles, scan.FileID);
  const TMGFfile& file = fileEntry ? *fileEntry : kNoFile;
  const TProtein* protein = ProteinOf(r);
  const TPeptide* peptide = PeptideOf(r);
  // Position cells of a result with a protein but no peptide read a blank peptide.
  const TPeptide& peptideOrBlank = peptide ? *peptide : kNoPeptide;
  const int32_t length = static_cast<int32_t>(peptideOrBlank.sequence.size());
  const int32_t lastResidue = peptideOrBlank.FirstRes + length - 1;

  const ReportRowCells<F, Target> out(grid, columns, row);

  out.Int(F::ResultID, resultIndex);
  out.Int(F::ScanID, r.ScanID);
  out.Set(F::ProteinAID, r.ProteinAID > 0 ? ui::IntToStr(r.ProteinAID) : "");
  out.Set(F::PeptideAID, r.PeptideAID > 0 ? ui::IntToStr(r.PeptideAID) : "");
  out.Int(F::ResultNumber, resultIndex);
  out.Number(F::Score, "#.#", r.resultscore);
  out.Number(F::RelScore, "#.#", r.NormalizedScore);
  if (columns[F::TestScore] >= 0) {
    double total = r.Frag_Total;
    int64_t score = ui::Round(total * static_cast<double>(r.SNR)) + 10 * ui::Round(total / (2.0 * length - 1));
    out.Set(F::TestScore, ui::IntToStr(score));
  }
  out.Set(F::Fragments, r.Frag_Total > 0 ? ui::IntToStr(r.Frag_Total) : "0");
  out.Set(F::Conditions, file.ConditionDescription);
  if (columns[F::File] >= 0) {
    out.Set(F::File, FileNameOnly(file.Filename));
    grid.SetCellColor(columns[F::File], row, file.FileColor);
  }
  if (columns[F::ScanNumber] >= 0) {
    out.Set(F::ScanNumber, scan.finnegan);
    grid.SetCellFontColor(columns[F::ScanNumber], row, r.BestForScan ? kBestForScanColor : kOtherResultColor);
  }
  if (columns[F::Protein] >= 0 && r.ProteinAID >= 0 && !Proteins.empty()) {
    out.Set(F::Protein, protein ? protein->Name : "");
    grid.SetCellColor(columns[F::Protein], row, protein && protein->isdecoy ? kDecoyColor : ui::clWhite);
  }
  out.Set(F::Peptide, peptideOrBlank.sequence);
  out.Set(F::Domain, peptideOrBlank.Extra.Get().Domain);
  if (peptide && peptide->mass > 0) out.Number(F::PeptideMass, "#.###", peptide->mass);
  if (!r.ModificationDescription.empty()) {
    out.Set(F::Modification, r.ModificationDescription);
    out.Number(F::ModMass, "#.###", r.ModificationMass);
    if (peptide) out.Int(F::ModRes, peptide->FirstRes + peptide->Mods.Get().FirstModRes - 1);
  }
  out.Number(F::MassErrorDa, "#.###", r.mass_error);
  out.Number(F::MassErrorPpm, "#.###", r.error_ppm);
  AddRemarks(r, scan);
  if (r.hasA1ion) {
    out.Set(F::Notes, r.note + "; hasA1-ion");
  } else {
    out.Set(F::Notes, r.note);
  }
  if (protein) {
    out.Int(F::FirstResidue, peptideOrBlank.FirstRes);
    out.Int(F::LastResidue, lastResidue);
    out.Int(F::HighBC, r.highbc);
    out.Int(F::HighYZ, r.highyz);
  }
  out.Int(F::Retention, scan.Iretention);
  out.Number(F::Precursor, "#.###", scan.precursor);
  out.Int(F::PrecCharge, scan.numcharge);
  out.Number(F::PrecMass, "#.###", scan.precursormass);
  out.Number(F::PrecIntensity, "#.###", scan.PrecursorIntensity);
  out.Number(F::RelHitIntensity, "#.###", r.AverageRelativeHitIntensity);
  out.Number(F::RelMissIntensity, "#.###", r.AverageRelativeMissIntensity);
  out.Number(F::SNR, "#.##", r.SNR);
  if (peptide) {
    if (columns[F::BruttoFormula] >= 0) out.Set(F::BruttoFormula, ElementalFormula(peptide->sequence));
    out.Set(F::PreviousAA, Residue(protein->Sequence, peptide->FirstRes - 1));
    out.Set(F::FollowingAA, Residue(protein->Sequence, lastResidue + 1));
  }
  out.Set(F::FragmentationMode, file.FragmentMode);
  if (peptide) out.Set(F::ResidueSet, peptide->SResidueSet);
  if (columns[F::XIC] >= 0) out.Set(F::XIC, XicText(resultIndex, features));
}

}  // namespace

void WriteLinearResultRow(ui::StringGrid& grid, const LinearReportColumns& columns, int row, int32_t resultIndex,
                          TScanResult& result, const ResultPrecursorFeatures* features) {
  WriteRow(grid, columns, row, resultIndex, result, features);
}

void WriteLinearResultRow(ui::StringGrid::RowBlock& rows, const LinearReportColumns& columns, int row,
                          int32_t resultIndex, TScanResult& result, const ResultPrecursorFeatures* features) {
  WriteRow(rows, columns, row, resultIndex, result, features);
}
