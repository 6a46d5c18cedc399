/*
 * Reads C-alpha atoms from PDB text into a 1-based residue list and fills a distance map and a
 * pair list held in string grids. ReadPdbText counts models, then takes ATOM "CA" lines from the
 * first model only, keeping one alternate location per residue and logging malformed lines. The
 * fillers read residue numbers from the map's headers, match atoms on the same or another chain
 * according to flagInter, write banded, coloured distances and collect pairs from ticked bands for
 * WritePairs. DistanceMapRefusal uses the same index and walk to return a reason when a size limit
 * would be passed; an empty reason means none is passed.
 */
#include "crosslink/pdb_structure.h"

#include <cmath>
#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "crosslink/residue_header.h"
#include "input/line_text.h"
#include "ui/files.h"
#include "ui/grid.h"
#include "ui/host.h"
#include "ui/log.h"
#include "ui/numbers.h"

namespace {

// A trailing '\r' is also stripped, so lines ending in CRLF read the same.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

// Characters first..last (1-based, inclusive) of a line long enough to hold them.
std::string_view Columns(std::string_view line, size_t first, size_t last) { return line.substr(first - 1, last - first + 1); }

// A coordinate field holds eight characters ("%8.3f"), so a sound one lies well within
// ±100,000 Å; anything beyond is no position, and an infinity would reach the map as "INF".
constexpr double kFarthestCoordinate = 100000;

// Refuses text that is not a number, NaN, infinity and magnitudes past the limit; on refusal `out`
// is left unchanged.
bool ReadCoordinate(std::string_view field, float& out) {
  double v = 0;
  if (!ui::TryStrToFloat(Trim(field), v) || !std::isfinite(v) || std::fabs(v) > kFarthestCoordinate) return false;
  out = static_cast<float>(v);
  return true;
}

// The differences are squared in double, and only the root is narrowed to float.
float Distance(const TPDBResidue& a, const TPDBResidue& b) {
  const double dx = static_cast<double>(a.X) - b.X, dy = static_cast<double>(a.Y) - b.Y,
               dz = static_cast<double>(a.Z) - b.Z;
  return static_cast<float>(std::sqrt(dx * dx + dy * dy + dz * dz));
}

// Exact zero in all three coordinates is treated as no position by ResidueDistance.
bool AtOrigin(const TPDBResidue& a) { return a.X == 0 && a.Y == 0 && a.Z == 0; }

constexpr ui::Color kBandColour[4] = {0x00FF00, 0x00FFFF, 0x0080FF, 0x0000FF};

// The band of a distance: -1 for one that rounds to 0, else 0..3.
int Band(const DistanceBands& bands, float d) {
  // The distance is rounded before comparing, so 0.4 becomes 0 and gives -1. With limits 10, 20
  // and 30, 15.6 rounds to 16, which is band 1, and 31 falls through to band 3.
  const int64_t c = ui::Round(d);
  if (c == 0) return -1;
  for (int b = 0; b < 3; ++b)
    if (c <= bands.limit[b]) return b;
  return 3;
}

// "#.#" of a distance: one that is written rounds to 1 or more, so it is never empty and
// the allocation-free writer gives the same text.
std::string DistanceText(float d) {
  std::string text;
  ui::AppendDecimalsOrZero(text, 1, d);
  return text;
}

// Band -1 writes "-" on white; any other band writes the distance in that band's colour.
void WriteCell(ui::StringGrid& map, int col, int row, int band, float d) {
  map.SetCell(col, row, band < 0 ? "-" : DistanceText(d));
  map.SetCellColor(col, row, band < 0 ? ui::Color(0xFFFFFF) : kBandColour[band]);
}

// A predicted pair: the two atoms, the map row and column whose headers name them.
struct ListedPair {
  // These point into the caller's residue vector and stay valid only while that vector is
  // unchanged.
  const TPDBResidue* a;
  int row;
  const TPDBResidue* b;
  int col;
  float d;
};

// The pairs after the header row, in the order they were found: the grid grows once.
void WritePairs(const std::vector<ListedPair>& listed, const ui::StringGrid& map, ui::StringGrid& pairs) {
  pairs.BeginUpdate();
  // The row count is set once to the header plus every pair; the chain names come from the atoms,
  // and the residue texts are read back from the map's own headers.
  pairs.SetRowCount(1 + static_cast<int>(listed.size()));
  int row = 0;
  for (const ListedPair& p : listed) {
    ++row;
    pairs.SetCell(0, row, "1");
    pairs.SetCell(1, row, "1");
    pairs.SetCell(2, row, p.a->Chain);
    pairs.SetCell(3, row, map.Cells(0, p.row));
    pairs.SetCell(4, row, p.b->Chain);
    pairs.SetCell(5, row, map.Cells(p.col, 0));
    pairs.SetCell(6, row, DistanceText(p.d));
  }
  pairs.EndUpdate();
}

// The residue numbers of the map's headers, read once: rows with an empty header and
// headers without a number are left out (the latter with a log line).
struct AxisNumbers {
  std::vector<int> rows, cols;  // map row / column of each readable header
  std::vector<int> rowNumber, colNumber;
};

// Header index 0 is the corner cell, so both loops start at 1. The vectors hold grid positions and
// numbers side by side, and their indices are the r and c used by the fillers.
AxisNumbers ReadAxes(const ui::StringGrid& map) {
  AxisNumbers axes;
  int n = 0;
  for (int r = 1; r < map.RowCount(); ++r) {
    const std::string& h = map.Cells(0, r);
    if (h.empty()) continue;
    if (!ReadHeaderResidueNumber(h, n)) {
      ui::Log("Distance map: row header \"" + h + "\" holds no residue number; row skipped");
      continue;
    }
    axes.rows.push_back(r);
    axes.rowNumber.push_back(n);
  }
  for (int c = 1; c < map.ColCount(); ++c) {
    const std::string& h = map.Cells(c, 0);
    if (h.empty()) continue;
    if (!ReadHeaderResidueNumber(h, n)) {
      ui::Log("Distance map: column header \"" + h + "\" holds no residue number; column skipped");
      continue;
    }
    axes.cols.push_back(c);
    axes.colNumber.push_back(n);
  }
  return axes;
}

// Record name "MODEL" in columns 1-6, blank-padded or cut short.
bool IsModelRecord(std::string_view line) {
  // Accepts "MODEL" alone or followed by a space, so a record such as "MODELX" is not counted.
  return line.starts_with("MODEL") && (line.size() == 5 || line[5] == ' ');
}

}  // namespace

