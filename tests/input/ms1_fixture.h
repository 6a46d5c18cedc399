// Shared set-up of the MS1 tests: survey scans, MS/MS scans with parents, proteins with
// peptides accepted at level 1, and results, built as the earlier steps leave them.
#pragma once
#include <string>
#include <utility>
#include <vector>

#include "model/scan_annotations.h"
#include "model/search_settings.h"
#include "model/settings.h"
#include "scan_prep_fixture.h"

struct MS1Peak {
  float mz;
  float intensity;
  int charge = 0;
  std::string type = "";
  int relative = 50;
};

// A survey scan with its peaks annotated as deisotoping and statistics leave them.
inline TScan SurveyScan(int file, int retentionSec, const std::vector<MS1Peak>& peaks) {
  TScan s;
  s.MSLevel = 1;
  s.FileID = file;
  s.Iretention = retentionSec;
  s.mz.assign(1, 0);
  s.intensity.assign(1, 0);
  s.peakCharge.assign(1, 0);
  for (const MS1Peak& p : peaks) {
    s.mz.push_back(p.mz);
    s.intensity.push_back(p.intensity);
    s.peakCharge.push_back(p.charge);
  }
  SizePeakAnnotations(s);
  s.RelativeIntensity.assign(s.mz.size(), 0);
  for (size_t k = 0; k < peaks.size(); ++k) {
    s.peaktype[k + 1] = PeakLabel(peaks[k].type);
    s.RelativeIntensity[k + 1] = peaks[k].relative;
  }
  return s;
}

inline TScan FragmentScan(int file, float precursor, int charge, int parent, int retentionSec = 0) {
  TScan s = ReadScan(charge, {});
  s.FileID = file;
  s.precursor = precursor;
  s.precursormass = precursor * static_cast<float>(charge) - static_cast<float>(charge) * HydrogenMass;
  s.ParentScanno = parent;
  s.Iretention = retentionSec;
  return s;
}

class MS1Test : public ScanPrepTest {
 protected:
  void SetUp() override {
    ScanPrepTest::SetUp();
    PeakListCount = 1;
    Scans.assign(1, TScan());
    AbortSearch = false;
  }
  void TearDown() override {
    AbortSearch = false;
    ToleranceMS1 = 0;
    ScanPrepTest::TearDown();
  }

  // A protein accepted at level 1 whose peptides have these masses and maxcharges, with
  // the blank entries a digest leaves at both ends.
  static int AddProtein(const std::vector<std::pair<float, int>>& peptides, const std::string& name = "P") {
    if (Proteins.empty()) Proteins.resize(1);
    TProtein p;
    p.Name = name;
    p.L1accept = true;
    p.Peptides.resize(1);
    for (const auto& [mass, maxcharge] : peptides) {
      TPeptide e;
      e.mass = mass;
      e.maxcharge = maxcharge;
      e.sequence = "PEP" + std::to_string(p.Peptides.size());
      e.SResidueSet = "A";
      p.Peptides.push_back(e);
    }
    p.Peptides.emplace_back();
    Proteins.push_back(std::move(p));
    return static_cast<int>(Proteins.size() - 1);
  }
  static int AddResult(int scan, int protein, float score = 10) {
    if (ScanResults.empty()) ScanResults.resize(1);
    TScanResult r;
    r.ScanID = scan;
    r.ProteinAID = protein;
    r.PeptideAID = 1;
    r.resultscore = score;
    ScanResults.push_back(r);
    return static_cast<int>(ScanResults.size() - 1);
  }
  static TMSPrecursor& AddFeature(float mz, int charge) {
    if (MSPrecursors.empty()) MSPrecursors.resize(1);
    TMSPrecursor f;
    f.mz = mz;
    f.charge = charge;
    MSPrecursors.push_back(f);
    return MSPrecursors.back();
  }
  static int Index(const TScan& s) { return static_cast<int>(&s - Scans.data()); }

  MS1Settings settings_;
};
