// Fragment ladders as the deep search builds them for its candidates: CID/HCD ladders of
// tryptic peptides one after the other into the shared fragment list, and the compact
// ladder the search reads, for 20-residue peptides at fragment charges 1 to 3.
#include <benchmark/benchmark.h>

#include <random>
#include <string>

#include "bench_size.h"
#include "model/compact_ladder.h"
#include "model/globals.h"
#include "model/ladder_cid.h"
#include "model/residues.h"
#include "support/default_residues.h"
#include "model/settings.h"

namespace {

const size_t kPeptides = BenchSize(100000, 1000);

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
  for (size_t i = 0; i < sequence.size(); ++i) p.ResMass.Set(i + 1, ResidueMass(static_cast<char16_t>(sequence[i]), 0));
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
  Proteins.resize(2);
  Proteins[1].Peptides = TrypticPeptides(kPeptides);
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

// Full CID ladders of 20-residue peptides at charges 1 to 3 into one target, the
// compact ladder the search reads or the shared fragment list. One item is one ladder.
template <typename Target>
void BM_CidLadder20(benchmark::State& state) {
  BuildDefaultResidueSets();
  const std::vector<TPeptide> peptides = PeptidesOf20(1000);
  std::vector<LadderPeptide> ladderPeptides;
  for (const TPeptide& p : peptides) ladderPeptides.push_back(MakeLadderPeptide(p));
  Target target;
  size_t ions = 0, next = 0;
  for (auto _ : state) {
    {
      LadderWriter out(target, true);
      AppendCidLadder(out, ladderPeptides[next], ResidueSets[0], 3, {});
    }
    ions += target.mz.size();
    benchmark::DoNotOptimize(target.mz.data());
    if (++next == ladderPeptides.size()) next = 0;
  }
  state.SetItemsProcessed(state.iterations());
  state.counters["ions_per_ladder"] = static_cast<double>(ions) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_CidLadder20<CompactLadder>)->Name("BM_CompactCidLadder20");
BENCHMARK(BM_CidLadder20<Tfragment>)->Name("BM_ListCidLadder20");

}  // namespace
