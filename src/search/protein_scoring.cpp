/*
 * Turns the search results into per-protein scores and a ranking. AssignResults must come first:
 * it counts observations and collects result pointers on peptides, which the peptide score and
 * coverage read. The fragment, internal-fragment, YIFF and high-score sums each add up selected
 * results per protein. SetFinalScore combines them with coverage and peptide score into
 * Voskelscore, which RankProteins and PurgePoorProteins then read. Most steps have a plain form
 * walking all results in index order and a grouped form spreading proteins over threads, each
 * protein's results kept in index order so both give the same values.
 */
#include "search/protein_scoring.h"

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <string>
#include <string_view>
#include <vector>

#include "input/progress.h"
#include "model/globals.h"
#include "model/loop_pump.h"
#include "model/main_window.h"
#include "model/settings.h"
#include "search/peptide_observations.h"
#include "search/promob.h"
#include "search/scoring_records.h"
#include "ui/host.h"
#include "ui/log.h"

namespace {

// A modified peptide counts as lenient, sharing observation flags with unmodified copies of its
// sequence, only when modmass exceeds 10.
constexpr float kLenientModMass = 10.0f;
// Cross-link results count only when their score is strictly above 20.
constexpr float kCrosslinkCountScore = 20.0f;

bool Unmodified(const TPeptide& p) { return p.Mods.Get().modmass == 0; }
bool LenientlyModified(const TPeptide& p) { return p.Mods.Get().modmass > kLenientModMass; }

// Each unmodified copy is paired with every lenient copy of the same sequence; if either was
// observed, both get the flag. Copies of one kind never affect each other.
void ShareLenientPlain(std::vector<TPeptide>& peptides) {
  for (size_t j = 1; j < peptides.size(); ++j) {
    if (!Unmodified(peptides[j])) continue;
    for (size_t k = 1; k < peptides.size(); ++k) {
      if (!LenientlyModified(peptides[k]) || peptides[k].sequence != peptides[j].sequence) continue;
      if (peptides[j].Extra.Get().ObservedAboveCutoff || peptides[k].Extra.Get().ObservedAboveCutoff) {
        peptides[j].Extra.Edit().LenientObservedAbove = true;
        peptides[k].Extra.Edit().LenientObservedAbove = true;
      }
    }
  }
}

// The peptides of one sequence, unmodified and modified apart: an unmodified copy is
// lenient when it or any modified copy was observed, and the other way round. Only the
// sequences of observed copies can change a flag, so only their copies are looked at.
// group: scratch, one entry per peptide.
void ShareLenient(std::vector<TPeptide>& peptides, std::vector<uint32_t>& group) {
  auto shares = [&](size_t k) { return Unmodified(peptides[k]) || LenientlyModified(peptides[k]); };
  // thread_local scratch, reused across proteins on one thread. The views point into this
  // protein's sequences and are used only within the call.
  thread_local std::vector<std::string_view> seen;
  seen.clear();
  for (size_t k = 1; k < peptides.size(); ++k)
    if (peptides[k].Extra.Get().ObservedAboveCutoff && shares(k)) seen.push_back(peptides[k].sequence);
  if (seen.empty()) return;
  // Sorted and deduplicated so lower_bound can find each sequence's place.
  std::sort(seen.begin(), seen.end());
  seen.erase(std::unique(seen.begin(), seen.end()), seen.end());
  // Per sequence: which kinds of copy exist, and which kinds were observed.
  enum : uint8_t { kHasPlain = 1, kHasModified = 2, kPlainSeen = 4, kModifiedSeen = 8 };
  thread_local std::vector<uint8_t> flags;
  flags.assign(seen.size(), 0);
  group.assign(peptides.size(), 0);  // 1 + the sequence's place in `seen`, 0: none
  for (size_t k = 1; k < peptides.size(); ++k) {
    if (!shares(k)) continue;
    const std::string_view sequence = peptides[k].sequence;
    const auto at = std::lower_bound(seen.begin(), seen.end(), sequence);
    // Sequences with no observed copy can change nothing and are skipped.
    if (at == seen.end() || *at != sequence) continue;
    group[k] = static_cast<uint32_t>(at - seen.begin()) + 1;
    const bool plain = Unmodified(peptides[k]);
    uint8_t& f = flags[group[k] - 1];
    f |= plain ? kHasPlain : kHasModified;
    if (peptides[k].Extra.Get().ObservedAboveCutoff) f |= plain ? kPlainSeen : kModifiedSeen;
  }
  for (size_t k = 1; k < peptides.size(); ++k) {
    if (group[k] == 0) continue;
    const uint8_t f = flags[group[k] - 1];
    // As in the plain pairing, a sequence needs both an unmodified and a modified copy before any
    // flag moves.
    if (!(f & kHasPlain) || !(f & kHasModified)) continue;
    TPeptide& p = peptides[k];
    // Example: an unmodified copy observed and a modified copy not. The flags then hold plain,
    // modified and plain-seen, so the modified copy is flagged; a second, unobserved unmodified
    // copy is not, as it checks for modified-seen.
    if (p.Extra.Get().ObservedAboveCutoff || (f & (Unmodified(p) ? kModifiedSeen : kPlainSeen)))
      p.Extra.Edit().LenientObservedAbove = true;
  }
}

// Peptides without results keep no side record: there is nothing to clear on them.
void ClearAssignment(TPeptide& peptide) {
  // observations is left as it is.
  if (TPeptideExtra* extra = peptide.Extra.EditIfMade()) {
    extra->ObservedAboveCutoff = false;
    extra->LenientObservedAbove = false;
    extra->ResultPointers.clear();
  }
}

void Assign(TPeptide& peptide, int32_t result) {
  TPeptideExtra& extra = peptide.Extra.Edit();
  // Assign also sets LenientObservedAbove, so the sharing step only adds flags to unobserved
  // copies.
  ++extra.observations;
  extra.ObservedAboveCutoff = true;
  extra.LenientObservedAbove = true;
  extra.ResultPointers.push_back(result);
}

template <typename Share>
void RunAssignResults(const ScoringSettings& settings, Share share) {
  ShowActivity("Assigning results");
  ui::LogStatus("Assigning results");
  // The score threshold is read once; results at or above it are assigned.
  const double minScanScore = static_cast<double>(settings.minScanScore.Get());
  // Clearing comes before any assignment, so pointer lists hold only this run's results.
  for (size_t p = 1; p < Proteins.size(); ++p)
    for (size_t k = 1; k < Proteins[p].Peptides.size(); ++k) {
      ClearAssignment(Proteins[p].Peptides[k]);
    }
  const int last = LastResultIndex();
  SetProgressMax(last);
  LoopPump pump;
  for (int r = 1; r <= last; ++r) {
    const TScanResult& result = ScanResults[static_cast<size_t>(r)];
    // A PeptideAID of 0 or less, or a score below the threshold, leaves the result unassigned; a
    // null from PeptideRecord rules out other bad indices.
    if (result.PeptideAID > 0 && result.resultscore >= minScanScore)
      if (TPeptide* peptide = PeptideRecord(result.ProteinAID, result.PeptideAID)) {
        Assign(*peptide, r);
      }
    pump.Step([&] { SetProgressPosition(r); });
  }
  // Sharing runs after every result is assigned, because it reads all observed flags of a protein.
  for (size_t p = 1; p < Proteins.size(); ++p) share(Proteins[p].Peptides);
  SetProgressPosition(0);
  for (size_t p = 1; p < Proteins.size(); ++p) {
    TProtein& protein = Proteins[p];
    int observed = 0;
    for (size_t k = 1; k < protein.Peptides.size(); ++k)
      if (protein.Peptides[k].Extra.Get().observations > 0) ++observed;
    protein.PeptidesObserved = observed;
    // Observed peptides over the full peptide list size, times 100: e.g. 3 observed with a list of
    // size 12 gives 25.
    protein.L2PeptideCoverage =
        protein.Peptides.empty() ? 0.0f : static_cast<float>(static_cast<double>(observed) / protein.Peptides.size() * 100);
    pump.Step();
  }
  ShowActivity("Idle");
  ui::host().ProcessMessages();
  LogDone("Assigning results");
}

// Ranking of proteins 1.. from the selection order; the others get the number + 1.
void ApplyRanks(const std::vector<uint32_t>& selected) {
  // Unranked proteins get the list size, one more than the highest protein index; an empty list
  // gives 1.
  const int32_t unranked = static_cast<int32_t>(Proteins.empty() ? 1 : Proteins.size());
  for (size_t p = 1; p < Proteins.size(); ++p) Proteins[p].Ranking = unranked;
  // selected is in ranking order: its first entry gets rank 1.
  for (size_t d = 0; d < selected.size(); ++d) Proteins[selected[d]].Ranking = static_cast<int32_t>(d + 1);
}

// Written as a negated ">=" so a NaN score counts as below.
bool BelowThreshold(const TProtein& p, int threshold) { return !(static_cast<double>(p.Voskelscore) >= threshold); }

// Scans that lost a result to the purge keep their matched mark while a result stays on them.
void UnmarkEmptiedScans(const std::vector<uint8_t>& touched) {
  // Scans that still hold a result that is not ignored, after the purge.
  std::vector<uint8_t> stays(Scans.size(), 0);
  for (int r = 1; r <= LastResultIndex(); ++r) {
    const TScanResult& result = ScanResults[static_cast<size_t>(r)];
    if (!result.ignore && ScanRecord(result.ScanID) != nullptr) stays[static_cast<size_t>(result.ScanID)] = 1;
  }
  for (size_t s = 0; s < Scans.size(); ++s)
    if (touched[s] && !stays[s]) Scans[s].matched = 0;
}

void LogPurge() { ui::LogStatus("Purging references to poorly scoring proteins"); }

}  // namespace

