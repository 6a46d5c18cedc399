// Observed FAP profiles: y ions of identified peptides counted into their protein's matrix,
// and the matrix operations that turn profiles into templates and reset them (relative
// presence, strip, fix, zero, search figures to reference).
//
// Index bases: ScanResults, Proteins, a protein's Peptides and Scans 1-based (element 0
// unused); a scan's peaks 1..n. m/z in thomson, masses in Da; y-ion m/z in single precision
// as (suffix residue masses of set 0 + water + z x HydrogenMass) / z. Percentages are
// rounded half to even. Matrices are found by the template's "entry" (fap_model.h); a
// template without one is passed over with a log line.
#pragma once
#include <functional>
#include <map>
#include <optional>
#include <vector>

#include "db/database.h"
#include "fapdb/fap_model.h"
#include "model/protein.h"
#include "model/scan.h"

namespace fap {

struct ProfileSettings {
  float toleranceMS2 = 0.2f;  // ToleranceMS2: fragment m/z tolerance of the result-based count
  float water = 18.010565f;   // water of the first residue set
};

// The lists a profile reads.
struct ProfileInputs {
  const std::vector<TScanResult>& results;
  const std::vector<TProtein>& proteins;
  const std::vector<TScan>& scans;
};

// Peaks of one scan sorted by m/z with their peak numbers: finds the first peak in peak
// order within a tolerance by binary search.
struct SortedPeaks {
  std::vector<float> mz;
  std::vector<int> peak;  // peak number 1..n of each sorted entry
  static SortedPeaks Of(const TScan& scan);
  // The smallest peak number with |target - m/z| <= tol in single precision, 0 when none.
  int FirstWithin(float target, float tol) const;
};
// The same by walking peaks 1..n: the oracle.
int FirstPeakWithinPlain(const TScan& scan, float target, float tol);

// The counting both YiffAResult and the template search do: for every cleavage of
// `peptide` (C-terminal suffix first), the y ions of charges 1..charge-1 are looked up in
// the scan (first peak in peak order within `tol`); a cleavage found whose summed
// intensity is at least AverageIntensity x `share` counts once, with the rounded percent
// of MaxIntensity. `count(n, c, percent)` receives each counted cleavage's pair. A scan
// whose MaxIntensity is 0 counts nothing.
struct YIonCount {
  float tol = 0.2f;
  float share = 0.5f;
  float water = 18.010565f;
};
void CountYIons(std::string_view peptide, const TScan& scan, const SortedPeaks& peaks, const YIonCount& how,
                const std::function<void(int n, int c, int percent)>& count);
// The plain loop: the scan's peaks in order, the pair found by walking the 400 rows.
void CountYIonsPlain(std::string_view peptide, const TScan& scan, const YIonCount& how,
                     const std::function<void(const std::string& pair, int percent)>& count);

// Counts result `r`'s y ions into `matrix` ("Observations" + 1, "Yvalue" 3, "Ref_CumRI" +
// percent per counted cleavage). Nothing for protein 0, a bad index or a scan whose
// MaxIntensity is 0.
void CountResult(Matrix& matrix, int r, const ProfileInputs& in, const ProfileSettings& s);
void CountResultPlain(Matrix& matrix, int r, const ProfileInputs& in, const ProfileSettings& s);

// YiffAResult: counts result `r` into its protein's matrix (the template of that "entry"),
// which it makes current: returns that entry, or none (with a log line) when the protein
// has no template with a matrix.
std::optional<int> YiffAResult(db::Database& memory, const db::RecordSet& list, int r, const ProfileInputs& in,
                               const ProfileSettings& s);

// The profile matrices of the proteins `range` (in order): the blank with "ProteinPointer"
// set, counting every result with resultscore > 1.0, that protein as ProteinAID and no
// cross-link, in result order. Results are grouped by protein once; the plain version
// walks all results per protein.
std::map<int, Matrix> ProfileMatrices(const Matrix& blank, const std::vector<int>& range, const ProfileInputs& in,
                                      const ProfileSettings& s);
std::map<int, Matrix> ProfileMatricesPlain(const Matrix& blank, const std::vector<int>& range,
                                           const ProfileInputs& in, const ProfileSettings& s);

// ResultsToFAP: replaces the in-memory list by the observed profiles of all proteins
// (`all`) or of `selectedProtein` alone: one template ("entry" i, "Theoretical", "vyscore"
// the sum of "Observations") and one matrix per protein, then relative presence into the
// reference figures. `list` is closed, replaced by the master's empty "templates" as
// "MemTemplates", and reopened.
void ResultsToFAP(db::Database& master, db::Database& memory, db::Table& list, bool all, int selectedProtein,
                  const ProfileInputs& in, const ProfileSettings& s);

// Relative presence and average relative intensity of one matrix into the "Ref_" fields
// (`reference`) or the "Obs_" fields; nothing when no expected pair was observed.
void RelativePresence(Matrix& matrix, bool reference);
// CalculateRelativePresence: the above for the matrix of every template of the list.
void CalculateRelativePresence(db::Database& memory, const db::RecordSet& list, bool reference);

// StripTheoreticals: for every record of `records` (template records, 1-based, in order):
// "condition" "stripped" and every matrix row coded 3 when observed at least `cutoff`
// times, else 0. `step` runs after each.
void StripTheoreticals(db::Database& memory, db::Table& list, const std::vector<int>& records, int cutoff,
                       const std::function<void()>& step);
// FixCurrentMatrix: every observed row of the matrix of `entry` coded 3.
void FixCurrentMatrix(db::Database& memory, int entry);
// Zero all Scores: "vyscore" 0, "valuestring" "0" on every template; "Observations", the
// "Ref_" fields and "Obs_CumRI" 0 in every matrix.
void ZeroallScores(db::Database& memory, db::Table& list);
// ObsToReference: in every template's matrix the "Obs_" figures become the "Ref_" ones and
// are set to 0.
void ObsToReference(db::Database& memory, const db::RecordSet& list);

}  // namespace fap
