// Column headers of the result list grids, in the order the window builds them.
#include <string>
#include <vector>

#include "review/form_overscan.h"

// 37 columns
const std::vector<std::string>& SgHiScoringHeaders() {
  // Checked against the linear report's header table, this list holds every field except
  // Modification, Mod. mass and Mod. res, so those three fields find no column here.
  static const std::vector<std::string> headers{
      "ResultID", "ScanID", "ProteinAID", "PeptideAID", "Result #", "Score", "Rel. Score", "TestScore",
      "Rel Hit Intensity", "Rel Miss Intensity", "SNR", "Scan number", "Peptide", "Protein", "Retention",
      "XIC", "Peptide mass", "Mass error Da", "Mass error ppm", "Prec. Charge", "Fragments", "File", "Notes",
      "Precursor", "Prec. mass", "Prec. Intensity", "Domain", "Residue set", "First residue", "Last residue",
      "High b/c", "High y/z", "Brutto formula", "Previous AA", "Following AA", "Fragmentation mode",
      "Conditions"
  };
  // The vector is a function-local static, built on the first call. The same reference stays valid
  // for the rest of the run.
  return headers;
}

// 40 columns
const std::vector<std::string>& StringgridModifiedHeaders() {
  // Unlike the high-scoring list, this one has the three modification headers but no TestScore or
  // Rel Miss Intensity. WriteRow therefore skips the test-score computation for a grid laid out
  // like this. Fragment gap matches no field of that table.
  static const std::vector<std::string> headers{
      "ResultID", "ScanID", "ProteinAID", "PeptideAID", "Result #", "Score", "Rel. Score",
      "Rel Hit Intensity", "SNR", "XIC", "Scan number", "Protein", "Peptide", "Modification", "Mod. res",
      "Mod. mass", "Fragments", "File", "Domain", "Residue set", "Peptide mass", "Mass error Da",
      "Mass error ppm", "Notes", "First residue", "Last residue", "Retention", "Precursor", "Prec. Charge",
      "Prec. mass", "Prec. Intensity", "High b/c", "High y/z", "Fragment gap", "Brutto formula",
      "Previous AA", "Following AA", "Fragmentation mode", "Conditions", ""
  };
  // The final empty string is a column of its own with a blank header, counted in the forty.
  return headers;
}

// 37 columns
const std::vector<std::string>& StringGridMiningHeaders() {
  // Lookup by header text ignores column order. Avg Hit Intensity and Internal_fragments match no
  // name in the linear table. There is no Rel. Score, SNR, Mod. res or Residue set.
  static const std::vector<std::string> headers{
      "ResultID", "ScanID", "ProteinAID", "PeptideAID", "Result #", "Scan number", "Score", "Protein",
      "Peptide", "XIC", "Domain", "Notes", "Fragments", "Internal_fragments", "File", "Conditions",
      "Peptide mass", "Modification", "Mod. mass", "Mass error Da", "Mass error ppm", "First residue",
      "Last residue", "Retention", "Precursor", "Prec. Charge", "Prec. mass", "Prec. Intensity", "High b/c",
      "High y/z", "Fragment gap", "Avg Hit Intensity", "Brutto formula", "Previous AA", "Following AA",
      "Fragmentation mode", ""
  };
  return headers;
}

// 75 columns
const std::vector<std::string>& SgMassMatchHeaders() {
  // Cross-link layout with protein and peptide IDs for A, B and C. Lacking Protein, Peptide,
  // Domain, Peptide mass, Modification and Residue set, it lets the linear table's second headers
  // match instead: Protein A, Peptide A, Pep A domain, Peptide A mass, Modifications and AA set A.
  // Charge and Parent mass match neither Prec. Charge nor Prec. mass.
  static const std::vector<std::string> headers{
      "ResultID", "ScanID", "ProteinAID", "PeptideAID", "ProteinBID", "PeptideBID", "ProteinCID",
      "PeptideCID", "Result #", "Score", "Rel. Score", "TestScore", "Rel Hit Intensity",
      "Rel Miss Intensity", "SNR", "XIC", "Protein A", "Peptide A", "Protein B", "Peptide B", "Protein C",
      "Peptide C", "X-res A", "X-res B", "X-res CA", "X-res CB", "Fragments", "Fragments A peptide",
      "Fragments B peptide", "Neighbouring peptides", "Notes", "Crosslinker", "File", "Conditions",
      "Scan number", "First res A", "Last res A", "First res B", "Last res B", "Peptide A mass",
      "Peptide B mass", "AA set A", "AA set B", "Pep A domain", "Pep B domain", "A above cutoff",
      "B above cutoff", "Mass error Da", "Mass error ppm", "Modifications", "Mod. mass", "Retention",
      "Precursor", "Charge", "Parent mass", "Parent Intensity", "Formula", "Fragmentation", "Avg intensity",
      "Reporter ions", "Golden pairs", "Cumulated Intensity", "Set A <> set B", "First res C", "Last res C",
      "Peptide C mass", "AA set C", "Pep C domain", "C above cutoff", "High b/c", "High y/z", "Fragment gap",
      "Previous AA", "Following AA", "Mono to precursor"
  };
  return headers;
}

