/*
 * Builds the de novo window and runs its block search against the current scan. Block libraries
 * are loaded by ReLoadBlocks, which in order reads the file (LoadBlocks), sums each block's
 * residue frequencies (CalculateBlockFrequency) and builds every block's ion ladder
 * (FragmentAllBlocks); the trio library is read once at construction. FirstStep and Reiterate then
 * score each block against the scan's peaks and append the blocks with more than one hit to the
 * step grid chosen by GP, and MassMatch adds trio blocks whose mass fills the gap left to the
 * precursor. The scoring and loading loops pump window messages, so they set running_, and Refused
 * turns away re-entry while one runs.
 */
#include "denovo/form_denovo.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "denovo/block_library.h"
#include "denovo/block_scoring.h"
#include "denovo/denovo_scan.h"
#include "denovo/step_numbers.h"
#include "input/guarded_load.h"
#include "input/progress.h"
#include "model/globals.h"
#include "model/loop_pump.h"
#include "model/residues.h"
#include "model/settings.h"
#include "ui/busy.h"
#include "ui/files.h"
#include "ui/host.h"
#include "ui/log.h"
#include "ui/numbers.h"

namespace {

// Columns are found by header text through StepColumns, so reordering this list needs no other
// change; the By and Int headers must number 1 to kShownIons.
const std::vector<std::string> kStepHeaders = {
    "#",    "Score", "Block",    "Frequency", "Matches", "Comp Matches", "Cum. Intensity",
    "Mass", "Delta", "Delta AA", "By1",       "By2",     "By3",          "By4",
    "By5",  "Int1",  "Int2",     "Int3",      "Int4",    "Int5"};
// Caps the ion columns: a block with more residues shows only its first five ions and intensities.
constexpr int kShownIons = 5;
const std::vector<std::string> kScansHeaders = {
    "ID",        "Total Score", "Scan",          "Hi-intensity score",   "Slice score",
    "1AA fragments", "2AA fragments", "3AA fragments", "Intensity slice score", "Precursor",
    "Charge",    "Mass",        "Retention",     "Blockhits",            "Scan Matched",
    "Result",    "Score",       "Slice Coverage Score", "Has a1 ion",    "Has b2 ion",
    "Protein",   "Peptide",     "b1_b2",         "Rel.Int",              "Mass Error."};
// The library scale of the main progress bar: a complete five-residue library.
constexpr double kProgressLines = 2500000.0;

// A step grid's columns, found by their headers.
struct StepColumns {
  // Column indexes looked up once per grid, so AppendRows and MassMatch do not search the headers
  // for every cell.
  int index, score, block, frequency, matches, comp, cum, mass, delta, deltaAA;
  std::array<int, kShownIons> by, in;
  explicit StepColumns(const ui::StringGrid& g)
      : index(g.ColumnByHeader("#")), score(g.ColumnByHeader("Score")), block(g.ColumnByHeader("Block")),
        frequency(g.ColumnByHeader("Frequency")), matches(g.ColumnByHeader("Matches")),
        comp(g.ColumnByHeader("Comp Matches")), cum(g.ColumnByHeader("Cum. Intensity")),
        mass(g.ColumnByHeader("Mass")), delta(g.ColumnByHeader("Delta")), deltaAA(g.ColumnByHeader("Delta AA")) {
    for (int k = 0; k < kShownIons; ++k) {
      by[static_cast<size_t>(k)] = g.ColumnByHeader("By" + std::to_string(k + 1));
      in[static_cast<size_t>(k)] = g.ColumnByHeader("Int" + std::to_string(k + 1));
    }
  }
};

// One row a step adds, in the order the blocks were scored.
struct StepRow {
  // Index into the block list the row was scored from; it is also what the "#" column shows.
  size_t block;
  // Kept signed and 64-bit; AppendRows shows negative scores as 0.
  int64_t score;
  int comp = -1;  // -1: not computed (empty cell)
};

// Per byte: the natural frequency of the first residue 1..20 of set A with that code.
std::array<float, 256> LetterFrequencies() {
  // Bytes with no residue keep frequency 0, so unknown letters add nothing to a block's sum.
  std::array<float, 256> f{};
  std::array<bool, 256> seen{};
  // Entries 1..20 of the first residue set are read; entry 0 is skipped and only one-letter codes
  // count.
  const auto& table = ResidueSets[0].Residue;
  for (size_t j = 1; j <= 20 && j < table.size(); ++j) {
    if (table[j].SLN.size() != 1) continue;
    const auto c = static_cast<unsigned char>(table[j].SLN[0]);
    // When two entries share a letter, the first one's frequency is kept.
    if (seen[c]) continue;
    seen[c] = true;
    f[c] = table[j].Frequency;
  }
  return f;
}

// Sums the letters' frequencies, for example 0.08 for A plus 0.07 for G gives 0.15 for "AG"; each
// addition is done in double and narrowed back to float.
float SequenceFrequency(std::string_view s, const std::array<float, 256>& f) {
  float sum = 0;
  for (char c : s) sum = static_cast<float>(static_cast<double>(sum) + static_cast<double>(f[static_cast<unsigned char>(c)]));
  return sum;
}

// Marks a loop that lets window messages run, for its lifetime.
struct Running {
  // Clears the flag on every exit, including early returns, so Refused does not keep refusing
  // after a loop has ended.
  bool& flag;
  explicit Running(bool& f) : flag(f) { flag = true; }
  ~Running() { flag = false; }
};

}  // namespace

