/*
 * Fills the candidate and hit tables of cross-link candidates and maps each candidate to its
 * results. ListCandidates filters Crosslinks by each candidate's best result score and keeps the
 * highest scores past maxRows. It appends the rows as sourced rows whose texts are produced when
 * first read, while their colours are set at once. CrosslinkResultIndex groups ScanResults by
 * Crosslinkpointer in a counting pass, and ResultsOf rebuilds it when it finds the lists changed;
 * CrosslinkResultsByWalk gets the same answer by a linear scan. ListCandidateHits shows such a
 * result list.
 */
#include "review/xlink_tables.h"

#include <algorithm>
#include <array>
#include <memory>
#include <string>

#include "model/globals.h"
#include "review/result_report.h"
#include "review/row_bound.h"
#include "ui/log.h"
#include "ui/numbers.h"

namespace {

// Fields in the order of kCandidateHeaders, which gives each the header text its column is found
// by.
enum CandidateField {
  XLink, BestScore, BestScan, ProteinA, PeptideA, ResA, ProteinB, PeptideB, ResB, ProteinC, PeptideC, ResCa, ResCb,
  Description, ModificationA, ModificationB, MassOfXLink, ResSetA, ResSetB, CandidateFieldCount
};
constexpr const char* kCandidateHeaders[CandidateFieldCount] = {
    "X-link",    "Best Score",  "Best Scan",   "Protein A",      "Peptide A",      "Res A",          "Protein B",
    "Peptide B", "Res B",       "Protein C",   "Peptide C",      "Res Ca",         "Res Cb ",        "Description",
    "Modification A", "Modification B", "Mass of X-Link", "Res set A", "Res set B"};

const TPeptide* PeptideAt(int32_t protein, int32_t peptide) {
  const TProtein* p = protein >= 1 ? ListEntry(Proteins, protein) : nullptr;
  return p && peptide >= 1 ? ListEntry(p->Peptides, peptide) : nullptr;
}

// A missing protein yields a static empty name, so the returned reference stays valid after the
// call.
const std::string& NameOf(int32_t protein) {
  static const std::string kNone;
  const TProtein* p = protein >= 1 ? ListEntry(Proteins, protein) : nullptr;
  return p ? p->Name : kNone;
}

}  // namespace

