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
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "model/protein.h"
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

// One protein's digest made early and kept for DigestProteins: level zero digests every
// included protein, and with every protein forwarded the deep search's digest would make
// the same lists again.
struct KeptDigest {
  std::string name, sequence;      // of the protein as it was digested
  std::vector<TPeptide> peptides;  // as DigestProteins gives them: the entries, one blank entry
  DigestSideEffects effects;
};

// Digests Proteins[protein] on this thread's digest target into `out` (no semi-specific
// pieces), what the digest writes kept in `out.effects`.
void DigestToKeep(const SearchSettings& settings, size_t protein, KeptDigest& out);

// The kept digests of one search, by protein. A kept list is handed over only while the
// settings and the residue masses, proteases and mass range the digest reads are those it
// was made with, and only for a protein whose name and sequence are unchanged.
class KeptDigests {
 public:
  KeptDigests();
  ~KeptDigests();
  KeptDigests(const KeptDigests&) = delete;
  KeptDigests& operator=(const KeptDigests&) = delete;

  // Starts keeping digests made with `settings` as the program stands now. Nothing is kept
  // when DigestProteins would cut other pieces than level zero (semi-specific ones).
  void Open(const SearchSettings& settings);
  bool IsOpen() const { return state_ != nullptr; }
  void Keep(size_t protein, std::unique_ptr<KeptDigest> digest);
  // True when a digest with `settings` would now make what was kept.
  bool Serves(const SearchSettings& settings) const;
  // The kept digest of Proteins[protein] when it is that protein's; null otherwise.
  std::unique_ptr<KeptDigest> Take(size_t protein);
  // Whatever is still kept; none is kept afterwards.
  std::vector<std::unique_ptr<KeptDigest>> TakeAll();

 private:
  struct State;
  std::unique_ptr<State> state_;
  std::vector<std::unique_ptr<KeptDigest>> kept_;
};

// Digests every protein with L1accept (every protein when `all`) and gives it the working
// list followed by one blank entry: its peptides sit at 1..size-2. Lets window messages
// run through a LoopPump, and follows settings changed meanwhile from the next protein on.
// ABORT stops it before the next protein: the proteins digested keep their new lists,
// the others the lists they had. With Multithreading, a protein whose digest `kept` serves
// takes the kept list instead of being digested again; `kept` is left empty. Raises
// SearchMemorySpent (search_memory.h) before any list changes when a semi-specific digest
// would pass the search's memory budget.
void DigestProteins(bool all, KeptDigests* kept = nullptr);

// Counts against the search's memory budget the room the semi-specific pieces of these
// proteins (indices into Proteins) take in their peptide lists, before they are cut: a
// record for each piece the digest keeps (by the masses of residue set A; a repeated
// piece counts each time). Spread over the search's threads; raises
// SearchMemorySpent when they would not fit. Nothing when the settings cut no
// semi-specific pieces.
void ChargeSemiSpecificDigest(const SearchSettings& settings, const std::vector<size_t>& proteins);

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
