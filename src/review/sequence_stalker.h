// Approximate peptide matching in protein sequences: the tolerance, the branching matcher,
// the edit distance and the record-by-record search of a FASTA databank.
//
// Positions are 1-based where they reach the hit list (AtIndex); the matcher works on the
// whole text it is given. A databank file is read once for any number of queries (the
// variants of a wildcard query), each query keeping its own hit list.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// One hit of the approximate search.
struct TStalkerhit {
  int ProteinID = 0;  // index into Proteins; 0 for a databank hit
  std::string ProteinName;
  std::string MatchedSequence;  // every protein residue the match consumed
  std::string ProteinSequence;
  int AtIndex = 0;   // 1-based start of the match in the protein
  int OfLength = 0;  // identical residues of the match
  int EditDistance = 0;
  std::string Previous4;
  std::string Following4;
};

// T = Round(L / 100 × P), halves to even; a negative T allows no difference.
int StalkerTolerance(size_t queryLength, int64_t percent);

// The stretch a match covers: identical residues and protein residues consumed.
struct StalkerMatch {
  int identical = 0;
  int consumed = 0;
};

// Matches What from 1-based position `start` of Where with at most `tolerance` differences:
// identical residues advance together; at a difference the query residue is skipped
// first, else both residues are passed over as a substitution.
bool MatchAt(std::string_view What, std::string_view Where, int start, int tolerance, StalkerMatch& match);

// The first start of Where from which What matches; OfLength counts identical residues.
bool BrouteFindFirst(const std::string& What, const std::string& Where, int Tolerance, int& AtIndex, int& OfLength);

// Levenshtein distance with unit costs (no transposition step).
int DamerauLevenstein(std::string_view s, std::string_view t);

// How a search tries the starts of a sequence: every start with the plain matcher, as it
// is worded (the oracle of the other), or only the starts where one of T + 1 pieces of
// the query occurs unchanged, with the failures of each start remembered.
enum class StalkerStarts { Every, Prefiltered };

// Finds the first start whose match has an edit distance of at most maxDistance; later
// starts are tried when a match is too distant. Fills hit's match fields (AtIndex,
// OfLength, MatchedSequence, EditDistance).
class StalkerMatcher {
 public:
  StalkerMatcher(std::string query, int tolerance, int maxDistance, StalkerStarts starts);
  bool FindAccepted(std::string_view sequence, TStalkerhit& hit);
  const std::string& Query() const { return query_; }

 private:
  bool Match(std::string_view where, int k, int j, int t, StalkerMatch& m);
  bool TryStart(std::string_view sequence, int start, TStalkerhit& hit);

  std::string query_;
  int tolerance_, maxDistance_;
  StalkerStarts starts_;
  std::vector<std::pair<int, int>> pieces_;  // offset and length in the query
  std::vector<char> candidate_;              // per start of the current sequence
  // The largest budget with which a state failed from the current start (its stamp).
  struct Failure {
    uint32_t stamp = 0;
    int budget = 0;
  };
  std::vector<Failure> failed_;
  uint32_t stamp_ = 0;
  int start_ = 0;  // 0-based start being tried
};

// The context of a databank hit: 4 residues before a match from position 5 on, up to 4
// after it while it ends more than 2 residues before the protein's end.
void SetHitContext(TStalkerhit& hit);

// Reads a FASTA databank record by record (a line holding '>' anywhere is a header; CR
// before LF is dropped) and appends each query's hit to its list, in file order. Text
// before the first header is a record with an empty name. `progress` gets the bytes read
// so far and lets window messages run; it is called by time, not at every line.
// Returns false, with the lists untouched, when the file cannot be opened.
bool StalkDatabank(const std::string& path, std::vector<StalkerMatcher>& queries,
                   std::vector<std::vector<TStalkerhit>>& hits,
                   const std::function<void(uint64_t bytesRead)>& progress);
