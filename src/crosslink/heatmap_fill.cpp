/*
 * Builds the data behind the cross-link heat maps from the global result tables. It filters scan
 * results against a HeatmapFill (axis proteins, score or fragment cut-off, included files), groups
 * them by drawn residue pair, finds dead-end linear results and counts observations per condition.
 * The unnamed-namespace predicates (Names, CandidateOf, OnTheAxes, Counts, Drawn) are shared by
 * the grouping, by HeatmapEntryHolds and by the condition counts, so a result is judged the same
 * way in each. Each hashed operation has a quadratic plain twin that reads the same globals and
 * must return identical output.
 */
#include "crosslink/heatmap_fill.h"

#include <algorithm>
#include <unordered_map>

#include "crosslink/residue_header.h"
#include "model/globals.h"

namespace {

// True only for 1..size-1, so the blank element 0 of the 1-based tables and any index past the end
// are refused; with size 4, only 1, 2 and 3 pass. A negative index fails the first test before the
// cast can wrap it.
bool Names(size_t size, int index) { return index >= 1 && static_cast<size_t>(index) < size; }

// Null when Crosslinkpointer names no entry. Callers that dereference the result later depend on
// Counts or ConditionResult having made this check first.
const Tcrosslink* CandidateOf(const TScanResult& r) {
  return Names(Crosslinks.size(), r.Crosslinkpointer) ? &Crosslinks[static_cast<size_t>(r.Crosslinkpointer)] : nullptr;
}

bool OnTheAxes(const TScanResult& r, const HeatmapFill& fill) {
  // In a one-protein map both sides must be the column protein; across two proteins either
  // orientation is accepted.
  if (fill.Intra()) return r.ProteinAID == fill.proteinColumns && r.ProteinBID == fill.proteinColumns;
  return (r.ProteinAID == fill.proteinColumns && r.ProteinBID == fill.proteinRows) ||
         (r.ProteinAID == fill.proteinRows && r.ProteinBID == fill.proteinColumns);
}

bool FromIncludedFile(const TScanResult& r, const HeatmapFill& fill) {
  if (!Names(Scans.size(), r.ScanID)) return false;
  const int file = Scans[static_cast<size_t>(r.ScanID)].FileID;
  return file >= 0 && static_cast<size_t>(file) < fill.fileIncluded.size() && fill.fileIncluded[static_cast<size_t>(file)];
}

// The candidate and axis tests come first, so later code may dereference CandidateOf. Only the
// score mode consults fileIncluded; the fragment mode compares Frag_Total and ignores files.
bool Counts(const TScanResult& r, const HeatmapFill& fill) {
  if (!r.Crosslink || !CandidateOf(r) || !OnTheAxes(r, fill)) return false;
  if (!fill.byScore) return r.Frag_Total >= fill.cutoff;
  return static_cast<double>(r.resultscore) >= fill.cutoff && FromIncludedFile(r, fill);
}

// The residues as drawn: in one protein the smaller on the row; across two, each residue
// on the axis of its own protein (the rows are FormP2Pointer's).
std::pair<int, int> Drawn(const TScanResult& r, const Tcrosslink& c, const HeatmapFill& fill) {
  // Intra residues 57 and 12 are drawn as (12, 57). Across proteins, a result whose side A is the
  // row protein keeps (a, b); otherwise the pair is swapped, so the row value always belongs to
  // the row protein.
  const int a = c.AbsoluteResA, b = c.AbsoluteResB;
  if (fill.Intra()) return {std::min(a, b), std::max(a, b)};
  return r.ProteinAID == fill.proteinRows ? std::pair{a, b} : std::pair{b, a};
}

// ResA and ResB come from the group's first result, and its pointer list starts with that result.
TheatmapEntry Open(int p, const Tcrosslink& c, std::pair<int, int> drawn) {
  return {c.AbsoluteResA, c.AbsoluteResB, {p}, drawn.first, drawn.second};
}

bool HasDeadEndLinker(const std::string& suffix) {
  return suffix.find("6BS3") != std::string::npos || suffix.find("BS2G") != std::string::npos;
}

// The peptide A of a linear dead-end result of `protein` passing the cut-off, else null.
const TPeptide* DeadEndPeptide(const TScanResult& r, int protein, int cutoff) {
  // Cross-links, results below the cut-off and results of another protein are refused. The protein
  // index is then checked before the Proteins table is indexed.
  if (r.Crosslink || static_cast<double>(r.resultscore) < cutoff || r.ProteinAID != protein) return nullptr;
  if (!Names(Proteins.size(), protein)) return nullptr;
  const auto& peptides = Proteins[static_cast<size_t>(protein)].Peptides;
  if (r.PeptideAID < 0 || static_cast<size_t>(r.PeptideAID) >= peptides.size()) return nullptr;
  const TPeptide& pep = peptides[static_cast<size_t>(r.PeptideAID)];
  // The peptide counts only if its modification suffix contains either linker name.
  return HasDeadEndLinker(pep.Mods.Get().Suffix) ? &pep : nullptr;
}

bool BetweenProteins(const TScanResult& r, int pa, int pb) {
  return (r.ProteinAID == pa && r.ProteinBID == pb) || (r.ProteinAID == pb && r.ProteinBID == pa);
}

bool ConditionResult(const TScanResult& r, int pa, int pb, int cutoff) {
  // Requires ResultGroup 5 and either protein order. CandidateOf is tested last, so callers may
  // dereference it afterwards.
  return static_cast<double>(r.resultscore) >= cutoff && r.ResultGroup == 5 && BetweenProteins(r, pa, pb) && CandidateOf(r);
}

// Order-free comparison: (3, 9) matches (9, 3).
bool SameResidues(int a1, int b1, int a2, int b2) { return (a1 == a2 && b1 == b2) || (a1 == b2 && b1 == a2); }

// Condition plus sorted residues, so both orientations of one residue pair share a key.
struct ConditionKey {
  int condition, low, high;
  bool operator==(const ConditionKey&) const = default;
};
struct ConditionKeyHash {
  // Multiply-add mixing of the three fields, then a final xor-shift. The hash value only spreads
  // the keys; operator== decides whether two keys match.
  size_t operator()(const ConditionKey& k) const {
    uint64_t h = static_cast<uint32_t>(k.condition);
    h = h * 0x9E3779B97F4A7C15ull + static_cast<uint32_t>(k.low);
    h = h * 0x9E3779B97F4A7C15ull + static_cast<uint32_t>(k.high);
    return static_cast<size_t>(h ^ (h >> 29));
  }
};
// Sorting makes the key order-free: condition 2 with residues 40 and 7 gives {2, 7, 40}.
ConditionKey KeyOf(int condition, int a, int b) { return {condition, std::min(a, b), std::max(a, b)}; }

}  // namespace