// 68 columns
const std::vector<std::string>& stringgridCrossLinkedHeaders() {
  // Compared with the mass-match list, this one drops Rel. Score, TestScore, Rel Miss Intensity
  // and the High b/c to Mono to precursor block. It adds Linear peptide ions and a blank-headed
  // last column: 75 - 9 + 2 = 68.
  static const std::vector<std::string> headers{
      "ResultID", "ScanID", "ProteinAID", "PeptideAID", "ProteinBID", "PeptideBID", "ProteinCID",
      "PeptideCID", "Result #", "Score", "Rel Hit Intensity", "SNR", "XIC", "Protein A", "Peptide A",
      "Protein B", "Peptide B", "Protein C", "Peptide C", "X-res A", "X-res B", "X-res CA", "X-res CB",
      "Fragments", "Fragments A peptide", "Fragments B peptide", "Neighbouring peptides", "Notes",
      "Crosslinker", "File", "Conditions", "Scan number", "First res A", "Last res A", "First res B",
      "Last res B", "Peptide A mass", "Peptide B mass", "AA set A", "AA set B", "Pep A domain",
      "Pep B domain", "A above cutoff", "B above cutoff", "Mass error Da", "Mass error ppm", "Modifications",
      "Mod. mass", "Retention", "Precursor", "Charge", "Parent mass", "Parent Intensity", "Formula",
      "Fragmentation", "Avg intensity", "Reporter ions", "Golden pairs", "Cumulated Intensity",
      "Set A <> set B", "First res C", "Last res C", "Peptide C mass", "AA set C", "Pep C domain",
      "C above cutoff", "Linear peptide ions", ""
  };
  return headers;
}

// 35 columns
const std::vector<std::string>& ResultGridGlycoHeaders() {
  // Modification matches the linear table, but Modification mass, Peptide mass (unmodified),
  // Charge and Parent mass match none of Mod. mass, Peptide mass, Prec. Charge or Prec. mass.
  static const std::vector<std::string> headers{
      "ResultID", "ScanID", "ProteinAID", "PeptideAID", "Result #", "Score", "Protein", "Peptide", "Domain",
      "Glyco res", "Glycan", "Free glycan observed", "Mass error Da", "#Peptide anchors", "Glycan fragments",
      "Peptide fragments", "#Oxonia", "File", "Conditions", "Scan number", "Modification",
      "Peptide mass (unmodified)", "Modification mass", "Glycan mass", "Parent mass", "Notes",
      "First residue", "Last residue", "Retention", "Precursor", "Charge", "Parent int.", "Frag. method",
      "obs w/o glycan ?", "Golden pairs"
  };
  return headers;
}

// 15 columns
const std::vector<std::string>& SgFreeGlycanHeaders() {
  // Rows are keyed by scan and glycan: there is no ResultID, ProteinAID or PeptideAID, and Mass
  // error differs from Mass error Da.
  static const std::vector<std::string> headers{
      "ScanID", "GlycanID", "Entry", "Total score", "File", "Scan", "Glycan", "Mass", "Mass error",
      "Modifier", "Modification", "Oxonium ions", "Glycan fragments", "Anchors", ""
  };
  return headers;
}


// 20 columns
const std::vector<std::string>& SGXCandidatesHeaders() {
  // The first column is the cross-link, not a result ID. Residue C has two columns, Res Ca and Res
  // Cb, besides Res A and Res B.
  static const std::vector<std::string> headers{
      "X-link", "Best Score", "Best Scan", "Protein A", "Peptide A", "Res A", "Protein B", "Peptide B", "Res B",
      "Protein C", "Peptide C", "Res Ca", "Res Cb ", "Description", "Modification A", "Modification B",
      "Mass of X-Link", "Res set A", "Res set B", "Res set C"
  };
  return headers;
}

// 6 columns
const std::vector<std::string>& SgXHitsHeaders() {
  // Result and RETN match no name in the linear table, which uses ResultID and Retention.
  static const std::vector<std::string> headers{"Result", "Score", "Scan", "File", "Fragments", "RETN"};
  return headers;
}