void CountPassingPrecursors() {
  int passed = 0, skipped = 0;
  for (size_t u = 1; u < UniquePrecursors.size(); ++u) {
    TUniquePrecursor& precursor = UniquePrecursors[u];
    // A Scans list of size 3 or more passes. Others are set to ignore, and passing ones keep their
    // ignore flag as it was.
    if (precursor.Scans.size() >= 3) {
      ++passed;
    } else {
      precursor.ignore = true;
      ++skipped;
    }
  }
  // Entry 0 is not counted in the total.
  const size_t total = UniquePrecursors.empty() ? 0 : UniquePrecursors.size() - 1;
  ui::Log("Total precursors: " + std::to_string(total) + " ,PASS: " + std::to_string(passed) +
          " , skipped: " + std::to_string(skipped));
}

namespace {

bool CountsForFragmentScore(const TScanResult& r) { return !r.Crosslink && r.resultscore >= MinScore; }
// Internal-fragment sums take only results of ResultGroup 2 with at least one double
// fragmentation.
bool CountsForInternalFragmentScore(const TScanResult& r) { return r.ResultGroup == 2 && r.DoubleFragmentations > 0; }

int32_t FragTotal(const TScanResult& r) { return r.Frag_Total; }
int32_t DoubleFragmentations(const TScanResult& r) { return r.DoubleFragmentations; }

}  // namespace

