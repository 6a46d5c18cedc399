/*
 * Shows the current protein's sequence in a rich-edit control and colours each residue.
 * Showcoverage builds colors_ from CoverageColors at the slider's minimum observation count and
 * sets the coverage label. ShowModifications layers modification colours onto the same colors_,
 * and DrawColors applies colors_ to the text in runs. ShowModifications refuses a colors_ whose
 * length differs from the sequence, so Showcoverage must run first, as every caller does.
 */
#include "review/form_protein_sequence.h"

#include "model/globals.h"
#include "review/protein_results.h"
#include "ui/host.h"
#include "ui/numbers.h"

namespace {

// Null for protein 0, negatives and indices past the end.
const TProtein* ShownProtein() {
  if (CurrentProtein < 1 || static_cast<size_t>(CurrentProtein) >= Proteins.size()) return nullptr;
  return &Proteins[CurrentProtein];
}

}  // namespace

TFormProteinSequence::TFormProteinSequence() : ui::Form("FormProteinSequence", "Protein Sequence", 700, 300) {
  ReCoverage.Alignment = ui::Align::Client;
  ReCoverage.SetFont("Courier New", 12);
  PopupCoverage.PopupComponent = &ReCoverage;
  // The legend shows the colours the view draws.
  LObserved.SetColor(kCoveredColor);
  LPotentialMod.SetColor(kPotentialModColor);
  LModObserved.SetColor(kModifiedCoveredColor);
  LNeither.SetColor(kModifiedUncoveredColor);
  LXlinked.SetColor(kCrosslinkedColor);
  // Changing the slider rebuilds the coverage before layering the modifications back on.
  TbMinObs.OnChange = [this] {
    Showcoverage();
    ShowModifications();
  };
  Button6.OnClick = [this] { Button6Click(); };
  Copytoclipboard1.OnClick = [this] { Copytoclipboard1Click(); };
}

void TFormProteinSequence::DrawColors() {
  const std::string text = ReCoverage.Text();
  ReCoverage.SetText(text);
  size_t i = 0;
  // Formats each run of equal colours in one call and leaves clDefault runs untouched. For
  // example, [A, A, B] gives Format(0, 2, A) and then Format(2, 1, B).
  while (i < colors_.size()) {
    size_t j = i + 1;
    while (j < colors_.size() && colors_[j] == colors_[i]) ++j;
    if (colors_[i] != ui::clDefault)
      ReCoverage.Format(static_cast<int>(i), static_cast<int>(j - i), colors_[i], false);
    i = j;
  }
}

void TFormProteinSequence::Showcoverage() {
  const TProtein* protein = ShownProtein();
  if (!protein) return;
  colors_ = CoverageColors(*protein, TbMinObs.Position());
  ReCoverage.SetText(protein->Sequence);
  DrawColors();
  LSequenceCoverage.SetCaption(" % Sequence coverage: " + ui::FormatFloat("#.#", CoveragePercent(colors_)));
}

void TFormProteinSequence::ShowModifications() {
  const TProtein* protein = ShownProtein();
  if (!protein || colors_.size() != protein->Sequence.size()) return;
  AddModificationColors(*protein, colors_);
  // The user's selection is kept across the redraw.
  const int selStart = ReCoverage.SelStart(), selLength = ReCoverage.SelLength();
  DrawColors();
  ReCoverage.Select(selStart, selLength);
}

void TFormProteinSequence::SelectResidues(int start, int length, ui::Color color) {
  ReCoverage.Select(start, length);
  // Writes the colour into colors_ for the range the control actually selected, clipped to
  // colors_. A later ShowModifications redraw then keeps it.
  for (int i = ReCoverage.SelStart(); i < ReCoverage.SelStart() + ReCoverage.SelLength(); ++i)
    if (static_cast<size_t>(i) < colors_.size()) colors_[static_cast<size_t>(i)] = color;
  ReCoverage.Format(ReCoverage.SelStart(), ReCoverage.SelLength(), color, false);
}

void TFormProteinSequence::Button6Click() {
  auto font = ui::host().FontDialog({ReCoverage.FontName, ReCoverage.FontSize});
  if (!font) return;
  // The text is emptied before the font changes; the coverage and modifications are then redrawn
  // in the new font.
  ReCoverage.Select(0, 0);
  ReCoverage.SetText("");
  ReCoverage.SetFont(font->name, font->sizePt);
  Showcoverage();
  ShowModifications();
}

void TFormProteinSequence::Copytoclipboard1Click() {
  ui::host().SetClipboardText(ReCoverage.SelText());
  ui::host().ShowMessage("Sequence copied to clipboard");
}
