// The custom cross-link hunt: for every residue pair the user lists, every pair of short
// peptides covering the two residues whose mass plus the given linker mass fits a scan
// becomes a "(Custom)" candidate, and a well-matched one a cross-link result at once.
//
// Index bases: Proteins, Peptides (walked from entry 0), Scans, Crosslinks and
// ScanResults as in globals.h; residue numbers count from 1 in the protein. Masses in Da.
#pragma once
#include <string>
#include <vector>

#include "ui/controls.h"

struct CustomHunt {
  float linkerMassDa = -2.0f;  // ECXDelta
  float toleranceDa = 0.1f;    // CustXTolerance
  int maxLength = 15;          // EMaxLength
  int minFragments = 3;        // CustXMinFragments
  // Grid rows 1..: the cells "PA", "PB", "Residue A", "Residue B" as the grid holds them,
  // and "Protein A", "Protein B" (the chains of pairs from a structure), shown only.
  struct Row {
    std::string proteinA, proteinB, residueA, residueB;
    std::string nameA, nameB;
  };
  std::vector<Row> rows;
  ui::ProgressBar* progress = nullptr;  // PBCustomXlink, moved one step per row
};

class TFormCustomXlink;
// The parameters (lenient reads) and rows of the hunt window.
CustomHunt ReadCustomHunt(TFormCustomXlink& form);
// Reads the hunt window and hunts.
void EvaluateCustomCrosslinks();
void EvaluateCustomCrosslinks(const CustomHunt& hunt);
