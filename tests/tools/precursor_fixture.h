// A started program whose unique precursors, scans and results a test lays out directly,
// for the precursor window's map and tables.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/globals.h"
#include "model/settings.h"
#include "review/form_parent_scans.h"
#include "shell/program_test.h"
#include "tools/form_precursors.h"

class PrecursorWindowTest : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    ToleranceDa = 0.5f;
    MGFFiles.assign(2, TMGFfile{});
    MGFFiles[0].Filename = "/runs/day1/sample.mgf";
    MGFFiles[0].SResidueSet = "A";
  }

 public:
  TFormPrecursors& W() { return *FormPrecursors; }
  ui::StringGrid& ParentGrid() { return FormParentScans->GridParentScans; }

  // A scan of the mass at the retention, MS level 2, with `peaks` peaks.
  int AddScan(float mass, int retention, int charge = 2, int peaks = 5) {
    if (Scans.empty()) Scans.resize(1);
    TScan& s = Scans.emplace_back();
    s.precursormass = mass;
    s.precursor = (mass + charge * 1.007825f) / static_cast<float>(charge > 0 ? charge : 1);
    s.numcharge = charge;
    s.Iretention = retention;
    s.MSLevel = 2;
    s.finnegan = std::to_string(1000 + Scans.size() - 1);
    s.mz.assign(1, 0);
    s.intensity.assign(1, 0);
    for (int k = 0; k < peaks; ++k) {
      s.mz.push_back(150.0f + 10.0f * static_cast<float>(k));
      s.intensity.push_back(1000.0f);
    }
    return static_cast<int>(Scans.size()) - 1;
  }

  // A unique precursor holding one new scan of its mass and retention.
  int AddPrecursor(float mass, int retention, int charge = 2) {
    if (UniquePrecursors.empty()) UniquePrecursors.resize(1);
    const int scan = AddScan(mass, retention, charge);
    TUniquePrecursor& u = UniquePrecursors.emplace_back();
    u.precursormass = mass;
    u.precursor = Scans[static_cast<size_t>(scan)].precursor;
    u.Retention = retention;
    u.Charge = charge;
    u.observations = 1;
    u.Scans = {0, scan};
    u.Bestscore = -1;
    return static_cast<int>(UniquePrecursors.size()) - 1;
  }

  int AddResult(int scan, int group, float score, int protein = 1, int peptide = 1) {
    TScanResult& r = ScanResults.emplace_back();
    r.ScanID = scan;
    r.ResultGroup = group;
    r.resultscore = score;
    r.ProteinAID = protein;
    r.PeptideAID = peptide;
    ResultCount = static_cast<int>(ScanResults.size()) - 1;
    return ResultCount;
  }

  int AddGlyco(int scan, int score, int protein = 7, int peptide = 8) {
    TGlyresult& g = GlycoResults.emplace_back();
    g.Scan = scan;
    g.score = score;
    g.Protein = protein;
    g.Peptide = peptide;
    return static_cast<int>(GlycoResults.size()) - 1;
  }

  // Column `header` of row `row` of a grid.
  static std::string Cell(const ui::StringGrid& g, const std::string& header, int row) {
    return g.Cells(g.ColumnByHeader(header), row);
  }
};