// Each of the seven step grids gets the same headers and handlers, and FormCreate runs last
// because it needs those grids.
TFormDenovo::TFormDenovo() : ui::Form("FormDenovo", "Denovo", 921, 730) {
  CenterOnShow = true;
  for (ui::StringGrid* g : {&SgDeNovoB1, &SgDeNovoB2, &SgDeNovoB3, &SgDeNovoB4, &SgDeNovoB5, &SgDeNovoB6, &SgDeNovoB7}) {
    g->SetHeaders(kStepHeaders);
    g->RowSelect = true;
    // A header click selects nothing: it only takes the marks away.
    g->OnClickCell = [this, g](int, int row) {
      // Row indexes below FixedRows are header rows.
      if (row < g->FixedRows()) ClearMarks();
    };
    g->OnClick = [this] { SgDeNovoB1Click(); };
  }
  PopupMenuB1.PopupComponent = &PageControlDenovo;
  PopupMenuB2.PopupComponent = &PopupMenuB2;  // attached to no control
  CopytoClipboard2.OnClick = [this] { CopytoClipboard2Click(); };
  CopytoClipboard3.OnClick = [this] { CopytoClipboard2Click(); };
  PageControlDenovo.OnChange = [this] { PageControlDenovoChange(); };
  BDeNovo.OnClick = [this] { BDeNovoClick(); };
  Baccept.OnClick = [this] { BacceptClick(); };
  Bnudge.OnClick = [this] { BnudgeClick(); };
  Button3.OnClick = [this] { Button3Click(); };
  Button5.OnClick = [this] { Button5Click(); };
  Button6.OnClick = [this] { Button6Click(); };
  BDrawYpeptide.OnClick = [this] { SearchYpeptide(); };
  Button4.OnClick = [this] { SearchBpeptide(); };

  // Panel5 and Panel6 share the look of toolshop block panels; only Panel5 is given drag handlers
  // here.
  for (ui::Panel* p : {&Panel5, &Panel6}) {
    p->Floats = true;
    p->Width = 50;
    p->Height = 33;
    p->SetColor(ui::clRed);
  }
  Panel5.SetCaption("IVID");
  Panel5.MoveTo(24, 70);
  Panel6.SetCaption("TDYK");
  Panel6.MoveTo(96, 70);
  Panel5.OnMouseDown = [this](ui::MouseButton b, int x, int y) { Panel5MouseDown(b, x, y); };
  Panel5.OnMouseMove = [this](int x, int y) { Panel5MouseMove(x, y); };
  ShapeY.SetColor(ui::clGreen);
  ShapeB.SetColor(ui::clNavy);
  ShapePeptide.SetColor(ui::clPurple);
  for (ui::Panel* p : {&ShapeY, &ShapeB, &ShapePeptide}) p->Width = p->Height = 16;
  add.OnClick = [this] { addClick(); };
  Button7.OnClick = [this] { Button7Click(); };

  SgScans.SetHeaders(kScansHeaders);
  SgScans.RowSelect = true;
  SgScans.OnClick = [this] { SgScansClick(); };
  // The grid reports column then row, while SgScansClickCell takes row first, hence the swap.
  SgScans.OnClickCell = [this](int col, int row) { SgScansClickCell(row, col); };
  PopupMenuSgScans.PopupComponent = &SgScans;
  CopytoCLipboard1.OnClick = [this] { CopytoCLipboard1Click(); };
  ShowResult1.OnClick = [this] { ShowResult1Click(); };
  Button2.OnClick = [this] { Button2Click(); };
  Button8.OnClick = [this] { Button8Click(); };
  Button9.OnClick = [this] { Button9Click(); };
  Button10.OnClick = [this] { Button10Click(); };
  Button11.OnClick = [this] { Button11Click(); };

  PageControl1.SetActivePage(&TabSheetDenovo);
  PageControlDenovo.SetActivePage(&TabSheetB1);
  FormCreate();
}

