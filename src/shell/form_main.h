// The main window: data, protein and settings pages, START and ABORT, progress, and the
// start-up and shut-down of the program (folders, residue sets, definition files, layout).
#pragma once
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

  // Page 3: proteases.
  ui::TabSheet TabSheetProteases{&PageControlMain, "TabSheetProteases", "--> 3 Choose proteases"};
  ui::GroupBox GroupBoxProteases{&TabSheetProteases, "GroupBoxProteases", "Select protease and digest settings"};
  ui::ListBox ListBoxProteases{&GroupBoxProteases, "ListBoxProteases", "", true};

  // Page 4: modifications, cross-linkers, glycans and the residue sets.
  ui::TabSheet TabSheetModifications{&PageControlMain, "TabSheetModifications", "--> 4: Select Modifications"};
  ui::PageControl PageControlModifications{&TabSheetModifications, "PageControlModifications"};
  ui::TabSheet TabSheetVarFixed{&PageControlModifications, "TabSheetVarFixed", "Variable and Fixed Modifications"};
  ui::StringGrid SgModifications{&TabSheetVarFixed, "SgModifications", 9, 2};
  ui::TabSheet TabSheetCrosslinking{&PageControlModifications, "TabSheetCrosslinking", "Cross linking"};
  ui::StringGrid SgXlinkers{&TabSheetCrosslinking, "SgXlinkers", 10, 2};
  ui::TabSheet TabSheetGlycosylation{&PageControlModifications, "TabSheetGlycosylation", "Glycosylation"};
  ui::GroupBox GroupBoxGlycopeptides{&TabSheetGlycosylation, "GroupBoxGlycopeptides", "Glycopeptide analysis"};
  ui::ListBox ListBoxGlycanGroups{&GroupBoxGlycopeptides, "ListBoxGlycanGroups", "Glycan groups ( CID/HCD )"};
  ui::ListBox CheckListETDGlycans{&GroupBoxGlycopeptides, "CheckListETDGlycans", "non-fragmented glycans (mainly ETD)", true};
  ui::GroupBox GroupBoxReleasedGlycans{&TabSheetGlycosylation, "GroupBoxReleasedGlycans", "Released Glycan analysis"};
  ui::ListBox LbGlycanModifiers{&GroupBoxReleasedGlycans, "LbGlycanModifiers", "", true};
  ui::GroupBox GroupBoxGlycanModifications{&TabSheetGlycosylation, "GroupBoxGlycanModifications", "Modifications"};
  ui::ListBox LbGlycanModifications{&GroupBoxGlycanModifications, "LbGlycanModifications", "", true};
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

  // The program folder: the current directory when the window is created. Tests set it
  // before creating the window.
  static std::string StartDirectory();
};

extern TFormMain* FormMain;
