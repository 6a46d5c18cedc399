/*
 * Finds approximate occurrences of a peptide query in protein sequences. MatchAt drives the plain
 * depth-first matcher, which skips a query residue first and substitutes second; StalkerMatcher
 * runs the same branching search, optionally only from starts proposed by exact pieces of the
 * query, and remembers failed states per start under a stamp. TryStart accepts a branch match only
 * when the Levenshtein distance between the query and the consumed stretch is within maxDistance,
 * so FindAccepted moves on to later starts otherwise. StalkDatabank streams a FASTA file and hands
 * each record's sequence to every query's matcher.
 */
#include "review/sequence_stalker.h"

#include <algorithm>
#include <fstream>

#include "model/loop_pump.h"
#include "ui/numbers.h"

int StalkerTolerance(size_t queryLength, int64_t percent) {
  const int64_t t = ui::Round(static_cast<double>(queryLength) / 100.0 * static_cast<double>(percent));
  // Clamped to 0..L: a negative percent gives 0 and one above 100 is capped, e.g. L = 8, P = 150
  // gives 12, kept as 8; L = 12, P = 25 gives 3.
  return static_cast<int>(std::clamp<int64_t>(t, 0, static_cast<int64_t>(queryLength)));
}

namespace {

// The matcher as it is worded: a depth-first search, the query residue skipped first.
// k and j are 0-based; a branch past the protein's end consumes no protein residue.
bool PlainMatch(std::string_view what, std::string_view where, size_t k, size_t j, int t, StalkerMatch& m) {
  // c counts only the identical run of this call; the callers add their own runs on the way back.
  int c = 0;
  while (j < what.size() && k < where.size() && what[j] == where[k]) ++j, ++k, ++c;
  if (j == what.size()) {
    m = {c, c};
    return true;
  }
  if (t <= 0) return false;
  StalkerMatch rest;
  // Skip branch: query residue j is spent and protein position k stays. Trace: query PEPTIDE
  // against a protein ending in PEPT with t = 3: the run gives c = 4, then I, D and E are skipped
  // one by one, leaving t = 0, so identical = 4 and consumed = 4.
  if (PlainMatch(what, where, k, j + 1, t - 1, rest)) {
    m = {c + rest.identical, c + rest.consumed};
    return true;
  }
  // Substitution branch: both advance, but once k is past the protein's end no residue is counted
  // as consumed, so consumed never exceeds the residues left after the start.
  if (PlainMatch(what, where, k + 1, j + 1, t - 1, rest)) {
    m = {c + rest.identical, c + (k < where.size() ? 1 : 0) + rest.consumed};
    return true;
  }
  return false;
}

}  // namespace

bool MatchAt(std::string_view What, std::string_view Where, int start, int tolerance, StalkerMatch& match) {
  // A start outside 1..size is rejected, so an empty Where never matches.
  if (start < 1 || static_cast<size_t>(start) > Where.size()) return false;
  return PlainMatch(What, Where, static_cast<size_t>(start - 1), 0, tolerance, match);
}

// The first matching start wins, even when a later start would have more identical residues.
bool BrouteFindFirst(const std::string& What, const std::string& Where, int Tolerance, int& AtIndex, int& OfLength) {
  StalkerMatch m;
  for (int i = 1; static_cast<size_t>(i) <= Where.size(); ++i)
    if (MatchAt(What, Where, i, Tolerance, m)) {
      AtIndex = i;
      OfLength = m.identical;
      return true;
    }
  return false;
}

// Two rolling rows keep memory at |t| + 1; after the final swap prev holds the last row. Example:
// PEPTIDE against PEPTDE gives 1, one deletion.
int DamerauLevenstein(std::string_view s, std::string_view t) {
  std::vector<int> prev(t.size() + 1), row(t.size() + 1);
  for (size_t j = 0; j <= t.size(); ++j) prev[j] = static_cast<int>(j);
  for (size_t i = 1; i <= s.size(); ++i) {
    row[0] = static_cast<int>(i);
    for (size_t j = 1; j <= t.size(); ++j)
      row[j] = std::min({prev[j] + 1, row[j - 1] + 1, prev[j - 1] + (s[i - 1] == t[j - 1] ? 0 : 1)});
    std::swap(prev, row);
  }
  return prev[t.size()];
}

