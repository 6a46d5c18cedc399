// Protein-level evidence from the scored results: the one-scan precursor filter, results
// assigned to their peptides, peptide and residue coverage, the per-protein sums, the
// final protein score, the ranking, the purge of poor proteins and the cross-link counts.
//
// Index bases: Proteins, Peptides, ScanResults, Scans and UniquePrecursors 1-based (a
// precursor's Scans list too); ResidueCovered by residue position from 0. The run's
// MinScore and MinFragments (settings.h) apply. None of these stops on ABORT.
#pragma once
#include "model/search_settings.h"

// Every result grouped by protein (search/scoring_records.h): the steps that take these
// groups pick the results they count from them, as the steps without build their own.
class ResultGroups;

// Unique precursors seen in fewer than two scans become ignored.
void CountPassingPrecursors();

// FragmentScore: Frag_Total of the protein's linear results scoring at least MinScore.
void CalculateFragmentScore();
void CalculateFragmentScore(const ResultGroups& byProtein);
void CalculateFragmentScorePlain();
// InternalFragmentScore: DoubleFragmentations of the protein's peptide results.
void CalculateInternalFragmentScore();
void CalculateInternalFragmentScore(const ResultGroups& byProtein);
void CalculateInternalFragmentScorePlain();
// PeptideObservationStats and CalculateFragmentScore one after the other, in one walk of
// the proteins.
void PeptideObservationsAndFragmentScore(const ResultGroups& byProtein);

// Results scoring at least minScanScore (a text that is no whole number raises its error
// here) are counted in their peptide's observations (which keep counting across calls)
// and listed in its ResultPointers; an unmodified and a modified copy (modmass above 10)
// of one sequence share their lenient observation; PeptidesObserved and L2PeptideCoverage.
void AssignResults(const ScoringSettings& settings);
void AssignResults(const ScoringSettings& settings, const ResultGroups& byProtein);
void AssignResults();
void AssignResultsPlain(const ScoringSettings& settings);
// peptidescore and AvgPepLength from the observed peptides.
void ScorePeptides();
void ScorePeptidesPlain();
// ResidueCovered and ResidueCoverage from every observed peptide entry.
void CalculateResidueCoverage();

// CumulatedScanScoreHI: the rounded scores above MinScore of the protein's results.
void SumHighScores();
void SumHighScores(const ResultGroups& byProtein);
void SumHighScoresPlain();
// Voskelscore of every protein.
void CalculateFinalProteinScore();
void CalculateFinalProteinScore(const ResultGroups& byProtein);
// ScorePeptides, CalculateResidueCoverage, SumYiffScores and CalculateFinalProteinScore
// one after the other, with the log lines the search writes around SumYiffScores, in one
// walk of the proteins.
void ScoreProteinsFromResults(const ResultGroups& byProtein);
// Ranking 1.. by Voskelscore, equal scores the higher index first; a protein scoring
// below 0 gets the number of proteins + 1.
void RankProteins();
void RankProteinsPlain();
// Proteins scoring below the threshold are excluded with all their results; a scan loses
// its matched mark when none of its results stays.
void PurgePoorProteins(int threshold);
void PurgePoorProteinsPlain(int threshold);
// XAPepObservations, XBPepObservations and XABPepObservations from the cross-link results
// scoring above 20 (the first two add to the counts the proteins have).
void RankProteinsByCrosslinks();
