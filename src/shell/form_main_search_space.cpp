// The protein search space commands of the main window: the new-search reset, purging
// proteins after a search, and a protein typed in or edited by hand.
#include <algorithm>
#include <cctype>
#include <string>

#include "denovo/block_library.h"
#include "model/globals.h"
#include "model/settings.h"
#include "review/form_overscan.h"
#include "shell/forms.h"
#include "shell/pending_shell_calls.h"
#include "shell/protein_purge.h"
#include "shell/startup_steps.h"
#include "ui/busy.h"
#include "ui/host.h"
#include "ui/numbers.h"
#include "tools/form_precursors.h"

namespace {

// Upper-case one-letter codes without the blanks and line breaks of typed or pasted text.
std::string CompactSequence(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (unsigned char c : text)
    if (!std::isspace(c)) out += static_cast<char>(std::toupper(c));
  return out;
}

bool Confirmed(const std::string& question, ui::MsgType type) {
  return ui::host().MessageDlg(question, type, ui::mbOK | ui::mbCancel) == ui::mbOK;
}

// The protein window's grid and the result grids show the purge.
void ShowPurgedProteins(TFormMain& main) {
  FormProteins->OutputProteinResults();
  main.UpdateReport();
}

}  // namespace

void TFormMain::WireSearchSpace() {
  Button2.SetHint("Resets input tables and search results");
  Button35.SetHint("Edit Contaminants");
  Button2.OnClick = [this] { Button2Click(); };
  Button35.OnClick = [this] { Button35Click(); };
  Button39.OnClick = [this] { Button39Click(); };
  Button28.OnClick = [this] { Button28Click(); };
  Button18.OnClick = [this] { Button18Click(); };
  Button21.OnClick = [this] { Button21Click(); };
  Button25.OnClick = [this] { Button25Click(); };
  Addentrytolistofvalidatedproteins1.OnClick = [this] { Addentrytolistofvalidatedproteins1Click(); };
}

// --- The new-search reset ---

void TFormMain::Button2Click() { ConfirmNewSearch(); }

void TFormMain::ConfirmNewSearch() {
  if (ProteinWorkRefused() ||
      !Confirmed("This will clear everything for a new search. Continue ?", ui::MsgType::Error))
    return;
  ResetSearch();
  SettingsTabVisited = ModificationsTabVisited = false;
  UseResidueSetA = UseResidueSetB = false;
  PeakListCount = 0;
  MPeakLists.Lines.Clear();
  Stringgridreffile.SetRowCount(1);
  // Both block lists go, with the step grids that name their entries; the blocks are read
  // again when de novo sequencing next needs them.
  DenovoBlocksY.clear();
  DenovoBlocksB.clear();
  ForgetBlockFiles();
  FormDenovo->ClearStepGrids();
  DenovoBlocksLoaded = false;
  ClearProteins();
  // The organisms come back from organisms.txt, so the proteome page can be used at once.
  LoadOrganisms();
  SgModifications.ClearRows(1, SgModifications.RowCount() - 1);
  SgModifications.SetRowCount(1);
  FormCompare->ClearCharts();
  FormCompare->ListBoxA.Items.Clear();
  FormCompare->ListBoxB.Items.Clear();
  LoadModifications();
  LoadETDGlycans();
  LoadGlycanModifications();
  LoadReleasedGlycanModifiers();
  ClearPrecursorTable();
}

// --- Purging proteins ---

void TFormMain::CropProteins() {
  if (ui::RefusedWhileBusy()) return;
  const int cutoff = static_cast<int>(ui::ReadWhole(FormProteins->EExportCutoff, {-1000000, 1000000}));
  if (!Confirmed("This will remove all references and results relating to the proteins with a score below " +
                     ui::IntToStr(cutoff) + ". Continue ?",
                 ui::MsgType::Error))
    return;
  FormOverscan->Hide();
  PurgeProteinsBelow(cutoff, FormProteins->CbRemoveWildcard.Checked());
  ShowPurgedProteins(*this);
}

void TFormMain::PurgeProtein() {
  if (CurrentProtein < 1 || static_cast<size_t>(CurrentProtein) >= Proteins.size() || ui::RefusedWhileBusy()) return;
  if (!Confirmed("This will effectively remove all references to " +
                     Proteins[static_cast<size_t>(CurrentProtein)].Name + " Continue ?",
                 ui::MsgType::Error))
    return;
  RemoveProteinFromSearch(CurrentProtein);
  ShowPurgedProteins(*this);
}

