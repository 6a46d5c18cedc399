// The HDX Lab: pairs well-scored reference identifications with scans of the peak lists
// marked as deuterated samples and gives every pair private copies of both scans
// (HDXResults, 1-based, entry 0 blank). The analysis holds the busy guard (ui/busy.h):
// it refuses while a search or load runs, and they refuse while it runs.
#pragma once
#include "hdx/hdx_pairing.h"
#include "ui/controls.h"
#include "ui/grid.h"

class TFormHDX : public ui::Form {
 public:
  TFormHDX();

  ui::GroupBox GroupBoxStep1{this, "GroupBoxStep1", ""};
  ui::Label LStep1a{&GroupBoxStep1, "LStep1a", "Step 1: Do a standard search against an "};
  ui::Label LStep1b{&GroupBoxStep1, "LStep1b", "unlabelled reference"};

  ui::GroupBox GroupBoxLabelling{this, "GroupBoxLabelling", "Step 2: Check Labelling Settings"};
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

  ui::GroupBox GroupBoxQuality{this, "GroupBoxQuality", "Quality cutoff"};
  ui::Edit EMinRefScore{&GroupBoxQuality, "EMinRefScore", "Min. Score for reference scan", "30"};
  ui::Edit EAlignmentscore{&GroupBoxQuality, "EAlignmentscore", "Min. Score for output:", "30"};

  ui::Button BHDXAnalyse{this, "BHDXAnalyse", "Step 3: Analyse"};
  ui::ProgressBar PgHDX{this, "PgHDX"};
  ui::StringGrid StringGridCompare{this, "StringGridCompare", 31, 2};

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
  void NilHDXResults();

  // The settings as the analysis reads them; EMassRange is read strictly (a bad text
  // raises the conversion error), the whole numbers by their leading digits.
  THDXLabelSettings LabelSettings() const;
  THDXPairSettings PairSettings() const;
};

extern TFormHDX* FormHDX;
