// The main window's protein pages: loading FASTA and .mseq files, whole proteomes and
// the organism list, the protein grid, and the four annotation grids of one protein.
// Grids are read by column header; a row of SGProteins names its protein in its "Id" cell.
#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "input/fasta.h"
#include "input/fasta_writers.h"
#include "input/guarded_load.h"
#include "input/mseq.h"
#include "input/organisms.h"
#include "input/proteome.h"
#include "model/globals.h"
#include "model/loop_pump.h"
#include "model/residues.h"
#include "model/settings.h"
#include "review/protein_lookup.h"
#include "search/yiff_pairs.h"
#include "shell/form_browser.h"
#include "shell/form_main.h"
#include "shell/pending_shell_calls.h"
#include "tools/form_phistogram.h"
#include "ui/files.h"
#include "ui/busy.h"
#include "ui/host.h"
#include "ui/log.h"
#include "ui/numbers.h"

namespace {

// ListFastaProteins fills neither the grid nor the format list when the highest protein index is
// above this, so 3000 proteins are still listed and 3001 are not.
constexpr int kMostProteinsListed = 3000;

// Empties every row below the header and leaves the header and one empty row.
void EmptyGrid(ui::StringGrid& grid) {
  grid.ClearRows(1, grid.RowCount() - 1);
  grid.SetRowCount(2);
}

// Proteins is 1-based: slot 0 is the placeholder that ClearProteins leaves, so with
// Proteins.size() == 5 only 1 to 4 pass, and 0 can stand for "no protein".
bool ValidProtein(int i) { return i >= 1 && static_cast<size_t>(i) < Proteins.size(); }

// Reads a cell through ui::ValInt and narrows it to int with no failure check, unlike
// ProteinOfRow, which uses TryStrToInt and rejects what does not parse.
int LenientInt(const ui::StringGrid& grid, int col, int row) {
  return static_cast<int>(ui::ValInt(grid.Cells(col, row)));
}

// A 1-based list filled from the grid rows whose key passes: entry r comes from row r,
// so a failing row between passing ones leaves an empty entry.
template <typename T, typename Passes, typename Fill>
void ApplyGrid(const ui::StringGrid& grid, std::vector<T>& list, Passes passes, Fill fill) {
  // Rebuilt from scratch on each apply, so rows deleted from the grid drop out of the protein;
  // entry 0 is never filled.
  list.clear();
  for (int r = 1; r < grid.RowCount(); ++r) {
    if (!passes(r)) continue;
    // Only grows: if rows 1 and 3 pass and rows 2 and 4 fail, the list ends with size 4, entries 1
    // and 3 filled, and 2 and 0 default. A failing last row adds nothing.
    list.resize(static_cast<size_t>(r) + 1);
    fill(r, list[static_cast<size_t>(r)]);
  }
}

// Shows entries 1.. of a list, one row each, column "No." numbering them.
template <typename T, typename Show>
void ListGrid(ui::StringGrid& grid, const std::vector<T>& list, Show show) {
  grid.BeginUpdate();
  // Rows left from the previously shown protein are cleared first, so a shorter list does not
  // leave its predecessor's values behind.
  grid.ClearRows(1, grid.RowCount() - 1);
  // The number column is only for display; the Apply functions never read it back.
  const int number = grid.ColumnByHeader("No.");
  for (size_t k = 1; k < list.size(); ++k) {
    const int row = static_cast<int>(k);
    // The row count grows one row per entry, so entry k lands on row k. A list of size 4 gives
    // rows 1 to 3.
    grid.SetRowCount(row + 1);
    grid.SetCell(number, row, std::to_string(k));
    show(row, list[k]);
  }
  grid.EndUpdate();
}

// An empty cell or "0" counts as unset, so no annotation with residue 0 is stored through a grid
// keyed with this check.
bool KeyIsSet(const ui::StringGrid& grid, int col, int row) {
  const std::string& key = grid.Cells(col, row);
  return !key.empty() && key != "0";
}

// Marks a protein-page command as running for its lifetime, with the busy guard held:
// its reading pumps messages while Proteins grows, and no search may start meanwhile.
class ProteinWork {
 public:
  // The flag is set only after both members are built and is cleared in the destructor body,
  // before busy_ is destroyed. A command therefore never shows as running without the busy mark.
  explicit ProteinWork(bool& running) : running_(running) { running_ = true; }
  ~ProteinWork() { running_ = false; }
  // Not copyable, so exactly one guard resets the shared flag when its command returns or throws.
  ProteinWork(const ProteinWork&) = delete;
  ProteinWork& operator=(const ProteinWork&) = delete;