void TFormDenovo::FormCreate() {
  // Slot 0 stays null so that a grid's index equals GP, 1 through 7.
  SgDeNovo = {nullptr,     &SgDeNovoB1, &SgDeNovoB2, &SgDeNovoB3, &SgDeNovoB4,
              &SgDeNovoB5, &SgDeNovoB6, &SgDeNovoB7};
  // Only the trio library is read at construction; the four- and five-residue libraries wait for
  // ReLoadBlocks.
  LoadTrioBlocks();
  Log("Trio blocks loaded");
  Log(SgDeNovo[1]->Name());
  Baccept.SetEnabled(false);
  // The conflict weight handed to BlockRowScore by FirstStep and Reiterate.
  ConflictScoreConstant = 10;
}

void TFormDenovo::Log(const std::string& line) { MDeNovo.Lines.Add(line); }

// Only while one of this window's own pumping loops is running does ui::RefusedWhileBusy decide;
// otherwise nothing is refused.
bool TFormDenovo::Refused() { return running_ && ui::RefusedWhileBusy(); }

// GP is clamped, so a GP of 0 uses grid 1 and one above 7 uses grid 7.
ui::StringGrid& TFormDenovo::CurrentGrid() { return *SgDeNovo[static_cast<size_t>(std::clamp(GP, 1, 7))]; }

// --- Libraries ---

void TFormDenovo::ReLoadBlocks(float massOffset, bool Terminal) {
  if (Refused()) return;
  const bool four = Rb4Block.Checked(), ySeries = RbDny.Checked(), tryptic = CbTrypticDigest.Checked();
  std::string file, line;
  // Only a tryptic, terminal Y search uses DNC3 or DNC5; every other Y or B search uses DNI4 or
  // DNI5, so a five-residue B search reads DNI5.
  if (ySeries && tryptic && Terminal) {
    file = four ? "DNC3" : "DNC5";
    line = four ? "Preparing Denovo of a Y-ion series using fourblocks"
                : "Preparing Denovo of a Y-ion series using fiveblocks";
  } else if (ySeries) {
    file = four ? "DNI4" : "DNI5";
    line = four ? "Preparing Denovo of a non-tryptic Y-ion series using fourblocks"
                : "Preparing Denovo of a non-tryptic Y-ion series using fiveblocks";
  } else {
    file = four ? "DNI4" : "DNI5";
    line = four ? "Preparing Denovo of a B-ion series using fourblocks" : "Preparing Denovo of a B-ion series using five";
  }
  // The order matters: frequencies and ladders are computed over whatever the lists hold once
  // loading ends, which is nothing if the read failed.
  LoadBlocks(file);
  Log(line);
  CalculateBlockFrequency();
  FragmentAllBlocks(massOffset);
}

