// The window "Deconvolute scans": writes the loaded scans to a new MGF file as singly
// charged peak lists, each isotope cluster of a scan replaced by one peak at its
// monoisotopic m/z with the cluster's summed intensity. Works on its own copy of one scan
// at a time (WorkDeconScan, DeconvolutedScan) and never changes the loaded scans; reads
// Scans (1-based) and sets CurrentScan to each scan it writes.
#pragma once
#include <cstdint>

#include "tools/scan_deconvolution.h"
#include "ui/controls.h"

class TFormDeconvolute : public ui::Form {
 public:
  TFormDeconvolute();

  ui::GroupBox GroupBox1{this, "GroupBox1", "Options"};
  ui::Edit Eisotopetolerance{&GroupBox1, "Eisotopetolerance", "Mass tolerance / MZ", "0.1"};
  ui::Edit EMonointensityRatio{&GroupBox1, "EMonointensityRatio", "Intensity ratio Mono/iso", "7"};
  ui::Edit EIsotopeIntensityRatio{&GroupBox1, "EIsotopeIntensityRatio", "Intensity ratio iso/iso", "3"};
  ui::CheckBox CbDismissSingletons{&GroupBox1, "CbDismissSingletons", "Dismiss singletons", true};
  ui::CheckBox CBSkipZ1{&GroupBox1, "CBSkipZ1", "Skip 1+ scans", true};
  ui::CheckBox CbExportIsotopes{&GroupBox1, "CbExportIsotopes", "Export isotopes"};
  ui::Button Button1{this, "Button1", "GO !"};
  ui::ProgressBar PbDecon{this, "PbDecon"};
  ui::SaveDialog SaveDialog1{this, "SaveDialog1"};

  void Button1Click();
  // Reloads the selected files first when fewer than two scans are loaded.
  void Deconvolute();
  void SaveDeconvoluted();
  void CopyScan();
  void DeisotopeScan();
  void DeconvoluteScan();

 private:
  // The three decimal edits read strictly, a bad text raising the error that names it.
  DeconSettings ReadSettings() const;
  // The settings as the edits show them now, read again only after a change.
  const DeconSettings& Settings();
  DeconSettings settings_;
  uint64_t settingsGeneration_ = 0;
  bool settingsRead_ = false;
};

// The working copy of the scan being processed and its deconvoluted peak list (mz and
// intensity only); both hold the last processed scan after an export.
extern TDeconScan WorkDeconScan;
extern TDeconScan DeconvolutedScan;

extern TFormDeconvolute* FormDeconvolute;
