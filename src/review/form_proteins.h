// The window "Proteins Identified in sample": the identified proteins with their scores,
// coverage and quantities, the way down from a protein to its peptides, their scans and
// the annotated spectrum, the relative XIC chart, the organism purges, and the tabs of
// the level-zero and level-1 pre-filters.
//
// Grids address their columns by header text; a row's protein, peptide or scan is found
// through its hidden index cells, so a user's sorting is harmless. Each list fills its
// grid from row 1 and leaves one empty row below its last entry.
#pragma once
#include <string>

#include "review/protein_results.h"
#include "ui/chart.h"
#include "ui/controls.h"
#include "ui/grid.h"

class TFormProteins : public ui::Form {
 public:
  TFormProteins();

  ui::PageControl PCProteins{this, "PCProteins"};

  ui::TabSheet TabProteins{&PCProteins, "TabProteins", "High scoring proteins"};
  ui::Panel PanelRight{&TabProteins, "PanelRight", ui::Align::Right, 196};
  ui::GroupBox GroupLimit{&PanelRight, "GroupLimit", "Limit Result output "};
  ui::Label LOutputFrom{&GroupLimit, "LOutputFrom", "Output results from :"};
  ui::RadioButton RbNoPLimit{&GroupLimit, "RbNoPLimit", "All proteins", true};
  ui::RadioButton RbPLimit{&GroupLimit, "RbPLimit", "Selected protein only"};
  ui::Button Button1{&GroupLimit, "Button1", "Go!"};
  ui::Button Button3{&GroupLimit, "Button3", "H"};
  ui::GroupBox GroupPurge{&PanelRight, "GroupPurge", "Purge Proteins"};
  ui::Edit EExportCutoff{&GroupPurge, "EExportCutoff", "Voskel Score cutoff", "100"};
  ui::Button BCrop{&GroupPurge, "BCrop", "Purge proteins below cutoff"};
  ui::Button BPurgeProtein{&GroupPurge, "BPurgeProtein", "Purge selected protein"};
  ui::CheckBox CbRemoveWildcard{&GroupPurge, "CbRemoveWildcard", "-also \"wildcard\" proteins", true};
  ui::Button Button2{&GroupPurge, "Button2", "H"};
  ui::Button Button4{&GroupPurge, "Button4", "Purge selected organism"};
  ui::Button Button5{&GroupPurge, "Button5", "Keep only selected organism"};
  ui::GroupBox GroupFasta{&PanelRight, "GroupFasta", ""};
  ui::Button BExportFasta{&GroupFasta, "BExportFasta", "Export FASTA sequences"};
  ui::RadioButton RbFastaAll{&GroupFasta, "RbFastaAll", "All", true};
  ui::RadioButton RbFastaTop{&GroupFasta, "RbFastaTop", "Only top:"};
  ui::Edit EFastaTop{&GroupFasta, "EFastaTop", "", "100"};
  ui::Panel PanelMain{&TabProteins, "PanelMain", ui::Align::Client};
  ui::Panel PanelLower{&PanelMain, "PanelLower", ui::Align::Bottom, 169};
  ui::StringGrid StringGridPeptides{&PanelLower, "StringGridPeptides", 7, 2, 0, 1};
  ui::StringGrid StringGridIdenticals{&PanelLower, "StringGridIdenticals", 3, 2, 0, 1};
  ui::StringGrid StringGridScans{&PanelLower, "StringGridScans", 9, 2, 0, 1};
  ui::StringGrid ResultgridProteins{&PanelMain, "ResultgridProteins", 17, 2, 0, 1};