// Covers the twenty standard three-letter names; anything else, lower case included, becomes "X".
// The table is built once, on first call.
std::string aaparser(const std::string& name) {
  static const std::unordered_map<std::string, std::string> codes = {
      {"GLY", "G"}, {"ALA", "A"}, {"VAL", "V"}, {"LEU", "L"}, {"ILE", "I"}, {"PRO", "P"}, {"CYS", "C"},
      {"MET", "M"}, {"THR", "T"}, {"SER", "S"}, {"HIS", "H"}, {"TYR", "Y"}, {"ARG", "R"}, {"PHE", "F"},
      {"TRP", "W"}, {"LYS", "K"}, {"GLU", "E"}, {"GLN", "Q"}, {"ASP", "D"}, {"ASN", "N"}};
  auto it = codes.find(name);
  return it == codes.end() ? "X" : it->second;
}

PdbReadReport ReadPdbText(const std::string& text, const std::string& fileName, std::vector<TPDBResidue>& residues) {
  PdbReadReport report;
  report.opened = true;
  // Resets the list to one blank element so that atoms start at index 1.
  std::vector<TPDBResidue>(1).swap(residues);
  // A model ends at its "ENDMDL" or, where that is missing, at the next "MODEL".
  bool modelOpen = false;
  // First pass counts models only. An ENDMDL with no open MODEL counts as a model of its own, so a
  // file holding only ENDMDL reports 1, and MODEL/ENDMDL twice reports 2.
  ForEachLine(text, true, [&](std::string_view line) {
    if (IsModelRecord(line)) {
      ++report.models;
      modelOpen = true;
    } else if (line.starts_with("ENDMDL")) {
      report.models += !modelOpen;
      modelOpen = false;
    }
  });
  BadLineLog bad(fileName);
  auto skip = [&](size_t lineNo, const char* why) {
    ++report.skippedLines;
    bad.Report("PDB file " + fileName + " line " + std::to_string(lineNo) + " skipped: " + why);
  };
  // The residue of the last entry, so that its alternate locations add nothing.
  std::string lastChain;
  int lastNumber = 0;
  char lastInsertion = ' ';
  size_t lineNo = 0;
  bool modelSeen = false, modelEnded = false;
  ForEachLine(text, true, [&](std::string_view line) {
    ++lineNo;
    if (modelEnded) return;
    // std::exchange returns the old flag, so the first MODEL passes and a second one, or any
    // ENDMDL, ends reading.
    if (line.starts_with("ENDMDL") || (IsModelRecord(line) && std::exchange(modelSeen, true))) {
      modelEnded = true;
      return;
    }
    // Only ATOM lines whose atom name in columns 14-15 is "CA"; shorter ATOM lines are ignored
    // without a report.
    if (!line.starts_with("ATOM") || line.size() < 15 || Columns(line, 14, 15) != "CA") return;
    // Column 54 ends the Z field; a CA line shorter than that is reported, and the checks below
    // index columns up to 27.
    if (line.size() < 54) return skip(lineNo, "too short for the coordinates");
    int64_t number = 0;
    if (!ui::TryStrToInt(Trim(Columns(line, 23, 26)), number))
      return skip(lineNo, "the residue number is not a whole number");
    TPDBResidue atom;
    if (!ReadCoordinate(Columns(line, 31, 38), atom.X) || !ReadCoordinate(Columns(line, 39, 46), atom.Y) ||
        !ReadCoordinate(Columns(line, 47, 54), atom.Z))
      return skip(lineNo, "a coordinate is not a number within 100000 of the origin");
    atom.ResNumber = static_cast<int32_t>(number);
    atom.Chain = std::string(Trim(Columns(line, 22, 22)));
    // An alternate location that repeats the chain, number and insertion code of the last kept
    // atom is dropped, so the first location seen wins. residues.size() > 1 makes sure a last atom
    // exists.
    const char altLoc = line[16], insertion = line[26];
    if (altLoc != ' ' && residues.size() > 1 && atom.Chain == lastChain && atom.ResNumber == lastNumber &&
        insertion == lastInsertion)
      return;
    atom.Residue = aaparser(std::string(Trim(Columns(line, 18, 20))));
    lastChain = atom.Chain;
    lastNumber = atom.ResNumber;
    lastInsertion = insertion;
    residues.push_back(std::move(atom));
  });
  return report;
}

