// The window "Protein FAP Matrix": residue-pair (FAP) matrices of the current protein, of a
// pasted sequence and of the in-memory template list, the buttons that make, profile,
// strip and search templates, and the template database files (open, new, save).
//
// Matrices are 20 x 20 with rows the N-side and columns the C-side residue, in the order
// of GetResidueIndex (1..20); grid cell (C, N) shows pair (N, C). Templates live in the
// in-memory tables "MemTemplates" and "ProteinMatrix_<entry>"; every operation finds a
// template's matrix by its "entry", whatever the row's place in the list. Proteins are
// 1-based. Messages go to the system-messages log.
#pragma once
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "db/database.h"
#include "ui/chart.h"
#include "ui/controls.h"
#include "ui/db_grid.h"
#include "ui/db_navigator.h"
#include "ui/grid.h"

class MasterCopyFile;

// What the window asks of the main window: the precursor tolerance text and the loading
// of the peak lists it names. The shell connects these when it makes the windows.
struct FapShellLink {
  std::function<std::string()> EmsToleranceDaText;
  std::function<void(bool running)> LoadSelectedFiles;
};
FapShellLink& FapShell();

class TFormVisualYIFF : public ui::Form {
 public:
  TFormVisualYIFF();

  // Data components.
  db::Database DbTemplates;
  db::Table TableTemplates{&DbTemplates, "templates"};
  db::Table TableProteinTemplate{&DbTemplates, "ProteinTemplate"};
  db::Table MemTemplates{&db::Database::Memory(), "MemTemplates"};
  db::Table MemProteinTemplate{&db::Database::Memory(), "MemProteinTemplate"};
  db::Table MemYIFFMatrix{&db::Database::Memory(), ""};

  ui::MainMenu MainMenu1{this, "MainMenu1"};
  ui::MenuItem File1{&MainMenu1, "File1", "File"};
  ui::MenuItem CreatenewDatabase1{&File1, "CreatenewDatabase1", "Open existing database"};
  ui::MenuItem Createnewdatabase2{&File1, "Createnewdatabase2", "Create new database"};
  ui::MenuItem MemtoReferenceFile1{&File1, "MemtoReferenceFile1", "Mem to Reference File"};
  ui::MenuItem MemtoFile1{&File1, "MemtoFile1", "Mem to Results File"};
  ui::MenuItem Actions1{&MainMenu1, "Actions1", "Actions"};
  ui::MenuItem StripTheoreticals1{&Actions1, "StripTheoreticals1", "Strip Theoreticals"};

  ui::PageControl PageControl1{this, "PageControl1"};

  // Result-based template.
  ui::TabSheet TabSheet1{&PageControl1, "TabSheet1", "Result-based template"};
  ui::StringGrid GridYIFF{&TabSheet1, "GridYIFF", 21, 21, 1, 1};
  ui::Panel PanelStatistics{&TabSheet1, "PanelStatistics", ui::Align::Right, 320};
  ui::Label Label1{&PanelStatistics, "Label1", "Fragment pairs present in Sequence: "};
  ui::Label LFPSeq{&PanelStatistics, "LFPSeq", "0"};
  ui::Label Label2{&PanelStatistics, "Label2", "FPs expected to be observed: "};
  ui::Label LFPMan{&PanelStatistics, "LFPMan", "0"};
  ui::Label Label3{&PanelStatistics, "Label3", "FPs non mandatory:"};
  ui::Label LFPnon{&PanelStatistics, "LFPnon", "0"};
  ui::Label Label4{&PanelStatistics, "Label4", "# observations of mandatory: "};
  ui::Label LObsMan{&PanelStatistics, "LObsMan", "0"};
  ui::Label Label5{&PanelStatistics, "Label5", "# observations non-mandatory:"};
  ui::Label LObsNon{&PanelStatistics, "LObsNon", "0"};
  ui::Label Label6{&PanelStatistics, "Label6", "# observations in toto"};
  ui::Label LobsToto{&PanelStatistics, "LobsToto", "0"};
  ui::Label Label7{&PanelStatistics, "Label7", "Ratio #mandatory / # non mandatory:"};
  ui::Label LobsRatio{&PanelStatistics, "LobsRatio", "0"};
  ui::Label Label8{&PanelStatistics, "Label8", "Mandatory covered: "};
  ui::Label LCovMan{&PanelStatistics, "LCovMan", "0"};
  ui::Label Label9{&PanelStatistics, "Label9", "Mandatory NOT covered:"};
  ui::Label LNotCovMan{&PanelStatistics, "LNotCovMan", "0"};
  ui::Label Label10{&PanelStatistics, "Label10", "Ratio: Mandatory Coverage"};
  ui::Label LManCov{&PanelStatistics, "LManCov", "0"};
  ui::Label Label11{&PanelStatistics, "Label11", "Non-mandatory covered:"};
  ui::Label LCovNon{&PanelStatistics, "LCovNon", "0"};
  ui::Label Label12{&PanelStatistics, "Label12", "Non-mandatory NOT covered:"};
  ui::Label LNotCovNon{&PanelStatistics, "LNotCovNon", "0"};

