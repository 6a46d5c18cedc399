/*
 * Keeps each protein's table of ordered standard-residue pairs. PrepareYiffPairs rebuilds all 400
 * entries with the two residue codes of the first residue set, how often the pair stands adjacent
 * in the protein sequence, and whether the two codes together name a fragpep entry of ProMobTable.
 * ObservedYiffPairEntry maps a y ion's cleavage site to its entry, and the two counting calls add
 * observations there; without a prepared table nothing is counted. CountProteinResidues is
 * separate and fills each protein's per-residue counts.
 */
#include "search/yiff_pairs.h"

#include <array>
#include <cstdint>

#include "model/globals.h"
#include "model/main_window.h"
#include "model/residues.h"
#include "ui/controls.h"
#include "ui/log.h"

namespace {

// Entry 1..20 of set A's residue table with this one-letter code; 0 for any other letter.
int StandardResidueIndex(char code) {
  if (ResidueSets.empty()) return 0;
  const auto& table = ResidueSets[0].Residue;
  // Only single-letter codes among entries 1..20 match, and a table with fewer than 21 entries is
  // searched only as far as it goes.
  for (int r = 1; r <= StandardResidueCount && r < static_cast<int>(table.size()); ++r)
    if (table[static_cast<size_t>(r)].SLN.size() == 1 && table[static_cast<size_t>(r)].SLN[0] == code) return r;
  return 0;
}

std::string ResidueCode(int r) {
  if (ResidueSets.empty() || r >= static_cast<int>(ResidueSets[0].Residue.size())) return {};
  return ResidueSets[0].Residue[static_cast<size_t>(r)].SLN;
}

bool InProtonMobilityTable(const std::string& pair) {
  for (size_t i = 1; i < ProMobTable.size(); ++i)
    if (ProMobTable[i].fragpep == pair) return true;
  return false;
}

int CountInSequence(const std::string& sequence, const std::string& n, const std::string& c) {
  if (n.size() != 1 || c.size() != 1) return 0;
  int found = 0;
  // Overlapping pairs each count: "KKK" holds the pair K, K twice.
  for (size_t a = 0; a + 1 < sequence.size(); ++a)
    if (sequence[a] == n[0] && sequence[a + 1] == c[0]) ++found;
  return found;
}

}  // namespace

void PrepareYiffPairs() {
  SetProgressPosition(0);
  SetProgressMax(static_cast<int>(Proteins.size()) - 1);
  ui::Log("YIFF-ing protein pairs");
  for (size_t p = 0; p < Proteins.size(); ++p) {
    TProtein& protein = Proteins[p];
    protein.PYIFFpairs.Clear();
    for (int j = 1; j <= StandardResidueCount; ++j) {
      for (int k = 1; k <= StandardResidueCount; ++k) {
        // The pair (2, 3) lands at 20 * 1 + 2 = 22.
        TYIFFfragment& e = protein.PYIFFpairs.Edit(static_cast<size_t>(20 * (j - 1) + (k - 1)));
        e.INres = j;
        e.ICres = k;
        e.SNres = ResidueCode(j);
        e.SCres = ResidueCode(k);
        e.ObsInSequence = CountInSequence(protein.Sequence, e.SNres, e.SCres);
        e.IsHiScoring = InProtonMobilityTable(e.SNres + e.SCres);
      }
    }
    SetProgressPosition(static_cast<int>(p));
  }
  ui::Log("Done YIFF-ing");
  SetProgressPosition(0);
  if (ui::Label* label = MainWindow().activity) label->SetCaption("Idle");
}

void CountProteinResidues() {
  // Each letter's entry looked up once, not once per residue of every sequence.
  std::array<uint8_t, 256> entry{};
  // Letters with no standard entry map to 0, which the loop below skips.
  for (int c = 0; c < 256; ++c) entry[static_cast<size_t>(c)] = static_cast<uint8_t>(StandardResidueIndex(static_cast<char>(c)));
  for (size_t p = 1; p < Proteins.size(); ++p) {
    TProtein& protein = Proteins[p];
    protein.ResidueCount.fill(0);
    for (char letter : protein.Sequence)
      if (const int r = entry[static_cast<unsigned char>(letter)]) ++protein.ResidueCount[static_cast<size_t>(r)];
  }
}

int ObservedYiffPairEntry(const TProtein& protein, std::string_view sequence, int count) {
  const int length = static_cast<int>(sequence.size());
  // count must leave at least one residue before the ion: for a length of 8 only 1..7 pass.
  if (count < 1 || count > length - 1 || !protein.PYIFFpairs.Allocated()) return -1;
  // For "PEPTIDEK" (length 8) and count 3, n is sequence[4] = 'I' and c is sequence[5] = 'D': the
  // y3 ion DEK is cut between them.
  const char n = sequence[static_cast<size_t>(length - count - 1)];
  const char c = sequence[static_cast<size_t>(length - count)];
  const int j = StandardResidueIndex(n), k = StandardResidueIndex(c);
  if (j == 0 || k == 0) return -1;
  // The table holds each pair once, where PrepareYiffPairs put it.
  const int entry = 20 * (j - 1) + (k - 1);
  const TYIFFfragment& e = protein.PYIFFpairs[static_cast<size_t>(entry)];
  // The entry is returned only while it still holds these two letters, so a table built from other
  // codes counts nothing.
  return e.SNres.size() == 1 && e.SNres[0] == n && e.SCres.size() == 1 && e.SCres[0] == c ? entry : -1;
}

void CountObservedYiffPairOf(TProtein& protein, std::string_view sequence, int count, int times) {
  const int entry = ObservedYiffPairEntry(protein, sequence, count);
  if (entry >= 0) protein.PYIFFpairs.Edit(static_cast<size_t>(entry)).ObsInResults += times;
}

void CountObservedYiffPair(int fragmentIndex) {
  // Out-of-range protein, peptide or fragment indices count nothing.
  if (CurrentProtein < 0 || CurrentProtein >= static_cast<int>(Proteins.size())) return;
  TProtein& protein = Proteins[static_cast<size_t>(CurrentProtein)];
  if (CurrentPeptide < 0 || CurrentPeptide >= static_cast<int>(protein.Peptides.size())) return;
  if (fragmentIndex < 0 || fragmentIndex >= static_cast<int>(CidFragment.count.size())) return;
  CountObservedYiffPairOf(protein, protein.Peptides[static_cast<size_t>(CurrentPeptide)].sequence,
                          CidFragment.count[static_cast<size_t>(fragmentIndex)], 1);
}