void TFormDenovo::LoadBlocks(const std::string& FN) {
  if (Refused()) return;
  ui::BusyScope busy;
  Running running(running_);
  // Runs before the read starts, so the busy state and pending messages are handled first.
  ui::host().ProcessMessages();
  const std::string name = FN + ".txt";
  const std::string path = ui::JoinPath(DataDir, name);
  BlockFileRead read;
  if (ui::FileExists(path)) {
    StartProgress(100);
    LoopPump pump;
    // Progress is the line count over 2,500,000, so 1,250,000 lines show 50; a four-residue
    // library ends well below 100.
    auto step = [&](size_t k) {
      pump.Step([&] { StepProgress(static_cast<int>(static_cast<double>(k) / kProgressLines * 100)); });
    };
    // The library is read aside: the blocks in use are replaced only by a whole one.
    LoadUndo nothingToUndo;
    // The file is read into read alone; when GuardedLoad fails, the lists in use keep their
    // blocks.
    if (!GuardedLoad(path,
                     "The blocks in use are as they were.\r\nPlease use four-residue blocks, or close what you do "
                     "not need",
                     nothingToUndo, [&] { read = CachedBlockFile(path, step); }))
      return;
    EndProgress();
  } else {
    // A missing file takes the same path as an unreadable one: both lists are emptied below.
    read.reason = "not found";
  }
  for (const std::string& problem : read.problems) {
    Log(problem);
    ui::Log(problem);
  }
  // A failed read empties both lists rather than leaving the previous library in use.
  if (!read.library) {
    DenovoBlocksY.clear();
    DenovoBlocksB.clear();
    const std::string text = "Block library " + name + " in " + DataDir + " could not be read: " + read.reason;
    Log(text);
    ui::Log(text);
    return;
  }
  // Both lists take the same library object, which lets CalculateBlockFrequency sum it only once.
  DenovoBlocksY.Assign(read.library);
  DenovoBlocksB.Assign(read.library);
}

// Read directly, with no progress bar or guarded load, at construction.
void TFormDenovo::LoadTrioBlocks() {
  const std::string path = ui::JoinPath(DataDir, "DNI13.txt");
  BlockFileRead read = ReadBlockFile(path);
  for (const std::string& problem : read.problems) {
    Log(problem);
    ui::Log(problem);
  }
  // Emptied before the check, so a failed read leaves no trio blocks.
  DenovoTrioBlocks.clear();
  if (!read.library) {
    const std::string text = "Trio block file DNI13.txt in " + DataDir + " could not be read: " +
                             (ui::FileExists(path) ? read.reason : std::string("not found"));
    Log(text);
    ui::Log(text);
    return;
  }
  DenovoTrioBlocks.Assign(read.library);
}

void TFormDenovo::CalculateBlockFrequency() {
  if (ResidueSets.empty()) return;
  const std::array<float, 256> f = LetterFrequencies();
  // A reused buffer; SetFrequencies receives it for each list.
  std::vector<float>& frequencies = frequencyScratch_;
  const std::shared_ptr<const DenovoLibrary>* done = nullptr;
  for (DenovoBlockList* list : {&DenovoBlocksB, &DenovoBlocksY}) {
    // Both lists mostly hold the same library: its frequencies are summed once.
    if (!done || *done != list->Library()) {
      frequencies.resize(list->size());
      for (size_t i = 0; i < list->size(); ++i) frequencies[i] = SequenceFrequency(list->sequence(i), f);
      done = &list->Library();
    }
    list->SetFrequencies(frequencies);
  }
}

// Both series are built with the same mass offset, so a Y and a B ladder for a block start from
// the same M.
void TFormDenovo::FragmentAllBlocks(float M) {
  DenovoBlocksY.BuildAllLadders(LadderSeries::Y, M);
  DenovoBlocksB.BuildAllLadders(LadderSeries::B, M);
}

void TFormDenovo::FragDenovoBlockY(int B, float M) {
  if (ValidBlock(DenovoBlocksY, B)) DenovoBlocksY.BuildLadder(static_cast<size_t>(B), LadderSeries::Y, M);
}

void TFormDenovo::FragDenovoBlockB(int B, float M) {
  if (ValidBlock(DenovoBlocksB, B)) DenovoBlocksB.BuildLadder(static_cast<size_t>(B), LadderSeries::B, M);
}

// --- Scoring ---

namespace {

const TScan* ScanNow() { return DenovoScan(); }

}  // namespace

// StartMZ goes to BlockPeaks::Build, as FirstStep passes 100 and Reiterate passes HighestMatchedMZ
// + 50; the final argument tells CountBlockHits it is the B series.
int TFormDenovo::CountblockhitsY(int B, float StartMZ) {
  const TScan* scan = ScanNow();
  if (!scan || !ValidBlock(DenovoBlocksY, B)) return 0;
  BlockPeaks peaks;
  peaks.Build(*scan, StartMZ);
  return CountBlockHits(DenovoBlocksY, static_cast<size_t>(B), *scan, peaks, false);
}