void CalculateFragmentScorePlain() {
  ui::LogStatus("Calculating fragmentation score");
  SumPerProteinPlain(&TProtein::FragmentScore, CountsForFragmentScore, FragTotal);
  LogDone("Calculating fragmentation score");
}

void CalculateFragmentScore(const ResultGroups& byProtein) {
  ui::LogStatus("Calculating fragmentation score");
  SumPerProtein(&TProtein::FragmentScore, byProtein, CountsForFragmentScore, FragTotal);
  LogDone("Calculating fragmentation score");
}
void CalculateFragmentScore() { CalculateFragmentScore(AllResultsByProtein()); }

// Both read only the protein's own results and write only its own records: one walk of
// the proteins does both.
void PeptideObservationsAndFragmentScore(const ResultGroups& byProtein) {
  // With one thread, the two steps run one after the other, each with its own logs.
  if (ScoringThreads() == 1) {
    PeptideObservationStats(byProtein);
    CalculateFragmentScore(byProtein);
    return;
  }
  ui::LogStatus("Calculating fragmentation score");
  // Protein 0 is not among the groups spread from 1, so its sum is zeroed here.
  if (!Proteins.empty()) Proteins[0].FragmentScore = 0;
  // Proteins go out from 1 in blocks of 4.
  SpreadGroups(byProtein, 1, 4, [&](size_t p, const int* first, const int* end) {
    ProteinPeptideObservations(p, first, end);
    int32_t sum = 0;
    for (const int* r = first; r != end; ++r)
      if (const TScanResult& result = ScanResults[static_cast<size_t>(*r)]; CountsForFragmentScore(result))
        sum = SaturateToInt32(int64_t{sum} + FragTotal(result));
    Proteins[p].FragmentScore = sum;
  });
  LogDone("Calculating fragmentation score");
}

