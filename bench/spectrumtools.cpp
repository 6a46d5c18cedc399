// The spectrum tools on generated data: a click in the parent scans window listing the
// peptides near its precursor mass (5,000 proteins, 1 M peptides, the mass index built
// before), the golden pairs of a 2,000-peak scan, and the immonium labels of 100,000
// results.
#include <benchmark/benchmark.h>

#include <random>
#include <string>

#include "bench_size.h"
#include "bench_windows.h"
#include "input/immonium_labels.h"
#include "model/globals.h"
#include "model/settings.h"
#include "review/form_chart.h"
#include "review/form_parent_scans.h"

namespace {

void SetUpWindows() {
  static bool made = false;
  if (made) return;
  CreateBenchWindows("spectrumtools");
  made = true;
}

// Proteins with peptides of masses 500 .. 5,000 Da and one scan whose precursor mass lies
// among them.
void MakeSearchSpace(size_t proteins, size_t peptidesPerProtein) {
  std::mt19937 random(40);
  std::uniform_real_distribution<float> mass(500, 5000);
  Proteins.assign(proteins + 1, TProtein{});
  for (size_t p = 1; p <= proteins; ++p) {
    Proteins[p].Name = "P" + std::to_string(p);
    Proteins[p].Peptides.resize(peptidesPerProtein + 1);
    for (size_t e = 1; e <= peptidesPerProtein; ++e) {
      Proteins[p].Peptides[e].sequence = "PEPTIDEK";
      Proteins[p].Peptides[e].mass = mass(random);
    }
  }
  Scans.assign(2, TScan{});
  Scans[1].precursormass = 2345.678f;
  ToleranceDa = 0.01f;
  CurrentScan = 1;
}

void BM_ConflictingPeptidesClick(benchmark::State& state) {
  SetUpWindows();
  MakeSearchSpace(BenchSize(5000, 50), BenchSize(200, 20));
  TFormParentScans& form = *FormParentScans;
  form.PeptidesChanged();
  form.CheckConflictingPeptides();  // builds the index
  for (auto _ : state) {
    form.CheckConflictingPeptides();
    benchmark::DoNotOptimize(form.SgPrecursorMatches.RowCount());
  }
  state.counters["rows"] = form.SgPrecursorMatches.RowCount() - 1;
}
BENCHMARK(BM_ConflictingPeptidesClick)->Unit(benchmark::kMicrosecond);

// A 2,000-peak scan of a 3+ precursor with charges on a third of its peaks.
void BM_GoldenPairs(benchmark::State& state) {
  SetUpWindows();
  const size_t peaks = BenchSize(2000, 100);
  std::mt19937 random(40);
  Scans.assign(2, TScan{});
  TScan& s = Scans[1];
  s.precursormass = 2400;
  s.mz.assign(1, 0);
  s.intensity.assign(1, 0);
  for (size_t j = 0; j < peaks; ++j) {
    s.mz.push_back(100.0f + static_cast<float>(random() % 200000) / 100.0f);
    s.intensity.push_back(static_cast<float>(100 + random() % 10000));
  }
  s.peakCharge.assign(s.mz.size(), 0);
  for (size_t j = 1; j < s.mz.size(); j += 3) s.peakCharge[j] = 1 + static_cast<int>(random() % 3);
  ScanResults.assign(2, TScanResult{});
  ScanResults[1].ScanID = 1;
  CurrentResult = 1;
  TFormChart& chart = *FormChart;
  chart.CbListScanDetails.SetChecked(true);
  for (auto _ : state) {
    chart.Mpeaks.Lines.Clear();
    chart.GpScan();
  }
  state.counters["lines"] = chart.Mpeaks.Lines.Count();
}
BENCHMARK(BM_GoldenPairs)->Unit(benchmark::kMicrosecond);

// 100,000 results over 20,000 scans of 300 peaks, peptides of 12 residues, the 20-odd
// immonium ions of the residues.
void BM_ImmoniumLabels(benchmark::State& state) {
  SetUpWindows();
  const size_t scans = BenchSize(20000, 200), results = BenchSize(100000, 1000), peaks = 300;
  std::mt19937 random(40);
  const std::string letters = "ACDEFGHIKLMNPQRSTVWY";
  ImmoniumIons.assign(1, Timmonium{});
  for (size_t i = 0; i < letters.size(); ++i) {
    Timmonium ion;
    ion.residue = std::string(1, letters[i]);
    ion.description = ion.residue + " immonium";
    ion.mz = 30.0f + 7.5f * static_cast<float>(i);
    ImmoniumIons.push_back(ion);
  }
  Scans.assign(scans + 1, TScan{});
  for (size_t c = 1; c <= scans; ++c) {
    TScan& s = Scans[c];
    s.mz.assign(1, 0);
    s.intensity.assign(1, 0);
    for (size_t j = 0; j < peaks; ++j) {
      s.mz.push_back(50.0f + static_cast<float>(j) * 5.0f + static_cast<float>(random() % 100) / 100.0f);
      s.intensity.push_back(100);
    }
  }
  Proteins.assign(2, TProtein{});
  Proteins[1].Peptides.resize(1001);
  for (size_t e = 1; e <= 1000; ++e) {
    std::string sequence;
    for (int k = 0; k < 12; ++k) sequence += letters[random() % letters.size()];
    Proteins[1].Peptides[e].sequence = sequence;
  }
  ScanResults.assign(results + 1, TScanResult{});
  for (size_t r = 1; r <= results; ++r) {
    ScanResults[r].ScanID = static_cast<int>(1 + random() % scans);
    ScanResults[r].ProteinAID = 1;
    ScanResults[r].PeptideAID = static_cast<int>(1 + random() % 1000);
  }
  for (auto _ : state) LabelImmoniumPeaks(0.2f);
}
BENCHMARK(BM_ImmoniumLabels)->Unit(benchmark::kMillisecond);

}  // namespace
