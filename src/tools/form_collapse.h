// The window "Combine Scans": merges groups of MS/MS scans into one spectrum per group and
// writes them as a new peak list, either per unique precursor ("_comb.mgf") or per block
// of the de novo block library, pooling the doubly charged scans whose peaks match the
// block's y ladder (".MGX"). "Combine !" reloads the selected files first. Reads Scans and
// UniquePrecursors (1-based) and DenovoBlocksY (0-based); writes the main window's
// retention window.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "model/scan.h"
#include "tools/combine_scans.h"
#include "tools/export_file.h"
#include "ui/controls.h"

class TFormCollapse : public ui::Form {
 public:
  TFormCollapse();

  ui::GroupBox GroupBox1{this, "GroupBox1", "Tolerance and Cutoff"};
  ui::Edit Emsmstolerance{&GroupBox1, "Emsmstolerance", "mass tolerance for peaks: ", "0.2"};
  ui::Label Label1{&GroupBox1, "Label1", "MZ"};
  ui::CheckBox CbPeakPresence{&GroupBox1, "CbPeakPresence", "Peaks must be present in", true};
  ui::Edit EpeakPresence{&GroupBox1, "EpeakPresence", "% mathing scans", "35"};
  ui::CheckBox CbIgnoresingle{&GroupBox1, "CbIgnoresingle", "Ignore precursors with only one scan"};
  ui::GroupBox GroupBox2{this, "GroupBox2", "Precursor mass or fragmentation"};
  ui::RadioButton RbByMass{&GroupBox2, "RbByMass", "Scans must have same precursor mass", true};
  ui::RadioButton RbByPattern{&GroupBox2, "RbByPattern", "Scans must have comparable fragmentation pattern"};
  ui::GroupBox GroupBox3{this, "GroupBox3", "Retention time"};
  ui::RadioButton RbNoRT{&GroupBox3, "RbNoRT", "Any retention time", true};
  ui::RadioButton RbRT{&GroupBox3, "RbRT", "Fixed time window"};
  ui::Edit ECombineTimeWindow{&GroupBox3, "ECombineTimeWindow", "Seconds", "120"};
  ui::CheckBox CbExportTop{this, "CbExportTop", "Export only top"};
  ui::Edit Ecutoff{this, "Ecutoff", "peaks", "150"};
  ui::Button Button1{this, "Button1", "Combine !"};
  ui::SaveDialog SaveDialog1{this, "SaveDialog1"};

  void FormCreate();
  void Button1Click();
  void CombineScansByMass();
  void CombineScansByPattern();
  // TempSortarray := CollapsedPrecursor's peaks by ascending m/z.
  void MySort();
  // Pools the picked scans of block FormBlockPointer into MyFile.
  void ExportPickedScans();

  TScan TempSortarray;       // the current precursor's combined peaks by m/z
  TScan CollapsedPrecursor;  // the same in order of creation, 1-based
  std::vector<bool> scanpicked;  // per entry of Scans: picked for the current block
  ExportFile MyFile;
  std::string MyFilename;
  int32_t FormBlockPointer = 0;
  int32_t FormCharge = 0;

 private:
  // The settings of the by-precursor mode, decimal edits read strictly.
  CombineByMassSettings ReadMassSettings() const;
  EarliestPeakIndex index_;
  std::vector<int32_t> presence_;  // per combined peak: how many peaks joined it
  std::vector<int32_t> picked_;    // the scans marked in scanpicked, in the order of Scans
  PooledScans pooled_;
};

extern TFormCollapse* FormCollapse;