int TFormDenovo::CountblockhitsB(int B, float StartMZ) {
  const TScan* scan = ScanNow();
  if (!scan || !ValidBlock(DenovoBlocksB, B)) return 0;
  BlockPeaks peaks;
  peaks.Build(*scan, StartMZ);
  return CountBlockHits(DenovoBlocksB, static_cast<size_t>(B), *scan, peaks, true);
}

int TFormDenovo::CheckCompPeak(int B, int I, const std::string& BY) {
  const DenovoBlockList& list = BY == "Y" ? DenovoBlocksY : DenovoBlocksB;
  const TScan* scan = ScanNow();
  if (!scan || !ValidBlock(list, B) || !list.HasLadder(static_cast<size_t>(B)) || I < 1 ||
      I > list.residues(static_cast<size_t>(B)))
    return 0;
  BlockPeaks peaks;
  peaks.Build(*scan, -INFINITY);
  return peaks.AnyWithin(ComplementMz(scan->precursormass, list.IonMz(static_cast<size_t>(B), I))) ? 1 : 0;
}

// The B block is looked up in the proposed Y sequence; BlockInSequence gives 2 for the whole
// block, 1 for part of it and 0 for none, and any nonzero result counts.
bool TFormDenovo::IsBlockInProposedSequence(int B) {
  if (!ValidBlock(DenovoBlocksB, B)) return false;
  const int how = BlockInSequence(DenovoBlocksB.sequence(static_cast<size_t>(B)), ProposedYPeptide.sequence);
  if (how == 2) Log("Block exists in sequece");
  if (how == 1) Log("Partial Block exists in sequece");
  return how != 0;
}

namespace {

// Writes the rows below the grid's last row, by header.
void AppendRows(ui::StringGrid& grid, const DenovoBlockList& list, const std::vector<StepRow>& rows,
                const TScan& scan, float proposedMass, bool withDeltaAA) {
  // The grid grows once by the number of rows, which are written from the old last row onward.
  if (rows.empty()) return;
  const StepColumns col(grid);
  int r = grid.RowCount();
  grid.SetRowCount(r + static_cast<int>(rows.size()));
  for (const StepRow& row : rows) {
    const size_t i = row.block;
    grid.SetCell(col.index, r, std::to_string(i));
    grid.SetCell(col.score, r, std::to_string(std::max<int64_t>(row.score, 0)));
    grid.SetCell(col.block, r, std::string(list.sequence(i)));
    grid.SetCell(col.frequency, r, StepDecimals(2, list.Frequency(i)));
    grid.SetCell(col.matches, r, std::to_string(list.fragmentstoto(i)));
    // B-series rows leave Comp Matches blank.
    if (row.comp >= 0) grid.SetCell(col.comp, r, std::to_string(row.comp));
    grid.SetCell(col.cum, r, std::to_string(list.CumIntensity(i)));
    grid.SetCell(col.mass, r, StepDecimals(3, list.Mass(i)));
    // The mass still missing: with precursor 1000.0, proposed 400.0 and block 450.0 it is 150.0
    // minus water; Delta shows its absolute value, Delta AA names the signed one.
    const double remaining = static_cast<double>(scan.precursormass) - static_cast<double>(proposedMass) -
                             static_cast<double>(list.Mass(i)) - kDenovoWater;
    grid.SetCell(col.delta, r, StepDecimals(3, std::fabs(remaining)));
    if (withDeltaAA) grid.SetCell(col.deltaAA, r, DeltaResidueName(remaining));
    const int shown = std::min(list.residues(i), kShownIons);
    for (int k = 1; k <= shown; ++k) {
      grid.SetCell(col.by[static_cast<size_t>(k - 1)], r, StepDecimals(3, list.IonMz(i, k)));
      grid.SetCell(col.in[static_cast<size_t>(k - 1)], r, StepDecimals(3, list.ObservedIntensity(i, k)));
    }
    // Blocks whose b and y assignments conflict are shaded silver.
    if (list.ConflictingBY(i)) grid.SetRowColor(r, ui::clSilver);
    ++r;
  }
}

}  // namespace