void CalculateInternalFragmentScorePlain() {
  ui::LogStatus("Calculating Internal fragmentation score");
  SumPerProteinPlain(&TProtein::InternalFragmentScore, CountsForInternalFragmentScore, DoubleFragmentations);
  LogDone("Calculating Internal fragmentation score");
}

void CalculateInternalFragmentScore(const ResultGroups& byProtein) {
  ui::LogStatus("Calculating Internal fragmentation score");
  SumPerProtein(&TProtein::InternalFragmentScore, byProtein, CountsForInternalFragmentScore, DoubleFragmentations);
  LogDone("Calculating Internal fragmentation score");
}
void CalculateInternalFragmentScore() { CalculateInternalFragmentScore(AllResultsByProtein()); }

void AssignResultsPlain(const ScoringSettings& settings) { RunAssignResults(settings, ShareLenientPlain); }

// Every result changes only the peptide it names, so the proteins are worked out apart,
// each one's results in index order: the lists come out as the plain loop leaves them.
void AssignResults(const ScoringSettings& settings, const ResultGroups& byProtein) {
  ShowActivity("Assigning results");
  ui::LogStatus("Assigning results");
  const double minScanScore = static_cast<double>(settings.minScanScore.Get());
  SetProgressMax(LastResultIndex());
  LoopPump pump;
  // Polled once before the threads start.
  pump.Poll();
  SpreadBlocks(Proteins.size(), 4, ScoringThreads(), &pump, [&](size_t firstProtein, size_t endProtein) {
    // Scratch per block of proteins, reused for each protein in it.
    std::vector<uint32_t> order, counts;
    std::vector<int32_t> named;  // the peptide each result of the protein names, 0: none
    for (size_t p = std::max<size_t>(firstProtein, 1); p < endProtein; ++p) {
      TProtein& protein = Proteins[p];
      std::vector<TPeptide>& peptides = protein.Peptides;
      // Each pointer list is sized once for its results.
      counts.assign(peptides.size(), 0);
      named.clear();
      for (const int* r = byProtein.begin(p); r != byProtein.end(p); ++r) {
        const TScanResult& result = ScanResults[static_cast<size_t>(*r)];
        const int32_t k = result.PeptideAID;
        // The group gives the protein; a peptide index outside its list or a low score leaves the
        // result unassigned.
        const bool valid = k >= 1 && static_cast<size_t>(k) < peptides.size() && result.resultscore >= minScanScore;
        // named records each result's decision, so the second pass need not recheck it.
        named.push_back(valid ? k : 0);
        if (valid) ++counts[static_cast<size_t>(k)];
      }
      for (size_t k = 1; k < peptides.size(); ++k) {
        ClearAssignment(peptides[k]);
        // Cleared, then reserved to the exact count, so the pushes do not reallocate.
        if (counts[k] > 0) peptides[k].Extra.Edit().ResultPointers.reserve(counts[k]);
      }
      // Group order is index order, so pointer lists come out as in the plain loop.
      for (const int* r = byProtein.begin(p); r != byProtein.end(p); ++r) {
        const int32_t k = named[static_cast<size_t>(r - byProtein.begin(p))];
        if (k == 0) continue;
        TPeptide& peptide = peptides[static_cast<size_t>(k)];
        Assign(peptide, *r);
      }
      // order serves only as ShareLenient's scratch.
      ShareLenient(peptides, order);
      int observed = 0;
      for (size_t k = 1; k < peptides.size(); ++k)
        if (peptides[k].Extra.Get().observations > 0) ++observed;
      protein.PeptidesObserved = observed;
      protein.L2PeptideCoverage =
          peptides.empty() ? 0.0f : static_cast<float>(static_cast<double>(observed) / peptides.size() * 100);
    }
  });
  SetProgressPosition(0);
  ShowActivity("Idle");
  ui::host().ProcessMessages();
  LogDone("Assigning results");
}

