// The protein page's grids: the "Include" boxes of the protein list, the definition
// grids whose clicks highlight residues in the shown sequence, their inserted rows, and
// the proteome list's FASTA view. Residue numbers count from 1, text offsets from 0; a
// number outside the sequence highlights nothing.
#include <algorithm>

#include "model/globals.h"
#include "shell/form_main.h"
#include "shell/protein_purge.h"
#include "ui/numbers.h"

namespace {

void InsertBelowCurrent(ui::StringGrid& grid) {
  grid.InsertRows(std::max(grid.Row() + 1, grid.FixedRows()), 1);
}

int NumberIn(const ui::StringGrid& grid, const char* header, int row) {
  return static_cast<int>(ui::ValInt(grid.Cells(grid.ColumnByHeader(header), row)));
}

}  // namespace

void TFormMain::WireProteinGrids() {
  SGProteins.OnCheckBoxClick = [this](int col, int row, bool state) { SGProteinsCheckBoxClick(col, row, state); };
  SgDefMod.OnClickCell = [this](int col, int row) { SgDefModClickCell(col, row); };
  SgDefGlyco.OnClickCell = [this](int col, int row) { SgDefGlycoClickCell(col, row); };
  SgDefXlinks.OnClickCell = [this](int col, int row) { SgDefXlinksClickCell(col, row); };
  SgProteinDomains.OnClickCell = [this](int col, int row) { SgProteinDomainsClickCell(col, row); };
  Insert1.OnClick = [this] { Insert1Click(); };
  Insert2.OnClick = [this] { Insert2Click(); };
  Insert3.OnClick = [this] { Insert3Click(); };
  Insert4.OnClick = [this] { Insert4Click(); };
  SgProteinSelect.OnClick = [this] { SgProteinSelectClick(); };
}

void TFormMain::SGProteinsCheckBoxClick(int col, int row, bool state) {
  if (col != SGProteins.ColumnByHeader("Include")) return;
  if (const int protein = ProteinOfRow(row)) {
    ForgetRunPurge(protein);
    Proteins[static_cast<size_t>(protein)].IncludeProtein = state;
  }
}

// The range becomes the selection of the sequence box; outside the text it is empty.
void TFormMain::SelectProteinText(int start, int length, ui::Color color, bool bold) {
  const int size = static_cast<int>(RichEditProteins.Text().size());
  if (start < 0 || start >= size || length < 1) {
    proteinSelStart_ = proteinSelLength_ = 0;
    return;
  }
  proteinSelStart_ = start;
  proteinSelLength_ = std::min(length, size - start);
  RichEditProteins.Format(proteinSelStart_, proteinSelLength_, color, bold);
}

void TFormMain::SgDefModClickCell(int, int row) {
  RichEditProteins.Format(proteinSelStart_, proteinSelLength_, ui::clBlack, false);
  SelectProteinText(NumberIn(SgDefMod, "Residue No.", row) - 1, 1, ui::clLime, true);
}

void TFormMain::SgDefGlycoClickCell(int, int row) {
  RichEditProteins.Format(proteinSelStart_, proteinSelLength_, ui::clBlack, false);
  SelectProteinText(NumberIn(SgDefGlyco, "Residue No.", row) - 1, 1, ui::clAqua, true);
}

// Both cysteines of a bond show together, so every earlier highlight goes first.
void TFormMain::SgDefXlinksClickCell(int, int row) {
  RichEditProteins.Format(0, static_cast<int>(RichEditProteins.Text().size()), ui::clBlack, false);
  SelectProteinText(NumberIn(SgDefXlinks, "Cys A", row) - 1, 1, ui::clRed, true);
  SelectProteinText(NumberIn(SgDefXlinks, "Cys B", row) - 1, 1, ui::clRed, true);
}

void TFormMain::SgProteinDomainsClickCell(int, int row) {
  RichEditProteins.Format(proteinSelStart_, proteinSelLength_, ui::clBlack, false);
  const int first = NumberIn(SgProteinDomains, "First res", row), last = NumberIn(SgProteinDomains, "Last res", row);
  SelectProteinText(first - 1, last - first + 1, ui::clAqua, false);
}

void TFormMain::Insert1Click() { InsertBelowCurrent(SgDefMod); }
void TFormMain::Insert2Click() { InsertBelowCurrent(SgProteinDomains); }
void TFormMain::Insert3Click() { InsertBelowCurrent(SgDefXlinks); }
void TFormMain::Insert4Click() { InsertBelowCurrent(SgDefGlyco); }

// The row's "#" names the protein, so two proteins of one name each show their own.
void TFormMain::SgProteinSelectClick() {
  MPsequence.Lines.Clear();
  const int protein = NumberIn(SgProteinSelect, "#", SgProteinSelect.Row());
  if (protein < 1 || static_cast<size_t>(protein) >= Proteins.size()) return;
  const TProtein& p = Proteins[static_cast<size_t>(protein)];
  MPsequence.Lines.Add(">" + p.Name);
  MPsequence.Lines.Add(p.Sequence);
}