StalkerMatcher::StalkerMatcher(std::string query, int tolerance, int maxDistance, StalkerStarts starts)
    : query_(std::move(query)),
      // Every difference uses up a query residue: more than m of them change nothing.
      tolerance_(std::clamp(tolerance, 0, static_cast<int>(query_.size()))),
      maxDistance_(maxDistance),
      starts_(starts) {
  const size_t m = query_.size();
  const size_t parts = static_cast<size_t>(tolerance_) + 1;
  // With T differences, each touching one query residue, one of T + 1 pieces is untouched
  // and lies unchanged at its own offset, shifted left by at most T skipped residues.
  if (starts_ == StalkerStarts::Prefiltered && parts <= m)
    for (size_t p = 0; p < parts; ++p) {
      // Example: m = 10, T = 2 gives three pieces, 0..3, 3..6 and 6..10, of lengths 3, 3 and 4.
      // The condition parts <= m keeps every piece non-empty; otherwise pieces_ stays empty and
      // every start is tried.
      const size_t from = p * m / parts, to = (p + 1) * m / parts;
      pieces_.emplace_back(static_cast<int>(from), static_cast<int>(to - from));
    }
  // One entry per state: j from 0 to m times skipped query residues from 0 to T.
  failed_.assign((m + 1) * parts, Failure{});
}

// The plain matcher with the failures of the current start remembered: a state that
// failed with a budget of t differences fails with any smaller budget, so the result and
// the path taken are the plain one's. A state is keyed by j and the query residues
// skipped so far (j minus the protein residues passed since the start).
bool StalkerMatcher::Match(std::string_view where, int k, int j, int t, StalkerMatch& m) {
  const std::string_view what = query_;
  int c = 0;
  while (static_cast<size_t>(j) < what.size() && static_cast<size_t>(k) < where.size() && what[j] == where[k])
    ++j, ++k, ++c;
  if (static_cast<size_t>(j) == what.size()) {
    m = {c, c};
    return true;
  }
  if (t <= 0) return false;
  // Each skip raises j without k and each substitution raises both, so j - (k - start_) counts the
  // skips, at most T. Together with j it fixes k, so the key names the whole state.
  const size_t key = static_cast<size_t>(j) * static_cast<size_t>(tolerance_ + 1) + static_cast<size_t>(j - (k - start_));
  Failure& known = failed_[key];
  // A failure remembered with at least this budget settles the state, since fewer differences
  // cannot succeed where more failed.
  if (known.stamp == stamp_ && t <= known.budget) return false;
  StalkerMatch rest;
  if (Match(where, k, j + 1, t - 1, rest)) {
    m = {c + rest.identical, c + rest.consumed};
    return true;
  }
  if (Match(where, k + 1, j + 1, t - 1, rest)) {
    m = {c + rest.identical, c + (static_cast<size_t>(k) < where.size() ? 1 : 0) + rest.consumed};
    return true;
  }
  // Only the largest failing budget is kept, which answers every smaller one.
  if (known.stamp != stamp_ || known.budget < t) known = {stamp_, t};
  return false;
}

bool StalkerMatcher::TryStart(std::string_view sequence, int start, TStalkerhit& hit) {
  // A new stamp per start makes every remembered failure stale at once; when the counter wraps to
  // 0 the table is wiped so old stamps cannot match again.
  if (++stamp_ == 0) {
    std::fill(failed_.begin(), failed_.end(), Failure{});
    stamp_ = 1;
  }
  start_ = start - 1;
  StalkerMatch m;
  const bool matched = starts_ == StalkerStarts::Every ? MatchAt(query_, sequence, start, tolerance_, m)
                                                       : Match(sequence, start - 1, 0, tolerance_, m);
  if (!matched) return false;
  const std::string_view stretch = sequence.substr(static_cast<size_t>(start - 1), static_cast<size_t>(m.consumed));
  const int distance = DamerauLevenstein(query_, stretch);
  // A match the branching search accepted is still refused here when it is too distant, and
  // FindAccepted then tries its next start.
  if (distance > maxDistance_) return false;
  hit.AtIndex = start;
  hit.OfLength = m.identical;
  hit.MatchedSequence = std::string(stretch);
  hit.EditDistance = distance;
  return true;
}