// --- Proteins typed in or edited ---

void TFormMain::Button39Click() {
  if (ProteinWorkRefused() ||
      !Confirmed("Add sequence as new protein: " + Eprotein.Text(), ui::MsgType::Confirmation))
    return;
  AddSequenceAsProtein(Eprotein.Text(), RichEditProteins.Text());
}

void TFormMain::AddSequenceAsProtein(const std::string& name, const std::string& sequence) {
  if (Proteins.empty()) Proteins.emplace_back();
  TProtein& p = Proteins.emplace_back();
  const int id = static_cast<int>(Proteins.size()) - 1;
  ProteinCount = id;
  p.Sequence = CompactSequence(sequence);
  p.Name = name;
  p.isdecoy = false;
  p.organism = "Custom";
  p.IncludeProtein = true;
  p.XIC = 0;
  p.mass = SequenceMass(p.Sequence);

  ListBoxFormatProteins.Items.Add(name);
  // The grid keeps one empty row after the listed proteins; the new one takes it.
  int row = SGProteins.RowCount() - 1;
  if (row < 1 || !SGProteins.Cells(SGProteins.ColumnByHeader("Id"), row).empty()) {
    row = SGProteins.RowCount();
    SGProteins.SetRowCount(row + 1);
  }
  SGProteins.AddCheckBox(SGProteins.ColumnByHeader("Include"), row, true);
  SGProteins.SetCell(SGProteins.ColumnByHeader("Id"), row, std::to_string(id));
  SGProteins.SetCell(SGProteins.ColumnByHeader("Protein"), row, name);
  SGProteins.SetCell(SGProteins.ColumnByHeader("Autodigest"), row, "N");
  SGProteins.SetCell(SGProteins.ColumnByHeader("Mass"), row, ui::FormatFloat("#.###", p.mass));
  BClearProteins.SetEnabled(true);
}

void TFormMain::Button28Click() {
  if (SelectedProtein < 1 || static_cast<size_t>(SelectedProtein) >= Proteins.size() || ProteinWorkRefused()) return;
  TProtein& p = Proteins[static_cast<size_t>(SelectedProtein)];
  if (!Confirmed("Really change sequence for: " + p.Name, ui::MsgType::Confirmation)) return;
  p.Sequence = CompactSequence(RichEditProteins.Text());
  p.mass = SequenceMass(p.Sequence);
  const int id = SGProteins.ColumnByHeader("Id");
  for (int r = 1; r < SGProteins.RowCount(); ++r)
    if (SGProteins.Cells(id, r) == std::to_string(SelectedProtein))
      SGProteins.SetCell(SGProteins.ColumnByHeader("Mass"), r, ui::FormatFloat("#.###", p.mass));
}

// --- Proteome page and the protein grid's popup ---

void TFormMain::Button18Click() {
  for (int r = 1; r < SgProteinSelect.RowCount(); ++r)
    if (SgProteinSelect.HasCheckBox(0, r)) SgProteinSelect.SetCheckBoxState(0, r, true);
}

void TFormMain::Button21Click() {
  for (int r = 1; r < SgProteinSelect.RowCount(); ++r)
    if (SgProteinSelect.HasCheckBox(0, r)) SgProteinSelect.SetCheckBoxState(0, r, false);
}

void TFormMain::Button25Click() {
  FormVisualYIFF->Show();
  FormVisualYIFF->PageControl1.SetActivePage(&FormVisualYIFF->TabSheet2);
  // The names by the "Name" header: column 1 holds the protein's number, which names none.
  const int selected = SgProteinSelect.ColumnByHeader("Selected"), name = SgProteinSelect.ColumnByHeader("Name");
  std::vector<std::string> ticked;
  for (int r = 1; r < SgProteinSelect.RowCount(); ++r)
    if (SgProteinSelect.CheckBoxState(selected, r)) ticked.push_back(SgProteinSelect.Cells(name, r));
  FormVisualYIFF->ProteomeToYiff(ticked);
}

void TFormMain::Button35Click() {
  FormEditor->Show();
  FormEditor->EditContaminants();
}

void TFormMain::Addentrytolistofvalidatedproteins1Click() {
  const int protein = ProteinOfRow(SGProteins.Row());
  if (protein == 0) return;
  FormOkProtein->AddOKProtein(protein);
  FormOkProtein->Show();
}
