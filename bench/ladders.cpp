// CID/HCD ladders of 100,000 tryptic peptides, one after the other into the shared
// fragment list, as the deep search builds them for its candidates.
#include <benchmark/benchmark.h>

#include <random>
#include <string>

#include "model/globals.h"
#include "model/ladder_cid.h"
#include "model/residues.h"
#include "support/default_residues.h"
#include "model/settings.h"

namespace {

constexpr size_t kPeptides = 100000;

// Tryptic pieces (after K or R, not before P) of 6 to 30 residues from random protein
// text with the natural residue frequencies.
std::vector<TPeptide> TrypticPeptides() {
  const std::string letters = "GASPVTCINDQKEMHFRYWL";
  std::vector<double> weights;
  for (char c : letters) weights.push_back(ResidueSets[0].Residue[static_cast<size_t>(GetResidueIndex(std::string(1, c)))].Frequency);
  std::mt19937 rng(7);
  std::discrete_distribution<size_t> pick(weights.begin(), weights.end());
  std::vector<TPeptide> peptides(1);
  std::string piece;
  while (peptides.size() <= kPeptides) {
    const char r = letters[pick(rng)];
    piece += r;
    if (r != 'K' && r != 'R') continue;
    if (piece.size() >= 6 && piece.size() <= 30) {
      TPeptide p;
      p.sequence = piece;
      p.ResMass.assign(piece.size() + 1, 0.0f);
      for (size_t i = 0; i < piece.size(); ++i) p.ResMass[i + 1] = ResidueMass(static_cast<char16_t>(piece[i]), 0);
      peptides.push_back(std::move(p));
    }
    piece.clear();
  }
  return peptides;
}

void BM_CidLadders(benchmark::State& state) {
  BuildDefaultResidueSets();
  ClearGlobalLists();
  Proteins.resize(2);
  Proteins[1].Peptides = TrypticPeptides();
  CurrentProtein = 1;
  MaxFragmentCharge = static_cast<int>(state.range(0));
  const bool restricted = state.range(1) != 0;
  size_t ions = 0;
  for (auto _ : state) {
    for (size_t p = 1; p <= kPeptides; ++p) {
      CurrentPeptide = static_cast<int>(p);
      FragmentOneCID(0, true, restricted);
      ions += CidFragment.mz.size();
    }
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(kPeptides));
  state.counters["ions_per_ladder"] = static_cast<double>(ions) / static_cast<double>(state.iterations() * kPeptides);
  ClearGlobalLists();
}
BENCHMARK(BM_CidLadders)->ArgNames({"maxcharge", "restricted"})->Args({3, 0})->Args({1, 0})->Args({3, 1})->Unit(benchmark::kMillisecond);

}  // namespace
