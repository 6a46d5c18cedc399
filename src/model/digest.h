// In-silico digestion: the rule-based digest of the selected proteases (with missed
// cleavages, or every combination of sites in top-down mode), the non-specific digest and
// the semi-specific digest. Every digest rebuilds the Peptides of WorkProtein (blank entry
// 0, pieces from 1) and passes each piece through AddPeptide.
//
// Settings are values (DigestSettings and PeptideLimits of SearchSettings): the selected
// proteases (row k = Proteases[k + 1]), the missed cleavages (a bad text raises
// ui::InputError before the list is touched — START reports it first, see
// MissedCleavagesError), top-down, non-specific and semi-specific digests, the largest
// peptide mass (10000 for "nan"). The overloads without settings take the main window's
// as they are now. Masses in Da; the mass windows apply to residue sums without water.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "model/search_settings.h"

// What a digest on a worker thread would write to the log and to the protein list; the
// thread that applies its work writes them, in protein order.
struct DigestSideEffects {
  std::vector<std::string> log;
  std::optional<int32_t> possiblePeptides;  // LZPossiblePeptides of the protein
};

// Runs `digest` (digests of this thread's DigestTarget) with its log lines and
// LZPossiblePeptides kept in `effects` instead of written.
void DigestAside(DigestSideEffects& effects, const std::function<void()>& digest);
// Writes what DigestAside kept, as the digest would have, for Proteins[protein].
void ApplyDigestSideEffects(const DigestSideEffects& effects, size_t protein);

// Digests every protein with L1accept (every protein when `all`) and gives it the working
// list followed by one blank entry: its peptides sit at 1..size-2. Lets window messages
// run through a LoopPump, and follows settings changed meanwhile from the next protein on.
// ABORT stops it before the next protein: the proteins digested keep their new lists,
// the others the lists they had.
void DigestProteins(bool all);

// Digests WorkProtein (Name and Sequence set by the caller). The semi-specific digest runs
// only for a mode above 0. The rule-based digest writes LZPossiblePeptides of
// Proteins[protein] when the protein has a site and the index is valid.
void DigestProtein(int protein, int mode);
void DigestProtein(const SearchSettings& settings, int protein, int mode);

// Stores name and sequence in WorkProtein and digests them: residue set A, every piece
// forced past the mass test, no top-down mode, no LZPossiblePeptides.
void DigestSequence(const std::string& name, const std::string& sequence);
void DigestSequence(const SearchSettings& settings, const std::string& name, const std::string& sequence);

// Every piece of WorkProtein whose residue sum lies in MinParentMass..min(EMaxPeptideMass,
// MaxParentMass), for residue set 0 (A) or 1 (B).
void DigestNonSpecific(int set);
void DigestNonSpecific(const SearchSettings& settings, int set);

// Pieces of 300..4000 Da that start after K or R or end in K or R, whatever the protease;
// `set` selects the residue masses of the window. MinParentMass and MaxParentMass are
// left as they are.
void DigestSemiSpecific(int set);
void DigestSemiSpecific(const SearchSettings& settings, int set);

// The START check of the missed-cleavage setting: the "Oops!" text when Eskip is not a
// whole number of 0 or more (and CbTopDown, which ignores it, is unchecked); nothing
// when the setting is usable.
std::optional<std::string> MissedCleavagesError();
std::optional<std::string> MissedCleavagesError(const DigestSettings& digest);
