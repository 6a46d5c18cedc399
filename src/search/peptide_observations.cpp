/*
 * Gathers, for every peptide, how many non-cross-link results scored above 10 on it, its
 * highest-scoring result and the mean retention of those results' scans. Each pass first resets
 * the per-peptide best and retention sums, then feeds qualifying results to Observe, then turns
 * sums into averages. The plain pass walks all results once; the grouped passes handle each
 * protein's results on their own and spread the proteins over threads.
 */
#include "search/peptide_observations.h"

#include "model/globals.h"
#include "search/scoring_records.h"
#include "ui/numbers.h"

namespace {

// One result counted on its peptide.
void Observe(TPeptide& peptide, const TScanResult& result, int32_t r) {
  TPeptideExtra& extra = peptide.Extra.Edit();
  // ResetBest does not clear observations, so this adds onto any count already on the record.
  ++extra.observations;
  if (result.ScanID >= 0 && result.ScanID < static_cast<int>(Scans.size()))
    extra.CumRetn += Scans[static_cast<size_t>(result.ScanID)].Iretention;
  // Strictly greater: on a tie the earlier result index stays the best, since results arrive in
  // ascending index.
  if (result.resultscore > extra.BestScore) {
    extra.BestScore = result.resultscore;
    extra.BestResult = r;
  }
}

// Peptides never observed keep no side record: there is nothing to reset on them.
void ResetBest(TPeptide& peptide) {
  if (TPeptideExtra* extra = peptide.Extra.EditIfMade()) {
    extra->BestScore = 0;
    extra->BestResult = 0;
    extra->CumRetn = 0;
  }
}

void AverageRetention(TPeptide& peptide) {
  // The average is the retention sum over observations, rounded; e.g. a sum of 1801 over 4 gives
  // 450. Peptides whose best stayed at 10 or below keep their previous AvgRETN.
  if (TPeptideExtra* extra = peptide.Extra.EditIfMade(); extra && extra->BestScore > 10 && extra->observations > 0)
    extra->AvgRETN = static_cast<int32_t>(ui::Round(static_cast<double>(extra->CumRetn) / extra->observations));
}

}  // namespace

void PeptideObservationStatsPlain() {
  for (size_t p = 1; p < Proteins.size(); ++p) {
    auto& peptides = Proteins[p].Peptides;
    for (size_t k = 1; k < peptides.size(); ++k) ResetBest(peptides[k]);
  }
  for (size_t r = 1; r < ScanResults.size(); ++r) {
    const TScanResult& result = ScanResults[r];
    // The negated test also drops NaN scores, which a plain "<= 10" test would keep.
    if (result.Crosslink || !(result.resultscore > 10)) continue;
    // Results naming no valid protein or peptide are skipped rather than counted anywhere.
    if (result.ProteinAID < 1 || result.ProteinAID >= static_cast<int>(Proteins.size())) continue;
    auto& peptides = Proteins[static_cast<size_t>(result.ProteinAID)].Peptides;
    if (result.PeptideAID < 1 || result.PeptideAID >= static_cast<int>(peptides.size())) continue;
    Observe(peptides[static_cast<size_t>(result.PeptideAID)], result, static_cast<int32_t>(r));
  }
  for (size_t p = 1; p < Proteins.size(); ++p)
    for (size_t k = 1; k < Proteins[p].Peptides.size(); ++k) AverageRetention(Proteins[p].Peptides[k]);
}

// A result changes only its own peptide: the proteins are worked out apart, each one's
// results in index order.
void PeptideObservationStats() { PeptideObservationStats(AllResultsByProtein()); }

void PeptideObservationStats(const ResultGroups& byProtein) {
  // Proteins go out in blocks of 4; each block starts at 1 or later, so protein 0 is skipped.
  SpreadBlocks(Proteins.size(), 4, ScoringThreads(), nullptr, [&](size_t firstProtein, size_t endProtein) {
    for (size_t p = std::max<size_t>(firstProtein, 1); p < endProtein; ++p)
      ProteinPeptideObservations(p, byProtein.begin(p), byProtein.end(p));
  });
}

void ProteinPeptideObservations(size_t protein, const int* first, const int* end) {
  auto& peptides = Proteins[protein].Peptides;
  for (size_t k = 1; k < peptides.size(); ++k) ResetBest(peptides[k]);
  for (const int* r = first; r != end; ++r) {
    const TScanResult& result = ScanResults[static_cast<size_t>(*r)];
    if (result.Crosslink || !(result.resultscore > 10)) continue;
    // There is no protein check here: the caller passes only this protein's results.
    if (result.PeptideAID < 1 || result.PeptideAID >= static_cast<int>(peptides.size())) continue;
    Observe(peptides[static_cast<size_t>(result.PeptideAID)], result, *r);
  }
  for (size_t k = 1; k < peptides.size(); ++k) AverageRetention(peptides[k]);
}