void AssignResults(const ScoringSettings& settings) { AssignResults(settings, AllResultsByProtein()); }

void AssignResults() {
  // A copy of the current search's scoring settings.
  const ScoringSettings settings = CurrentSearchSettings().scoring;
  AssignResults(settings);
}

namespace {

void ScoreProteinPeptides(TProtein& protein) {
  int64_t observations = 0, residues = 0;
  for (size_t k = 1; k < protein.Peptides.size(); ++k) {
    const TPeptide& peptide = protein.Peptides[k];
    if (peptide.Extra.Get().observations <= 0) continue;
    observations += peptide.Extra.Get().observations;
    residues += static_cast<int64_t>(peptide.sequence.size());
  }
  // peptidescore is observed peptides plus total observations; e.g. two observed peptides seen 3
  // and 5 times give 2 + 8 = 10.
  protein.peptidescore = SaturateToInt32(protein.PeptidesObserved + observations);
  // Integer mean length: lengths 8 and 11 give 19 / 2 = 9.
  protein.AvgPepLength = protein.PeptidesObserved > 0 ? SaturateToInt32(residues / protein.PeptidesObserved) : 0;
}

}  // namespace

void ScorePeptidesPlain() {
  ui::LogStatus("Scoring peptides");
  for (size_t p = 1; p < Proteins.size(); ++p) ScoreProteinPeptides(Proteins[p]);
  ui::LogStatus("Done scoring peptides");
}

void ScorePeptides() {
  ui::LogStatus("Scoring peptides");
  // Blocks of 16 proteins, with protein 0 skipped; each protein is scored only from its own
  // peptides.
  SpreadBlocks(Proteins.size(), 16, ScoringThreads(), nullptr, [](size_t first, size_t end) {
    for (size_t p = std::max<size_t>(first, 1); p < end; ++p) ScoreProteinPeptides(Proteins[p]);
  });
  ui::LogStatus("Done scoring peptides");
}

namespace {

void CoverProtein(TProtein& protein) {
  const int64_t length = static_cast<int64_t>(protein.Sequence.size());
  protein.ResidueCoverage = 0;
  // Sized to length + 1, then the first length flags are cleared.
  protein.ResidueCovered.resize(static_cast<size_t>(length) + 1, false);
  std::fill(protein.ResidueCovered.begin(), protein.ResidueCovered.begin() + length, false);
  // Every entry: after expansion the last one is a real copy, not the digest's blank end.
  for (const TPeptide& peptide : protein.Peptides) {
    // Unobserved or empty peptides cover nothing.
    if (peptide.Extra.Get().observations <= 0 || peptide.sequence.empty()) continue;
    // FirstRes is 1-based: FirstRes 3 with a 4-residue sequence covers positions 2..5, clamped to
    // 0..length-1.
    const int64_t first = std::max<int64_t>(int64_t{peptide.FirstRes} - 1, 0);
    const int64_t end = std::min<int64_t>(int64_t{peptide.FirstRes} - 1 + static_cast<int64_t>(peptide.sequence.size()), length);
    for (int64_t i = first; i < end; ++i) protein.ResidueCovered[static_cast<size_t>(i)] = true;
  }
  // A protein with no residues keeps 0.
  if (length > 0) {
    // e.g. 6 covered of 20 residues gives 30.
    const auto covered = std::count(protein.ResidueCovered.begin(), protein.ResidueCovered.begin() + length, true);
    protein.ResidueCoverage = static_cast<float>(static_cast<double>(covered) / static_cast<double>(length) * 100);
  }
}

}  // namespace

