/*
 * Builds FAP profiles by matching the y-ions of identified peptides against their scans' peaks,
 * and runs the operations that rewrite every template's matrix. ResultsToFAP refreshes the working
 * copies, groups the profiled results by protein and counts each matched cleavage into the
 * matching pair row of a blank-based matrix through WalkCleavages and CountInto. It then derives
 * relative presence, appends a "Theoretical" template and writes the matrix. Sorted peaks are
 * built once per scan and reused, while the Plain variants do the same counting by direct walks.
 * ForEachMatrix gives the list-wide operations one read, change and write step per template
 * record.
 */
#include "fapdb/fap_profiles.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

#include "model/residues.h"
#include "model/settings.h"
#include "ui/log.h"
#include "ui/numbers.h"

namespace fap {

namespace {

// NaN maps to 0 and out-of-range values saturate at the int limits, so a huge ratio cannot wrap.
int RoundToInt(double x) {
  if (std::isnan(x)) return 0;
  return static_cast<int>(std::clamp<int64_t>(ui::Round(x), std::numeric_limits<int>::min(),
                                              std::numeric_limits<int>::max()));
}

// Saturating add: the sum is taken in 64 bits, then clamped to int.
void AddTo(int& field, int64_t amount) {
  field = static_cast<int>(std::clamp<int64_t>(field + amount, std::numeric_limits<int>::min(),
                                               std::numeric_limits<int>::max()));
}

// The tolerance bound is inclusive: a peak exactly `tol` away still matches.
bool Within(float target, float peak, float tol) { return std::fabs(target - peak) <= tol; }

// The shared walk over the cleavages of a peptide; `firstPeak(mz)` gives the first peak in
// peak order within the tolerance, 0 when none.
template <class FirstPeak, class Count>
void WalkCleavages(std::string_view peptide, const TScan& scan, const YIonCount& how, FirstPeak firstPeak,
                   Count count) {
  // A scan with a zero maximum intensity gives no counts, which also keeps the percentage below
  // from dividing by zero.
  if (!(scan.MaxIntensity != 0)) return;
  const int length = static_cast<int>(peptide.size());
  float suffix = 0;
  // Walks the cleavages from the C-terminal end, with `suffix` holding the residue masses of
  // positions j..length (1-based). For "ABC", j = 3 holds the mass of C (pair B-C), then j = 2
  // holds B + C (pair A-B). The first residue is never added alone.
  for (int j = length; j >= 2; --j) {
    suffix += ResidueMass(static_cast<unsigned char>(peptide[static_cast<size_t>(j - 1)]), 0);
    bool found = false;
    double total = 0;
    // Charges run 1..numcharge - 1, and intensities of every charge that finds a peak are summed
    // for the same cleavage.
    for (int z = 1; z <= scan.numcharge - 1; ++z) {
      const float fz = static_cast<float>(z);
      // The y-ion m/z at charge z: the suffix mass plus water plus z protons, divided by z.
      const float mz = (suffix + how.water + fz * HydrogenMass) / fz;
      if (const int peak = firstPeak(mz)) {
        found = true;
        total += scan.intensity[static_cast<size_t>(peak)];
      }
    }
    // A cleavage counts only when some charge matched and the summed intensity reaches `share`
    // times the scan's average intensity.
    if (!found || !(total >= static_cast<double>(scan.AverageIntensity) * how.share)) continue;
    // The percentage is of the scan's maximum intensity: a total of 50 with a maximum of 200 gives
    // 25.
    count(j, RoundToInt(total / scan.MaxIntensity * 100.0));
  }
}

// Result r's peptide and scan, or null when the result adds nothing.
struct ResultParts {
  const SharedText* peptide = nullptr;
  const TScan* scan = nullptr;
  int scanIndex = 0;
};
// Every index is checked against its 1-based vector (element 0 excluded), so a result with any
// dangling reference yields null parts and adds nothing.
ResultParts PartsOf(int r, const ProfileInputs& in) {
  ResultParts parts;
  if (r < 1 || static_cast<size_t>(r) >= in.results.size()) return parts;
  const TScanResult& result = in.results[static_cast<size_t>(r)];
  const int p = result.ProteinAID;
  if (p < 1 || static_cast<size_t>(p) >= in.proteins.size()) return parts;
  const std::vector<TPeptide>& peptides = in.proteins[static_cast<size_t>(p)].Peptides;
  if (result.PeptideAID < 1 || static_cast<size_t>(result.PeptideAID) >= peptides.size()) return parts;
  if (result.ScanID < 1 || static_cast<size_t>(result.ScanID) >= in.scans.size()) return parts;
  parts.peptide = &peptides[static_cast<size_t>(result.PeptideAID)].sequence;
  parts.scan = &in.scans[static_cast<size_t>(result.ScanID)];
  parts.scanIndex = result.ScanID;
  return parts;
}

// A counted pair is marked expected (3) whatever its code was, with its observation count and
// cumulated reference intensity raised by saturating adds.
void CountInto(PairRow& row, int percent) {
  AddTo(row.Observations, 1);
  row.Yvalue = CodeExpected;
  AddTo(row.Ref_CumRI, percent);
}

// Only results scoring above 1.0 that are not crosslinks are profiled.
bool Profiled(const TScanResult& r) { return r.resultscore > 1.0 && !r.Crosslink; }

Matrix ProfileBlank(const Matrix& blank, int protein) {
  Matrix m = blank;
  for (PairRow& r : m.rows) r.ProteinPointer = protein;
  return m;
}

// Builds protein indexes 1..count-1 for all, or just the selected one when it is in range.
// Otherwise the list is empty and a line is logged.
std::vector<int> ProteinRange(bool all, int selectedProtein, size_t proteinCount) {
  std::vector<int> range;
  if (all) {
    for (size_t i = 1; i < proteinCount; ++i) range.push_back(static_cast<int>(i));
  } else if (selectedProtein >= 1 && static_cast<size_t>(selectedProtein) < proteinCount) {
    range.push_back(selectedProtein);
  } else {
    ui::LogInfo("no protein is selected for a FAP profile");
  }
  return range;
}

}  // namespace

// ---- Peaks ----

SortedPeaks SortedPeaks::Of(const TScan& scan) {
  SortedPeaks s;
  // Peak 0 is skipped and NaN m/z dropped, so `peak` keeps 1-based scan indexes parallel to the
  // ascending `mz`.
  const size_t n = std::min(scan.mz.size(), scan.intensity.size());
  std::vector<int> order;
  order.reserve(n);
  for (size_t i = 1; i < n; ++i)
    if (!std::isnan(scan.mz[i])) order.push_back(static_cast<int>(i));
  // The sort is stable, so peaks of equal m/z stay in index order.
  std::stable_sort(order.begin(), order.end(),
                   [&](int a, int b) { return scan.mz[static_cast<size_t>(a)] < scan.mz[static_cast<size_t>(b)]; });
  s.mz.reserve(order.size());
  for (int i : order) s.mz.push_back(scan.mz[static_cast<size_t>(i)]);
  s.peak = std::move(order);
  return s;
}

int SortedPeaks::FirstWithin(float target, float tol) const {
  // target - m/z falls as m/z rises, so the peaks within the tolerance are one run.
  const auto begin = std::partition_point(mz.begin(), mz.end(), [&](float p) { return target - p > tol; });
  int first = 0;
  for (auto it = begin; it != mz.end() && Within(target, *it, tol); ++it) {
    const int peak = this->peak[static_cast<size_t>(it - mz.begin())];
    // Of the peaks in the run, the smallest scan index wins, giving the same peak as the
    // index-order walk of FirstPeakWithinPlain.
    if (first == 0 || peak < first) first = peak;
  }
  return first;
}

// Returns the first peak in index order within the tolerance, 0 when none, with no sorting.
int FirstPeakWithinPlain(const TScan& scan, float target, float tol) {
  const size_t n = std::min(scan.mz.size(), scan.intensity.size());
  for (size_t i = 1; i < n; ++i)
    if (Within(target, scan.mz[i], tol)) return static_cast<int>(i);
  return 0;
}

// ---- Counting ----

void CountYIons(std::string_view peptide, const TScan& scan, const SortedPeaks& peaks, const YIonCount& how,
                const std::function<void(int n, int c, int percent)>& count) {
  const Axis& axis = ResidueAxisLookup();
  WalkCleavages(
      peptide, scan, how, [&](float mz) { return peaks.FirstWithin(mz, how.tol); },
      [&](int j, int percent) {
        // The pair is the two residues around the cleavage, as axis indexes; a letter off the axis
        // gives 0, which Matrix::Find rejects.
        count(axis.Of(peptide[static_cast<size_t>(j - 2)]), axis.Of(peptide[static_cast<size_t>(j - 1)]), percent);
      });
}

void CountYIonsPlain(std::string_view peptide, const TScan& scan, const YIonCount& how,
                     const std::function<void(const std::string& pair, int percent)>& count) {
  WalkCleavages(
      peptide, scan, how, [&](float mz) { return FirstPeakWithinPlain(scan, mz, how.tol); },
      [&](int j, int percent) { count(std::string(peptide.substr(static_cast<size_t>(j - 2), 2)), percent); });
}

// Sorts the scan's peaks anew on each call, with the count threshold at half the scan's average
// intensity.
void CountResult(Matrix& matrix, int r, const ProfileInputs& in, const ProfileSettings& s) {
  const ResultParts parts = PartsOf(r, in);
  if (!parts.peptide) return;
  const YIonCount how{s.toleranceMS2, 0.5f, s.water};
  CountYIons(*parts.peptide, *parts.scan, SortedPeaks::Of(*parts.scan), how, [&](int n, int c, int percent) {
    if (PairRow* row = matrix.Find(n, c)) CountInto(*row, percent);
  });
}

void CountResultPlain(Matrix& matrix, int r, const ProfileInputs& in, const ProfileSettings& s) {
  const ResultParts parts = PartsOf(r, in);
  if (!parts.peptide) return;
  const YIonCount how{s.toleranceMS2, 0.5f, s.water};
  CountYIonsPlain(*parts.peptide, *parts.scan, how, [&](const std::string& pair, int percent) {
    // Matches the pair text against every row's "NC", so each row with that text is counted, not
    // just the first.
    for (PairRow& row : matrix.rows)
      if (row.NC == pair) CountInto(row, percent);
  });
}

// Counts one result into the stored matrix of its protein, found through the template whose entry
// equals the protein index. Returns that index, or none after a log line when no such template or
// matrix exists. The Profiled filter is not applied here.
std::optional<int> YiffAResult(db::Database& memory, const db::RecordSet& list, int r, const ProfileInputs& in,
                               const ProfileSettings& s) {
  if (r < 1 || static_cast<size_t>(r) >= in.results.size()) return std::nullopt;
  const int p = in.results[static_cast<size_t>(r)].ProteinAID;
  if (p < 1) return std::nullopt;
  for (int k = 1; k <= list.RecordCount(); ++k) {
    if (EntryOf(list, k) != p) continue;
    std::optional<Matrix> matrix = ReadMatrix(memory, MatrixName(p));
    // A template whose matrix table is missing leaves the loop and falls through to the log line.
    if (!matrix) break;
    CountResult(*matrix, r, in, s);
    WriteMatrix(memory, MatrixName(p), *matrix);
    return p;
  }
  const std::string name = static_cast<size_t>(p) < in.proteins.size() ? in.proteins[static_cast<size_t>(p)].Name : "";
  ui::LogInfo("No FAP matrix of protein " + std::to_string(p) + " " + name + ": result " + std::to_string(r) +
              " not counted");
  return std::nullopt;
}

std::map<int, Matrix> ProfileMatrices(const Matrix& blank, const std::vector<int>& range, const ProfileInputs& in,
                                      const ProfileSettings& s) {
  // One pass buckets the profiled results by protein, so each protein in the range sees only its
  // own results.
  std::vector<std::vector<int>> byProtein(in.proteins.size());
  for (size_t r = 1; r < in.results.size(); ++r) {
    const TScanResult& result = in.results[r];
    if (Profiled(result) && result.ProteinAID >= 1 && static_cast<size_t>(result.ProteinAID) < in.proteins.size())
      byProtein[static_cast<size_t>(result.ProteinAID)].push_back(static_cast<int>(r));
  }
  // Sorted peaks are cached per scan index and built on first use, so a scan shared by several
  // results or proteins is sorted once.
  std::vector<SortedPeaks> peaks(in.scans.size());
  std::vector<char> sorted(in.scans.size(), 0);
  const YIonCount how{s.toleranceMS2, 0.5f, s.water};
  std::map<int, Matrix> out;
  for (int i : range) {
    Matrix m = ProfileBlank(blank, i);
    if (i >= 1 && static_cast<size_t>(i) < byProtein.size())
      for (int r : byProtein[static_cast<size_t>(i)]) {
        const ResultParts parts = PartsOf(r, in);
        if (!parts.peptide) continue;
        const size_t si = static_cast<size_t>(parts.scanIndex);
        if (!sorted[si]) {
          peaks[si] = SortedPeaks::Of(*parts.scan);
          sorted[si] = 1;
        }
        CountYIons(*parts.peptide, *parts.scan, peaks[si], how, [&](int n, int c, int percent) {
          if (PairRow* row = m.Find(n, c)) CountInto(*row, percent);
        });
      }
    // Every protein in the range gets a matrix, even one with no counted result (the blank with
    // its ProteinPointer).
    out[i] = std::move(m);
  }
  return out;
}

std::map<int, Matrix> ProfileMatricesPlain(const Matrix& blank, const std::vector<int>& range,
                                           const ProfileInputs& in, const ProfileSettings& s) {
  std::map<int, Matrix> out;
  for (int i : range) {
    Matrix m = ProfileBlank(blank, i);
    // Rescans all results for each protein, costing the range size times the result count.
    for (size_t r = 1; r < in.results.size(); ++r)
      if (Profiled(in.results[r]) && in.results[r].ProteinAID == i) CountResultPlain(m, static_cast<int>(r), in, s);
    out[i] = std::move(m);
  }
  return out;
}

void ResultsToFAP(db::Database& master, db::Database& memory, db::Table& list, bool all, int selectedProtein,
                  const ProfileInputs& in, const ProfileSettings& s) {
  // Replaces the working copies and the list first, so any templates from an earlier run are gone
  // before the new ones are appended.
  CopyMasterToMemory(master, memory, &list);
  const std::optional<Matrix> blank = ReadMatrix(memory, MemProteinTemplateTable);
  if (!blank) throw db::Error("no table " + std::string(MemProteinTemplateTable));
  const std::vector<int> range = ProteinRange(all, selectedProtein, in.proteins.size());
  std::map<int, Matrix> matrices = ProfileMatrices(*blank, range, in, s);
  for (int i : range) {
    Matrix& m = matrices[i];
    Template t;
    t.entry = i;
    t.protein = in.proteins[static_cast<size_t>(i)].Name;
    t.condition = "Theoretical";
    t.sequence = in.proteins[static_cast<size_t>(i)].Sequence;
    int64_t observations = 0;
    for (const PairRow& row : m.rows) observations += row.Observations;
    // "vyscore" is the total observations over all rows, capped at the int maximum.
    t.vyscore = static_cast<int>(std::min<int64_t>(observations, std::numeric_limits<int>::max()));
    // Relative presence is computed into the reference columns before the matrix is stored.
    RelativePresence(m, true);
    AppendTemplate(list, t);
    WriteMatrix(memory, MatrixName(i), m);
  }
}

// ---- Matrix operations ----

void RelativePresence(Matrix& matrix, bool reference) {
  // The maximum is taken only over rows coded 3, so rows with other codes cannot raise it and may
  // get an RP above 100.
  int most = 0;
  for (const PairRow& row : matrix.rows)
    if (row.Yvalue == CodeExpected) most = std::max(most, row.Observations);
  // With no observed expected row, the matrix is left unchanged.
  if (most <= 0) return;
  for (PairRow& row : matrix.rows) {
    // Observations 4 against a maximum of 8 give RP 50.
    const int rp = RoundToInt(static_cast<double>(row.Observations) / most * 100.0);
    const int cumulated = reference ? row.Ref_CumRI : row.Obs_CumRI;
    // Computes the average intensity as cumulated / observations, rounded through a float: a
    // cumulated 88 over 4 observations gives 22. Unobserved rows get 0.
    const int average =
        row.Observations == 0
            ? 0
            : RoundToInt(static_cast<float>(static_cast<double>(cumulated) / row.Observations));
    (reference ? row.Ref_RP : row.Obs_RP) = rp;
    (reference ? row.Ref_AvgRI : row.Obs_AvgRI) = average;
  }
}

namespace {

// The matrix of template record k, with a log line when it has none.
std::optional<Matrix> MatrixOfRecord(db::Database& memory, const db::RecordSet& list, int k, std::string* name) {
  // A coded template has no entry, so its matrix is not looked up at all and it is logged as
  // passed over.
  const std::optional<int> entry = EntryOf(list, k);
  std::optional<Matrix> m;
  if (entry) {
    *name = MatrixName(*entry);
    m = ReadMatrix(memory, *name);
  }
  if (!m)
    ui::LogInfo("Template " + std::to_string(k) + " (" + list.FieldText(k, field::Protein) + ") has no FAP matrix: passed over");
  return m;
}

// Runs `change` on the matrix of every template record and writes it back.
template <class Change>
void ForEachMatrix(db::Database& memory, const db::RecordSet& list, Change change) {
  // Records sharing an entry have their common matrix changed once per record.
  for (int k = 1; k <= list.RecordCount(); ++k) {
    std::string name;
    std::optional<Matrix> m = MatrixOfRecord(memory, list, k, &name);
    if (!m) continue;
    change(*m);
    WriteMatrix(memory, name, *m);
  }
}

}  // namespace

void CalculateRelativePresence(db::Database& memory, const db::RecordSet& list, bool reference) {
  ForEachMatrix(memory, list, [&](Matrix& m) { RelativePresence(m, reference); });
}

void StripTheoreticals(db::Database& memory, db::Table& list, const std::vector<int>& records, int cutoff,
                       const std::function<void()>& step) {
  for (int r : records) {
    // Out-of-range records are skipped before `step`, so `step` runs once per valid record.
    if (r < 1 || r > list.RecordCount()) continue;
    if (step) step();
    list.SetRecNo(r);
    list.Edit();
    // The condition is set to "stripped" and posted even when the record then turns out to have no
    // matrix.
    list.SetText(field::Condition, "stripped");
    list.Post();
    std::string name;
    std::optional<Matrix> m = MatrixOfRecord(memory, list, r, &name);
    if (!m) continue;
    // Rows with fewer than `cutoff` observations become absent (0), all others expected (3). With
    // cutoff 2, a row seen once becomes 0 and one seen twice becomes 3.
    for (PairRow& row : m->rows) row.Yvalue = row.Observations < cutoff ? CodeAbsent : CodeExpected;
    WriteMatrix(memory, name, *m);
  }
}

void FixCurrentMatrix(db::Database& memory, int entry) {
  std::optional<Matrix> m = ReadMatrix(memory, MatrixName(entry));
  if (!m) {
    ui::LogInfo("No FAP matrix " + MatrixName(entry) + " to fix");
    return;
  }
  // Only observed rows are raised to 3; unobserved rows keep their code.
  for (PairRow& row : m->rows)
    if (row.Observations > 0) row.Yvalue = CodeExpected;
  WriteMatrix(memory, MatrixName(entry), *m);
}

void ZeroallScores(db::Database& memory, db::Table& list) {
  for (int k = 1; k <= list.RecordCount(); ++k) {
    list.SetRecNo(k);
    list.Edit();
    list.SetInteger(field::Vyscore, 0);
    list.SetText(field::Valuestring, "0");
    list.Post();
  }
  // Observations and the reference columns are zeroed, but of the observed columns only
  // "Obs_CumRI"; "Obs_RP", "Obs_AvgRI" and "Yvalue" keep their values.
  ForEachMatrix(memory, list, [](Matrix& m) {
    for (PairRow& row : m.rows) {
      row.Observations = 0;
      row.Ref_CumRI = 0;
      row.Ref_RP = 0;
      row.Ref_AvgRI = 0;
      row.Obs_CumRI = 0;
    }
  });
}

void ObsToReference(db::Database& memory, const db::RecordSet& list) {
  // Moves the observed columns into the reference ones and clears them, leaving "Observations" and
  // "Yvalue" as they are.
  ForEachMatrix(memory, list, [](Matrix& m) {
    for (PairRow& row : m.rows) {
      row.Ref_RP = row.Obs_RP;
      row.Ref_CumRI = row.Obs_CumRI;
      row.Ref_AvgRI = row.Obs_AvgRI;
      row.Obs_RP = 0;
      row.Obs_CumRI = 0;
      row.Obs_AvgRI = 0;
    }
  });
}

}  // namespace fap