 private:
  ui::BusyScope busy_;
  bool& running_;
};

}  // namespace

// Returns true when the command must not start, and callers return at once. The load commands use
// it, while the annotation commands check only ui::RefusedWhileBusy.
bool TFormMain::ProteinWorkRefused() const {
  // A protein load holds the busy mark too; its own words come first.
  if (proteinWorkRunning) {
    ui::host().ShowMessage("Please wait until the proteins are loaded.");
    return true;
  }
  return ui::RefusedWhileBusy();
}

// Goes by the row's "Id" cell, not its position. Text that does not parse, or an index outside
// Proteins, gives 0; for example, "7" with Proteins.size() == 6 gives 0.
int TFormMain::ProteinOfRow(int row) const {
  int64_t id = 0;
  if (!ui::TryStrToInt(SGProteins.Cells(SGProteins.ColumnByHeader("Id"), row), id)) return 0;
  return ValidProtein(static_cast<int>(id)) ? static_cast<int>(id) : 0;
}

void TFormMain::WireProteinPages() {
  // These header texts are the keys every ColumnByHeader call in this file uses. "Link (N/O/A) "
  // has a trailing space, and the glyco functions must spell it exactly the same way.
  SGProteins.SetHeaders({"Id", "Include", "Protein", "Autodigest", "Mass"});
  SgOrganisms.SetHeaders({"#", "Selected", "Organism", "# Sequences"});
  SgProteinSelect.SetHeaders({"Selected", "#", "Name"});
  SgDefMod.SetHeaders({"No.", "Residue No.", "Description", "Mass", "Variable (Y/N)"});
  SgProteinDomains.SetHeaders({"No.", "Description", "First res", "Last res"});
  SgDefGlyco.SetHeaders({"No.", "Residue No.", "Link (N/O/A) "});
  SgDefXlinks.SetHeaders({"No.", "Cys A", "Cys B"});
  // Only these four grids are edited by the user; the Apply functions read their contents back
  // into the selected protein.
  for (ui::StringGrid* g : {&SgDefMod, &SgProteinDomains, &SgDefGlyco, &SgDefXlinks}) g->Editing = true;
  SGProteins.RowSelect = true;
  PopupMenuProteins.PopupComponent = &SGProteins;
  BLoadFASTA.SetHint("Load FASTA file");
  Button15.SetHint("Save to FASTA file");
  // Stays disabled until a FASTA load reaches the step that enables it.
  BClearProteins.SetEnabled(false);
  PanelDatabank.SetVisible(false);

  BLoadFASTA.OnClick = [this] { BLoadFASTAClick(); };
  BClearProteins.OnClick = [this] { BClearProteinsClick(); };
  Button49.OnClick = [this] { Button49Click(); };
  Button55.OnClick = [this] { Button55Click(); };
  Button24.OnClick = [this] { Button24Click(); };
  Button20.OnClick = [this] { Button20Click(); };
  BupdateDefMod.OnClick = [this] { BupdateDefModClick(); };
  Button30.OnClick = [this] { Button30Click(); };
  Button15.OnClick = [this] { Button15Click(); };
  ListBoxFormatProteins.OnClick = [this] { ListBoxFormatProteinsClick(); };
  RbTrembl.OnClick = [this] { RbTremblClick(); };
  RbCustomLibrary.OnClick = [this] { RbCustomLibraryClick(); };
  SGProteins.OnClick = [this] { SGProteinsClick(); };
  LookupentryonUniprot1.OnClick = [this] { LookupentryonUniprot1Click(); };
}

