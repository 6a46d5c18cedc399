/*
 * Runs the FAP template search over the scan list. ScanIndex::Of sorts the scans with a precursor
 * mass above 100 by mass, once per search. TemplateSearchL1 binary-searches that index to fill
 * each WorkProtein peptide's CandidateScans and YIFFScore. TemplateSearchL2 then counts the y ions
 * of those scans into the template's matrix, sorting each scan's peaks at first use through
 * PeaksOf, and ScoreTemplateMatch turns the matrix into vyscore and coverage.
 * SearchAgainstTemplate chains these for one template record, and FapSearch runs it over the
 * marked records before relative presence fills the Obs_ fields.
 */
#include "fapdb/fap_search.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <span>

#include "model/digest.h"
#include "model/globals.h"
#include "ui/log.h"
#include "ui/numbers.h"

namespace fap {

namespace {

// The largest mass among peptides 1..n, element 0 skipped, and 0 when there are none. The `any`
// flag takes the first peptide as it is, so all-negative masses such as -5 and -3 give -3 rather
// than 0.
float LargestPeptideMass(const TProtein& work) {
  float largest = 0;
  bool any = false;
  for (size_t p = 1; p < work.Peptides.size(); ++p) {
    if (!any || work.Peptides[p].mass > largest) largest = work.Peptides[p].mass;
    any = true;
  }
  return largest;
}

bool Candidate(float peptideMass, float precursorMass, double upperDa, double tolDa) {
  const double pm = precursorMass;
  return pm > 100 && pm <= upperDa && std::fabs(static_cast<double>(peptideMass) - pm) <= tolDa;
}

// Only peptides that already have a side record are cleared; the others are left without one.
void ResetCandidates(TProtein& work) {
  for (size_t p = 1; p < work.Peptides.size(); ++p) {
    if (TPeptideExtra* extra = work.Peptides[p].Extra.EditIfMade()) {
      extra->CandidateScans.clear();
      extra->YIFFScore = 0;
    }
  }
}

// The sums are done in 64 bits and held at the int limits, so repeated counting saturates instead
// of wrapping.
void CountSearched(PairRow& row, int percent) {
  row.Observations = static_cast<int>(std::min<int64_t>(int64_t{row.Observations} + 1, std::numeric_limits<int>::max()));
  row.Obs_CumRI = static_cast<int>(std::clamp<int64_t>(int64_t{row.Obs_CumRI} + percent, std::numeric_limits<int>::min(),
                                                       std::numeric_limits<int>::max()));
}

}  // namespace

// The 100 Da floor is the same one Candidate applies, so a scan left out here could never be a
// candidate. mass and scan are parallel arrays, and peaks and sorted are sized to the whole scan
// list so that PeaksOf indexes them directly by scan number.
ScanIndex ScanIndex::Of(const std::vector<TScan>& scans) {
  ScanIndex index;
  std::vector<int> order;
  for (size_t i = 1; i < scans.size(); ++i)
    if (scans[i].precursormass > 100) order.push_back(static_cast<int>(i));
  // Equal masses are ordered by scan index, so a run of scans with the same mass stays in scan
  // order.
  std::sort(order.begin(), order.end(), [&](int a, int b) {
    const float ma = scans[static_cast<size_t>(a)].precursormass, mb = scans[static_cast<size_t>(b)].precursormass;
    return ma != mb ? ma < mb : a < b;
  });
  index.mass.reserve(order.size());
  for (int i : order) index.mass.push_back(scans[static_cast<size_t>(i)].precursormass);
  index.scan = std::move(order);
  index.peaks.resize(scans.size());
  index.sorted.assign(scans.size(), 0);
  return index;
}

// Sorts a scan's peaks on the first request and returns the cached copy after that. There is no
// range check here; TemplateSearchL2 checks the scan number before calling.
const SortedPeaks& ScanIndex::PeaksOf(const std::vector<TScan>& scans, int scanIndex) {
  const size_t i = static_cast<size_t>(scanIndex);
  if (!sorted[i]) {
    peaks[i] = SortedPeaks::Of(scans[i]);
    sorted[i] = 1;
  }
  return peaks[i];
}

// The candidates are reset before the tolerance test, so a negative or NaN tolerance leaves every
// peptide with none. Example: mass 1000 and tolerance 0.1 give a slack of 1e-4 x 1001 = 0.1001, a
// window of 999.7999..1000.2001, and Candidate then keeps only differences within 0.1.
void TemplateSearchL1(TProtein& work, const ScanIndex& index, double tolDa) {
  // Precursors more than 10 Da above the heaviest peptide are candidates for no peptide.
  const double upper = static_cast<double>(LargestPeptideMass(work)) + 10;
  ResetCandidates(work);
  // Written as a negated test so that NaN also returns here.
  if (!(tolDa >= 0)) return;
  for (size_t p = 1; p < work.Peptides.size(); ++p) {
    TPeptide& peptide = work.Peptides[p];
    // A window a little wider than the tolerance; the exact test decides.
    const double slack = 1e-4 * (1 + std::fabs(peptide.mass));
    const double low = static_cast<double>(peptide.mass) - tolDa - slack;
    const double high = static_cast<double>(peptide.mass) + tolDa + slack;
    // The first index entry not below `low`, comparing the stored floats as doubles.
    auto it = std::lower_bound(index.mass.begin(), index.mass.end(), low,
                               [](float m, double value) { return static_cast<double>(m) < value; });
    // A peptide without candidates is left without its side record.
    const size_t first = peptide.Extra.Get().CandidateScans.size();
    for (; it != index.mass.end() && static_cast<double>(*it) <= high; ++it)
      if (Candidate(peptide.mass, *it, upper, tolDa))
        peptide.Extra.Edit().CandidateScans.push_back(index.scan[static_cast<size_t>(it - index.mass.begin())]);
    if (TPeptideExtra* extra = peptide.Extra.EditIfMade()) {
      const std::span<int32_t> scans = extra->CandidateScans.Mutable();
      // The index yields candidates in mass order; sorting them gives the scan order the header
      // promises.
      std::sort(scans.begin() + static_cast<std::ptrdiff_t>(first), scans.end());
      // The score is simply the number of candidates.
      extra->YIFFScore = static_cast<int32_t>(extra->CandidateScans.size());
    }
  }
}

// Walks every scan for every peptide in scan order, so no sort is needed; the score grows by one
// per hit.
void TemplateSearchL1Plain(TProtein& work, const std::vector<TScan>& scans, double tolDa) {
  const double upper = static_cast<double>(LargestPeptideMass(work)) + 10;
  ResetCandidates(work);
  for (size_t p = 1; p < work.Peptides.size(); ++p) {
    TPeptide& peptide = work.Peptides[p];
    for (size_t s = 1; s < scans.size(); ++s)
      if (Candidate(peptide.mass, scans[s].precursormass, upper, tolDa)) {
        TPeptideExtra& extra = peptide.Extra.Edit();
        extra.CandidateScans.push_back(static_cast<int32_t>(s));
        ++extra.YIFFScore;
      }
  }
}

void TemplateSearchL2(Matrix& matrix, const TProtein& work, const std::vector<TScan>& scans, ScanIndex& index,
                      float water) {
  // Level 2 always uses the fixed 0.2 fragment tolerance and a quarter of the average intensity,
  // whatever the settings say.
  const YIonCount how{SearchFragmentTolerance, SearchIntensityShare, water};
  for (size_t p = 1; p < work.Peptides.size(); ++p) {
    const TPeptide& peptide = work.Peptides[p];
    // Peptides that level 1 gave no candidates are skipped.
    if (peptide.Extra.Get().YIFFScore <= 0) continue;
    for (int32_t s : peptide.Extra.Get().CandidateScans) {
      if (s < 1 || static_cast<size_t>(s) >= scans.size()) continue;
      CountYIons(peptide.sequence, scans[static_cast<size_t>(s)], index.PeaksOf(scans, s), how,
                 [&](int n, int c, int percent) {
                   // A cleavage whose (n, c) pair has no row in this matrix is dropped.
                   if (PairRow* row = matrix.Find(n, c)) CountSearched(*row, percent);
                 });
    }
  }
}

void TemplateSearchL2Plain(Matrix& matrix, const TProtein& work, const std::vector<TScan>& scans, float water) {
  const YIonCount how{SearchFragmentTolerance, SearchIntensityShare, water};
  for (size_t p = 1; p < work.Peptides.size(); ++p) {
    const TPeptide& peptide = work.Peptides[p];
    if (peptide.Extra.Get().YIFFScore <= 0) continue;
    for (int32_t s : peptide.Extra.Get().CandidateScans) {
      if (s < 1 || static_cast<size_t>(s) >= scans.size()) continue;
      CountYIonsPlain(peptide.sequence, scans[static_cast<size_t>(s)], how, [&](const std::string& pair, int percent) {
        // Pairs are matched by their NC text, so every row carrying that text is counted.
        for (PairRow& row : matrix.rows)
          if (row.NC == pair) CountSearched(row, percent);
      });
    }
  }
}

// Rows observed fewer than minObservations times count as unobserved, and rows with other codes
// are ignored. Example with minObservations 1: expected rows with 12, 3, 0 and 1 observations plus
// an absent-coded row with 2 give total 10 + 3 + 1 = 14, penalty 2, vyscore 12 and coverage 3 of 4
// = 75. With no expected rows the coverage is 0.
TemplateScore ScoreTemplateMatch(const Matrix& matrix, int minObservations) {
  int64_t expected = 0, covered = 0, total = 0, penalty = 0;
  for (const PairRow& row : matrix.rows) {
    const bool observed = row.Observations >= minObservations;
    if (row.Yvalue == CodeAbsent) {
      if (observed) penalty += row.Observations;
    } else if (row.Yvalue == CodeExpected) {
      ++expected;
      if (observed) {
        ++covered;
        // Each expected row adds at most 10, so a single abundant pair cannot dominate the score.
        total += std::min(row.Observations, 10);
      }
    }
  }
  TemplateScore score;
  score.vyscore = static_cast<int>(std::clamp<int64_t>(total - penalty, std::numeric_limits<int>::min(),
                                                       std::numeric_limits<int>::max()));
  score.coverage = expected == 0 ? 0 : static_cast<int>(ui::Round(static_cast<double>(covered) / expected * 100.0));
  return score;
}

// Example: a list of 12 templates with 2 marked asks first, while 9 templates or 3 marked does
// not.
bool AsksBeforeSearch(int templateRows, int marked) { return templateRows >= 10 && marked < 3; }

bool SearchAgainstTemplate(db::Database& memory, db::Table& list, int record, const std::vector<TScan>& scans,
                           ScanIndex& index, const TemplateSearchSettings& s) {
  // A record out of range returns false without a log line.
  if (record < 1 || record > list.RecordCount()) return false;
  list.SetRecNo(record);
  const std::optional<int> entry = EntryOf(list, record);
  std::optional<Matrix> matrix;
  if (entry) matrix = ReadMatrix(memory, MatrixName(*entry));
  if (!matrix) {
    ui::LogInfo("Template " + std::to_string(record) + " (" + list.FieldText(record, field::Protein) +
                ") has no FAP matrix: not searched");
    return false;
  }
  // The digest fills WorkProtein, which the two levels below read.
  DigestSequence(s.search, list.FieldText(record, field::Protein), list.FieldText(record, field::Sequence));
  // Each search counts from zero, so a repeated search gives the same scores.
  for (PairRow& row : matrix->rows) {
    row.Observations = 0;
    row.Obs_CumRI = 0;
  }
  // Level 1 must run before level 2, because level 2 reads the CandidateScans it sets.
  TemplateSearchL1(WorkProtein, index, s.precursorToleranceDa);
  TemplateSearchL2(*matrix, WorkProtein, scans, index, s.water);
  WriteMatrix(memory, MatrixName(*entry), *matrix);
  const TemplateScore score = ScoreTemplateMatch(*matrix, s.minObservations);
  list.SetRecNo(record);
  list.Edit();
  list.SetInteger(field::Vyscore, score.vyscore);
  // The coverage percent is stored as text.
  list.SetText(field::Valuestring, std::to_string(score.coverage));
  list.Post();
  return true;
}

void FapSearch(db::Database& memory, db::Table& list, const std::vector<int>& records, const std::vector<TScan>& scans,
               const TemplateSearchSettings& s, const std::function<void()>& step) {
  // A single index serves every template, so each scan's peaks are sorted at most once per search.
  ScanIndex index = ScanIndex::Of(scans);
  std::vector<int> marked = records;
  std::sort(marked.begin(), marked.end());
  // Duplicate record numbers are searched once, in ascending order.
  marked.erase(std::unique(marked.begin(), marked.end()), marked.end());
  for (int r : marked) {
    SearchAgainstTemplate(memory, list, r, scans, index, s);
    // step runs even when a template was passed over.
    if (step) step();
  }
  // Relative presence covers the matrix of every template in the list, not only the searched ones,
  // and goes into the Obs_ fields.
  CalculateRelativePresence(memory, list, false);
}

}  // namespace fap