PdbReadReport ReadPdbFile(const std::string& path, std::vector<TPDBResidue>& residues) {
  std::string text, reason;
  if (!ReadTextFile(path, text, reason)) {
    PdbReadReport report;
    report.reason = reason;
    return report;
  }
  const size_t slash = path.find_last_of("/\\");
  // Only the file name, without its directory, goes into the log lines.
  return ReadPdbText(text, slash == std::string::npos ? path : path.substr(slash + 1), residues);
}

// Numbers runs of consecutive atoms with one chain: chains A, A, B, A get NumChain 1, 1, 2, 3 and
// runs {A, B, A}, so a chain that comes back starts a new run.
std::vector<std::string> NumberChainRuns(std::vector<TPDBResidue>& residues) {
  std::vector<std::string> runs;
  int counter = 1;
  for (size_t i = 1; i < residues.size(); ++i) {
    residues[i].NumChain = counter;
    if (i + 1 == residues.size() || residues[i + 1].Chain != residues[i].Chain) {
      runs.push_back(residues[i].Chain);
      ++counter;
    }
  }
  return runs;
}

// The last atom numbered res1 becomes side A; side B is the first atom numbered res2 on the same
// chain, or on another chain when flagInter is set. Returns 0 when either is missing or at the
// origin.
float ResidueDistance(const std::vector<TPDBResidue>& residues, int res1, int res2, bool flagInter) {
  size_t first = 0;
  for (size_t i = 1; i < residues.size(); ++i)
    if (residues[i].ResNumber == res1) first = i;
  if (first == 0) return 0;
  const TPDBResidue& a = residues[first];
  for (size_t j = 1; j < residues.size(); ++j) {
    const TPDBResidue& b = residues[j];
    if (b.ResNumber != res2 || (b.Chain != a.Chain) != flagInter) continue;
    if (AtOrigin(a) || AtOrigin(b)) return 0;
    return Distance(a, b);
  }
  return 0;
}