// --- Loading and clearing ---

namespace {
// Both commands read protein sequence files through the one open dialog; each says what
// it wants.
constexpr const char* kFastaFilter = "FASTA files (*.fasta *.fa *.mseq *.txt)|*.fasta;*.fa;*.mseq;*.txt|All files (*)|*";

// Title and filter are set on every call because both commands share OpenOrganismDialog. A false
// result from Execute makes the caller return before anything is loaded.
bool AskForProteinFiles(ui::OpenDialog& dialog, const std::string& title) {
  dialog.Title = title;
  dialog.Filter = kFastaFilter;
  return dialog.Execute();
}

constexpr const char* kProteinsKept = "Your proteins and peak lists are as they were.\r\n";

// What a protein load grows: the lists are only appended to, the protein grid and list
// are rebuilt whole (at most a few thousand rows each).
void KeepProteins(LoadUndo& undo, TFormMain& m) {
  // Registers everything the load body changes with the undo, so that a failed GuardedLoad can
  // leave the proteins as kProteinsKept tells the user they are.
  undo.KeepLength(FastaLines);
  undo.KeepLength(Proteins);
  undo.KeepValue(ProteinCount);
  undo.KeepValue(ProteomeFile);
  undo.KeepGrid(m.SGProteins);
  undo.KeepLines(m.ListBoxFormatProteins.Items);
  // Kept because the load body enables the button.
  undo.KeepEnabled(m.BClearProteins);
}

// One file by its name, several by their count.
std::string FilesLoaded(const std::vector<std::string>& files, const std::string& kind) {
  // For example, {"a.fasta"} with kind "FASTA" gives "a.fasta", and three files give "3 FASTA
  // files".
  return files.size() == 1 ? files.front() : std::to_string(files.size()) + " " + kind + " files";
}
}  // namespace

void TFormMain::BLoadFASTAClick() {
  // The refusal check comes before the dialog, so no dialog opens while another command is busy.
  if (ProteinWorkRefused() || !AskForProteinFiles(OpenOrganismDialog, "Load FASTA file")) return;
  ProteinWork work(proteinWorkRunning);
  // The file names are copied out of the dialog before loading starts.
  const std::vector<std::string> files = OpenOrganismDialog.Files;
  LoadUndo undo;
  KeepProteins(undo, *this);
  GuardedLoad(
      FilesLoaded(files, "FASTA"),
      std::string(kProteinsKept) + "Please load a smaller file, or a subset of the proteome (fewer organisms)", undo,
      [&] {
        // Recorded before any file is read, so that only the lines appended by this load become
        // proteins; lines from earlier loads were imported already.
        const size_t firstNewLine = FastaLines.size();
        for (const std::string& file : files) LoadFasta(file);
        ImportFastaProteins(firstNewLine);
        // Recomputes the mass of every protein, not only the new ones.
        CalculateProteinMasses();
        ListFastaProteins();
        BClearProteins.SetEnabled(true);
        CountProteinResidues();
        FormPHistogram->HistogramListProteins();
      },
      files.size() > 1);
}

// Turns FastaLines from index firstLine onward into proteins.
void TFormMain::ImportFastaProteins(size_t firstLine) { ImportProteinLines(FastaLines, firstLine); }

