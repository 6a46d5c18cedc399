// A started program with one data file, a few scans and two proteins, and helpers that
// add results and find them in the result list's grids.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "model/globals.h"
#include "model/settings.h"
#include "review/form_overscan.h"
#include "shell/program_test.h"

inline void SetSamplePeptide(TPeptide& p, const std::string& sequence, int firstRes) {
  p.sequence = sequence;
  p.FirstRes = firstRes;
  p.mass = 600.25f;
  p.maxcharge = 3;
  p.SResidueSet = "A";
  p.Extra.Edit().Domain = "core";
}

// The data a search leaves behind: one file, three scans, a protein and a decoy protein.
inline void LoadSampleSearch() {
  HiScore = 10;
  MinScore = 3;
  MGFFiles.assign(2, TMGFfile{});
  MGFFiles[0].Filename = "/runs/day1/sample.mgf";
  MGFFiles[0].FileColor = 0x33AA55;
  MGFFiles[0].ConditionDescription = "heat";
  MGFFiles[0].FragmentMode = "CID";
  Scans.assign(4, TScan{});
  for (int s = 1; s <= 3; ++s) {
    Scans[s].finnegan = std::to_string(1000 + s);
    Scans[s].numcharge = 2;
    Scans[s].precursor = 500.25f;
    Scans[s].precursormass = 998.485f;
    Scans[s].Iretention = 600 + s;
  }
  // Protein 1 "MKPEPTIDER": peptide 1 MKPEP at the start, peptide 2 TIDER at the end.
  Proteins.assign(3, TProtein{});
  Proteins[1].Name = "ALPHA";
  Proteins[1].Sequence = "MKPEPTIDER";
  Proteins[1].Peptides.assign(3, TPeptide{});
  SetSamplePeptide(Proteins[1].Peptides[1], "MKPEP", 1);
  SetSamplePeptide(Proteins[1].Peptides[2], "TIDER", 6);
  Proteins[2].Name = "DECOY_BETA";
  Proteins[2].isdecoy = true;
  Proteins[2].Sequence = "GGKAAR";
  Proteins[2].Peptides.assign(2, TPeptide{});
  SetSamplePeptide(Proteins[2].Peptides[1], "KAA", 3);
  ProteinCount = 2;
}

// Appends a linear result of the protein and peptide on scan 1; returns its index.
inline int AddSampleResult(int group, float score, int protein = 1, int peptide = 1) {
  TScanResult r;
  r.ScanID = 1;
  r.ProteinAID = protein;
  r.PeptideAID = peptide;
  r.ResultGroup = group;
  r.resultscore = score;
  r.Frag_Total = 6;
  ScanResults.push_back(r);
  ResultCount = static_cast<int>(ScanResults.size()) - 1;
  return ResultCount;
}

// A cross-link candidate between two peptides.
inline Tcrosslink SampleCandidate(int proteinA, int peptideA, int proteinB, int peptideB) {
  Tcrosslink x;
  x.ProteinA = proteinA;
  x.PeptideA = peptideA;
  x.ProteinB = proteinB;
  x.PeptideB = peptideB;
  x.Totalmass = 1234.5678f;
  x.Description = "(XODYS) ";
  return x;
}

// Appends a cross-link result on scan 1 of candidate `pointer`; returns its index.
inline int AddSampleXlink(float score, int proteinA = 1, int peptideA = 1, int proteinB = 2, int peptideB = 1,
                          int pointer = 1) {
  TScanResult& r = ScanResults[static_cast<size_t>(AddSampleResult(0, score, proteinA, peptideA))];
  r.Crosslink = true;
  r.ProteinBID = proteinB;
  r.PeptideBID = peptideB;
  r.Crosslinkpointer = pointer;
  r.Frag_Total = 9;
  return ResultCount;
}

class ResultListTest : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    LoadSampleSearch();
    FormOverscan->ClearResultGrids();
  }

  int AddResult(int group, float score, int protein = 1, int peptide = 1) {
    return AddSampleResult(group, score, protein, peptide);
  }

  static ui::StringGrid& Grid(int n) { return *ResultGrids[static_cast<size_t>(n)]; }

  // The row of grid n that lists result `id`, or -1.
  static int RowOf(int n, int id) {
    const ui::StringGrid& g = Grid(n);
    int col = g.ColumnByHeader("ResultID");
    for (int r = 1; r < g.RowCount(); ++r)
      if (g.Cells(col, r) == std::to_string(id)) return r;
    return -1;
  }

  // The grids (by number) that list result `id`, as text ("" when none, "12" for two).
  static std::string GridsListing(int id) {
    std::string where;
    for (int n = 1; n <= 5; ++n)
      if (RowOf(n, id) >= 0) where += std::to_string(n);
    return where;
  }

  static std::string Cell(int n, const std::string& header, int row) {
    return Grid(n).Cells(Grid(n).ColumnByHeader(header), row);
  }
};