void ListCandidates(ui::StringGrid& grid, const CandidateFilter& filter) {
  std::array<int, CandidateFieldCount> col{};
  for (int f = 0; f < CandidateFieldCount; ++f) col[f] = grid.ColumnByHeader(kCandidateHeaders[f]);
  grid.BeginUpdate();
  // Clearing from row 1 and setting the count to 2 leaves header row 0 and blank row 1, so
  // candidates append from row 2.
  grid.ClearRows(1, grid.RowCount() - 1);
  grid.SetRowCount(2);
  const double cutoff = static_cast<double>(filter.cutoff);
  auto bestOf = [](const Tcrosslink& x) -> const TScanResult* {
    return x.bestResult >= 1 ? ListEntry(ScanResults, x.bestResult) : nullptr;
  };
  std::vector<size_t> listable;
  std::vector<float> scores;
  for (size_t i = 1; i < Crosslinks.size(); ++i) {
    const Tcrosslink& x = Crosslinks[i];
    const TScanResult* best = bestOf(x);
    const double score = best ? best->resultscore : 0;
    // With cutoff 10, an observed best of 12 needs hiScoring, an observed 4 needs lowScoring, and
    // a candidate without a best result needs notObserved. A candidate without protein A or B is
    // skipped in every case.
    const bool listed = (best && score >= cutoff && filter.hiScoring) ||
                        (best && score < cutoff && filter.lowScoring) || (!best && filter.notObserved);
    if (!listed || x.ProteinA <= 0 || x.ProteinB <= 0) continue;
    listable.push_back(i);
    // A never observed candidate enters the trim with score 0.
    scores.push_back(static_cast<float>(score));
  }
  const size_t maxRows = static_cast<size_t>(std::max<int32_t>(0, filter.maxRows));
  const std::vector<bool> kept = KeepHighestScores(scores, maxRows);
  if (listable.size() > maxRows)
    ui::Log("Only the " + std::to_string(maxRows) + " highest-scoring cross-link candidates are listed; " +
            std::to_string(listable.size() - maxRows) + " more are left out of the table");
  // rows is shared with the text callback so the grid can read it after this function returns.
  auto rows = std::make_shared<std::vector<size_t>>();
  for (size_t k = 0; k < listable.size(); ++k)
    if (kept[k]) rows->push_back(listable[k]);
  // The texts are written when a row is first read: the table may list 200,000 candidates.
  grid.AppendSourcedRows(
      [rows, col, bestOf](int64_t item, std::vector<std::string>& out) {
        const size_t i = (*rows)[static_cast<size_t>(item)];
        // A row not shown before the candidates were replaced reads blank.
        if (i >= Crosslinks.size()) return;
        const Tcrosslink& x = Crosslinks[i];
        const TScanResult* best = bestOf(x);
        const double score = best ? best->resultscore : 0;
        auto set = [&](CandidateField f, std::string_view text) {
          if (col[f] >= 0 && static_cast<size_t>(col[f]) < out.size()) out[static_cast<size_t>(col[f])] = std::string(text);
        };
        const TPeptide* a = PeptideAt(x.ProteinA, x.PeptideA);
        const TPeptide* b = PeptideAt(x.ProteinB, x.PeptideB);
        const TcrosslinkExtra& more = x.Extra.Get();
        const bool hasC = more.ProteinC >= 1;
        const TPeptide* c = hasC ? PeptideAt(more.ProteinC, more.PeptideC) : nullptr;
        set(XLink, ui::IntToStr(static_cast<int64_t>(i)));
        set(ProteinA, NameOf(x.ProteinA));
        set(PeptideA, a ? a->sequence.str() : "");
        set(ModificationA, a ? a->Mods.Get().Suffix : "");
        set(ProteinB, NameOf(x.ProteinB));
        set(PeptideB, b ? b->sequence.str() : "");
        set(ModificationB, b ? b->Mods.Get().Suffix : "");
        set(ProteinC, hasC ? NameOf(more.ProteinC) : "");
        set(PeptideC, c ? c->sequence.str() : "");
        set(ResA, ui::IntToStr(x.AbsoluteResA));
        set(ResB, ui::IntToStr(x.AbsoluteResB));
        set(ResCa, ui::IntToStr(hasC ? more.AbsoluteResCA : 0));
        set(ResCb, ui::IntToStr(hasC ? more.AbsoluteResCB : 0));
        set(MassOfXLink, ui::FormatFloat("#.###", x.Totalmass));
        set(Description, x.Description);
        set(BestScan, ui::IntToStr(best ? best->ScanID : 0));
        set(BestScore, ui::FormatFloat("#.###", score));
        set(ResSetA, a ? a->SResidueSet.str() : "");
        set(ResSetB, b ? b->SResidueSet.str() : "");
      },
      static_cast<int64_t>(rows->size()));
  // The appended rows sit at the end, so the first is rows->size() above the new count: 2 rows
  // before and 5 candidates give firstRow 2.
  const int firstRow = grid.RowCount() - static_cast<int>(rows->size());
  grid.SetRowCount(grid.RowCount() + 1);  // the blank row that ends the table
  for (size_t k = 0; k < rows->size(); ++k) {
    const TScanResult* best = bestOf(Crosslinks[(*rows)[k]]);
    const double score = best ? best->resultscore : 0;
    const int row = firstRow + static_cast<int>(k);
    // With cutoff 10 and minScore 3, a best score of 12 gets the high colour, 5 the low colour,
    // and 2 or an unobserved candidate none.
    if (best && score >= cutoff)
      grid.SetRowColor(row, kHiScoringCandidateColor);
    else if (best && score >= filter.minScore)
      grid.SetRowColor(row, kLowScoringCandidateColor);
  }
  grid.EndUpdate();
}

