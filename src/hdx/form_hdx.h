// The HDX Lab: pairs well-scored reference identifications with scans of the peak lists
// marked as deuterated samples and gives every pair private copies of both scans
// (HDXResults, 1-based, entry 0 blank); lists the kept pairs in its grid, draws the
// selected one in the spectrum window and hands it to the label charts. The analysis
// holds the busy guard (ui/busy.h): it refuses while a search or load runs, and they
// refuse while it runs.
#pragma once
#include "hdx/hdx_pairing.h"
#include "ui/controls.h"
#include "ui/grid.h"

class TFormHDX : public ui::Form {
 public:
  TFormHDX();

  ui::MainMenu MainMenu1{this, "MainMenu1"};
  ui::MenuItem Chartstoview1{&MainMenu1, "Chartstoview1", "Charts to view"};
  ui::MenuItem HDXonresiduelevel1{&Chartstoview1, "HDXonresiduelevel1", "Labelling on residue level"};
  ui::MenuItem Incorporationasfunctionoftime1{&Chartstoview1, "Incorporationasfunctionoftime1",
                                              "Incorporation as function of time"};
  ui::MenuItem ExportResults1{&MainMenu1, "ExportResults1", "Export Results"};
  ui::MenuItem Clipboard1{&ExportResults1, "Clipboard1", "Clipboard"};
  ui::MenuItem ExcelFile1{&ExportResults1, "ExcelFile1", "Excel File"};

  ui::Panel PanelLeft{this, "PanelLeft", ui::Align::Left, 300};
  ui::GroupBox GroupBoxStep1{&PanelLeft, "GroupBoxStep1", ""};
  ui::Label LStep1a{&GroupBoxStep1, "LStep1a", "Step 1: Do a standard search against an "};
  ui::Label LStep1b{&GroupBoxStep1, "LStep1b", "unlabelled reference"};

  ui::GroupBox GroupBoxLabelling{&PanelLeft, "GroupBoxLabelling", "Step 2: Check Labelling Settings"};
  ui::Label LLabelled{&GroupBoxLabelling, "LLabelled", "Labelled residue are: "};
  ui::CheckBox CbLabelIntra{&GroupBoxLabelling, "CbLabelIntra", "Intra peptide", true};
  ui::CheckBox CbLabelCterm{&GroupBoxLabelling, "CbLabelCterm", "Peptide C-term"};
  ui::CheckBox CbLabelNterm{&GroupBoxLabelling, "CbLabelNterm", "Peptide N-term"};
  ui::Edit Eresidues{&GroupBoxLabelling, "Eresidues", "Labelled residue(s) (X for all)", "X"};
  ui::Edit EMassRange{&GroupBoxLabelling, "EMassRange", "Mass of label", "1"};
  ui::Label LMassUnit{&GroupBoxLabelling, "LMassUnit", "Da"};
  ui::Edit EMaxHDXlabels{&GroupBoxLabelling, "EMaxHDXlabels", "Max labels per residue", "1"};
  ui::Edit ECompTolerance{&GroupBoxLabelling, "ECompTolerance", "Parent mass tolerance", "0.1"};
  ui::Label LCompUnit{&GroupBoxLabelling, "LCompUnit", "Da"};
  ui::Edit Etimeframe{&GroupBoxLabelling, "Etimeframe", "Retention time window", "45"};
  ui::Label LTimeUnit{&GroupBoxLabelling, "LTimeUnit", "Sec"};
  ui::Edit EHDXMSMSTolerance{&GroupBoxLabelling, "EHDXMSMSTolerance", "MS/MS tolerance", "0.25"};
  ui::Label LDeisotoping{&GroupBoxLabelling, "LDeisotoping", "Deisotoping algorithm:"};
  ui::RadioButton RbI{&GroupBoxLabelling, "RbI", "I"};
  ui::RadioButton RbII{&GroupBoxLabelling, "RbII", "II"};
  ui::RadioButton RbIII{&GroupBoxLabelling, "RbIII", "III", true};

  ui::GroupBox GroupBoxQuality{&PanelLeft, "GroupBoxQuality", "Quality cutoff"};
  ui::Edit EMinRefScore{&GroupBoxQuality, "EMinRefScore", "Min. Score for reference scan", "30"};
  ui::Edit EAlignmentscore{&GroupBoxQuality, "EAlignmentscore", "Min. Score for output:", "30"};

  ui::Button BHDXAnalyse{&PanelLeft, "BHDXAnalyse", "Step 3: Analyse"};
  ui::GroupBox GroupBoxView{&PanelLeft, "GroupBoxView", "View details: "};
  ui::Button Button1{&GroupBoxView, "Button1", "Annotated scan"};
  ui::Button Button2{&GroupBoxView, "Button2", "Labelling at residue level"};
  ui::Memo MCompFiles{&PanelLeft, "MCompFiles"};

  ui::Panel PanelStatus{this, "PanelStatus", ui::Align::Bottom, 28};
  ui::CheckBox CbHDXAutoShowScan{&PanelStatus, "CbHDXAutoShowScan", "Automatically show scan when selecting result",
                                 true};
  ui::ProgressBar PgHDX{&PanelStatus, "PgHDX"};
  // Columns are found by header: the user may sort and move them.
  ui::StringGrid StringGridCompare{this, "StringGridCompare", 31, 2, 0};

  ui::SaveDialog SaveDialog1{this, "SaveDialog1", "Excel files (*.xlsx)|*.xlsx"};
  ui::OpenDialog HDXOpenDialog{this, "HDXOpenDialog"};

  // The candidate pair handed to AddHDXResult, and the result shown.
  int FProtein = 0;
  int FPeptide = 0;
  int FHScan = 0;
  int FDscan = 0;
  float FDeltaMass = 0;
  int FDeltaTime = 0;
  int FResultPointer = 0;

  void BHDXAnalyseClick();
  void EresiduesChange();
  void ResetHDX();
  // The grid's data rows emptied, header and one empty row left.
  void ClearResultGrid();
  void DoHDX();
  void HDXallpeptides();
  void PairScans();
  void AddHDXResult();
  void CopyHscans();
  void CopyDscans();
  // EHDXMSMSTolerance and the main window's MainEms2tolerance are read strictly when
  // their step starts, EAlignmentscore by its leading digits.
  void AnnotateRefScans();
  void AlignHDXClustersNEW();
  void AnnotateHDXPrecursor();
  void NilHDXResults(int cut);
  // "Min. Score for output:" by its leading digits: one value for the release and the grid.
  int AlignmentCutoff() const;

  // The outputs: the result grid, one result drawn in the spectrum window and handed to
  // the label charts, and the grid's exports.
  // Wires the outputs' controls, hides MCompFiles and narrows the grid's hidden columns.
  void FormCreate();
  void FormResize();
  void OutputHDXresults();
  void OutputHDXresults(int cut);
  void StringGridCompareClick();
  // A grid row whose "Entry" names no result selects nothing.
  void SelectHDXResultNEW();
  // Draws HDXResults[FResultPointer]: the H copy upward, the D copy downward.
  void HDXDrawScan();
  void Button1Click();
  void Button2Click();
  void HDXonresiduelevel1Click();
  void Incorporationasfunctionoftime1Click();
  void Clipboard1Click();
  void ExcelFile1Click();
  void CbHDXAutoShowScanClick();

  // The settings as the analysis reads them; EMassRange is read strictly (a bad text
  // raises the conversion error), the whole numbers by their leading digits.
  THDXLabelSettings LabelSettings() const;
  THDXPairSettings PairSettings() const;
};

extern TFormHDX* FormHDX;
