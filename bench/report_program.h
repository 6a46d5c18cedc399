// A started program for the report benchmarks: all windows, 20,000 scans in two files and
// 500 proteins of 20 peptides; each benchmark adds its own results.
#pragma once
#include <random>
#include <string>

#include "bench_windows.h"
#include "model/globals.h"
#include "model/settings.h"
#include "review/form_overscan.h"
#include "shell/form_main.h"

inline void StartReportBenchProgram(const std::string& name) {
  CreateBenchWindows(name);
  HiScore = 10;
  MinScore = 3;

  std::mt19937 random(7);
  // Three file entries, of which two are named; FileID s % 2 spreads the scans evenly over the
  // first two.
  MGFFiles.assign(3, TMGFfile{});
  MGFFiles[0].Filename = "/runs/a.mgf";
  MGFFiles[1].Filename = "/runs/b.mgf";
  Scans.assign(20001, TScan{});
  for (size_t s = 1; s < Scans.size(); ++s) {
    Scans[s].finnegan = std::to_string(s);
    Scans[s].FileID = static_cast<int>(s % 2);
    // Charges cycle 2, 3, 4 with the scan index.
    Scans[s].numcharge = 2 + static_cast<int>(s % 3);
    Scans[s].precursor = 400.0f + static_cast<float>(s % 1000);
    // The precursor mass is always twice the m/z, whatever the charge.
    Scans[s].precursormass = 2 * Scans[s].precursor;
    // Retention is s / 10, so each value is shared by ten scans.
    Scans[s].Iretention = static_cast<int>(s / 10);
  }
  const std::string letters = "GASPVTCINDQKEMHFRYWL";
  Proteins.assign(501, TProtein{});
  for (size_t p = 1; p < Proteins.size(); ++p) {
    TProtein& protein = Proteins[p];
    protein.Name = "PROT" + std::to_string(p);
    for (int i = 0; i < 400; ++i) protein.Sequence += letters[random() % letters.size()];
    protein.Peptides.assign(21, TPeptide{});
    for (int k = 1; k <= 20; ++k) {
      TPeptide& pep = protein.Peptides[static_cast<size_t>(k)];
      // Peptides start at residues 1, 20, …, 362; the last 12-residue slice ends at 373, inside
      // the 400 residues.
      pep.FirstRes = 1 + (k - 1) * 19;
      pep.sequence = protein.Sequence.substr(static_cast<size_t>(pep.FirstRes - 1), 12);
      pep.mass = 1300.5f;
      pep.maxcharge = 3;
      pep.SResidueSet = "A";
    }
  }
  // Matches the 500 filled protein slots after slot 0.
  ProteinCount = 500;
}
