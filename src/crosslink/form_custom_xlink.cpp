/*
 * Hunts a short list of residue pairs in the loaded scans against the sequence of a loaded
 * structure. The linker list shows the known linkers, and a click copies the chosen one's mass
 * into the delta field. "Search" first drops every earlier result, then replaces the protein list
 * by one protein built from the structure's sequence and digests it. It then maps each hunt row's
 * residue numbers to positions in that sequence and evaluates the hunt.
 */
#include "crosslink/form_custom_xlink.h"

#include "crosslink/custom_crosslinks.h"
#include "crosslink/form_cross_link_heatmap.h"
#include "crosslink/form_pdb.h"
#include "crosslink/heatmap_link.h"
#include "crosslink/pdb_structure.h"
#include "crosslink/residue_header.h"
#include "model/digest.h"
#include "model/globals.h"
#include "ui/busy.h"
#include "ui/host.h"
#include "ui/log.h"
#include "ui/numbers.h"

namespace {

// Zero is written out rather than passed to the format.
std::string MassText(float mass) { return mass == 0 ? "0.000" : ui::FormatFloat("#.###", mass); }

// The residue lines of the structure's sequence, without its ">PdbSequence" line: that
// line would shift every position.
std::string StructureSequence() {
  std::string sequence;
  // With no structure window the sequence is empty.
  if (FormPDB == nullptr) return sequence;
  for (const std::string& line : FormPDB->MpdbSequence.Lines.Items())
    if (!line.starts_with(">")) sequence += line;
  return sequence;
}

// Results, candidates and unique cross-links of earlier searches name proteins that the
// hunt is about to remove: they go, with every view that shows them.
void ForgetEarlierResults() {
  ResetList(ScanResults, 1);
  ResultCount = 0;
  ResetList(Crosslinks, 1);
  ResetList(UniqueCrosslinks, 1);
  InterProteinCrosslinks.clear();
  ResetList(LevelZeroResults, 1);
  ResetList(GlycoResults, 1);
  ResetList(MS1Results, 1);
  NuSensScans.clear();
  XodysScans.clear();
  // Per-scan counters and the current selections are set to 0 along with the lists, so none of
  // them keeps pointing into the emptied lists.
  for (TScan& scan : Scans) scan.Scanresults = scan.Topresult = scan.Topscore = scan.matched = 0;
  for (TMSPrecursor& precursor : MSPrecursors) precursor.MSMSresults.clear();
  CurrentResult = CurrentGlycoResult = 0;
  CurrentProtein = CurrentProteinB = CurrentProteinC = 0;
  CurrentPeptide = CurrentPeptideB = CurrentPeptideC = 0;
  SelectedProtein = HighlightResidue = 0;
  if (FormCrossLinkHeatmap != nullptr) FormCrossLinkHeatmap->HeatmapEntry.clear();
  if (Heatmap().ClearResultViews) Heatmap().ClearResultViews();
}

// A pair's residue as a position in the structure's sequence: "K 12" of chain A becomes
// "K p", p the entry of residue 12 of chain A. Empty when the structure has no such atom.
std::string SequenceResidue(const std::string& header, const std::string& chain) {
  int number = 0;
  if (!ReadHeaderResidueNumber(header, number)) return {};
  const int position = SequencePosition(PDBResidues, number, chain);
  if (position == 0) return {};
  // The first two characters keep the letter and its blank. For example, "K 12" with residue 12 at
  // entry 7 becomes "K 7".
  return header.substr(0, 2) + std::to_string(position);
}

}  // namespace

TFormCustomXlink::TFormCustomXlink() : ui::Form("FormCustomXlink", "Hunt Specific Crosslink(s)", 498, 661) {
  SgCustXlinks.SetHeaders({"PA", "PB", "Protein A", "Residue A", "Protein B", "Residue B", "Distance"});
  SgCustXlinks.RowSelect = true;
  MCustomXlink.Alignment = ui::Align::Bottom;
  MCustomXlink.Height = 200;
  PBCustomXlink.Alignment = ui::Align::Bottom;
  OnShow = [this] { FormShow(); };
  CustXLbXlinkers.OnClick = [this] { CustXLbXlinkersClick(); };
  Button2.OnClick = [this] { Button2Click(); };
  Button42.OnClick = [this] { Button42Click(); };
}