// Cysteines count as disulfide-bonded: each gives up one hydrogen. Letters that are not
// residues (X, B, Z) weigh nothing.
float TFormMain::SequenceMass(const std::string& sequence) {
  // Summed in double and narrowed to float on return. For "ACC" the result is PeptideWaterMass
  // plus A plus two C, minus two HydrogenMass.
  double massDa = PeptideWaterMass;
  for (char c : sequence) {
    massDa += ResidueMass(static_cast<unsigned char>(c), 0);
    if (c == 'C') massDa -= HydrogenMass;
  }
  return static_cast<float>(massDa);
}

void TFormMain::CalculateProteinMasses() {
  // Starts at 1 and skips the placeholder slot.
  for (size_t i = 1; i < Proteins.size(); ++i) Proteins[i].mass = SequenceMass(Proteins[i].Sequence);
}

void TFormMain::ClearProteins() {
  // Swapping with a fresh one-element vector releases the old storage and keeps placeholder slot
  // 0, so 1-based indexing still holds.
  std::vector<TProtein>(1).swap(Proteins);
  // Every index that pointed into the old list goes back to 0, which means "none".
  CurrentProtein = CurrentProteinB = 0;
  CurrentPeptide = CurrentPeptideB = 0;
  SelectedProtein = 0;
  ProteinCount = 0;
  ProteomeFile.clear();
  FastaLines.clear();
  EmptyGrid(SGProteins);
  ListBoxFormatProteins.Items.Clear();
  RichEditProteins.SetText("");
  // Annotations left on view would be applied to whichever protein comes to that row next.
  for (ui::StringGrid* g : {&SgDefMod, &SgProteinDomains, &SgDefGlyco, &SgDefXlinks}) g->ClearRows(1, g->RowCount() - 1);
}

void TFormMain::BClearProteinsClick() {
  // Refused while a load runs, because a load is appending to the lists that this empties.
  if (ProteinWorkRefused()) return;
  ClearProteins();
  BClearProteins.SetEnabled(false);
  ui::host().ShowMessage("Protein selection cleared.");
}

void TFormMain::ListFastaProteins() {
  // Because slot 0 is a placeholder, the highest index equals the number of proteins.
  const int last = static_cast<int>(Proteins.size()) - 1;
  if (last > kMostProteinsListed) {
    ui::Log("Hint: You have too many proteins to list in the FASTA window.");
    // The grid and format list keep whatever they showed before.
    return;
  }
  const int id = SGProteins.ColumnByHeader("Id"), include = SGProteins.ColumnByHeader("Include"),
            name = SGProteins.ColumnByHeader("Protein"), autodigest = SGProteins.ColumnByHeader("Autodigest"),
            mass = SGProteins.ColumnByHeader("Mass");
  PgProgress.SetPosition(0);
  SGProteins.BeginUpdate();
  // Rebuilt whole, so that a second load keeps row r on protein r.
  SGProteins.ClearRows(1, SGProteins.RowCount() - 1);
  // Rows 1 to last hold proteins and one empty row follows; with last == 3 the grid has 5 rows.
  // max keeps at least the header and one row when there are no proteins.
  SGProteins.SetRowCount(std::max(last + 2, 2));
  ListBoxFormatProteins.Items.Clear();
  // Message pumping happens through pump.Step while the loop runs, and each step's callback moves
  // the progress bar.
  LoopPump pump;
  for (int i = 1; i <= last; ++i) {
    pump.Step([&] { PgProgress.SetPosition(i - 1); });
    const TProtein& p = Proteins[static_cast<size_t>(i)];
    ListBoxFormatProteins.Items.Add(p.Name);
    // Every listed protein starts out included, with autodigest "N".
    SGProteins.AddCheckBox(include, i, true);
    // The Id cell holds the Proteins index, and ProteinOfRow reads it back to map a row to its
    // protein.
    SGProteins.SetCell(id, i, std::to_string(i));
    SGProteins.SetCell(name, i, p.Name);
    SGProteins.SetCell(autodigest, i, "N");
    SGProteins.SetCell(mass, i, ui::FormatFloat("#.###", p.mass));
  }
  SGProteins.EndUpdate();
  PgProgress.SetPosition(0);
}

