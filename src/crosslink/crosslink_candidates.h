// The candidate list of the cross-link search and what every candidate search shares:
// which peptides a linker can join, the one way a pending candidate enters Crosslinks,
// the protein domains of the link sites and the light/heavy masses of each candidate.
//
// Index bases: Proteins, Crosslinks and a protein's Peptides and Domain lists are
// 1-based (entry 0 blank); Crosslinkers is visited from entry 0; residue positions are
// 1-based in their peptide or protein. Masses in Da, float storage.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "model/search_settings.h"

// A candidate a search has found and not yet appended.
struct PendingCrosslink {
  int proteinA = 0, peptideA = 0;
  int proteinB = 0, peptideB = 0;
  int positionA = 0, positionB = 0;  // link residues in the peptides, 0 counts as 1
  float massError = 0;                // Da
  float linkerMass = 0;
};

// Sets CrossLinkableA/B/C and CrosslinkableN of every peptide for Crosslinkers[CurrentCrosslinker]:
// peptides shorter than EminXlength, and modified ones unless CbXlinkModified, get none.
// A target on the peptide's last residue does not count. A bad EminXlength raises its
// read error. threads > 1 spreads the proteins over that many threads.
void ActivateCrosslinkPeptides(const CrosslinkSettings& settings, int threads = 1);

// Whether a peptide's target residue (a one-letter code, or "*" for any) sits before its
// last residue; the 1-based position of its first occurrence, 0 when none.
int FirstTargetPosition(std::string_view sequence, const std::string& target);
// Whether residue `position` (1-based) of the peptide carries a modification.
bool ResidueModified(const TPeptide& peptide, int position);

// Appends the pending candidate for linker CurrentCrosslinker with this description.
// Refused, returning false, when the link residue of peptide A or of peptide B carries a
// modification, or when Crosslinks holds the same proteins with the same peptides and
// sites, either way round.
bool AddCrosslinkCandidate(const std::string& description, const PendingCrosslink& pending);
// The candidates offered since the last call whose peptide A carries modifications: the
// steps that offer candidates, one per result or scan, say the count in one line as they
// end (LogModifiedPeptideACandidates) rather than a line a candidate.
long long TakeModifiedPeptideACandidates();
void LogModifiedPeptideACandidates();

// DomainA, DomainB and DomainC of every candidate: the last domain of the protein that
// covers the link residue, empty when none does. threads > 1 spreads the candidates over
// that many threads; the window pumps between slices of them.
void AssignCrosslinkDomains(int threads = 1);

// The bytes the candidate list holds to the search's end, and with `pairMasses` those of the
// side record CalculateResidueSetPairMasses gives each candidate that has none yet. Their
// texts are pooled: left out.
uint64_t CrosslinkCandidateBytes(bool pairMasses);

// MAA, MAB, MBA and MBB of every candidate: its mass with peptide A and peptide B each
// taken from residue set A or set B (the unmodified peptide of that sequence and set),
// plus the candidate's own linker and modifications. A peptide missing from a set counts
// as 0 Da in that set's sums. threads > 1 spreads the candidates over that many threads.
void CalculateResidueSetPairMasses(int threads = 1);
// The same by a plain search of the protein's peptides for every mass: the reference the
// one above must match.
void CalculateResidueSetPairMassesPlain();
