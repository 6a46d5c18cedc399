// The in-depth evaluation of the cross-link candidates: every candidate's linked ladders
// against every scan whose precursor mass fits, and the accepted candidate-scan matches
// as cross-link results in ScanResults.
//
// Index bases: Crosslinks, Scans, Proteins, Peptides and ScanResults 1-based (entry 0 of
// Crosslinks is never a candidate), CidFragment 0-based. Masses in Da, tolerances of the
// run (ToleranceDa, the fragment tolerance). A scan of precursor mass 0 or less fits no
// candidate. ABORT stops the evaluation at the next message pump; what was accepted
// stays.
#pragma once
#include <string>

#include "crosslink/crosslink_candidates.h"
#include "model/analysis_results.h"
#include "model/scan.h"
#include "model/search_settings.h"
#include "search/fragment_hits.h"

// The ladders a scan of this file gets: ETD for an "ETD" file, else CID; residue set "A"
// or "B", or "AB"/"BA" set A followed by set B. False, with the list left empty, for any
// other residue set. countedOnly: only the ions the counters read (see WriteCrosslinkLadders).
bool WriteCandidateLaddersForFile(Tfragment& list, int candidate, const TMGFfile& file, bool countedOnly = false);
// The same into CidFragment for a scan.
bool BuildCandidateLaddersForScan(int candidate, int scan);

// The mass of candidate c that a precursor fits within ToleranceDa: Totalmass, or for a
// pre-peak candidate also Totalmass - 1.0; 0 when it fits neither.
float FittedCandidateMass(const Tcrosslink& c, float precursorMass);

// "(XODYS) X-link ( K7 X K3 )": the description and the link residues with positions.
std::string CrosslinkNote(const Tcrosslink& c);

// Appends the result of candidate c on a scan (AddScanResult with CurrentProtein and
// CurrentPeptide set to the candidate's A) and fills what every cross-link result holds:
// the per-scan mass error against `fittedMass`, the modification texts, the flag, the
// pointer and the peptides. Returns its index.
int AddCrosslinkResult(int c, int scan, float fittedMass, int labelled, int unlabelled, int group);

// Appends the pending candidate with AddCrosslinkCandidate. The index of the new entry, or of
// the entry it was refused as a duplicate of; 0 when it was refused for a modified link
// residue.
int AppendOrReuseCandidate(const std::string& description, const PendingCrosslink& pending);

// Indexed scans, ladders built once per candidate and file kind, counts on sorted peaks;
// threads > 1 spreads the candidates over that many threads.
void EvaluateCrosslinkCandidates(int threads);
// The threads the evaluation uses: all of them with Multithreading checked, else one.
int CrosslinkEvaluationThreads();
// With CrosslinkEvaluationThreads.
void EvaluateCrosslinkCandidates();
// The plain loop over candidates and scans the indexed one must agree with.
void EvaluateCrosslinkCandidatesPlain();