void TFormMain::SGProteinsClick() {
  // A row whose Id does not name a protein, such as the header or the trailing empty row, changes
  // nothing.
  const int protein = ProteinOfRow(SGProteins.Row());
  if (protein == 0) return;
  const TProtein& p = Proteins[static_cast<size_t>(protein)];
  RichEditProteins.SetText(p.Sequence);
  // The old highlight range belongs to the previous text. Zeroing it keeps later un-highlight
  // calls inside the new sequence.
  proteinSelStart_ = proteinSelLength_ = 0;
  Eprotein.SetText(p.Name);
  // SelectedProtein is set before the four grids are listed, and all of them show this protein's
  // annotations.
  SelectedProtein = protein;
  ListDefMod(protein);
  ListDomains(protein);
  ListDefGlycosylations(protein);
  ListDefXlinks(protein);
}

void TFormMain::ListBoxFormatProteinsClick() {
  MFormatProteins.Lines.Clear();
  // List items are 0-based and proteins 1-based. Any negative index gives at most 0, which
  // ValidProtein rejects, leaving the memo empty.
  const int protein = ListBoxFormatProteins.ItemIndex() + 1;
  if (ValidProtein(protein)) MFormatProteins.Lines.Add(Proteins[static_cast<size_t>(protein)].Sequence);
}

void TFormMain::LookupentryonUniprot1Click() {
  const std::string url = ProteinLookupUrl(SGProteins.Cells(SGProteins.ColumnByHeader("Protein"), SGProteins.Row()));
  // An empty URL opens nothing.
  if (!url.empty()) FormBrowser->ShowPage(url);
}

// --- Proteomes and organisms ---

void TFormMain::Button49Click() {
  if (ProteinWorkRefused()) return;
  ProteinWork work(proteinWorkRunning);
  const int selected = SgOrganisms.ColumnByHeader("Selected"), organism = SgOrganisms.ColumnByHeader("Organism");
  std::vector<std::string> organisms;
  for (int r = 1; r < SgOrganisms.RowCount(); ++r) {
    const std::string name = SgOrganisms.Cells(organism, r);
    // Unchecked rows and rows with no organism name are skipped.
    if (SgOrganisms.CheckBoxState(selected, r) && !name.empty()) organisms.push_back(name);
  }
  if (organisms.empty()) {
    ui::host().ShowMessage("Hint: You have not selected any organism(s) to include");
    return;
  }
  LoadUndo undo;
  KeepProteins(undo, *this);
  // Only appended to: its last row may be the empty one the grid starts with.
  undo.KeepGrid(SgProteinSelect, SgProteinSelect.RowCount() - 1);
  const bool loaded = GuardedLoad(
      organisms.size() == 1 ? "the proteome of " + organisms.front()
                            : "the proteomes of " + std::to_string(organisms.size()) + " organisms",
      std::string(kProteinsKept) + "Please select fewer organisms, or load a subset of the proteome as a FASTA file",
      undo,
      [&] {
        for (const std::string& name : organisms) {
          ui::Log("Reading proteins from: " + name);
          // Each organism is prepared and then listed before the next one starts.
          PrepareProteome(name);
          ListOrganismProteins(name);
        }
      },
      organisms.size() > 1);
  // Reported only when GuardedLoad returns true.
  if (loaded)
    ui::Log("Proteome included OK. This makes a count of " + std::to_string(Proteins.size()) + " proteins in toto");
}