// For each row header, every atom with that number writes its row, so a later atom overwrites an
// earlier one's cells while each still adds its listed pairs. Each column takes the first atom
// that matches the chain rule.
void FillTheoreticalDistancesPlain(const std::vector<TPDBResidue>& residues, const DistanceBands& bands,
                                   bool flagInter, ui::StringGrid& map, ui::StringGrid& pairs) {
  const AxisNumbers axes = ReadAxes(map);
  std::vector<ListedPair> listed;
  map.BeginUpdate();
  for (size_t r = 0; r < axes.rows.size(); ++r) {
    for (size_t i = 1; i < residues.size(); ++i) {
      const TPDBResidue& a = residues[i];
      if (a.ResNumber != axes.rowNumber[r]) continue;
      for (size_t c = 0; c < axes.cols.size(); ++c) {
        size_t j = 1;
        while (j < residues.size() &&
               (residues[j].ResNumber != axes.colNumber[c] || (residues[j].Chain != a.Chain) != flagInter))
          ++j;
        if (j == residues.size()) continue;
        const TPDBResidue& b = residues[j];
        // A pair whose six coordinates sum to exactly zero is skipped and its cell left as it was.
        if (a.X + a.Y + a.Z + b.X + b.Y + b.Z == 0) continue;
        const float d = Distance(a, b);
        const int band = Band(bands, d);
        WriteCell(map, axes.cols[c], axes.rows[r], band, d);
        if (band >= 0 && bands.listed[band]) listed.push_back({&a, axes.rows[r], &b, axes.cols[c], d});
      }
    }
  }
  map.EndUpdate();
  WritePairs(listed, map, pairs);
}

namespace {

// Chains as small numbers, and the atoms of every residue number in file order.
struct AtomIndex {
  // Chains become dense ids, and byNumber lists atom indices in ascending file order. colAtoms
  // points into byNumber's vectors, which stay in place because the map is not changed after
  // construction.
  std::vector<int> chainOf;
  std::unordered_map<int, std::vector<int>> byNumber;
  std::vector<const std::vector<int>*> colAtoms;  // per readable column, null when absent

  AtomIndex(const std::vector<TPDBResidue>& residues, const AxisNumbers& axes) : chainOf(residues.size(), 0) {
    std::unordered_map<std::string, int> chainIds;
    for (size_t i = 1; i < residues.size(); ++i) {
      // For a new chain, the size is read before the insertion, so it becomes the next id; a chain
      // seen before keeps its id. Chains A, B, A get 0, 1, 0.
      chainOf[i] = chainIds.emplace(residues[i].Chain, static_cast<int>(chainIds.size())).first->second;
      byNumber[residues[i].ResNumber].push_back(static_cast<int>(i));
    }
    colAtoms.assign(axes.cols.size(), nullptr);
    for (size_t c = 0; c < axes.cols.size(); ++c) {
      auto it = byNumber.find(axes.colNumber[c]);
      if (it != byNumber.end()) colAtoms[c] = &it->second;
    }
  }
  const std::vector<int>* RowAtoms(int number) const {
    auto it = byNumber.find(number);
    return it == byNumber.end() ? nullptr : &it->second;
  }
};

// Every pair the map measures, row by row and, within a row, atom by atom in file order:
// visit(r, c, a, b, d) for the axes' row r and column c.
template <class Visit>
void WalkMeasuredPairs(const std::vector<TPDBResidue>& residues, const AxisNumbers& axes, const AtomIndex& index,
                       bool flagInter, size_t r, Visit&& visit) {
  // Follows the plain filler: the row's atoms in file order, and per column the first atom whose
  // chain relation matches flagInter. j stays 0, the blank element, when no atom qualifies.
  const std::vector<int>* rowAtoms = index.RowAtoms(axes.rowNumber[r]);
  if (rowAtoms == nullptr) return;
  for (int i : *rowAtoms) {
    const TPDBResidue& a = residues[static_cast<size_t>(i)];
    const int chainA = index.chainOf[static_cast<size_t>(i)];
    for (size_t c = 0; c < axes.cols.size(); ++c) {
      if (index.colAtoms[c] == nullptr) continue;
      int j = 0;
      for (int k : *index.colAtoms[c])
        if ((index.chainOf[static_cast<size_t>(k)] != chainA) == flagInter) {
          j = k;
          break;
        }
      if (j == 0) continue;
      const TPDBResidue& b = residues[static_cast<size_t>(j)];
      if (a.X + a.Y + a.Z + b.X + b.Y + b.Z == 0) continue;
      visit(c, a, b, Distance(a, b));
    }
  }
}

}  // namespace

