// The tabs "Level 0 scores" and "Level 1 scores": what the two protein pre-filters of the
// last search found. Both lists leave the first row under the header empty.
#include "model/globals.h"
#include "review/form_proteins.h"
#include "ui/busy.h"
#include "ui/numbers.h"

namespace {

// A new last row, filled by the caller.
int AppendRow(ui::StringGrid& grid) {
  // Grows the grid by one row and returns that row's index. After StartList leaves a header and
  // one empty row (RowCount 2), the first call gives row 2, so row 1 stays empty.
  grid.SetRowCount(grid.RowCount() + 1);
  return grid.RowCount() - 1;
}

}  // namespace

void TFormProteins::PopulateLevel0Table() {
  ui::StringGrid& grid = SGL0Proteins;
  StartList(grid);
  const int entry = grid.ColumnByHeader("Entry"), name = grid.ColumnByHeader("Protein"),
            peptides = grid.ColumnByHeader("Peptides"), obs = grid.ColumnByHeader("Obs."),
            pepCov = grid.ColumnByHeader("Pep Cov."), seqCov = grid.ColumnByHeader("Seq Cov."),
            unique = grid.ColumnByHeader("Unique hits"), score = grid.ColumnByHeader("Score");
  // Index 0 of Proteins is skipped. The Entry cell keeps i, so a click finds the protein even
  // after the user sorts the grid.
  for (size_t i = 1; i < Proteins.size(); ++i) {
    const TProtein& p = Proteins[i];
    // Only proteins that passed the level-zero filter are listed.
    if (!p.LZPASS) continue;
    const int row = AppendRow(grid);
    grid.SetCell(entry, row, std::to_string(i));
    grid.SetCell(name, row, p.Name);
    grid.SetCell(peptides, row, std::to_string(p.LZPossiblePeptides));
    grid.SetCell(obs, row, std::to_string(p.LZObs));
    grid.SetCell(pepCov, row, std::to_string(p.LZPepCoverage));
    grid.SetCell(seqCov, row, std::to_string(p.LZSeqCoverage));
    grid.SetCell(unique, row, std::to_string(p.LZUniqueObs));
    grid.SetCell(score, row, std::to_string(p.LZScore));
  }
  // Resumes the updates that StartList suspended.
  grid.EndUpdate();
}

// Both level-zero lists are emptied, so no peptides of an earlier protein stay under an empty
// protein list.
void TFormProteins::ClearLevel0Table() {
  StartList(SGL0Proteins);
  SGL0Proteins.EndUpdate();
  StartList(SgL0Peptides);
  SgL0Peptides.EndUpdate();
}

void TFormProteins::OutputL1Proteins() {
  ui::StringGrid& grid = SGL1Proteins;
  StartList(grid);
  const int entry = grid.ColumnByHeader("Entry"), name = grid.ColumnByHeader("Protein"),
            score = grid.ColumnByHeader("Score"), rank = grid.ColumnByHeader("Ranking by score");
  for (size_t i = 1; i < Proteins.size(); ++i) {
    const TProtein& p = Proteins[i];
    // A protein is listed when either of its two level-1 scores is positive, but only L1score is
    // shown.
    if (p.L1score <= 0 && p.L1YiffyScore <= 0) continue;
    const int row = AppendRow(grid);
    grid.SetCell(entry, row, std::to_string(i));
    grid.SetCell(name, row, p.Name);
    grid.SetCell(score, row, std::to_string(p.L1score));
    grid.SetCell(rank, row, std::to_string(p.L1Rank));
  }
  grid.EndUpdate();
}

void TFormProteins::SGL0ProteinsClick() {
  if (ui::RefusedWhileBusy()) return;  // the search runs on CurrentProtein
  // The hidden Entry cell gives the protein's index. An empty row or a non-number gives 0.
  CurrentProtein = static_cast<int32_t>(
      ui::StrToIntDef(SGL0Proteins.Cells(SGL0Proteins.ColumnByHeader("Entry"), SGL0Proteins.Row()), 0));
  // CurrentProtein has already been set when a value below 1 stops the method here.
  if (CurrentProtein < 1) return;
  ui::StringGrid& grid = SgL0Peptides;
  StartList(grid);
  const int entry = grid.ColumnByHeader("Entry"), precursor = grid.ColumnByHeader("Precursor"),
            peptide = grid.ColumnByHeader("Peptide"), first = grid.ColumnByHeader("First residue"),
            last = grid.ColumnByHeader("Last residue"), unique = grid.ColumnByHeader("Unique");
  // row starts at 0 and is pre-incremented, so the first hit fills row 1. The grid grows only when
  // row reaches RowCount: the first hit fits in RowCount 2, and the second raises it to 3.
  int row = 0;
  for (size_t h = 1; h < LevelZeroResults.size(); ++h) {
    const TLzeroResult& hit = LevelZeroResults[h];
    if (hit.ProteinPointer != CurrentProtein) continue;
    if (++row >= grid.RowCount()) grid.SetRowCount(row + 1);
    grid.SetCell(entry, row, std::to_string(hit.PrecursorPointer));
    // The precursor index is range-checked before indexing. An unknown precursor leaves its
    // Precursor and Unique cells blank.
    const bool known = hit.PrecursorPointer >= 1 && static_cast<size_t>(hit.PrecursorPointer) < UniquePrecursors.size();
    if (known) {
      const TUniquePrecursor& u = UniquePrecursors[hit.PrecursorPointer];
      grid.SetCell(precursor, row, ui::FormatFloat("#.###", u.precursormass));
      grid.SetCell(unique, row, u.LZUnique ? "Y" : "N");
    }
    grid.SetCell(peptide, row, hit.PeptideSeq);
    grid.SetCell(first, row, std::to_string(hit.PeptideFirst));
    grid.SetCell(last, row, std::to_string(hit.PeptideLast));
  }
  grid.EndUpdate();
}
