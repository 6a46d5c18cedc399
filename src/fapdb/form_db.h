// The window "Database of Identified scans": the spectral database of identified,
// annotated scans. Its "File" menu opens, makes, copies, empties and closes database files
// (copies of the master copy database/mastercopy.abs); its button archives the current
// search's results; its pages browse the entries, the samples and the proteins and find
// entries by peptide; and its check box asks the search to compare scans with it.
//
// Files are opened by full path; the working directory is left alone. Lists: ScanResults,
// Scans and Proteins are 1-based, MGFFiles 0-based by a scan's FileID; records of a table
// count from 1. Messages go to MemoDB.
#pragma once
#include <chrono>
#include <cstdint>
#include <string>

#include "db/database.h"
#include "ui/controls.h"
#include "ui/db_grid.h"
#include "ui/grid.h"

class TFormDB : public ui::Form {
 public:
  TFormDB();

  std::string DbFolder;
  int64_t CurrentDbEntry = 0;

  // Database components.
  db::Database DbVoskel;
  db::Table TableHeaders{&DbVoskel, "headers"};
  db::Table TableScanData{&DbVoskel, "scandata"};
  db::Table TableSample{&DbVoskel, "Sample"};
  db::Table TableProteins{&DbVoskel, "Proteins"};
  db::Query QueryVoskel{&DbVoskel};
  // The in-memory copy a search reads while it compares.
  db::Table MemTableHeaders{&db::Database::Memory(), "MemTableHeaders"};

  ui::MainMenu MainMenu1{this, "MainMenu1"};
  ui::MenuItem File1{&MainMenu1, "File1", "File"};
  ui::MenuItem OpenDatabase1{&File1, "OpenDatabase1", "Open Existing Database"};
  ui::MenuItem CloseDatabase1{&File1, "CloseDatabase1", "Close Database"};
  ui::MenuItem Createnewdatabase1{&File1, "Createnewdatabase1", "Create New Database"};
  ui::MenuItem Savedatabase1{&File1, "Savedatabase1", "Rename Current Database"};
  ui::MenuItem N1{&File1, "N1", "  "};
  ui::MenuItem ClearDatabase1{&File1, "ClearDatabase1", "Empty Current Database"};

  // Two rows: the working database's name grows with the file, and the archive's controls
  // keep a row of their own.
  ui::Panel PanelTop{this, "PanelTop", ui::Align::Top, 70};
  ui::Panel PanelCurrentDB{&PanelTop, "PanelCurrentDB", ui::Align::Top, 35};
  ui::Label Label1{&PanelCurrentDB, "Label1", "Current database:"};
  ui::Label LCurrentDB{&PanelCurrentDB, "LCurrentDB", "None"};
  ui::CheckBox CbIncludeDB{&PanelCurrentDB, "CbIncludeDB", "Use database in searches"};
  ui::CheckBox CbShow{&PanelCurrentDB, "CbShow", "Show / hide database ", true};
  ui::Panel PanelArchive{&PanelTop, "PanelArchive", ui::Align::Top, 35};
  ui::CheckBox CbNoRedundancy{&PanelArchive, "CbNoRedundancy", "Keep ONLY best scan pr precursor", true};
  ui::CheckBox CbDbNoSingletons{&PanelArchive, "CbDbNoSingletons", "Do not export singleton peaks"};
  ui::Button Button1{&PanelArchive, "Button1", "Archive all scans with score above:"};
  ui::Edit EScoreCutoff{&PanelArchive, "EScoreCutoff", "", "10"};

  ui::Panel PanelBottom{this, "PanelBottom", ui::Align::Bottom, 120};
  ui::ProgressBar PbDb{&PanelBottom, "PbDb"};
  ui::Memo MemoDB{&PanelBottom, "MemoDB"};

  ui::PageControl PageControl1{this, "PageControl1"};
  ui::TabSheet TabSheet1{&PageControl1, "TabSheet1", "Search results"};
  ui::DBGrid DBGridHeaders{&TabSheet1, "DBGridHeaders"};

