// The level-1 protein identification by precursor mass: every included protein that
// passed level zero is digested and its peptides matched to the unique precursors within
// the run's precursor tolerance (TolerancePPM relative to the peptide mass, or
// ToleranceDa). The matches give each protein its counts, intensity score and L1score;
// rankings, the optional proton-mobility scoring and the forwarding rules then set
// L1accept, which the deep search reads.
//
// Level1Search first clears the level-1 fields of every protein, so a protein left out
// of this run is never forwarded on an earlier run's score. ABORT ends the protein loop
// after the protein being searched; the later steps run on what was found.
#pragma once
#include "model/search_settings.h"

void Level1Search();
void Level1Search(const SearchSettings& settings);
// The digests and the precursor search spread over `threads` worker threads, the matches
// recorded in protein order: the same lists, fields and log lines for any count.
void Level1Search(const SearchSettings& settings, int threads);
// The straight loop over peptides and every precursor that the fast form must agree with.
void Level1SearchPlain(const SearchSettings& settings);

// Matches the peptides of WorkProtein (protein CurrentProtein); leaves the matched
// peptide count and the summed scan-list lengths.
struct Level1Matches {
  int peptides = 0;
  int scanEntries = 0;
};
Level1Matches MatchLevel1Peptides(const SearchSettings& settings);
Level1Matches MatchLevel1PeptidesPlain(const SearchSettings& settings);

// Ranks 1.. by falling score, the higher index first on equal scores; proteins with a
// negative score are left at the number of proteins + 1.
void RankProteinsByL1Score();
void RankProteinsByYIFFScore();

void Level1YIFFScoring(const PrefilterSettings& settings);
void ForwardProteinsToDeepSearch(const PrefilterSettings& settings);
void ForwardTopProteins(const PrefilterSettings& settings);