  // Theoretical template from sequence.
  ui::TabSheet TabSheet2{&PageControl1, "TabSheet2", "Theoretical template from sequence"};
  ui::StringGrid GridYIFFTemplate{&TabSheet2, "GridYIFFTemplate", 21, 21, 1, 1};
  ui::Panel PanelSequence{&TabSheet2, "PanelSequence", ui::Align::Bottom, 160};
  ui::Label ETheoreticalTemplateProtein{&PanelSequence, "ETheoreticalTemplateProtein", "Protein:"};
  ui::Label Label13{&PanelSequence, "Label13", "Paste protein sequence here to make a theoretical template "};
  ui::Memo MYiffSequence{&PanelSequence, "MYiffSequence"};
  ui::Button Button2{&PanelSequence, "Button2", "Sequence -> theoretical template"};
  ui::Button Button3{&PanelSequence, "Button3", "Theoretical template -> database"};
  ui::Button Button5{&PanelSequence, "Button5", "Current Proteins to Database"};

  // Template database.
  ui::TabSheet TabSheet3{&PageControl1, "TabSheet3", "Template Database"};
  ui::Panel PanelButtons{&TabSheet3, "PanelButtons", ui::Align::Bottom, 60};
  ui::Button BFapSearch{&PanelButtons, "BFapSearch", "FAP search"};
  ui::Button BTheoreticalFAPTemplates{&PanelButtons, "BTheoreticalFAPTemplates", "Make Theoretical Templates"};
  ui::Button Bstrip{&PanelButtons, "Bstrip", "Strip"};
  ui::Edit EStripCutoff{&PanelButtons, "EStripCutoff", "", "1"};
  ui::Button BResultsToFAP{&PanelButtons, "BResultsToFAP", "Results to FAP"};
  ui::Edit Edit1{&PanelButtons, "Edit1", "Min score:", "15"};
  ui::RadioButton RbFAPToCoverage{&PanelButtons, "RbFAPToCoverage", "By Coverage", true};
  ui::RadioButton RbFAPtoPresence{&PanelButtons, "RbFAPtoPresence", "By Presence"};
  ui::RadioButton RbFAPtoIntensity{&PanelButtons, "RbFAPtoIntensity", "By Intensity"};
  ui::Button Button1{&PanelButtons, "Button1", "Prepare yiff pairs"};
  ui::Button BrerlativePresence{&PanelButtons, "BrerlativePresence", "Relative Presence"};
  ui::Panel PanelLeft{&TabSheet3, "PanelLeft", ui::Align::Left, 470};
  ui::PageControl PageControl3{&PanelLeft, "PageControl3"};
  ui::TabSheet TabSheet7{&PageControl3, "TabSheet7", "Proteins"};
  ui::DBGrid DBAdvGrid1{&TabSheet7, "DBAdvGrid1"};
  ui::Panel PanelNavigator{&TabSheet7, "PanelNavigator", ui::Align::Bottom, 30};
  ui::DBNavigator DBNavigator1{&PanelNavigator, "DBNavigator1"};
  ui::Button Button4{&PanelNavigator, "Button4", "All"};
  ui::Button Button6{&PanelNavigator, "Button6", "C"};
  ui::TabSheet TabSheet8{&PageControl3, "TabSheet8", "FAP Matrix"};
  ui::DBGrid DbGridFAPmatrix{&TabSheet8, "DbGridFAPmatrix"};
  ui::Panel PanelRight{&TabSheet3, "PanelRight", ui::Align::Client};
  ui::PageControl PageControl2{&PanelRight, "PageControl2"};
  ui::TabSheet TabSheet5{&PageControl2, "TabSheet5", "Matrix"};
  ui::Label Label14{&TabSheet5, "Label14", "C-residue"};
  ui::Label Label15{&TabSheet5, "Label15", "N"};
  ui::StringGrid GridSearchTemplate{&TabSheet5, "GridSearchTemplate", 21, 21, 1, 1};
  ui::TabSheet TabSheet6{&PageControl2, "TabSheet6", "Score Chart"};
  ui::Chart DBChart1{&TabSheet6, "DBChart1"};
  ui::ProgressBar PBYiff{&PanelRight, "PBYiff"};

