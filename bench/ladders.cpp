// Fragment ladders as the deep search builds them for its candidates: CID/HCD ladders of
// tryptic peptides one after the other into the shared fragment list, and the compact
// ladder the search reads, for 20-residue peptides at fragment charges 1 to 3.
//
// Argument "peptides" sets how many peptides are generated; the CTest pass shrinks it.
#include <benchmark/benchmark.h>

#include <random>
#include <string>

#include "model/compact_ladder.h"
#include "model/globals.h"
#include "model/ladder_cid.h"
#include "model/residues.h"
#include "support/default_residues.h"
#include "model/settings.h"

namespace {

// The residue letters with the natural residue frequencies.
struct ResiduePicker {
  std::string letters = "GASPVTCINDQKEMHFRYWL";
  std::discrete_distribution<size_t> pick;
  ResiduePicker() {
    std::vector<double> weights;
    for (char c : letters)
      weights.push_back(ResidueSets[0].Residue[static_cast<size_t>(GetResidueIndex(std::string(1, c)))].Frequency);
    pick = std::discrete_distribution<size_t>(weights.begin(), weights.end());
  }
  char operator()(std::mt19937& rng) { return letters[pick(rng)]; }
};

TPeptide MakePeptide(const std::string& sequence) {
  TPeptide p;
  p.sequence = sequence;
  p.ResMass.assign(sequence.size() + 1, 0.0f);
  for (size_t i = 0; i < sequence.size(); ++i) p.ResMass[i + 1] = ResidueMass(static_cast<char16_t>(sequence[i]), 0);
  return p;
}

// Tryptic pieces (after K or R, not before P) of 6 to 30 residues from random protein text.
std::vector<TPeptide> TrypticPeptides(size_t count) {
  ResiduePicker picker;
  std::mt19937 rng(7);
  std::vector<TPeptide> peptides(1);
  std::string piece;
  while (peptides.size() <= count) {
    const char r = picker(rng);
    piece += r;
    if (r != 'K' && r != 'R') continue;
    if (piece.size() >= 6 && piece.size() <= 30) peptides.push_back(MakePeptide(piece));
    piece.clear();
  }
  return peptides;
}

// 19 random residues and a closing K or R.
std::vector<TPeptide> PeptidesOf20(size_t count) {
  ResiduePicker picker;
  std::mt19937 rng(11);
  std::vector<TPeptide> peptides;
  while (peptides.size() < count) {
    std::string s;
    while (s.size() < 19) s += picker(rng);
    s += rng() % 2 ? 'K' : 'R';
    peptides.push_back(MakePeptide(s));
  }
  return peptides;
}

void BM_CidLadders(benchmark::State& state) {
  BuildDefaultResidueSets();
  ClearGlobalLists();
  const auto peptides = static_cast<size_t>(state.range(2));
  Proteins.resize(2);
  Proteins[1].Peptides = TrypticPeptides(peptides);
  CurrentProtein = 1;
  MaxFragmentCharge = static_cast<int>(state.range(0));
  const bool restricted = state.range(1) != 0;
  size_t ions = 0;
  for (auto _ : state) {
    for (size_t p = 1; p <= peptides; ++p) {
      CurrentPeptide = static_cast<int>(p);
      FragmentOneCID(0, true, restricted);
      ions += CidFragment.mz.size();
    }
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(peptides));
  state.counters["ions_per_ladder"] = static_cast<double>(ions) / static_cast<double>(state.iterations() * peptides);
  ClearGlobalLists();
}
BENCHMARK(BM_CidLadders)
    ->ArgNames({"maxcharge", "restricted", "peptides"})
    ->Args({3, 0, 100000})
    ->Args({1, 0, 100000})
    ->Args({3, 1, 100000})
    ->Unit(benchmark::kMillisecond);

// One item is one ladder.
void BM_CompactCidLadder20(benchmark::State& state) {
  BuildDefaultResidueSets();
  const std::vector<TPeptide> peptides = PeptidesOf20(static_cast<size_t>(state.range(0)));
  std::vector<LadderPeptide> ladderPeptides;
  for (const TPeptide& p : peptides) ladderPeptides.push_back(MakeLadderPeptide(p));
  CompactLadder ladder;
  size_t ions = 0, next = 0;
  for (auto _ : state) {
    {
      LadderWriter out(ladder, true);
      AppendCidLadder(out, ladderPeptides[next], ResidueSets[0], 3, {});
    }
    ions += ladder.size();
    benchmark::DoNotOptimize(ladder.mz.data());
    if (++next == ladderPeptides.size()) next = 0;
  }
  state.SetItemsProcessed(state.iterations());
  state.counters["ions_per_ladder"] = static_cast<double>(ions) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_CompactCidLadder20)->ArgNames({"peptides"})->Arg(1000);

// The same ladders through the shared fragment list, for comparison.
void BM_ListCidLadder20(benchmark::State& state) {
  BuildDefaultResidueSets();
  const std::vector<TPeptide> peptides = PeptidesOf20(static_cast<size_t>(state.range(0)));
  std::vector<LadderPeptide> ladderPeptides;
  for (const TPeptide& p : peptides) ladderPeptides.push_back(MakeLadderPeptide(p));
  Tfragment list;
  size_t next = 0;
  for (auto _ : state) {
    {
      LadderWriter out(list, true);
      AppendCidLadder(out, ladderPeptides[next], ResidueSets[0], 3, {});
    }
    benchmark::DoNotOptimize(list.mz.data());
    if (++next == ladderPeptides.size()) next = 0;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ListCidLadder20)->ArgNames({"peptides"})->Arg(1000);

}  // namespace