void TFormMain::ListOrganismProteins(const std::string& organism) {
  const int selected = SgProteinSelect.ColumnByHeader("Selected"), id = SgProteinSelect.ColumnByHeader("#"),
            name = SgProteinSelect.ColumnByHeader("Name");
  SgProteinSelect.BeginUpdate();
  // Scans all of Proteins for the organism, slot 0 included.
  for (size_t i = 0; i < Proteins.size(); ++i) {
    if (Proteins[i].organism != organism) continue;
    // The empty row the grid starts with is used before rows are added.
    int row = SgProteinSelect.RowCount() - 1;
    // A header-only grid, or a last row that already has a "#", gets a new row. Otherwise the
    // empty starting row is filled.
    if (row < 1 || !SgProteinSelect.Cells(id, row).empty()) {
      row = SgProteinSelect.RowCount();
      SgProteinSelect.SetRowCount(row + 1);
    }
    SgProteinSelect.AddCheckBox(selected, row, true);
    // "#" stores the Proteins index, which SgProteinSelectClick reads to find the sequence.
    SgProteinSelect.SetCell(id, row, std::to_string(i));
    SgProteinSelect.SetCell(name, row, Proteins[i].Name);
  }
  SgProteinSelect.EndUpdate();
}

void TFormMain::Button55Click() {
  if (ProteinWorkRefused()) return;
  ProteinWork work(proteinWorkRunning);
  const int selected = SgOrganisms.ColumnByHeader("Selected");
  // Only cells that actually have a check box are unticked.
  for (int r = 1; r < SgOrganisms.RowCount(); ++r)
    if (SgOrganisms.HasCheckBox(selected, r)) SgOrganisms.SetCheckBoxState(selected, r, false);
  EmptyGrid(SgProteinSelect);
  MPsequence.Lines.Clear();
  // Runs after the organism grid and proteome list are reset, and before the re-import and
  // relisting that follow.
  ClearProteins();
  ui::host().ShowMessage("Protein selection cleared.");
  ImportFastaProteins();
  CalculateProteinMasses();
  ListFastaProteins();
}

void TFormMain::Button24Click() {
  if (ProteinWorkRefused() ||
      !AskForProteinFiles(OpenOrganismDialog, "Select protein database to read from"))
    return;
  ProteinWork work(proteinWorkRunning);
  ui::Log("Select protein database to read from");
  LoadUndo undo;
  // Only the organism list's length is kept, because this command changes nothing else on failure.
  undo.KeepLength(Organisms);
  GuardedLoad(OpenOrganismDialog.FileName,
              "The organism list is as it was.\r\nPlease choose a smaller protein database, or a subset of it", undo,
              [&] { ExtractOrganisms(OpenOrganismDialog.FileName); });
}

// Exports the proteins of the checked organisms: the button names no organism itself.
void TFormMain::Button20Click() {
  // Uses the same rule as Button49Click: a row is taken only when it is checked and its organism
  // name is non-empty.
  const int selected = SgOrganisms.ColumnByHeader("Selected"), organism = SgOrganisms.ColumnByHeader("Organism");
  std::vector<std::string> organisms;
  for (int r = 1; r < SgOrganisms.RowCount(); ++r)
    if (SgOrganisms.CheckBoxState(selected, r) && !SgOrganisms.Cells(organism, r).empty())
      organisms.push_back(SgOrganisms.Cells(organism, r));
  if (organisms.empty()) {
    ui::host().ShowMessage("Hint: You have not selected any organism(s) to include");
    return;
  }
  ExportOrganismProteome(organisms);
}

// Both library choices enable the organism grid.
void TFormMain::RbTremblClick() { SgOrganisms.SetEnabled(true); }
void TFormMain::RbCustomLibraryClick() { SgOrganisms.SetEnabled(true); }

// --- Annotations of one protein ---