void CalculateResidueCoverage() {
  ui::LogStatus("Calculating coverage");
  // Each protein's coverage is its own: the proteins are spread over threads.
  SpreadBlocks(Proteins.size(), 4, ScoringThreads(), nullptr, [](size_t firstProtein, size_t endProtein) {
    for (size_t p = std::max<size_t>(firstProtein, 1); p < endProtein; ++p) CoverProtein(Proteins[p]);
  });
  LogDone("Calculating coverage");
}

namespace {

// The part of a result's rounded score above MinScore, 0 for a result that does not count.
int64_t HighScorePart(const TScanResult& result) {
  // Rounded before the comparison: a score of 47.6 with MinScore 40 gives 48 - 40 = 8.
  const int64_t s = ui::Round(result.resultscore);
  // Results below MinFragments, or naming no protein, add nothing.
  if (s < MinScore || result.Frag_Total < MinFragments || ProteinRecord(result.ProteinAID) == nullptr) return 0;
  return s - MinScore;
}

}  // namespace

void SumHighScoresPlain() {
  std::vector<int64_t> sums(Proteins.size(), 0);
  // Every entry is walked, result 0 included. A nonzero part means ProteinRecord found the
  // protein, so the index is in range.
  for (const TScanResult& result : ScanResults)
    if (const int64_t part = HighScorePart(result); part != 0) sums[static_cast<size_t>(result.ProteinAID)] += part;
  // Sums saturate once, at the end.
  for (size_t p = 0; p < Proteins.size(); ++p) Proteins[p].CumulatedScanScoreHI = SaturateToInt32(sums[p]);
}

// A protein's sum is its own results' in index order (the blank result 0 first): the
// proteins are spread over threads. One thread walks the results in index order.
void SumHighScores(const ResultGroups& byProtein) {
  // With one thread, the plain walk runs instead.
  if (ScoringThreads() == 1) return SumHighScoresPlain();
  if (Proteins.empty()) return;
  Proteins[0].CumulatedScanScoreHI = 0;
  const TScanResult* blank = ScanResults.empty() ? nullptr : &ScanResults[0];
  SpreadGroups(byProtein, 1, 16, [&](size_t p, const int* first, const int* end) {
    // Result 0 is in no group, so it is added first for its own protein to keep the plain order.
    int64_t sum = blank != nullptr && blank->ProteinAID == static_cast<int>(p) ? HighScorePart(*blank) : 0;
    for (const int* r = first; r != end; ++r) sum += HighScorePart(ScanResults[static_cast<size_t>(*r)]);
    // As in the plain form, saturation happens once, on the int64 total.
    Proteins[p].CumulatedScanScoreHI = SaturateToInt32(sum);
  });
}
void SumHighScores() { SumHighScores(AllResultsByProtein()); }

namespace {

void LogFinalScoreStart() { ui::LogStatus("Calculating final Voskel score for each protein)"); }
void LogFinalScoreDone() { ui::Log(ui::TimeText() + " - Done: Calculating Voskel scores.)"); }

void SetFinalScore(TProtein& p) {
  // Example: CumulatedScanScoreHI 10, FragmentScore 20, coverage 25, peptidescore 12 and
  // L2YIFFscore 3 give 15 + 20 + 25 + 12 + 3 = 75.
  double score = 1.5 * p.CumulatedScanScoreHI + p.FragmentScore + static_cast<double>(p.L2PeptideCoverage) +
                 p.peptidescore + p.L2YIFFscore;
  // Only an internal score of 1 or more is added.
  if (p.InternalFragmentScore >= 1) score += p.InternalFragmentScore;
  p.Voskelscore = static_cast<float>(score);
}

}  // namespace