// Starts a series afresh: the proposed peptide is emptied, the current grid cleared and every
// block scored against the scan. Hits are counted on the peaks built from 100, complements are
// looked for among all peaks, and only blocks with more than one hit become rows.
void TFormDenovo::FirstStep(bool ySeries) {
  if (Refused()) return;
  const TScan* scan = ScanNow();
  if (!scan) return;
  TPeptide& proposed = ySeries ? ProposedYPeptide : ProposedBPeptide;
  proposed.sequence.clear();
  proposed.mass = 0;
  Log("Status: De-novo on Scan " + std::to_string(CurrentScan));
  Log("Mass is: " + ui::FormatFloat("#.###", scan->precursormass));
  if (!ySeries) Log("This is a B-series search");

  ui::StringGrid& grid = CurrentGrid();
  ClearStringGrid(GP);
  DenovoBlockList& list = ySeries ? DenovoBlocksY : DenovoBlocksB;
  PBDeNovo.SetMax(static_cast<int>(list.size()) - 1);
  grid.BeginUpdate();
  ui::BusyScope busy;
  Running running(running_);
  BlockPeaks peaks, all;
  peaks.Build(*scan, 100);
  all.Build(*scan, -INFINITY);
  std::vector<StepRow> rows;
  LoopPump pump;
  for (size_t i = 0; i < list.size(); ++i) {
    int bonus = 0;
    // In the B series, a block found in the proposed Y sequence gets a bonus of 10.
    if (!ySeries && IsBlockInProposedSequence(static_cast<int>(i))) bonus = 10;
    const int hits = CountBlockHits(list, i, *scan, peaks, !ySeries);
    if (hits > 1) {
      StepRow row{i, BlockRowScore(list, i, ConflictScoreConstant, bonus)};
      if (ySeries) {
        // Counts the ions with a rounded observed intensity above 1 whose complement m/z is also
        // present in the scan.
        row.comp = 0;
        for (int k = 1; k <= list.residues(i); ++k)
          if (ui::Round(list.ObservedIntensity(i, k)) > 1 && all.AnyWithin(ComplementMz(scan->precursormass, list.IonMz(i, k))))
            ++row.comp;
      }
      rows.push_back(row);
    }
    // Progress is passed to LoopPump on each block, and window messages can run meanwhile, which
    // Refused guards.
    pump.Step([&] { PBDeNovo.SetPosition(static_cast<int>(i)); });
  }
  // Rows are written after the loop, so the grid is filled in one pass.
  AppendRows(grid, list, rows, *scan, proposed.mass, false);
  grid.EndUpdate();
  // All seven grids are sorted, not only the one just filled.
  SortAllGrids();
  PBDeNovo.SetPosition(0);
}

void TFormDenovo::DenovoY() { FirstStep(true); }
void TFormDenovo::DenovoB() { FirstStep(false); }

// Scores the blocks again on the peaks built from HighestMatchedMZ + 50 onward, with no bonus and
// with Delta AA filled. Returns whether any block qualified; without a scan the grid is cleared
// and false is returned.
bool TFormDenovo::Reiterate(bool ySeries) {
  if (Refused()) return false;
  DenovoBlockList& list = ySeries ? DenovoBlocksY : DenovoBlocksB;
  const std::string combinations = std::to_string(static_cast<int64_t>(list.size()) - 1);
  if (!ySeries) Log("Status: New B-series Reiteration on " + combinations + " combinations");
  ClearStringGrid(GP);
  if (ySeries) Log("Status: New iteration on " + combinations + " combinations");
  const TScan* scan = ScanNow();
  ui::StringGrid& grid = CurrentGrid();
  std::vector<StepRow> rows;
  PBDeNovo.SetMax(static_cast<int>(list.size()) - 1);
  grid.BeginUpdate();
  if (scan) {
    ui::BusyScope busy;
    Running running(running_);
    BlockPeaks peaks;
    peaks.Build(*scan, HighestMatchedMZ + 50);
    LoopPump pump;
    for (size_t i = 0; i < list.size(); ++i) {
      if (CountBlockHits(list, i, *scan, peaks, !ySeries) > 1)
        rows.push_back({i, BlockRowScore(list, i, ConflictScoreConstant, 0)});
      pump.Step([&] { PBDeNovo.SetPosition(static_cast<int>(i)); });
    }
      // The proposed mass of the series being searched sets the Delta columns.
      AppendRows(grid, list, rows, *scan, (ySeries ? ProposedYPeptide : ProposedBPeptide).mass, true);
  }
  const int frequency = grid.ColumnByHeader("Frequency");
  grid.SortByKeys({{frequency, true, false}});
  // Row 1, the first after sorting, is marked lime.
  grid.SetRowColor(1, ui::clLime);
  grid.EndUpdate();
  PBDeNovo.SetPosition(0);
  Log(ySeries ? "Status: Y series Re-iteration done" : "Status: B series Re-iteration done");
  return !rows.empty();
}

