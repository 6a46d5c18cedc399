// Hand-made HDX results for the tests of the HDX Lab's outputs and the label charts: a
// reference (H) and a deuterated (D) scan in Scans, one protein with the peptide PEPTIDEK
// (8 residues from position 11), and results whose scan copies carry labelled peaks and
// aligned clusters as the analysis leaves them.
#pragma once
#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

#include "model/globals.h"
#include "model/scan_annotations.h"

struct HDXPeak {
  float mz;
  float intensity;
  const char* peaktype = "";
  const char* iontype = "";
  int count = 0;
  int charge = 0;
  float avgMz = 0;
};

// A scan copy holding the peaks at positions 1.. in order.
inline TScan HDXCopy(const std::vector<HDXPeak>& peaks, float precursormass = 899.4f) {
  TScan s;
  s.title = "scan";
  s.charge = "2";
  s.numcharge = 2;
  s.precursormass = precursormass;
  s.precursor = (precursormass + 2 * 1.007825f) / 2;
  s.mz.assign(1, 0.f);
  s.intensity.assign(1, 0.f);
  for (const HDXPeak& p : peaks) {
    s.mz.push_back(p.mz);
    s.intensity.push_back(p.intensity);
    s.MaxIntensity = std::max(s.MaxIntensity, p.intensity);
  }
  SizePeakAnnotations(s);
  for (size_t i = 0; i < peaks.size(); ++i) {
    s.peaktype[i + 1] = peaks[i].peaktype;
    s.Iontype[i + 1] = peaks[i].iontype;
    s.Ioncount[i + 1] = peaks[i].count;
    s.peakCharge[i + 1] = peaks[i].charge;
    s.AvgMZ[i + 1] = peaks[i].avgMz;
  }
  return s;
}

inline THDXcluster HDXClusterOf(int hMono, int dMono, int charge, float shiftMz, std::vector<int32_t> hIso = {},
                                std::vector<int32_t> dIso = {}, bool singleton = false) {
  THDXcluster c;
  c.HMonoPointer = hMono;
  c.DmonoPointer = dMono;
  if (!hIso.empty()) hIso.push_back(0);
  if (!dIso.empty()) dIso.push_back(0);
  c.HIsoPointers = std::move(hIso);
  c.DisoPointers = std::move(dIso);
  c.HDAverageMZ = shiftMz;
  c.HDAverageMass = shiftMz * static_cast<float>(charge);
  c.ClusterCharge = charge;
  c.IsSingleton = singleton;
  return c;
}

// Scans 1 (H, file 0) and 2 (D, file 1), protein 1 with peptide 1 "PEPTIDEK"; HDXResults
// holds entry 0 only.
inline void ArrangeHDXScans() {
  MGFFiles.resize(2);
  MGFFiles[0].Filename = "ref.mgf";
  MGFFiles[1].Filename = "d10.mgf";
  MGFFiles[1].Filetype = "HDX";
  MGFFiles[1].Timepoint = 10;
  MGFFiles[1].sampleset = 2;
  ResetList(Proteins, 2);
  Proteins[1].Name = "PROT1";
  Proteins[1].Peptides.assign(2, TPeptide());
  Proteins[1].Peptides[1].sequence = "PEPTIDEK";
  Proteins[1].Peptides[1].FirstRes = 11;
  for (auto [file, mass, retention, scanNumber] : {std::tuple{0, 899.4f, 600, "101"}, {1, 901.9f, 580, "205"}}) {
    TScan s = HDXCopy({{200, 100}}, mass);
    s.title = file == 0 ? "H scan" : "D scan";
    s.FileID = file;
    s.Iretention = retention;
    s.finnegan = scanNumber;
    s.PrecursorIntensity = file == 0 ? 2000.5f : 1500;
    Scans.push_back(s);
  }
  ResetList(HDXResults, 1);
}

// Appends a result pairing scans 1 and 2 with the given copies and clusters.
inline THDXresult& AddHDXFixtureResult(float score, TScan hCopy, TScan dCopy, std::vector<THDXcluster> clusters = {},
                                       int peptide = 1) {
  THDXresult& r = HDXResults.emplace_back();
  r.Index = static_cast<int>(HDXResults.size()) - 1;
  r.Protein = 1;
  r.Peptide = peptide;
  r.HScanPointer = 1;
  r.DScanPointer = 2;
  r.DeltaMass = 2.5f;
  r.HTime = 600;
  r.Dtime = 580;
  r.DeltaTime = -20;
  r.Clusterscore = score;
  r.Hscan = std::move(hCopy);
  r.DScan = std::move(dCopy);
  if (!clusters.empty()) {
    // Entries 0 and c + 1 stay blank, as the alignment leaves them.
    clusters.insert(clusters.begin(), THDXcluster());
    clusters.push_back(THDXcluster());
  }
  r.HDXCluster = std::move(clusters);
  r.MatchingClusters = static_cast<int>(r.HDXCluster.empty() ? 0 : r.HDXCluster.size() - 2);
  return r;
}