void CalculateFinalProteinScore() { CalculateFinalProteinScore(AllResultsByProtein()); }
void CalculateFinalProteinScore(const ResultGroups& byProtein) {
  LogFinalScoreStart();
  for (TProtein& p : Proteins) p.Voskelscore = 0;
  // The high-score sums must be in place before SetFinalScore reads them.
  SumHighScores(byProtein);
  for (TProtein& p : Proteins) SetFinalScore(p);
  LogFinalScoreDone();
}

// Each step writes only its own protein's fields from its own peptides and results, and
// no window runs between them: one walk of the proteins does all four.
void ScoreProteinsFromResults(const ResultGroups& byProtein) {
  // With one thread, each step runs on its own in the order SetFinalScore needs.
  if (ScoringThreads() == 1) {
    ScorePeptides();
    CalculateResidueCoverage();
    ui::LogStatus("matching expected fragmentation");
    SumYiffScores(byProtein);
    ui::Log(ui::TimeText() + " - Done: matching expected fragmentation");
    CalculateFinalProteinScore(byProtein);
    return;
  }
  // The step logs are written up front, so the log reads as in the step-by-step path.
  ui::LogStatus("Scoring peptides");
  ui::LogStatus("Done scoring peptides");
  ui::LogStatus("Calculating coverage");
  LogDone("Calculating coverage");
  ui::LogStatus("matching expected fragmentation");
  ui::Log(ui::TimeText() + " - Done: matching expected fragmentation");
  LogFinalScoreStart();
  if (Proteins.empty()) return LogFinalScoreDone();
  // Protein 0 takes no result and keeps its peptides: its sums are 0.
  Proteins[0].L2YIFFscore = 0;
  Proteins[0].CumulatedScanScoreHI = 0;
  SetFinalScore(Proteins[0]);
  const TScanResult* blank = ScanResults.empty() ? nullptr : &ScanResults[0];
  SpreadGroups(byProtein, 1, 4, [&](size_t p, const int* first, const int* end) {
    TProtein& protein = Proteins[p];
    // Peptide score and coverage come first, since SetFinalScore reads them.
    ScoreProteinPeptides(protein);
    CoverProtein(protein);
    int32_t yiff = 0;
    // Result 0 counts for its own protein first, as in SumHighScores.
    int64_t high = blank != nullptr && blank->ProteinAID == static_cast<int>(p) ? HighScorePart(*blank) : 0;
    for (const int* r = first; r != end; ++r) {
      const TScanResult& result = ScanResults[static_cast<size_t>(*r)];
      // The YIFF sum saturates after each add, the high-score sum only at the end.
      if (CountsForYiffScore(result)) yiff = SaturateToInt32(int64_t{yiff} + result.YIFFYScore);
      high += HighScorePart(result);
    }
    protein.L2YIFFscore = yiff;
    protein.CumulatedScanScoreHI = SaturateToInt32(high);
    SetFinalScore(protein);
  });
  LogFinalScoreDone();
}

void RankProteinsPlain() {
  ui::LogStatus("Ranking proteins.");
  // Selection ranking: each round picks the unranked protein with the highest score.
  const size_t count = Proteins.empty() ? 0 : Proteins.size() - 1;
  for (size_t p = 1; p <= count; ++p) Proteins[p].Ranking = 0;
  size_t d = 1;
  for (; d <= count; ++d) {
    size_t best = 0;
    float bestScore = 0;
    for (size_t p = 1; p <= count; ++p)
      if (Proteins[p].Ranking == 0 && Proteins[p].Voskelscore >= bestScore) {
        best = p;
        bestScore = Proteins[p].Voskelscore;
      }
    // Once no protein qualifies, the later rounds pick nothing.
    if (best != 0) Proteins[best].Ranking = static_cast<int32_t>(d);
  }
  for (size_t p = 1; p <= count; ++p)
    if (Proteins[p].Ranking == 0) Proteins[p].Ranking = static_cast<int32_t>(d);
  LogDone("Ranking proteins.");
}