bool StalkerMatcher::FindAccepted(std::string_view sequence, TStalkerhit& hit) {
  const int n = static_cast<int>(sequence.size());
  if (pieces_.empty()) {
    for (int i = 1; i <= n; ++i)
      if (TryStart(sequence, i, hit)) return true;
    return false;
  }
  // candidate_ marks 0-based starts of this sequence, rebuilt for each one.
  candidate_.assign(static_cast<size_t>(n), 0);
  bool any = false;
  for (const auto& [offset, length] : pieces_) {
    const std::string_view piece = std::string_view(query_).substr(static_cast<size_t>(offset), static_cast<size_t>(length));
    for (size_t pos = sequence.find(piece); pos != std::string_view::npos; pos = sequence.find(piece, pos + 1)) {
      // Skipped query residues before the piece move the start right, so the start lies between
      // pos - offset and pos - offset + T. Example: offset 3 found at pos 20 with T = 2 gives
      // starts 17 to 19, clamped to the sequence.
      const int first = std::max(0, static_cast<int>(pos) - offset);
      const int last = std::min(n - 1, static_cast<int>(pos) - offset + tolerance_);
      for (int s = first; s <= last; ++s) candidate_[static_cast<size_t>(s)] = 1;
      any = any || first <= last;
    }
  }
  if (!any) return false;
  // Candidates are tried in ascending order, so the earliest candidate start that passes TryStart
  // is reported.
  for (int s = 0; s < n; ++s)
    if (candidate_[static_cast<size_t>(s)] && TryStart(sequence, s + 1, hit)) return true;
  return false;
}

void SetHitContext(TStalkerhit& hit) {
  const std::string& seq = hit.ProteinSequence;
  const int n = static_cast<int>(seq.size());
  // Example: a sequence of 20, AtIndex 7 and a stretch of 5 give end 12, so Previous4 holds
  // residues 3 to 6 and Following4 holds residues 12 to 15. With end 18 Following4 stays empty.
  const int end = hit.AtIndex + static_cast<int>(hit.MatchedSequence.size());  // first residue after the stretch
  hit.Previous4 = hit.AtIndex >= 5 ? seq.substr(static_cast<size_t>(hit.AtIndex - 5), 4) : std::string();
  hit.Following4 = end < n - 2 ? seq.substr(static_cast<size_t>(end - 1), 4) : std::string();
}

bool StalkDatabank(const std::string& path, std::vector<StalkerMatcher>& queries,
                   std::vector<std::vector<TStalkerhit>>& hits,
                   const std::function<void(uint64_t bytesRead)>& progress) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  // One list per query; entries already in the lists are kept and appended to.
  hits.resize(queries.size());
  std::string header, sequence, line;
  uint64_t bytes = 0;
  // One hit is reused: FindAccepted fills its match fields, the record's fields are set here, and
  // a copy is pushed.
  TStalkerhit hit;
  const auto examine = [&] {
    if (sequence.empty()) return;
    for (size_t q = 0; q < queries.size(); ++q) {
      if (!queries[q].FindAccepted(sequence, hit)) continue;
      hit.ProteinID = 0;
      hit.ProteinName = header;
      hit.ProteinSequence = sequence;
      SetHitContext(hit);
      hits[q].push_back(hit);
    }
  };
  LoopPump pump;
  while (std::getline(in, line)) {
    // Counted before the CR is dropped, so a CRLF line adds both of its end bytes.
    bytes += line.size() + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.find('>') != std::string::npos) {
      examine();
      header = line;
      sequence.clear();
    } else {
      sequence += line;
    }
    if (progress) pump.Step([&] { progress(bytes); });
  }
  // The last record has no following header to trigger it, so it is examined after the file ends.
  examine();
  return true;
}