// Counting sort: each candidate's count goes to offsets_[x + 1], a prefix sum turns counts into
// starts, and a second pass files result indices into order_ in result order. Pointers 0, 2, 1, 2
// for results 0..3 give offsets_ 0, 0, 1, 3 and order_ 2, 1, 3, so candidate 2 owns results 1 and
// 3.
void CrosslinkResultIndex::Build() {
  // Sized by the pointers themselves: one beyond the candidate list still finds its results.
  size_t slots = 1;
  for (const TScanResult& r : ScanResults)
    if (r.Crosslinkpointer >= 1) slots = std::max(slots, static_cast<size_t>(r.Crosslinkpointer) + 1);
  offsets_.assign(slots + 1, 0);
  for (size_t i = 0; i < ScanResults.size(); ++i) {
    const int32_t x = ScanResults[i].Crosslinkpointer;
    if (x >= 1 && static_cast<size_t>(x) < slots) ++offsets_[static_cast<size_t>(x) + 1];
  }
  for (size_t x = 1; x <= slots; ++x) offsets_[x] += offsets_[x - 1];
  order_.assign(static_cast<size_t>(offsets_[slots]), 0);
  // next holds each candidate's next free position in order_, starting at its offset.
  std::vector<int32_t> next(offsets_.begin(), offsets_.end() - 1);
  for (size_t i = 0; i < ScanResults.size(); ++i) {
    const int32_t x = ScanResults[i].Crosslinkpointer;
    if (x >= 1 && static_cast<size_t>(x) < slots)
      order_[static_cast<size_t>(next[static_cast<size_t>(x)]++)] = static_cast<int32_t>(i);
  }
  // The list lengths at build time are what ResultsOf compares to find a stale index.
  results_ = ScanResults.size();
  candidates_ = Crosslinks.size();
  built_ = true;
}

// The reference is to scratch_, which the next call overwrites; a caller keeping the list must
// copy it.
const std::vector<int32_t>& CrosslinkResultIndex::ResultsOf(int32_t x) {
  scratch_.clear();
  if (x < 1) return scratch_;
  // Only the entries filed under x are checked, so results pointed at x without a change of list
  // length are found only after Invalidate.
  auto stale = [&] {
    if (!built_ || results_ != ScanResults.size() || candidates_ != Crosslinks.size()) return true;
    // An x beyond the built slots counts as fresh and yields an empty list.
    if (static_cast<size_t>(x) + 1 >= offsets_.size()) return false;
    for (int32_t k = offsets_[static_cast<size_t>(x)]; k < offsets_[static_cast<size_t>(x) + 1]; ++k)
      if (ScanResults[static_cast<size_t>(order_[static_cast<size_t>(k)])].Crosslinkpointer != x) return true;
    return false;
  };
  if (stale()) Build();
  if (static_cast<size_t>(x) + 1 < offsets_.size()) {
    const size_t at = static_cast<size_t>(x);
    scratch_.assign(order_.begin() + offsets_[at], order_.begin() + offsets_[at + 1]);
  }
  return scratch_;
}

// Scans every result from index 0, in the same order the index files them.
std::vector<int32_t> CrosslinkResultsByWalk(int32_t x) {
  std::vector<int32_t> out;
  if (x < 1) return out;
  for (size_t i = 0; i < ScanResults.size(); ++i)
    if (ScanResults[i].Crosslinkpointer == x) out.push_back(static_cast<int32_t>(i));
  return out;
}

// Each column is found by header; a missing one is skipped cell by cell.
void ListCandidateHits(ui::StringGrid& grid, const std::vector<int32_t>& results, int64_t cutoff) {
  const int result = grid.ColumnByHeader("Result"), score = grid.ColumnByHeader("Score"),
            scan = grid.ColumnByHeader("Scan"), fileCol = grid.ColumnByHeader("File"),
            fragments = grid.ColumnByHeader("Fragments"), retention = grid.ColumnByHeader("RETN");
  grid.BeginUpdate();
  int row = 0;
  for (int32_t i : results) {
    const TScanResult& r = ScanResults[static_cast<size_t>(i)];
    const TScan* s = r.ScanID >= 1 ? ListEntry(Scans, r.ScanID) : nullptr;
    const TMGFfile* file = s ? ListEntry(MGFFiles, s->FileID) : nullptr;
    ++row;
    // The count grows with each result so one blank row always follows the last: after n results
    // it is n + 2.
    grid.SetRowCount(row + 2);
    auto set = [&](int col, const std::string& text) {
      if (col >= 0) grid.SetCell(col, row, text);
    };
    set(result, ui::IntToStr(i));
    set(score, ui::FormatFloat("#.###", r.resultscore));
    set(scan, ui::IntToStr(r.ScanID));
    set(fileCol, file ? FileNameOnly(file->Filename) : "");
    set(fragments, ui::IntToStr(r.Frag_Total));
    set(retention, s ? ui::IntToStr(s->Iretention) : "");
    // A score equal to the cut-off is coloured: with cutoff 10, 10.0 is coloured and 9.9 is not.
    if (static_cast<double>(cutoff) <= r.resultscore) grid.SetRowColor(row, kHiScoringCandidateColor);
  }
  grid.EndUpdate();
}
