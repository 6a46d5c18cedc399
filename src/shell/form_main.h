// The main window: data, protein and settings pages, START and ABORT, progress, and the
// start-up and shut-down of the program (folders, residue sets, definition files, layout).
#pragma once
#include <cstddef>
#include <string>

#include "ui/controls.h"
#include "ui/grid.h"

class TFormMain : public ui::Form {
 public:
  TFormMain();

  ui::MainMenu MainMenu1{this, "MainMenu1"};
  ui::MenuItem File1{&MainMenu1, "File1", "File"};
  ui::MenuItem Exit1{&File1, "Exit1", "Exit"};
  ui::MenuItem Information1{&MainMenu1, "Information1", "Information"};
  ui::MenuItem Systemmessages1{&Information1, "Systemmessages1", "System messages"};
  ui::MenuItem Visuals1{&MainMenu1, "Visuals1", "Visuals"};
  ui::MenuItem Restorelayout1{&Visuals1, "Restorelayout1", "Restore layout"};
  ui::MenuItem Options1{&MainMenu1, "Options1", "Options"};
  ui::MenuItem Multithreading1{&Options1, "Multithreading1", "Multithreading"};
  ui::MenuItem ON1{&Multithreading1, "ON1", "ON"};
  ui::MenuItem OFF1{&Multithreading1, "OFF1", "OFF"};
  ui::MenuItem Help1{&MainMenu1, "Help1", "Help"};
  ui::MenuItem AboutVoskel1{&Help1, "AboutVoskel1", "About Voskel"};

  // Bottom bar: START, ABORT and the current activity.
  ui::Panel PanelBottom{this, "PanelBottom", ui::Align::Bottom, 90};
  ui::Button BStart{&PanelBottom, "BStart", "START SEARCH"};
  ui::Button BAbort{&PanelBottom, "BAbort", "Abort search"};
  ui::GroupBox GroupBoxActivity{&PanelBottom, "GroupBoxActivity", "Current Activity"};
  ui::Label Lprogress{&GroupBoxActivity, "Lprogress", "Idle"};
  ui::ProgressBar PgProgress{&GroupBoxActivity, "PgProgress", "Progress"};
  ui::ProgressBar PbCurrentProtein{&GroupBoxActivity, "PbCurrentProtein", "Current protein"};
  ui::ProgressBar Pgmem{&GroupBoxActivity, "Pgmem", "Memory load"};

  ui::PageControl PageControlMain{this, "PageControlMain"};

  // Page 1: the peak-list files of the next search.
  ui::TabSheet TabSheetFiles{&PageControlMain, "TabSheetFiles", "1: Select MGF files"};
  ui::Memo MPeakLists{&TabSheetFiles, "MPeakLists"};
  ui::StringGrid Stringgridreffile{&TabSheetFiles, "Stringgridreffile", 9, 2};

  // Page 2: the protein search space.
  ui::TabSheet TabSheetSearchSpace{&PageControlMain, "TabSheetSearchSpace", "--> 2: Define search space"};
  ui::PageControl PageControlSelectProteins{&TabSheetSearchSpace, "PageControlSelectProteins"};
  ui::TabSheet TabSheetFasta{&PageControlSelectProteins, "TabSheetFasta", "Load FASTA sequences"};
  ui::PageControl PageDEFMOD{&TabSheetFasta, "PageDEFMOD"};
  ui::TabSheet TabSheetDefDomains{&PageDEFMOD, "TabSheetDefDomains", "Define domains"};
  ui::TabSheet TabSheetDefMods{&PageDEFMOD, "TabSheetDefMods", "Modifications"};
  ui::TabSheet TabSheetDefGlyco{&PageDEFMOD, "TabSheetDefGlyco", "Glycosylations"};
  ui::TabSheet TabSheetDefXlinks{&PageDEFMOD, "TabSheetDefXlinks", "Disulfide bonds"};
  ui::TabSheet TabSheetProteome{&PageControlSelectProteins, "TabSheetProteome", "Select entire proteome(s)"};
  ui::TabSheet TabSheetFormat{&PageControlSelectProteins, "TabSheetFormat", "Format modified sequences"};