bool TFormDenovo::ReiterateY() { return Reiterate(true); }
bool TFormDenovo::ReiterateB() { return Reiterate(false); }

// Fills the last gap by mass alone: a trio block within 0.05 of precursor minus proposed mass
// minus water is appended to the current grid. With precursor 1000.0 and proposed 700.0 the gap is
// 300.0 minus water, and a trio mass 0.03 away from it is accepted.
void TFormDenovo::MassMatch(bool ySeries) {
  if (Refused()) return;
  Log("Last resort, try mass matching");
  const TScan* scan = ScanNow();
  const TPeptide& proposed = ySeries ? ProposedYPeptide : ProposedBPeptide;
  if (scan) {
    const float d = static_cast<float>(static_cast<double>(scan->precursormass) - static_cast<double>(proposed.mass) - kDenovoWater);
    ui::StringGrid& grid = CurrentGrid();
    const StepColumns col(grid);
    for (size_t t = 0; t < DenovoTrioBlocks.size(); ++t) {
      const std::string_view seq = DenovoTrioBlocks.sequence(t);
      // Blank and skipped lines are no blocks.
      if (seq.empty()) continue;
      const float mass = DenovoTrioBlocks.Mass(t);
      if (std::fabs(static_cast<double>(d) - static_cast<double>(mass)) > 0.05) continue;
      Log("mass hit found in block: " + std::string(seq));
      const int r = grid.RowCount();
      grid.SetRowCount(r + 1);
      // The "T" prefix tells trio rows apart from rows indexed into the Y or B list.
      grid.SetCell(col.index, r, "T" + std::to_string(t));
      grid.SetCell(col.score, r, "0");
      grid.SetCell(col.block, r, std::string(seq));
      // Trio blocks have no ladder, so their counting columns are filled with 0 and the By and Int
      // columns stay empty.
      for (int c : {col.frequency, col.matches, col.comp, col.cum}) grid.SetCell(c, r, "0");
      grid.SetCell(col.mass, r, ui::FormatFloat("#.###", mass));
      const double remaining = static_cast<double>(scan->precursormass) - static_cast<double>(proposed.mass) -
                               static_cast<double>(mass) - kDenovoWater;
      grid.SetCell(col.delta, r, ui::FormatFloat("#.###", std::fabs(remaining)));
    }
  }
  if (ySeries) Log("Leaving y-mass matching");
}

void TFormDenovo::DoMassMAtchY() { MassMatch(true); }
void TFormDenovo::DoMassMAtchB() { MassMatch(false); }

// --- Grids ---

void TFormDenovo::ClearStringGrid(int) {
  ui::StringGrid& grid = CurrentGrid();
  // Leaves the header and one blank white row, the state AppendRows and MassMatch append after.
  grid.ClearRows(1, grid.RowCount() - 1);
  grid.SetRowCount(2);
  grid.SetRowColor(1, ui::clWhite);
}

void TFormDenovo::SortAllGrids() {
  // Slot 0 is the null placeholder and is skipped.
  for (size_t g = 1; g < SgDeNovo.size(); ++g) {
    ui::StringGrid& grid = *SgDeNovo[g];
    grid.BeginUpdate();
    // Sorted by Score, ties broken by Frequency and then Comp Matches.
    grid.SortByKeys({{grid.ColumnByHeader("Score"), true, false},
                     {grid.ColumnByHeader("Frequency"), true, false},
                     {grid.ColumnByHeader("Comp Matches"), true, true}});
    grid.EndUpdate();
  }
}

void TFormDenovo::ClearStepGrids() {
  // GP is stepped over 1..7 so that ClearStringGrid reaches each grid, then restored.
  const int gp = GP;
  for (GP = 1; GP <= 7; ++GP) ClearStringGrid(GP);
  GP = gp;
}
