// The variable modification expansion of a search: 2,000 tryptic proteins with oxidation
// (M), phosphorylation ([STY]) and deamidation ([NQ]) variable, up to 3 per peptide.
#include <benchmark/benchmark.h>

#include <random>
#include <string_view>
#include <tuple>
#include <string>
#include <vector>

#include "model/globals.h"
#include "model/peptide.h"
#include "model/settings.h"
#include "search/modification_expansion.h"
#include "bench_size.h"
#include "resident_memory.h"
#include "support/default_residues.h"
#include "support/random_protein.h"
#include "ui/log.h"

namespace {

// Tryptic pieces (after K or R, not before P) without missed cleavages: with one, the
// proteins would hold ten million copies, some 12 GB.
void TrypticPeptides(const std::string& sequence, const PeptideLimits& limits) {
  std::vector<size_t> ends;
  for (size_t i = 0; i < sequence.size(); ++i)
    if ((sequence[i] == 'K' || sequence[i] == 'R') && (i + 1 == sequence.size() || sequence[i + 1] != 'P'))
      ends.push_back(i + 1);
  if (ends.empty() || ends.back() != sequence.size()) ends.push_back(sequence.size());
  ResetWorkingPeptides();
  size_t start = 0;
  for (const size_t end : ends) {
    AddPeptide(limits, std::string_view(sequence).substr(start, end - start), static_cast<int>(start) + 1, false, "A",
               0, false);
    start = end;
  }
}

const std::vector<TProtein>& DigestedProteins() {
  static std::vector<TProtein> proteins;
  if (!proteins.empty()) return proteins;
  ui::AttachLogSink([](const std::string&) {});
  BuildDefaultResidueSets();
  MaxParentMass = 6000;
  std::mt19937 random(42);
  proteins.emplace_back();
  const PeptideLimits limits{5, false, false};
  const int count = static_cast<int>(BenchSize(2000, 20));
  for (int i = 1; i <= count; ++i) {
    TProtein& p = proteins.emplace_back();
    p.Name = "P" + std::to_string(i);
    p.Sequence = RandomProtein(random);
    p.L1accept = true;
    TrypticPeptides(p.Sequence, limits);
    p.Peptides = WorkProtein.Peptides;
    p.Peptides.emplace_back();
  }
  Modifications.assign(1, Tmodification{});
  for (const auto& [name, residue, mass] : {std::tuple{"Oxidation", "M", 15.994915f},
                                            std::tuple{"Phospho", "[STY]", 79.966331f},
                                            std::tuple{"Deamidated", "[NQ]", 0.984016f}}) {
    Tmodification& m = Modifications.emplace_back();
    m.Name = name;
    m.residue = residue;
    m.mass = mass;
    m.chemistry = "X";
    m.FlagSelected = true;
  }
  return proteins;
}

// Counters: the peptides before and the copies made, and the peak resident memory of the
// last expansion above what the digested proteins hold (the copies and the expansion's
// buffers).
void Expand(benchmark::State& state, DuplicateSearch duplicates, int threads) {
  const std::vector<TProtein>& digested = DigestedProteins();
  ModificationSettings settings;
  settings.maxMod = 3;
  settings.threads = threads;
  size_t before = 0, after = 0;
  for (const TProtein& p : digested) before += p.Peptides.size();
  long baseKiB = 0;
  for (auto _ : state) {
    state.PauseTiming();
    Proteins.clear();
    Proteins = digested;
    ResetPeakResident();
    baseKiB = PeakResidentKiB();
    state.ResumeTiming();
    ApplyModifications(2, settings, duplicates);
  }
  for (const TProtein& p : Proteins) after += p.Peptides.size();
  state.counters["peptides"] = static_cast<double>(before);
  state.counters["copies"] = static_cast<double>(after - before);
  state.counters["added_MiB"] = static_cast<double>(PeakResidentKiB() - baseKiB) / 1024.0;
}

// Argument: threads (1: Multithreading off).
void BM_VariableExpansionIndexed(benchmark::State& state) {
  Expand(state, DuplicateSearch::Indexed, static_cast<int>(state.range(0)));
}
BENCHMARK(BM_VariableExpansionIndexed)->ArgName("threads")->Arg(1)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond);

// The plain duplicate scan on the same proteins, for comparison.
void BM_VariableExpansionWholeListScan(benchmark::State& state) { Expand(state, DuplicateSearch::WholeList, 1); }
BENCHMARK(BM_VariableExpansionWholeListScan)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