// Example: "MKAK" with xa "K" gives headers for M at 1, K at 2 and K at 4.
std::vector<std::string> AxisHeaders(const std::string& sequence, const std::string& xa, const std::string& xb) {
  std::vector<std::string> headers;
  if (sequence.empty()) return headers;
  headers.push_back(ResidueHeader(sequence[0], 1));
  for (size_t k = 0; k < sequence.size(); ++k)
    if (xa.find(sequence[k]) != std::string::npos || xb.find(sequence[k]) != std::string::npos)
      headers.push_back(ResidueHeader(sequence[k], static_cast<int>(k) + 1));
  // Only the N-terminus header is present, so no residue matched and the axis is left empty.
  if (headers.size() == 1) headers.clear();
  return headers;
}

// Scans downward so the highest index wins among duplicate names. The `i-- > 0` form stops at 0
// without an unsigned wrap.
int LastProteinNamed(const std::string& name) {
  for (size_t i = Proteins.size(); i-- > 0;)
    if (Proteins[i].Name == name) return static_cast<int>(i);
  return -1;
}

// One pass. The drawn pair already fixes the orientation, so each cell has one key. try_emplace
// stores the index a new entry will take; a repeated key appends to that entry. Entries follow the
// order of their first result, and pointers ascend because p does.
std::vector<TheatmapEntry> GroupHeatmapResults(const HeatmapFill& fill) {
  std::vector<TheatmapEntry> entries;
  std::unordered_map<uint64_t, size_t> groupOf;
  for (size_t p = 1; p < ScanResults.size(); ++p) {
    const TScanResult& r = ScanResults[p];
    if (!Counts(r, fill)) continue;
    const Tcrosslink& c = *CandidateOf(r);
    const auto drawn = Drawn(r, c, fill);
    // The row residue goes in the high 32 bits and the column residue in the low 32: (12, 57)
    // becomes 12 << 32 | 57. The uint32_t cast stops a negative residue from sign-extending into
    // the high half.
    const uint64_t key = (static_cast<uint64_t>(static_cast<uint32_t>(drawn.first)) << 32) | static_cast<uint32_t>(drawn.second);
    const auto [it, opened] = groupOf.try_emplace(key, entries.size());
    if (opened)
      entries.push_back(Open(static_cast<int>(p), c, drawn));
    else
      entries[it->second].ResultPointers.push_back(static_cast<int>(p));
  }
  return entries;
}