  ui::TabSheet TabLevel0{&PCProteins, "TabLevel0", "Level 0 scores"};
  ui::StringGrid SGL0Proteins{&TabLevel0, "SGL0Proteins", 8, 2, 0, 1};
  ui::StringGrid SgL0Peptides{&TabLevel0, "SgL0Peptides", 6, 2, 0, 1};
  ui::TabSheet TabLevel1{&PCProteins, "TabLevel1", "Level 1 scores"};
  ui::StringGrid SGL1Proteins{&TabLevel1, "SGL1Proteins", 4, 2, 0, 1};
  ui::TabSheet TabUnfinished{&PCProteins, "TabUnfinished", "Unfinished"};
  ui::TabSheet TabQuantification{&PCProteins, "TabQuantification", "Protein Quantification"};
  ui::Chart ChartProteinXIC{&TabQuantification, "ChartProteinXIC"};
  ui::ChartSeries& SeriesProteinXIC;

  ui::PopupMenu PopupProteins{this, "PopupProteins"};
  ui::MenuItem CopyProteinstoClipboard1{&PopupProteins, "CopyProteinstoClipboard1", "Copy Proteins to Clipboard"};
  ui::PopupMenu PopupPeptides{this, "PopupPeptides"};
  ui::MenuItem CopytoClipboard1{&PopupPeptides, "CopytoClipboard1", "Copy to Clipboard"};
  ui::PopupMenu PopupScans{this, "PopupScans"};
  ui::MenuItem Copytoclipboard2{&PopupScans, "Copytoclipboard2", "Copy to clipboard"};
  ui::PopupMenu PopupIdenticals{this, "PopupIdenticals"};
  ui::MenuItem Copytoclipboard3{&PopupIdenticals, "Copytoclipboard3", "Copy to clipboard"};
  ui::PopupMenu PopupXIC{this, "PopupXIC"};
  ui::MenuItem CopytoClipboard6{&PopupXIC, "CopytoClipboard6", "Copy to Clipboard"};
  ui::PopupMenu PopupL0Proteins{this, "PopupL0Proteins"};
  ui::MenuItem CopytoClipboard5{&PopupL0Proteins, "CopytoClipboard5", "Copy to Clipboard"};
  ui::MenuItem Saveproteinsequences1{&PopupL0Proteins, "Saveproteinsequences1", "Save protein sequences"};
  ui::PopupMenu PopupL0Peptides{this, "PopupL0Peptides"};
  ui::MenuItem CopytoClipboard4{&PopupL0Peptides, "CopytoClipboard4", "Copy to Clipboard"};
  ui::PopupMenu PopupL1{this, "PopupL1"};
  ui::MenuItem CopyallLevel1scorerstoclipboard1{&PopupL1, "CopyallLevel1scorerstoclipboard1",
                                                "Copy all Level 1 scorers to clipboard"};
  ui::MenuItem SaveLEvel1Sequences1{&PopupL1, "SaveLEvel1Sequences1", "Save Level1 Sequences"};

  // Lists the proteins in the protein grid (emptied first, ProteinGridRow from 0) and
  // fills the XIC chart.
  void OutputProteinResults();
  // Empties the protein grid to its header and one empty row, ProteinGridRow 0.
  void ClearProteinGrid();
  void PurgeOrganism();
  void KeepOrganism();
  void ListPeptideProteins();
  void ResultGridProteinsClick();
  void StringGridPeptidesClick();
  void StringGridScansClick();
  void Button2Click(const ui::Button& button);

  // The level-zero and level-1 tables.
  void PopulateLevel0Table();
  // A search that runs no level zero leaves no table of an earlier search behind.
  void ClearLevel0Table();
  void OutputL1Proteins();
  void SGL0ProteinsClick();

  void FormClose();
  // The protein grid's column state as the settings file stores it.
  std::string ProteinGridSettingsText() const;

  // Empties a list to its header and one empty row and suspends its updates; the
  // caller resumes them when the list is filled.
  static void StartList(ui::StringGrid& grid);

 private:
  void FormCreate();
  void DropOrganismAsked(bool keepOnly);
  PeptideSequenceIndex peptideIndex_;
};

extern TFormProteins* FormProteins;

// The search run's calls into the window: its output step, the tables after level zero
// and level 1, and the page shown when a run stops early (index into PCProteins' pages).
void OutputProteinResults();
void PopulateLevel0Table();
void OutputL1Proteins();
void ShowProteinsPage(int pageIndex);
