// The FAP template search: each selected template's sequence is digested, its peptides'
// candidate scans found by precursor mass (level 1), their y ions counted into the
// template's matrix (level 2), and the template scored against its expected pairs.
//
// Index bases: Scans 1-based (element 0 unused), a scan's peaks 1..n, WorkProtein's
// Peptides 1-based; template records 1-based. Masses in Da, m/z in thomson. A template is
// searched from zero ("Observations" and "Obs_CumRI" cleared first), so a repeated search
// gives the same scores; a template without a matrix is passed over with a log line.
#pragma once
#include <functional>
#include <vector>

#include "db/database.h"
#include "fapdb/fap_model.h"
#include "fapdb/fap_profiles.h"
#include "model/protein.h"
#include "model/scan.h"
#include "model/search_settings.h"

namespace fap {

struct TemplateSearchSettings {
  SearchSettings search;            // the digest of each template's sequence
  double precursorToleranceDa = 0.1;  // leading number of EmsToleranceDa's text, also in ppm mode
  int minObservations = 1;           // m of the score
  float water = 18.010565f;          // water of the first residue set
};

// Level 2's fixed fragment tolerance and intensity share.
inline constexpr float SearchFragmentTolerance = 0.2f;
inline constexpr float SearchIntensityShare = 0.25f;

// Scans with a precursor mass above 100, sorted by mass (ties by scan index), and each
// scan's peaks sorted by m/z: built once per search.
struct ScanIndex {
  std::vector<float> mass;
  std::vector<int> scan;
  std::vector<SortedPeaks> peaks;  // by scan index, sorted at first use
  std::vector<char> sorted;
  static ScanIndex Of(const std::vector<TScan>& scans);
  const SortedPeaks& PeaksOf(const std::vector<TScan>& scans, int scanIndex);
};

// TemplateSearchL1: every peptide of `work` gets as CandidateScans (and count YIFFScore)
// the scans, in scan order, with 100 < precursormass <= M + 10 (M the largest peptide
// mass) and |mass - precursormass| <= `tolDa`.
void TemplateSearchL1(TProtein& work, const ScanIndex& index, double tolDa);
void TemplateSearchL1Plain(TProtein& work, const std::vector<TScan>& scans, double tolDa);

// TemplateSearchL2: every candidate scan of every peptide with a count above 0, in list
// order: y ions within 0.2, a quarter of the average intensity; each counted cleavage adds
// 1 to "Observations" and its percent to "Obs_CumRI" of its pair's row.
void TemplateSearchL2(Matrix& matrix, const TProtein& work, const std::vector<TScan>& scans, ScanIndex& index,
                      float water);
void TemplateSearchL2Plain(Matrix& matrix, const TProtein& work, const std::vector<TScan>& scans, float water);

// ScoreTemplateMatch: "vyscore" and the coverage percent ("valuestring") of a matrix.
struct TemplateScore {
  int vyscore = 0;
  int coverage = 0;
};
TemplateScore ScoreTemplateMatch(const Matrix& matrix, int minObservations);

// Whether the search asks "Really Search with only <n> sequences ?" first.
bool AsksBeforeSearch(int templateRows, int marked);

// SearchAgainstTemplate and ScoreTemplateMatch of template record `record`: digests its
// sequence into WorkProtein, clears and recounts its matrix, writes "vyscore" and
// "valuestring". Returns false (and logs) when the template has no matrix.
bool SearchAgainstTemplate(db::Database& memory, db::Table& list, int record, const std::vector<TScan>& scans,
                           ScanIndex& index, const TemplateSearchSettings& s);

// The search's steps over the marked template records (ascending), then relative presence
// into the "Obs_" fields of every template's matrix. `step` runs after every template.
void FapSearch(db::Database& memory, db::Table& list, const std::vector<int>& records, const std::vector<TScan>& scans,
               const TemplateSearchSettings& s, const std::function<void()>& step);

}  // namespace fap