// Quadratic. `used` marks results already taken into an earlier group so none is grouped twice.
// Matching is by candidate residues with both proteins and residues equal or both swapped, not by
// the drawn pair.
std::vector<TheatmapEntry> GroupHeatmapResultsPlain(const HeatmapFill& fill) {
  std::vector<TheatmapEntry> entries;
  std::vector<char> used(ScanResults.size(), 0);
  for (size_t p = 1; p < ScanResults.size(); ++p) {
    const TScanResult& r = ScanResults[p];
    if (used[p] || !Counts(r, fill)) continue;
    const Tcrosslink& c = *CandidateOf(r);
    TheatmapEntry entry = Open(static_cast<int>(p), c, Drawn(r, c, fill));
    for (size_t q = p + 1; q < ScanResults.size(); ++q) {
      const TScanResult& s = ScanResults[q];
      if (used[q] || !Counts(s, fill)) continue;
      const Tcrosslink& d = *CandidateOf(s);
      const bool same = s.ProteinAID == r.ProteinAID && d.AbsoluteResA == c.AbsoluteResA && s.ProteinBID == r.ProteinBID &&
                        d.AbsoluteResB == c.AbsoluteResB;
      const bool swapped = s.ProteinAID == r.ProteinBID && d.AbsoluteResA == c.AbsoluteResB &&
                           s.ProteinBID == r.ProteinAID && d.AbsoluteResB == c.AbsoluteResA;
      if (!same && !swapped) continue;
      used[q] = 1;
      entry.ResultPointers.push_back(static_cast<int>(q));
    }
    entries.push_back(std::move(entry));
  }
  return entries;
}

// Reapplies the cross-link, candidate and axis tests and recomputes the drawn pair. The cut-off is
// not checked, so a result now below it still holds.
bool HeatmapEntryHolds(const TheatmapEntry& entry, const HeatmapFill& fill, int index) {
  if (!Names(ScanResults.size(), index)) return false;
  const TScanResult& r = ScanResults[static_cast<size_t>(index)];
  if (!r.Crosslink || !CandidateOf(r) || !OnTheAxes(r, fill)) return false;
  return Drawn(r, *CandidateOf(r), fill) == std::pair{entry.RowRes, entry.ColRes};
}

// The minimum is tested first, so even zero shows white when it is below the minimum. Otherwise 10
// and more, 6 to 9 and 1 to 5 take three shades: value 7 with minimum 1 gives the middle one.
ui::Color HeatmapCellColor(int value, int minObservations) {
  if (value < minObservations) return ui::clWhite;
  if (value > 9) return 0x1919FF;
  if (value > 5) return 0x4B4BFF;
  if (value > 0) return 0x7D7DFF;
  return ui::clDefault;
}

// The span end is computed in 64 bits so that FirstRes plus length cannot overflow. FirstRes 10
// with a five-residue peptide gives the span 10..14.
std::vector<DeadEndSpan> DeadEndSpans(int proteinColumns, int proteinRows, int cutoff) {
  std::vector<DeadEndSpan> spans;
  for (size_t i = 0; i < ScanResults.size(); ++i) {
    const TScanResult& r = ScanResults[i];
    if (r.ProteinAID != proteinColumns && r.ProteinAID != proteinRows) continue;
    const TPeptide* pep = DeadEndPeptide(r, r.ProteinAID, cutoff);
    if (pep && !pep->sequence.empty())
      spans.push_back({r.ProteinAID, pep->FirstRes, int64_t{pep->FirstRes} + static_cast<int64_t>(pep->sequence.size()) - 1});
  }
  return spans;
}