void RankProteins() {
  ui::LogStatus("Ranking proteins.");
  std::vector<uint32_t> selected;
  for (size_t p = 1; p < Proteins.size(); ++p)
    if (Proteins[p].Voskelscore >= 0) selected.push_back(static_cast<uint32_t>(p));
  std::sort(selected.begin(), selected.end(), [](uint32_t a, uint32_t b) {
    const float sa = Proteins[a].Voskelscore, sb = Proteins[b].Voskelscore;
    // Ties put the higher index first, as the plain ">=" does.
    return sa > sb || (sa == sb && a > b);
  });
  ApplyRanks(selected);
  LogDone("Ranking proteins.");
}

void PurgePoorProteinsPlain(int threshold) {
  LogPurge();
  std::vector<uint8_t> touched(Scans.size(), 0);
  for (size_t p = 1; p < Proteins.size(); ++p) {
    if (!BelowThreshold(Proteins[p], threshold)) continue;
    Proteins[p].IncludeProtein = false;
    // Every result is walked again for each purged protein.
    for (int r = 1; r <= LastResultIndex(); ++r) {
      TScanResult& result = ScanResults[static_cast<size_t>(r)];
      if (result.ProteinAID != static_cast<int>(p)) continue;
      result.ignore = true;
      // touched marks the scans that lost a result.
      if (ScanRecord(result.ScanID) != nullptr) touched[static_cast<size_t>(result.ScanID)] = 1;
    }
  }
  UnmarkEmptiedScans(touched);
}

void PurgePoorProteins(int threshold) {
  LogPurge();
  std::vector<uint8_t> purged(Proteins.size(), 0);
  // Proteins are marked first, so the results are walked only once.
  for (size_t p = 1; p < Proteins.size(); ++p)
    if (BelowThreshold(Proteins[p], threshold)) {
      Proteins[p].IncludeProtein = false;
      purged[p] = 1;
    }
  std::vector<uint8_t> touched(Scans.size(), 0);
  for (int r = 1; r <= LastResultIndex(); ++r) {
    TScanResult& result = ScanResults[static_cast<size_t>(r)];
    // ProteinRecord is checked before purged is indexed.
    if (ProteinRecord(result.ProteinAID) == nullptr || !purged[static_cast<size_t>(result.ProteinAID)]) continue;
    result.ignore = true;
    if (ScanRecord(result.ScanID) != nullptr) touched[static_cast<size_t>(result.ScanID)] = 1;
  }
  UnmarkEmptiedScans(touched);
}

void RankProteinsByCrosslinks() {
  ui::Log("Ranking proteins based on cross-links");
  // With fewer than 2 results, the step logs and returns, leaving the counts unchanged.
  if (LastResultIndex() < 2) {
    ui::Log("Not enough results, leaving this step");
    return;
  }
  ResultWalk walk("Ranking proteins based on cross-links", static_cast<size_t>(LastResultIndex()));
  for (int r = 1; r <= LastResultIndex(); ++r) {
    // walk.Step gets the 0-based position r - 1.
    walk.Step(static_cast<size_t>(r - 1));
    const TScanResult& result = ScanResults[static_cast<size_t>(r)];
    // Only cross-link results above 20 count, and the counts add to what the proteins already
    // hold.
    if (!result.Crosslink || !(result.resultscore > kCrosslinkCountScore)) continue;
    if (TProtein* a = ProteinRecord(result.ProteinAID)) ++a->XAPepObservations;
    if (TProtein* b = ProteinRecord(result.ProteinBID)) ++b->XBPepObservations;
  }
  // Applies to every protein, protein 0 included.
  for (TProtein& p : Proteins) p.XABPepObservations = p.XAPepObservations + p.XBPepObservations;
}
