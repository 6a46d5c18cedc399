// The candidate and hit tables of the result list's "All X-links" page: every cross-link
// candidate of the searches with its best result, and the results of one candidate.
//
// Reads Crosslinks (1-based; bestResult indexes ScanResults, 0 when never observed),
// ScanResults, Proteins, Scans and MGFFiles; an index outside its list reads as absent.
#pragma once
#include <cstdint>
#include <vector>

#include "ui/grid.h"

struct CandidateFilter {
  int64_t cutoff = 10;    // EXscorecutoff
  double minScore = 3;    // MinScore: the low-scoring colour's floor
  bool hiScoring = true;  // CbHiX: observed, best score at least the cut-off
  bool lowScoring = true; // CbLoX: observed, best score below the cut-off
  bool notObserved = false;  // CbNoX
  // Rows at most: past it only the highest best scores are listed (the never observed
  // count as 0), and the log says how many were left out.
  int32_t maxRows = 200000;
};

constexpr ui::Color kHiScoringCandidateColor = 0x72CFA3, kLowScoringCandidateColor = 0x54D7E9;

// Refills the candidate grid, found by its headers: row 1 stays blank, the candidates
// follow from row 2 in list order and one blank row ends the table. A single candidate is
// listed too, and no candidates leave only the blank rows: the table never shows the rows
// of an earlier search. At most filter.maxRows candidates get a row.
void ListCandidates(ui::StringGrid& grid, const CandidateFilter& filter);

// Results by the cross-link candidate they belong to (Crosslinkpointer), in result order.
// Code that points results at other candidates without changing the list's length calls
// Invalidate (the cross-link report does, and it runs after every change of the results).
class CrosslinkResultIndex {
 public:
  void Build();
  // The results of candidate x, from the index; rebuilt first when the result or candidate
  // list changed length since the last build, or an entry no longer belongs to x.
  const std::vector<int32_t>& ResultsOf(int32_t x);
  void Invalidate() { built_ = false; }

 private:
  bool built_ = false;
  size_t results_ = 0, candidates_ = 0;
  std::vector<int32_t> offsets_;  // candidate x's results are order_[offsets_[x] .. offsets_[x + 1])
  std::vector<int32_t> order_;
  std::vector<int32_t> scratch_;
};

// The plain walk over every result the index stands in for (results 0 to the last whose
// Crosslinkpointer is x); nothing for x below 1.
std::vector<int32_t> CrosslinkResultsByWalk(int32_t x);

// Fills the hit grid with the results, rows 1.. and one blank row after them; rows whose
// score reaches the cut-off are coloured.
void ListCandidateHits(ui::StringGrid& grid, const std::vector<int32_t>& results, int64_t cutoff);