  // Protein pages: FASTA and .mseq files with the per-protein annotation grids, whole
  // proteomes from the local databank, and the list of loaded proteins.
  ui::StringGrid SGProteins{&TabSheetFasta, "SGProteins", 5, 2};
  ui::PopupMenu PopupMenuProteins{&TabSheetFasta, "PopupMenuProteins"};
  ui::MenuItem LookupentryonUniprot1{&PopupMenuProteins, "LookupentryonUniprot1", "Lookup entry on Uniprot"};
  ui::StringGrid SgProteinDomains{&TabSheetDefDomains, "SgProteinDomains", 4, 2};
  ui::StringGrid SgDefMod{&TabSheetDefMods, "SgDefMod", 5, 2};
  ui::StringGrid SgDefGlyco{&TabSheetDefGlyco, "SgDefGlyco", 3, 2};
  ui::StringGrid SgDefXlinks{&TabSheetDefXlinks, "SgDefXlinks", 3, 2};
  ui::Button BLoadFASTA{&TabSheetFasta, "BLoadFASTA", "L"};
  ui::Button BClearProteins{&TabSheetFasta, "BClearProteins", "X"};
  ui::Button Button15{&TabSheetFasta, "Button15", "S"};
  ui::Edit Eprotein{&TabSheetFasta, "Eprotein", "Protein"};
  ui::RichEdit RichEditProteins{&TabSheetFasta, "RichEditProteins"};
  ui::Button BupdateDefMod{&TabSheetFasta, "BupdateDefMod", "Update and apply definitions"};
  ui::Button Button30{&TabSheetFasta, "Button30", "SAVE to new file"};
  ui::StringGrid SgOrganisms{&TabSheetProteome, "SgOrganisms", 4, 2};
  ui::StringGrid SgProteinSelect{&TabSheetProteome, "SgProteinSelect", 3, 2};
  ui::Button Button49{&TabSheetProteome, "Button49", "Selection ->"};
  ui::Button Button55{&TabSheetProteome, "Button55", "Clear Selection"};
  ui::Button Button24{&TabSheetProteome, "Button24", "Refresh organism list (when using a new uniprot datafile)"};
  ui::Button Button20{&TabSheetProteome, "Button20", "Extract and Save selected proteome(s)"};
  ui::Memo MPsequence{&TabSheetProteome, "MPsequence"};
  ui::Panel PanelDatabank{&TabSheetProteome, "PanelDatabank"};
  ui::Label LDatabank{&PanelDatabank, "LDatabank", "Databank :"};
  ui::RadioButton RbSwissProt{&PanelDatabank, "RbSwissProt", "Uniprot", true};
  ui::RadioButton RbTrembl{&PanelDatabank, "RbTrembl", "TREMBL"};
  ui::RadioButton RbCustomLibrary{&PanelDatabank, "RbCustomLibrary", "Custom File"};
  ui::ListBox ListBoxFormatProteins{&TabSheetFormat, "ListBoxFormatProteins"};
  ui::Memo MFormatProteins{&TabSheetFormat, "MFormatProteins"};
  ui::OpenDialog OpenOrganismDialog{this, "OpenOrganismDialog", {}, true};
  ui::SaveDialog SaveDialog1{this, "SaveDialog1"};

  // Page 3: proteases.
  ui::TabSheet TabSheetProteases{&PageControlMain, "TabSheetProteases", "--> 3 Choose proteases"};

  // Page 4: modifications, cross-linkers, glycans and the residue sets.
  ui::TabSheet TabSheetModifications{&PageControlMain, "TabSheetModifications", "--> 4: Select Modifications"};
  ui::PageControl PageControlModifications{&TabSheetModifications, "PageControlModifications"};
  ui::TabSheet TabSheetVarFixed{&PageControlModifications, "TabSheetVarFixed", "Variable and Fixed Modifications"};
  ui::TabSheet TabSheetCrosslinking{&PageControlModifications, "TabSheetCrosslinking", "Cross linking"};
  ui::TabSheet TabSheetGlycosylation{&PageControlModifications, "TabSheetGlycosylation", "Glycosylation"};
  ui::TabSheet TabSheetResidues{&PageControlModifications, "TabSheetResidues", "Residues and labelling"};