  // Colour code.
  ui::TabSheet TabSheet4{&PageControl1, "TabSheet4", "Colour Code"};
  ui::Panel PanelLegend{&TabSheet4, "PanelLegend", ui::Align::Top, 110};
  ui::Shape Shape1{&PanelLegend, "Shape1", ui::Shape::Kind::Rectangle, ui::clBlack};
  ui::Label Label16{&PanelLegend, "Label16", "In sequence, fragmentation possible"};
  ui::Shape Shape2{&PanelLegend, "Shape2", ui::Shape::Kind::Rectangle, ui::clYellow};
  ui::Label Label17{&PanelLegend, "Label17", "is observed"};
  ui::Shape Shape3{&PanelLegend, "Shape3", ui::Shape::Kind::Rectangle, 0x009A9A4E};
  ui::Label Label18{&PanelLegend, "Label18", "In sequence, fragmentation expected"};
  ui::Shape Shape4{&PanelLegend, "Shape4", ui::Shape::Kind::Rectangle, ui::clLime};
  ui::Label Label19{&PanelLegend, "Label19", "is observed"};
  ui::Shape Shape5{&PanelLegend, "Shape5", ui::Shape::Kind::Rectangle, ui::clWhite};
  ui::Label Label20{&PanelLegend, "Label20", "Not in sequence"};
  ui::Shape Shape6{&PanelLegend, "Shape6", ui::Shape::Kind::Rectangle, ui::clFuchsia};
  ui::Label Label21{&PanelLegend, "Label21", "Observed, new to template"};
  ui::Chart Chart1{&TabSheet4, "Chart1"};

  ui::PopupMenu PopupMenu1{this, "PopupMenu1"};
  ui::MenuItem CopyValuestoclipboard1{&PopupMenu1, "CopyValuestoclipboard1", "Copy Values to clipboard"};
  ui::MenuItem CopySequences1{&PopupMenu1, "CopySequences1", "Copy Sequences"};
  ui::MenuItem ZeroallScores1{&PopupMenu1, "ZeroallScores1", "Zero all Scores"};
  ui::MenuItem FixCurrentMatrix1{&PopupMenu1, "FixCurrentMatrix1", "Fix Current Matrix"};
  ui::PopupMenu PopupMenu2{this, "PopupMenu2"};
  ui::MenuItem Copyvaluestoclipboard2{&PopupMenu2, "Copyvaluestoclipboard2", "Copy values to clipboard"};
  ui::PopupMenu PopupMenu3{this, "PopupMenu3"};
  ui::MenuItem CopyMatrixtoClipboard1{&PopupMenu3, "CopyMatrixtoClipboard1", "Copy Matrix to Clipboard"};

  ui::OpenDialog OpenDialog1{this, "OpenDialog1"};
  ui::SaveDialog SaveDialog1{this, "SaveDialog1"};