// Difference array: starts holds length+2 slots so that last+1 is always valid. For spans 3..5 and
// 5..8, the prefix sums give 1 at residues 3 and 4, 2 at 5, and 1 at 6 to 8. Element 0 is
// included; an invalid protein gives an empty vector.
std::vector<int> DeadEndCoverage(const std::vector<DeadEndSpan>& spans, int protein) {
  if (!Names(Proteins.size(), protein)) return {};
  const int64_t length = static_cast<int64_t>(Proteins[static_cast<size_t>(protein)].Sequence.size());
  std::vector<int> starts(static_cast<size_t>(length) + 2, 0);
  for (const DeadEndSpan& span : spans) {
    if (span.protein != protein) continue;
    // Spans are clamped to 0..length, and one lying wholly outside ends with first > last and adds
    // nothing.
    const int64_t first = std::max<int64_t>(span.first, 0), last = std::min(span.last, length);
    if (first > last) continue;
    ++starts[static_cast<size_t>(first)];
    --starts[static_cast<size_t>(last) + 1];
  }
  std::vector<int> coverage(static_cast<size_t>(length) + 1, 0);
  int running = 0;
  for (size_t k = 0; k < coverage.size(); ++k) coverage[k] = running += starts[k];
  return coverage;
}

// The same inclusive span test, made directly for one residue. A peptide with an empty sequence
// gives FirstRes..FirstRes-1, which contains no residue.
int DeadEndCountPlain(int protein, int residue, int cutoff) {
  int n = 0;
  for (size_t i = 0; i < ScanResults.size(); ++i) {
    const TPeptide* pep = DeadEndPeptide(ScanResults[i], protein, cutoff);
    if (pep && pep->FirstRes <= residue &&
        int64_t{residue} <= int64_t{pep->FirstRes} + static_cast<int64_t>(pep->sequence.size()) - 1)
      ++n;
  }
  return n;
}

// First tallies qualifying results by condition and sorted residues, then looks up each unique
// cross-link of the pair. Results in condition 1 on (40, 7) and (7, 40) share key {1, 7, 40} and
// count 2. Proteins are left out of the key because ConditionResult already keeps only pa and pb.
std::vector<int> CountConditionObservations(int pa, int pb, int cutoff) {
  std::unordered_map<ConditionKey, int, ConditionKeyHash> counts;
  for (size_t i = 0; i < ScanResults.size(); ++i) {
    const TScanResult& r = ScanResults[i];
    if (!ConditionResult(r, pa, pb, cutoff)) continue;
    const Tcrosslink& c = *CandidateOf(r);
    ++counts[KeyOf(r.Condition, c.AbsoluteResA, c.AbsoluteResB)];
  }
  // At least one element, so element 0 exists even when UniqueCrosslinks is empty.
  std::vector<int> observed(std::max<size_t>(UniqueCrosslinks.size(), 1), 0);
  for (size_t u = 1; u < UniqueCrosslinks.size(); ++u) {
    const TUniqueCrosslink& x = UniqueCrosslinks[u];
    // Unique cross-links of other proteins keep their 0.
    if (!((x.ProteinA == pa && x.ProteinB == pb) || (x.ProteinA == pb && x.ProteinB == pa))) continue;
    const auto it = counts.find(KeyOf(x.Condition, x.AbsoluteResA, x.AbsoluteResB));
    if (it != counts.end()) observed[u] = it->second;
  }
  return observed;
}

// Scans every result for every unique cross-link of the pair; the cost is their product.
std::vector<int> CountConditionObservationsPlain(int pa, int pb, int cutoff) {
  std::vector<int> observed(std::max<size_t>(UniqueCrosslinks.size(), 1), 0);
  for (size_t u = 1; u < UniqueCrosslinks.size(); ++u) {
    const TUniqueCrosslink& x = UniqueCrosslinks[u];
    if (!((x.ProteinA == pa && x.ProteinB == pb) || (x.ProteinA == pb && x.ProteinB == pa))) continue;
    for (size_t i = 0; i < ScanResults.size(); ++i) {
      const TScanResult& r = ScanResults[i];
      if (!ConditionResult(r, pa, pb, cutoff) || r.Condition != x.Condition) continue;
      const Tcrosslink& c = *CandidateOf(r);
      // Adding the bool adds 1 per matching result.
      observed[u] += SameResidues(c.AbsoluteResA, c.AbsoluteResB, x.AbsoluteResA, x.AbsoluteResB);
    }
  }
  return observed;
}
