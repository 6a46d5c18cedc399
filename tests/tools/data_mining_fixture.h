// A started program whose scans, peaks, loss groups and results a test lays out directly,
// for the data-mining windows.
#pragma once
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <utility>
#include <vector>

#include "model/globals.h"
#include "model/scan_annotations.h"
#include "shell/program_test.h"

class DataMiningTest : public ProgramTest {
 public:
  struct Peak {
    float mz;
    float intensity = 1000;
    int charge = 0;
  };

  // An MS/MS scan of the peaks (in the order given) whose average intensity is `average`.
  static int AddScan(const std::vector<Peak>& peaks, float mass = 1000, int charge = 2, int retention = 600,
                     float average = 100) {
    if (Scans.empty()) Scans.resize(1);
    TScan& s = Scans.emplace_back();
    s.precursormass = mass;
    s.precursor = (mass + static_cast<float>(charge) * 1.007825f) / static_cast<float>(charge > 0 ? charge : 1);
    s.numcharge = charge;
    s.Iretention = retention;
    s.MSLevel = 2;
    s.AverageIntensity = average;
    s.mz.assign(1, 0);
    s.intensity.assign(1, 0);
    s.peakCharge.assign(1, 0);
    for (const Peak& p : peaks) {
      s.mz.push_back(p.mz);
      s.intensity.push_back(p.intensity);
      s.peakCharge.push_back(p.charge);
    }
    return static_cast<int>(Scans.size()) - 1;
  }

  static int AddResult(int scan, const std::string& note = "result", int group = 2) {
    if (ScanResults.empty()) ScanResults.resize(1);
    TScanResult& r = ScanResults.emplace_back();
    r.ScanID = scan;
    r.note = note;
    r.ResultGroup = group;
    r.ProteinAID = 1;
    r.PeptideAID = 1;
    ResultCount = static_cast<int>(ScanResults.size()) - 1;
    ++Scans[static_cast<size_t>(scan)].Scanresults;
    return ResultCount;
  }

  // Loss groups "Peptide" (as loaded), then the given groups and the closing empty one.
  using Ions = std::vector<std::pair<std::string, float>>;
  static void SetLossGroups(const std::vector<std::pair<std::string, Ions>>& groups) {
    LossGroups.resize(1);
    for (const auto& [name, ions] : groups) {
      TlossGroup& g = LossGroups.emplace_back();
      g.groupname = name;
      g.LossIon.resize(1);
      for (const auto& [description, mass] : ions) g.LossIon.push_back({mass, description, 3});
      g.LossIon.emplace_back();
    }
    LossGroups.emplace_back();
  }

  static std::string Label(int scan, int peak) {
    const TScan& s = Scans[static_cast<size_t>(scan)];
    return static_cast<size_t>(peak) < s.peaktype.size() ? s.peaktype[static_cast<size_t>(peak)].str() : "";
  }
  static std::string Annotation(int scan, int peak) {
    const TScan& s = Scans[static_cast<size_t>(scan)];
    return static_cast<size_t>(peak) < s.Iontype.size() ? s.Iontype[static_cast<size_t>(peak)].str() : "";
  }

  // What the data-mining tools change: every label, annotation and matched value of the
  // scans, and the results with their notes, groups and hit counts.
  struct Observed {
    std::vector<std::vector<std::string>> labels, annotations;
    std::vector<int> matched;
    std::vector<std::tuple<int, int, int, int, int, std::string, float, std::string>> results;
    bool operator==(const Observed&) const = default;
  };
  static Observed Observe() {
    Observed o;
    for (const TScan& s : Scans) {
      auto& labels = o.labels.emplace_back();
      for (const PeakLabel& l : s.peaktype) labels.push_back(l.str());
      auto& annotations = o.annotations.emplace_back();
      for (const PeakLabel& l : s.Iontype) annotations.push_back(l.str());
      o.matched.push_back(s.matched);
    }
    for (const TScanResult& r : ScanResults)
      o.results.emplace_back(r.ScanID, r.ProteinAID, r.PeptideAID, r.ResultGroup, r.Frag_Monos + 1000 * r.Frag_singletons,
                             r.note, r.ModificationMass, r.ModificationDescription);
    return o;
  }
};
