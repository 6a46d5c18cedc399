// The "ion fist": MS/MS scans whose precursor is a theoretical peptide plus an offset,
// accepted when the peptide's fragment ladder covers enough of the scan. The range probe
// looks for offsets inside a user range over the peptides of the proteins; the adduct
// annotation looks, around each identified peptide, for heavier scans of the same charge
// eluting close to it. Accepted scans get data-mined results (group 7) whose
// ModificationMass is the offset. The offset histogram bins those results.
//
// Index bases: Scans, ScanResults, Proteins and their Peptides 1-based; MGFFiles 0-based
// by a scan's FileID. Masses and offsets in Da (single precision), retention in seconds.
//
// Each search comes in two forms with the same effects: the plain loops over every scan
// (the oracle of the tests) and the indexed ones the window runs, which find the scans
// through a mass-sorted index (the range probe) or by charge and retention (adducts) and
// visit them in ascending scan order.
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <string>

// One row of the range grid: offsets Min..Max (both inclusive) on peptides holding one of
// the target residues ("X" or "*": any peptide), each residue a pass of its own.
struct IonFistRow {
  float minDa = 0, maxDa = 0;
  std::string targets = "*";
};

struct IonFistSettings {
  int64_t minCoveragePercent = 33;  // EIFCoverage, leading digits; 0 accepts every candidate
  bool kitchenSink = false;         // RbKitchenSink: every protein, not only the included ones
  bool unlimitedMass = false;       // CbUnlimitedMass: any offset
  bool includeMatched = false;      // CbIncludeMatched
};

// What the probe reports to its window. Each answers true to stop the whole probe.
struct IonFistHooks {
  std::function<void()> onProtein;       // a protein became CurrentProtein
  std::function<void()> onHit;           // a result was appended
  std::function<bool()> afterCandidate;  // the scans of a candidate peptide were tested
  std::function<bool()> afterPeptide;    // a peptide of the protein's list was looked at
};

enum class ScanVisit { Plain, Indexed };

// Probes one range row; false when a hook stopped it.
bool IonFistProbeRow(const IonFistRow& row, const IonFistSettings& settings, const IonFistHooks& hooks,
                     ScanVisit visit);

// The total number of peptides of all proteins (each list less its blank entry 0).
int64_t PeptideListEntries();

// Adducts of the identified results: each result above score 10 (not a cross-link) as
// reference, scans of its charge within 500 s, heavier by more than 50 Da, with more than
// 4 hits and more than R - 3 (R: the reference's hits). Results appended by the run are
// no references. afterReference runs after each reference result with its index;
// meanwhile runs now and then while the candidates are looked at ahead of the references.
void AnnotateAdductsOfResults(ScanVisit visit, const std::function<void(int result)>& afterReference = {},
                              const std::function<void()>& meanwhile = {});

// The same over the best result of every peptide: within 600 s, heavier by more than
// 81 Da, more than 4 hits and more than R * 0.75 rounded. afterPeptide runs after each
// peptide of every protein; meanwhile as above.
void AnnotateAdductsOfPeptides(ScanVisit visit, const std::function<void()>& afterPeptide = {},
                               const std::function<void()>& meanwhile = {});

// The offsets of the data-mined results (group 7, not ignored) rounded to one decimal,
// with how many results fall on each, in ascending order.
std::map<float, int> OffsetHistogram();