void TFormMain::ApplyDefMod(int protein) {
  // Writes SgDefMod into the protein's DefMod. Rows whose residue cell is unset are skipped, but
  // they still hold their place in the numbering.
  if (!ValidProtein(protein)) return;
  const ui::StringGrid& g = SgDefMod;
  const int residue = g.ColumnByHeader("Residue No."), name = g.ColumnByHeader("Description"),
            mass = g.ColumnByHeader("Mass"), variable = g.ColumnByHeader("Variable (Y/N)");
  ApplyGrid(
      g, Proteins[static_cast<size_t>(protein)].DefMod, [&](int r) { return KeyIsSet(g, residue, r); },
      [&](int r, TDefMod& m) {
        m.residue = LenientInt(g, residue, r);
        m.name = g.Cells(name, r);
        double massDa = 0;
        // An empty mass cell becomes 0 silently. Text such as "abc" shows a message, and the row
        // is still stored with mass 0.
        if (!g.Cells(mass, r).empty() && !ui::TryStrToFloat(g.Cells(mass, r), massDa))
          ui::host().ShowMessage("'" + g.Cells(mass, r) + "' is not a valid mass (modification " +
                                 std::to_string(r) + "); 0 is used");
        m.mass = static_cast<float>(massDa);
        // Only "Y" or "y" marks a modification as variable; a blank or any other text makes it
        // fixed.
        m.isvariable = g.Cells(variable, r) == "Y" || g.Cells(variable, r) == "y";
      });
}

void TFormMain::ApplyDomains(int protein) {
  if (!ValidProtein(protein)) return;
  const ui::StringGrid& g = SgProteinDomains;
  const int name = g.ColumnByHeader("Description"), first = g.ColumnByHeader("First res"),
            last = g.ColumnByHeader("Last res");
  // Keyed by the description, so a domain with residues filled in but no description is dropped.
  ApplyGrid(
      g, Proteins[static_cast<size_t>(protein)].Domain, [&](int r) { return !g.Cells(name, r).empty(); },
      [&](int r, Tdomain& d) {
        d.name = g.Cells(name, r);
        d.first = LenientInt(g, first, r);
        d.last = LenientInt(g, last, r);
      });
}

void TFormMain::ApplyDefGlycosylations(int protein) {
  if (!ValidProtein(protein)) return;
  const ui::StringGrid& g = SgDefGlyco;
  const int residue = g.ColumnByHeader("Residue No."), link = g.ColumnByHeader("Link (N/O/A) ");
  // Keyed by residue like the modifications, so a residue of "0" is skipped.
  ApplyGrid(
      g, Proteins[static_cast<size_t>(protein)].DefGlycosylation, [&](int r) { return KeyIsSet(g, residue, r); },
      [&](int r, TDefGlycosylation& s) {
        s.residue = LenientInt(g, residue, r);
        s.link = g.Cells(link, r);
      });
}

void TFormMain::ApplyDefXlinks(int protein) {
  if (!ValidProtein(protein)) return;
  const ui::StringGrid& g = SgDefXlinks;
  const int a = g.ColumnByHeader("Cys A"), b = g.ColumnByHeader("Cys B");
  // Keyed only on Cys A being non-empty; Cys B is read through LenientInt whatever it holds.
  ApplyGrid(
      g, Proteins[static_cast<size_t>(protein)].DefXlink, [&](int r) { return !g.Cells(a, r).empty(); },
      [&](int r, TdefXlink& x) {
        x.ResA = LenientInt(g, a, r);
        x.ResB = LenientInt(g, b, r);
      });
}

void TFormMain::ListDefMod(int protein) {
  if (!ValidProtein(protein)) return;
  ui::StringGrid& g = SgDefMod;
  const int residue = g.ColumnByHeader("Residue No."), name = g.ColumnByHeader("Description"),
            mass = g.ColumnByHeader("Mass"), variable = g.ColumnByHeader("Variable (Y/N)");
  // Masses are shown to four decimals, and the variable cell is written only for variable
  // modifications; fixed ones leave it blank.
  ListGrid(g, Proteins[static_cast<size_t>(protein)].DefMod, [&](int row, const TDefMod& m) {
    g.SetCell(residue, row, std::to_string(m.residue));
    g.SetCell(name, row, m.name);
    g.SetCell(mass, row, ui::FormatFloat("#.####", m.mass));
    if (m.isvariable) g.SetCell(variable, row, "Y");
  });
}

