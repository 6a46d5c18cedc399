// The proton-mobility table (residue pairs at which backbones break preferentially, with
// the proton-mobility states in which they do) and the scores that count the fragment
// ions expected at those pairs in a scan: per result at level 2, per protein after it,
// and per protein at level 1.
//
// Index bases: ProMobTable 1-based (entry 0 blank); Proteins, Peptides, Scans,
// ScanResults and UniquePrecursors 1-based; a scan's peaks 1..n (0..n for the top-peak
// flags); CidFragment 0-based. m/z in thomson, masses in Da.
// The ladders use the plain residue masses of set A whatever the peptide's set and
// modifications; each m/z is computed in double from a single-precision residue sum.
#pragma once
#include <cstddef>
#include <functional>

// Fills ProMobTable with its 95 pairs and their mobile, partially mobile and non-mobile flags.
void InitProMobTable();

// Each builder empties CidFragment and appends the y (or b) ions of every cleavage site
// at a table pair of the peptide, site by site, charges 1 to maxCharge within a site.
// An index below 1 or past its list builds nothing.
void ProMobYIons(int protein, int peptide, int maxCharge);
void ProMobBIons(int protein, int peptide, int maxCharge);
// Singly charged y ions.
void ProMobYIonsSingle(int protein, int peptide);
// y ions of charges 1 to 4 of a peptide of WorkProtein.
void ProMobYIonsTemplate(int peptide);

// Pairs (ion of CidFragment above m/z 100, peak of the scan that is no "isotope" peak and
// at least the scan's AverageIntensity) within ToleranceMS2; 30 or more count as 0.
int CountProMobMatches(int scanIndex);

// YIFFExpected, YIFFYScore and YIFFBScore of one result from its peptide A at the scan's
// precursor charge.
void YiffScoreResult(int result);
// Every linear result with Frag_Total of at least MinFragments, after zeroing the scores
// of all; CidFragment is left with the last scored result's b ions.
void YiffScoreAllResults();
void YiffScoreAllResultsPlain();
// The same, with later steps done in the same walks, on the thread that did the rest:
// scanStep(s) for every scan s before any result is scored, resultStep(r) for every result
// r from 1 on after its own scores. Each may write only its own scan's or result's records.
// byScan: every result grouped by scan (search/scoring_records.h).
class ResultGroups;
void YiffScoreAllResults(const ResultGroups& byScan, const std::function<void(size_t)>& scanStep,
                         const std::function<void(size_t)>& resultStep);
// Every cross-link result, on its peptide A.
void YiffScoreCrosslinks();
void YiffScoreCrosslinksPlain();
// L2YIFFscore of every protein: the YIFFYScore of its linear results with Frag_Monos of
// at least MinFragments and a score of at least MinScore.
void SumYiffScores();
// The same, on every result grouped by protein.
class ResultGroups;
void SumYiffScores(const ResultGroups& byProtein);
void SumYiffScoresPlain();
// Whether the result's YIFFYScore counts in its protein's L2YIFFscore.
struct TScanResult;
bool CountsForYiffScore(const TScanResult& r);

// The level-1 count of one peptide against the ions in CidFragment: pairs (ion, top peak
// of a scan of a unique precursor within ToleranceDa of the peptide's mass) within 0.4.
int YiffMatchPeptide(int protein, int peptide);
// L1YiffyScore of every protein: the counts of its mass-matched peptides on their singly
// charged y ions when the protein is included and forwarded to it, else 0. Polls
// AbortSearch after each protein; the proteins an abort leaves unvisited get 0.
void YiffLevel1();
void YiffLevel1Plain();