void TFormCustomXlink::FormShow() {
  CustXLbXlinkers.Items.Clear();
  // List item i shows Crosslinkers[i + 1], since element 0 is skipped; the click handler adds the
  // 1 back.
  for (size_t i = 1; i < Crosslinkers.size(); ++i) {
    const TTypecrosslinker& l = Crosslinkers[i];
    CustXLbXlinkers.Items.Add(l.name + " : " + (l.mass == 0 ? "0.00" : ui::FormatFloat("#.###", l.mass)));
  }
}

void TFormCustomXlink::CustXLbXlinkersClick() {
  const size_t linker = static_cast<size_t>(CustXLbXlinkers.ItemIndex()) + 1;
  // With nothing selected, ItemIndex is −1 and the handler returns before indexing.
  if (CustXLbXlinkers.ItemIndex() < 0 || linker >= Crosslinkers.size()) return;
  ECXDelta.SetText(MassText(Crosslinkers[linker].mass));
}

void TFormCustomXlink::Button2Click() {
  // At most 1000 data rows are cleared, and one empty data row remains.
  SgCustXlinks.ClearRows(1, std::min(1000, SgCustXlinks.RowCount() - 1));
  SgCustXlinks.SetRowCount(2);
}

void TFormCustomXlink::Button42Click() {
  if (ui::RefusedWhileBusy()) return;
  // A scan list of fewer than five entries is taken to mean that no scan file is loaded.
  if (Scans.size() < 5) {
    ui::host().ShowMessage("Hint: You have not yet loaded any scan-containing file(s)\r\nPlease do so - then press search again");
    return;
  }
  ui::BusyScope busy;
  ForgetEarlierResults();
  const std::string sequence = StructureSequence();
  // The custom protein becomes entry 1, the only one; the flag arrays have one more element than
  // the sequence, so positions start at 1.
  ResetList(Proteins, 1);
  TProtein& p = Proteins.emplace_back();
  p.Name = "PDB custom";
  p.Sequence = sequence;
  p.ResidueCovered.assign(sequence.size() + 1, false);
  p.ResidueModified.assign(sequence.size() + 1, 0);
  p.L1accept = p.IncludeProtein = p.SelectedForCrosslink = true;
  ProteinCount = 1;

  for (const char* line : {"Cross-links from PDB file", "Number of proteins reduced to one", "With the sequence: "})
    MCustomXlink.Lines.Add(line);
  MCustomXlink.Lines.Add(sequence);
  MCustomXlink.Lines.Add("");
  MCustomXlink.Lines.Add("and following peptides: ");
  DigestProteins(false);
  const std::vector<TPeptide>& peptides = Proteins[1].Peptides;
  // The first and the last peptide entries are not logged.
  for (size_t k = 1; k + 1 < peptides.size(); ++k) MCustomXlink.Lines.Add(std::string(peptides[k].sequence));

  CustomHunt hunt = ReadCustomHunt(*this);
  for (size_t row = 0; row < hunt.rows.size(); ++row) {
    CustomHunt::Row& cells = hunt.rows[row];
    // Rows without both proteins are skipped by the hunt itself.
    if (cells.proteinA.empty() || cells.proteinB.empty()) continue;
    const std::string a = SequenceResidue(cells.residueA, cells.nameA);
    const std::string b = SequenceResidue(cells.residueB, cells.nameB);
    if (a.empty() || b.empty()) {
      ui::Log("Hunt row " + std::to_string(row + 1) + " skipped: the structure has no C-alpha for \"" +
              (a.empty() ? cells.residueA : cells.residueB) + "\"");
      // Clearing protein A makes the hunt skip this row.
      cells.proteinA.clear();
      continue;
    }
    cells.residueA = a;
    cells.residueB = b;
  }
  EvaluateCustomCrosslinks(hunt);
  if (Heatmap().ReportXlinkResults) Heatmap().ReportXlinkResults();
  ui::Log("Done: Searching specific cross-link.");
}