  // Page 5: the search parameters.
  ui::TabSheet TabSheetParameters{&PageControlMain, "TabSheetParameters", "--> (Optional) Set parameters)"};
  ui::PageControl PCSearchParameters{&TabSheetParameters, "PCSearchParameters"};
  ui::TabSheet AdvTabSheet1{&PCSearchParameters, "AdvTabSheet1", "Mass tolerance"};
  ui::Edit EHiScore{&AdvTabSheet1, "EHiScore", "Hi-score Begins at", "10"};
  ui::Edit EminFragments{&AdvTabSheet1, "EminFragments", "Min. Frag Ions", "3"};
  ui::Edit EMinScore{&AdvTabSheet1, "EMinScore", "Min. score", "3"};
  ui::Edit EMinXlinkIons{&AdvTabSheet1, "EMinXlinkIons", "Min. X-link ions", "5"};
  ui::TabSheet TabSheetSearchFlow{&PCSearchParameters, "TabSheetSearchFlow", "Search flow"};
  ui::TabSheet TabSheetAdvanced{&PCSearchParameters, "TabSheetAdvanced", "Advanced Settings"};
  ui::TabSheet TabSheetMSLevel{&PCSearchParameters, "TabSheetMSLevel", "MS level options"};
  ui::TabSheet TabSheetExpert{&PCSearchParameters, "TabSheetExpert", "Expert Settings"};
  ui::GroupBox GroupBoxInclusion{&TabSheetExpert, "GroupBoxInclusion", "Inclusion list"};
  ui::Edit EIncMinScore{&GroupBoxInclusion, "EIncMinScore", "Min. score", "10"};

  // Shown only where the developer plug-in file exists.
  ui::TabSheet TabSheet5{&PageControlMain, "TabSheet5", "Engine room"};

  // Residue sets A and B from the edits of the residue page.
  void UpdateAtomMassesA();
  void RecalcResidueSetA();
  void UpdateAtomMassesB();
  void RecalcResidueSetB();
  void LoadGlycanTemplateGroups();

  void FormCreate();
  void FormShow();
  void FormCloseQuery(bool& canClose);
  void FormClose();
  void SaveLayout();
  void LoadLayout();
  void ResetLayout();
  void Restorelayout1Click();
  void AboutVoskel1Click();
  void Systemmessages1Click();
  void ON1Click();
  void OFF1Click();

  // Protein pages.
  void WireProteinPages();
  void BLoadFASTAClick();
  void BClearProteinsClick();
  void Button49Click();
  void Button55Click();
  void Button24Click();
  void Button20Click();
  void BupdateDefModClick();
  void Button30Click();
  void Button15Click();
  void ListBoxFormatProteinsClick();
  void RbTremblClick();
  void RbCustomLibraryClick();
  void SGProteinsClick();
  void LookupentryonUniprot1Click();
  // Turns FastaLines from firstLine on into proteins (earlier lines were imported before).
  void ImportFastaProteins(size_t firstLine = 0);
  void CalculateProteinMasses();
  void ListFastaProteins();
  void ListOrganismProteins(const std::string& organism);
  void ClearProteins();
  void SaveAnnotatedProteins();
  // The four annotation grids and a protein's lists (protein index into Proteins).
  void ApplyDefMod(int protein);
  void ApplyDomains(int protein);
  void ApplyDefGlycosylations(int protein);
  void ApplyDefXlinks(int protein);
  void ListDefMod(int protein);
  void ListDomains(int protein);
  void ListDefGlycosylations(int protein);
  void ListDefXlinks(int protein);
  void UpdateApplyDefmod(int row);

  // The program folder: the current directory when the window is created. Tests set it
  // before creating the window.
  static std::string StartDirectory();
};

extern TFormMain* FormMain;