std::string DistanceMapRefusal(const std::vector<TPDBResidue>& residues, const DistanceBands& bands, bool flagInter,
                               const ui::StringGrid& map) {
  // The header row and column are not residues.
  const int rows = map.RowCount() - 1, cols = map.ColCount() - 1;
  if (rows > kMostMapResidues || cols > kMostMapResidues)
    return "the map would hold " + std::to_string(rows) + " x " + std::to_string(cols) + " residues; at most " +
           std::to_string(kMostMapResidues) + " x " + std::to_string(kMostMapResidues) + " fit";
  const AxisNumbers axes = ReadAxes(map);
  const AtomIndex index(residues, axes);
  size_t columnsPresent = 0;
  for (const auto* atoms : index.colAtoms) columnsPresent += atoms != nullptr;
  uint64_t measured = 0;
  for (size_t r = 0; r < axes.rows.size(); ++r)
    if (const std::vector<int>* atoms = index.RowAtoms(axes.rowNumber[r])) measured += atoms->size() * columnsPresent;
  if (measured > kMostMeasuredPairs)
    return "the structure's chains would give " + std::to_string(measured) + " residue pairs to measure; at most " +
           std::to_string(kMostMeasuredPairs) + " fit";
  // Counted by running the same walk and band test as the fill, so it equals the number of pairs
  // the fill would list.
  uint64_t listed = 0;
  for (size_t r = 0; r < axes.rows.size(); ++r)
    WalkMeasuredPairs(residues, axes, index, flagInter, r, [&](size_t, const TPDBResidue&, const TPDBResidue&, float d) {
      const int band = Band(bands, d);
      listed += band >= 0 && bands.listed[band];
    });
  if (listed > kMostListedPairs)
    return "the ticked distance bands would list " + std::to_string(listed) + " pairs; at most " +
           std::to_string(kMostListedPairs) + " fit";
  return {};
}

void FillTheoreticalDistances(const std::vector<TPDBResidue>& residues, const DistanceBands& bands, bool flagInter,
                              ui::StringGrid& map, ui::StringGrid& pairs) {
  // Cells are written once per row, holding the last atom's distance, which matches the plain
  // filler where later writes overwrite earlier ones.
  const AxisNumbers axes = ReadAxes(map);
  const AtomIndex index(residues, axes);
  std::vector<ListedPair> listed;
  // A row's cells take what the last of its atoms wrote there, so each is written once.
  std::vector<float> cellDistance(axes.cols.size());
  std::vector<char> written(axes.cols.size());
  map.BeginUpdate();
  for (size_t r = 0; r < axes.rows.size(); ++r) {
    // Cleared per row so that a column without a match keeps its old cell.
    std::fill(written.begin(), written.end(), 0);
    WalkMeasuredPairs(residues, axes, index, flagInter, r, [&](size_t c, const TPDBResidue& a, const TPDBResidue& b, float d) {
      cellDistance[c] = d;
      written[c] = 1;
      const int band = Band(bands, d);
      if (band >= 0 && bands.listed[band]) listed.push_back({&a, axes.rows[r], &b, axes.cols[c], d});
    });
    for (size_t c = 0; c < axes.cols.size(); ++c)
      if (written[c]) WriteCell(map, axes.cols[c], axes.rows[r], Band(bands, cellDistance[c]), cellDistance[c]);
  }
  map.EndUpdate();
  WritePairs(listed, map, pairs);
}

void ReportDistanceMapRefused(const std::string& why) {
  ui::host().ShowMessage("Hint: The distance map was not computed: " + why +
                         ". Choose fewer residues to link, or a smaller structure.");
}

// First index with the residue number and, when chain is non-empty, that chain. 0 means none: it
// is the blank element, not a position.
int SequencePosition(const std::vector<TPDBResidue>& residues, int residue, const std::string& chain) {
  for (size_t i = 1; i < residues.size(); ++i)
    if (residues[i].ResNumber == residue && (chain.empty() || residues[i].Chain == chain)) return static_cast<int>(i);
  return 0;
}