void TFormMain::ListDomains(int protein) {
  if (!ValidProtein(protein)) return;
  ui::StringGrid& g = SgProteinDomains;
  const int name = g.ColumnByHeader("Description"), first = g.ColumnByHeader("First res"),
            last = g.ColumnByHeader("Last res");
  ListGrid(g, Proteins[static_cast<size_t>(protein)].Domain, [&](int row, const Tdomain& d) {
    g.SetCell(name, row, d.name);
    g.SetCell(first, row, std::to_string(d.first));
    g.SetCell(last, row, std::to_string(d.last));
  });
}

void TFormMain::ListDefGlycosylations(int protein) {
  if (!ValidProtein(protein)) return;
  ui::StringGrid& g = SgDefGlyco;
  const int residue = g.ColumnByHeader("Residue No."), link = g.ColumnByHeader("Link (N/O/A) ");
  ListGrid(g, Proteins[static_cast<size_t>(protein)].DefGlycosylation, [&](int row, const TDefGlycosylation& s) {
    g.SetCell(residue, row, std::to_string(s.residue));
    g.SetCell(link, row, s.link);
  });
}

void TFormMain::ListDefXlinks(int protein) {
  if (!ValidProtein(protein)) return;
  ui::StringGrid& g = SgDefXlinks;
  const int a = g.ColumnByHeader("Cys A"), b = g.ColumnByHeader("Cys B");
  ListGrid(g, Proteins[static_cast<size_t>(protein)].DefXlink, [&](int row, const TdefXlink& x) {
    g.SetCell(a, row, std::to_string(x.ResA));
    g.SetCell(b, row, std::to_string(x.ResB));
  });
}

// Applies to the protein on the given SGProteins row. Then all four grids are relisted from what
// was stored, so skipped rows are dropped and the "No." column is renumbered.
void TFormMain::UpdateApplyDefmod(int row) {
  if (ui::RefusedWhileBusy()) return;
  const int protein = ProteinOfRow(row);
  if (protein == 0) return;
  ApplyDefMod(protein);
  ApplyDomains(protein);
  ApplyDefGlycosylations(protein);
  ApplyDefXlinks(protein);
  ListDefMod(protein);
  ListDomains(protein);
  ListDefGlycosylations(protein);
  ListDefXlinks(protein);
}

void TFormMain::BupdateDefModClick() { UpdateApplyDefmod(SGProteins.Row()); }

// Saves even when the current row names no protein, because UpdateApplyDefmod then returns without
// applying.
void TFormMain::Button30Click() {
  if (ui::RefusedWhileBusy()) return;
  UpdateApplyDefmod(SGProteins.Row());
  SaveAnnotatedProteins();
}

void TFormMain::Button15Click() {
  if (ui::RefusedWhileBusy()) return;
  UpdateApplyDefmod(SGProteins.Row());
  SaveAnnotatedProteins();
}

void TFormMain::SaveAnnotatedProteins() {
  // Nothing is written when the dialog is cancelled or returns no file name.
  if (!SaveDialog1.Execute() || SaveDialog1.FileName.empty()) return;
  // The saved file always gets the .mseq extension.
  const std::string path = ui::WithExtension(SaveDialog1.FileName, ".mseq");
  const int include = SGProteins.ColumnByHeader("Include");
  std::vector<int> proteins;
  for (int r = 1; r < SGProteins.RowCount(); ++r)
    if (ProteinOfRow(r) != 0 && SGProteins.CheckBoxState(include, r)) proteins.push_back(ProteinOfRow(r));
  // On failure the user sees the unwritable-file report instead of "done!".
  if (!WriteAnnotatedProteins(path, proteins)) {
    ui::ReportUnwritableFile(path);
    return;
  }
  ui::host().ShowMessage("done!");
}
