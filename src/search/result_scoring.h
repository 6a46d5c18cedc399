// The score of every result, the top result of each scan, the internal-fragment
// ("double fragmentation") evidence, the weaker results of a scan marked ignored, the
// results best for their scan, and the scores normalised to the best one.
//
// Index bases: ScanResults, Scans, Proteins, Peptides and InternalFragments 1-based; a
// scan's peaks 1..n. Scores are single precision; the run's MinScore, MinFragments and
// ToleranceMS2 (settings.h) apply. None of these stops on ABORT.
#pragma once

// Every result grouped by scan (search/scoring_records.h): the steps that take these
// groups pick the results they count from them, as the steps without build their own.
class ResultGroups;

// Every linear result's resultscore and FragmentCoverage; every scan's Topresult and
// Topscore start again from 0. A result whose protein or peptide index names no entry
// keeps score 0.
void ScoreLinearResults();
void ScoreLinearResults(const ResultGroups& byScan);
void ScoreLinearResultsPlain();
// YiffScoreAllResults, CalculateSNR and ScoreLinearResults one after the other, as they
// leave every record, list and log line, in one walk of the scans and one of the results.
void YiffSnrAndLinearScores(const ResultGroups& byScan);
// The same for the cross-link results: coverage over both peptides, no floor at 0.
void ScoreCrosslinkResults();
void ScoreCrosslinkResultsPlain();

// DoubleFragmentations of every result, counted for those with Frag_Total of at least
// MinFragments and a score above MinScore; InternalFragments is left with the last
// counted result's fragments. The driver runs this and the double-fragmentation scores
// only with ScoringSettings::internalValidation.
void CountInternalFragmentHits();
void CountInternalFragmentHitsPlain();
// Internal fragments of InternalFragments observed in the result's scan: for each, the
// first peak in peak order that is no "isotope" peak within ToleranceMS2. Sets the
// result's averageRelativeinternalintensity to their mean intensity.
int CountObservedInternalFragments(int result);
// DoubleFragmentationScore of every result (index 0 too).
void CalculateDoubleFragmentationScores();

// With two results or more: the results of a scan below its best score become ignored.
void CrunchResults();
void CrunchResults(const ResultGroups& byScan);
void CrunchResultsPlain();
// HighestScore of every scan and BestForScan of every result (within 0.5 of it).
void CheckResultRedundancy();
void CheckResultRedundancyPlain();
// NormalizedScore of every result against the largest rounded score, unless that is below 1.
void NormaliseResultScores();
void NormaliseResultScoresPlain();
// CheckResultRedundancy and NormaliseResultScores one after the other, in two walks of
// the results instead of five.
void CheckRedundancyAndNormalise();
