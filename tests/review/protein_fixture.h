// A started program after a small search: two data files (CID on residue set A, ETD on
// set B), four scans, three proteins of two organisms and a decoy, and results on them.
#pragma once
#include <string>

#include "model/globals.h"
#include "model/settings.h"
#include "review/form_proteins.h"
#include "shell/program_test.h"

inline TPeptide SamplePeptide(const std::string& sequence, int firstRes, int observations) {
  TPeptide p;
  p.sequence = sequence;
  p.FirstRes = firstRes;
  p.Extra.Edit().observations = observations;
  p.mass = 100.0f * static_cast<float>(sequence.size());
  p.SResidueSet = "A";
  return p;
}

inline int AddProtein(const std::string& name, const std::string& organism, const std::string& sequence,
                      std::vector<TPeptide> peptides) {
  TProtein p;
  p.Name = name;
  p.organism = organism;
  p.Sequence = sequence;
  p.IncludeProtein = true;
  p.Voskelscore = 120;
  p.Peptides.push_back(TPeptide{});
  for (TPeptide& pep : peptides) p.Peptides.push_back(std::move(pep));
  p.Peptides.push_back(TPeptide{});  // a digest ends the list with a blank entry
  p.ResidueCovered.assign(sequence.size() + 1, false);
  p.ResidueModified.assign(sequence.size() + 1, 0);
  Proteins.push_back(std::move(p));
  ProteinCount = static_cast<int>(Proteins.size()) - 1;
  return ProteinCount;
}

inline int AddProteinResult(int scan, int protein, int peptide, float score) {
  TScanResult r;
  r.ScanID = scan;
  r.ProteinAID = protein;
  r.PeptideAID = peptide;
  r.resultscore = score;
  ScanResults.push_back(r);
  ResultCount = static_cast<int>(ScanResults.size()) - 1;
  ++Scans[scan].matched;
  return ResultCount;
}

// Protein 1 ALPHA (human): MKPEPTIDER, PEPTIDER, GGK (never observed).
// Protein 2 BETA (mouse): PEPTIDER at residue 2.  Protein 3 DECOY_GAMMA: no organism.
// Results: scan 1 and scan 3 (the set-B file) show ALPHA's PEPTIDER; scan 2 is shared by
// BETA and ALPHA; scan 4 shows only BETA.
inline void LoadSmallSearch() {
  HiScore = 10;
  MaxFragmentCharge = 2;
  MGFFiles.assign(3, TMGFfile{});
  MGFFiles[0] = {"/runs/a.mgf", 3, "CID", "A"};
  MGFFiles[1] = {"/runs/b.mgf", 1, "ETD", "B"};
  Scans.assign(5, TScan{});
  for (int s = 1; s <= 4; ++s) {
    Scans[s].title = "scan " + std::to_string(s);
    Scans[s].finnegan = std::to_string(100 + s);
    Scans[s].charge = "2";
    Scans[s].numcharge = 2;
    Scans[s].precursor = 400.5f;
    Scans[s].precursormass = 799.0f;
    Scans[s].Iretention = 60 * s;
  }
  Scans[3].FileID = 1;
  Proteins.assign(1, TProtein{});
  AddProtein("ALPHA", "Homo sapiens", "MKPEPTIDERGGK",
             {SamplePeptide("MKPEPTIDER", 1, 2), SamplePeptide("PEPTIDER", 3, 1), SamplePeptide("GGK", 11, 0)});
  AddProtein("BETA", "Mus musculus", "APEPTIDERK", {SamplePeptide("PEPTIDER", 2, 2)});
  AddProtein("DECOY_GAMMA", "", "KREDITPEP", {SamplePeptide("DITPEP", 4, 1)});
  Proteins[3].isdecoy = true;
  ScanResults.assign(1, TScanResult{});
  AddProteinResult(1, 1, 2, 30);
  AddProteinResult(3, 1, 2, 5);
  AddProteinResult(2, 2, 1, 25);
  AddProteinResult(2, 1, 1, 12);
  AddProteinResult(4, 2, 1, 22);
}

class ProteinWindowTest : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    LoadSmallSearch();
    FormProteins->OutputProteinResults();
  }

  static ui::StringGrid& Grid() { return FormProteins->ResultgridProteins; }
  static std::string Cell(const ui::StringGrid& grid, const std::string& header, int row) {
    return grid.Cells(grid.ColumnByHeader(header), row);
  }
  // The row of the grid whose cell under header reads text; -1 when none.
  static int RowOf(const ui::StringGrid& grid, const std::string& header, const std::string& text) {
    for (int r = 1; r < grid.RowCount(); ++r)
      if (Cell(grid, header, r) == text) return r;
    return -1;
  }
  static void Click(ui::StringGrid& grid, int row) { grid.ClickCell(grid.ColCount() - 1, row); }
  static void ClickProtein(const std::string& name) { Click(Grid(), RowOf(Grid(), "Protein", name)); }
  static void ClickPeptide(const std::string& sequence) {
    Click(FormProteins->StringGridPeptides, RowOf(FormProteins->StringGridPeptides, "Peptide", sequence));
  }
  static void ClickScan(const std::string& number) {
    Click(FormProteins->StringGridScans, RowOf(FormProteins->StringGridScans, "Scan", number));
  }
  bool Logged(const std::string& line) const {
    for (int i = 0; i < FormDebug->Minfo.Lines.Count(); ++i)
      if (FormDebug->Minfo.Lines[i].find(line) != std::string::npos) return true;
    return false;
  }
};