  ui::TabSheet TabSheet2{&PageControl1, "TabSheet2", "Sample details"};
  ui::DBGrid DBGridSample{&TabSheet2, "DBGridSample"};
  ui::ListBox ListBoxDbParameters{&TabSheet2, "ListBoxDbParameters", "Sample Parameters:"};
  ui::Edit EChangeParameter{&TabSheet2, "EChangeParameter", "Change description for selected parameter:"};
  ui::Button Button3{&TabSheet2, "Button3", "Change"};
  ui::Edit ENewParameter{&TabSheet2, "ENewParameter", "Add new parameter:"};
  ui::Button Button4{&TabSheet2, "Button4", "Add"};

  ui::TabSheet TabSheet3{&PageControl1, "TabSheet3", "Proteins"};
  ui::DBGrid DBGridProteins{&TabSheet3, "DBGridProteins"};

  ui::TabSheet TabSheet4{&PageControl1, "TabSheet4", "Find peptide"};
  ui::Edit ESearchPeptide{&TabSheet4, "ESearchPeptide", "Find peptide"};
  ui::Button Button5{&TabSheet4, "Button5", "Go!"};
  ui::CheckBox CbAcceptPartial{&TabSheet4, "CbAcceptPartial", "Accept partial match", true};
  ui::StringGrid SGFindPeptide{&TabSheet4, "SGFindPeptide", 5, 2, 0, 1};

  ui::OpenDialog OpenDialog{this, "OpenDialog"};
  ui::SaveDialog SaveDialog{this, "SaveDialog"};

  // Window and "File" menu.
  void FormCreate();
  void OpenDatabase1Click();
  void Createnewdatabase1Click();
  void Savedatabase1Click();
  void ClearDatabase1Click();
  void CloseDatabase1Click();
  void CbShowClick();

  // Archiving.
  void Button1Click();
  void ArchiveTopscore();
  float QueryRedundancy(int MyresultPointer);
  void AddScan(int MyResult);
  void AddHeader(int MyResult);
  void CreatePeaksTable(int64_t myentry);
  void ExportPeaks(int myresult, int64_t myentry);
  void ReplaceScan(int myresultpointer);
  void ExportProteins();

  // Browsing and search.
  void DBGridHeadersTitleClick(int column);
  void DBGridHeadersDrawDataCell(const std::string& field);
  void DBGridHeadersCellClick();
  void DBGridHeadersKeyUp(int key);
  void PickDbEntry();
  void PopulateSampleParameters();
  void Button4Click();
  void AddParameter();
  void Button3Click();
  void ChangeParameter();
  void Button5Click();
  void initSGFindpeptide();
  void SearchPeptide();

  // The archive's plain statements, kept as the oracle of the fast ones.
  bool ArchivePlain = false;

  // True while an archive runs; the database commands wait for it.
  bool Archiving() const { return archiving_; }

 private:
  void Say(const std::string& line);
  bool RefusedWhileArchiving();
  // No database is open: the user is told so.
  bool RefusedWithoutDatabase();
  // Opens `path` as the working database, with its tables, when its schema is the
  // program's own; otherwise the file is let go and the user told why.
  bool OpenWorkingDatabase(const std::string& path);
  // Closes the working database and forgets its file: the window has none.
  void LetGoOfDatabase();
  // Opens the four tables of a freshly opened database (those it has).
  void OpenTables();
  void SetColumnWidths();
  bool IsMasterCopy(const std::string& path) const;
  // The working database is a master copy: the hint is said and the write refused.
  bool RefusedOnMasterCopy();
  // A checked copy of the master copy put at `file`; whatever fails, the window stays on
  // the database it had (opened again through the schema check once it was closed).
  void PutMasterCopyAt(const std::string& file);
  void WriteResultFields(int result);
  void RegisterSample(const std::string& file);
  int64_t NextEntryNumber();
  bool KeyFieldsHaveOwnTypes() const;
  bool LocateEntry(int64_t entry);
  void AddObservation(int64_t entry);
  void PumpMessages();
  void ShowSpectrumAgain();

  bool archiving_ = false;
  bool chartHidden_ = false;
  int64_t nextEntry_ = 0;
  int lastArchived_ = 0;
  float archiveCutoff_ = 0;
  std::chrono::steady_clock::time_point nextPump_;
};

extern TFormDB* FormDB;