  // Window, drawing and small handlers.
  void FormCreate();
  void ClearYIFFgrid();
  void ClearSearchGrid();
  void VisualiseProtein(int P);
  void VisualiseProteinYIFFPairs(int P);
  void PopulateStatistics(int P);
  void DrawMatrix(int MyRow);
  void DBAdvGrid1ClickCell(int ACol, int ARow);
  void DBAdvGrid1RowChanging(int NewRow);
  void DBChart1MouseMove(int bar);
  void TabSheet8Show();
  void TabSheet8Hide();
  void Button4Click();
  void Button6Click();
  void CopyValuestoclipboard1Click();
  void Copyvaluestoclipboard2Click();
  void CopyMatrixtoClipboard1Click();
  void CopySequences1Click();
  void Button1Click();
  // Redraws the score chart's bars from its table.
  void RefreshScoreChart();
  // A header click: the list's rows reordered by "vyscore", highest first.
  void SortTemplatesByScore();

  // Profiles, strip, zero, fix and the search (the computations they run are in
  // fap_model.h, fap_profiles.h and fap_search.h).
  void ResultsToFAP(bool All);
  void YiffAResult(int R);
  void BResultsToFAPClick();
  void BrerlativePresenceClick();
  void StripClick();
  void ZeroallScores1Click();
  void FixCurrentMatrix();
  void MemtoReferenceFile1Click();
  void BFapSearchClick();

  // Templates from sequences.
  void BTheoreticalFAPTemplatesClick();
  void YIFFaProteinSequence();
  void VisualiseSequence(const std::string& S);
  void TheoreticalTemplateToDatabase();
  void Button5Click();
  // The proteins named in `tickedNames` (the ticked rows of the main window's protein
  // selection) as coded templates, after a new database file is made.
  void ProteomeToYiff(const std::vector<std::string>& tickedNames);

  // Template database files.
  void OpenExistingDatabase();
  void CreateNewDatabase();
  void SaveMemTablesToFile(bool isreference);
  void CopyMemTableToFile();

  // The in-memory template list's record of a grid row, 0 when the row shows none.
  int RecordOfRow(int row) const;
  // "ProteinMatrix_" and the record's "entry"; "" for a template without entry.
  std::string MatrixNameOf(int record) const;

 private:
  void Say(const std::string& line);
  // Makes `file` the window's template database, opened, when its schema is the
  // program's own; otherwise it is let go, no file is the window's, and the reason is
  // logged, returned ("" when opened) and, with `tellUser`, shown.
  std::string OpenTemplatesFile(const std::string& file, bool readOnly = false, bool tellUser = false);
  // No template database file is the window's: the user is told so.
  bool RefusedWithoutTemplatesDatabase();
  // Window creation's database step: "YiffTemplates.abs" of the database folder.
  void OpenTemplatesDatabase();
  // DbTemplates on the master copy, read only, with its template list open.
  void OpenMasterAsTemplatesDatabase();
  // The in-memory list open; an empty one made from the master copy when there is none.
  void EnsureMemTemplates();
  // Records of the template grid's selected rows, in order.
  std::vector<int> SelectedRecords() const;
  void MakeMatrixCurrent(int entry);
  // The in-memory list empty and open, made from the master copy's "templates".
  void OpenFreshMemTemplates();
  // Chooses a target file: the dialog's name + suffix + ".abs"; "" when cancelled or
  // refused (the master copy).
  std::string ChooseTarget(const std::string& suffix);
  std::string MasterCopyPath() const;
  // A new database at the chosen target, copied from the master copy and opened, with the
  // in-memory list ready; false when the choice was cancelled or refused.
  bool NewDatabaseFromMaster();
  // Whole in-memory list, and with matrices, written to a new copy of the master copy.
  void WriteTemplatesFile(const std::string& path, bool withMatrices, const std::string& listName);
  // A checked copy of the master copy, to be put at `target`.
  MasterCopyFile NewTemplatesFile(const std::string& target) const;
  // The new file in place of the window's; when it cannot be, the window's file is opened
  // again through the schema check.
  void PutInPlace(MasterCopyFile& file);
  // "Current FAP file: " and the window's file, "none" when it has none.
  void ShowFileInCaption();
  // Puts grids, navigator and the bound list back after any ending of an operation.
  class Busy;
  // Pending messages let run, at most every 15 ms.
  class Pump {
   public:
    void operator()();

   private:
    std::chrono::steady_clock::time_point next_{};
  };
  db::Table* chartSource_ = &TableTemplates;
};

extern TFormVisualYIFF* FormVisualYIFF;
