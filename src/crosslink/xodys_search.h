// The XODYS candidate search: each cross-linkable peptide's singly charged b/y ladder is
// held against a charge-folded mass list of every high-charge scan; a peptide with three
// ladder hits in a scan is paired with every peptide whose mass makes up the scan's
// precursor mass with the linker. Run once per selected linker, within proteins and then
// between them; the candidates go to Crosslinks as "(XODYS) ".
//
// Index bases: Scans, Proteins, Peptides and Crosslinks 1-based (their blank entry 0 is
// never searched), XodysScans 0-based, a scan's peaks 1..n. Masses in Da, float storage.
// The searches let window messages run and stop at the next poll after ABORT, keeping the
// candidates found so far.
#pragma once
#include <string>

#include "model/protein.h"
#include "model/search_settings.h"

// The linker of the current search and the candidate being assembled.
struct XodysSearchState {
  float linkerMass = 0;
  std::string targetResA, targetResB;
  int proteinA = 0, peptideA = 0;
  int proteinB = 0, peptideB = 0;
  int proteinC = 0, peptideC = 0;  // 0 outside the three-peptide search
  int positionA = 0, positionB = 0, positionCA = 0, positionCB = 0;
  float massError = 0;
};
extern XodysSearchState Xodys;

// The peptide filters of the partner searches: CbObservedOnly, CbDeadEndOnly and, for a
// modified peptide, CbXlinkModified.
bool PassesXodysPeptideFilters(const TPeptide& p, const CrosslinkSettings& s);

// Clears HasIntraProteinXlinks, builds the XODYS scans with the minimum charge of EminZ
// and loads the linker Crosslinkers[CurrentCrosslinker].
void PrepareXodysSearch();
// One XODYS scan per scan of at least this charge (MS/MS only unless CbXlinkMS1; with
// CbXreporterOnly only scans with reporter ions): every peak of at least half the mean
// intensity that is no isotope, folded with its complement onto one singly charged mass.
// threads > 1 makes them on that many threads, in blocks between the same pumps.
void BuildXodysScans(int minCharge, int threads = 1);
// The singly charged b and y masses of the peptide (residue set A) into CidFragment.
void BuildXodysLadder(int protein, int peptide);
// Pairs of a CidFragment mass and a mass of XODYS scan x within ToleranceMS2.
int CountXodysLadderHits(int x);

// threads > 1 first works every peptide out on that many worker threads (with the
// settings of the search's start); this thread then applies them in visiting order: the
// same candidates, flags, log and progress steps for any count. Without an argument, with
// the threads of CrosslinkEvaluationThreads.
void XodysIntraProteinSearch(int threads);
void XodysIntraProteinSearch();
// Every protein without an intra-protein candidate leaves the cross-link selection.
void RequireIntraProteinCrosslinks();
// Empties XodysScans when done.
void XodysInterProteinSearch(int threads);
void XodysInterProteinSearch();

// The link residues of the pending peptides: the first target of the linker's own end,
// else of the other end, else residue 1; on a pending peptide C the first A target and
// the next B target after it.
void AssignXodysLinkSites();
// Appends the pending pair unless Crosslinks holds it already for this linker, with
// either peptide first. True when appended.
bool AddXodysCandidate();

// The same two searches as plain loops over every peptide and scan: the reference the
// indexed searches above must match, candidate for candidate and in the same order.
void XodysIntraProteinSearchPlain();
void XodysInterProteinSearchPlain();
