// HDX pairing and scan copying on generated data: reference identifications, each peptide
// seen twice in the reference file and twenty times in a deuterated file, charges 2 and 3,
// 150 annotated peaks per scan. Deisotoping is measured with the scan preparation.
#include <benchmark/benchmark.h>

#include <random>

#include "bench_size.h"
#include "hdx/hdx_pairing.h"
#include "model/globals.h"
#include "model/scan_annotations.h"

namespace {

constexpr int kPeaks = 150;
constexpr int kReferencesPerPeptide = 2;
constexpr int kDeuteratedPerPeptide = 20;

TScan GeneratedScan(std::mt19937& rng, int file, int charge, float mass, int retention) {
  TScan s;
  s.FileID = file;
  s.numcharge = charge;
  s.precursormass = mass;
  s.precursor = (mass + static_cast<float>(charge) * 1.007825f) / static_cast<float>(charge);
  s.Iretention = retention;
  s.MonoisotopeCount = 40;
  s.MSLevel = 2;
  std::uniform_real_distribution<float> mz(100, 2000), intensity(10, 10000);
  s.mz.assign(1, 0);
  s.intensity.assign(1, 0);
  for (int p = 0; p < kPeaks; ++p) {
    s.mz.push_back(mz(rng));
    s.intensity.push_back(intensity(rng));
  }
  SizePeakAnnotations(s);
  return s;
}

// peptides distinct peptides; the reference results are two per peptide, the rest of the
// reference file is unidentified scans so that both files hold the same number.
void Generate(int peptides) {
  ClearGlobalLists();
  MGFFiles.resize(2);
  MGFFiles[0].Filetype = "";
  MGFFiles[1].Filetype = "HDX";
  ResetList(Proteins, 2);
  Proteins[1].Peptides.assign(1, TPeptide());
  std::mt19937 rng(52);
  std::uniform_real_distribution<float> mass(800, 3000), label(0.1f, 9.5f);
  std::uniform_int_distribution<int> retention(0, 7200), near(-40, 40), charge(2, 3);
  for (int q = 1; q <= peptides; ++q) {
    TPeptide peptide;
    peptide.sequence = "PEPTIDEKPEPTIDEK";  // 16 residues, 16 Da of label at most
    peptide.mass = mass(rng);
    peptide.MaxHDXLevel = 16;
    Proteins[1].Peptides.push_back(peptide);
    const int z = charge(rng);
    const int rt = retention(rng);
    for (int i = 0; i < kReferencesPerPeptide; ++i) {
      Scans.push_back(GeneratedScan(rng, 0, z, peptide.mass + 0.01f, rt + near(rng) / 4));
      TScanResult r;
      r.ScanID = static_cast<int>(Scans.size()) - 1;
      r.ProteinAID = 1;
      r.PeptideAID = q;
      r.resultscore = 60;
      ScanResults.push_back(r);
    }
    for (int i = 0; i < kDeuteratedPerPeptide; ++i)
      Scans.push_back(GeneratedScan(rng, 1, z, peptide.mass + label(rng), rt + near(rng)));
    for (int i = kReferencesPerPeptide; i < kDeuteratedPerPeptide; ++i)
      Scans.push_back(GeneratedScan(rng, 0, charge(rng), mass(rng), retention(rng)));
  }
}

int Peptides() { return static_cast<int>(BenchSize(500, 20)); }

void BM_HDXPairAndCopy(benchmark::State& state) {
  Generate(Peptides());
  size_t pairs = 0;
  for (auto _ : state) {
    ResetHDXResults();
    PairScans(THDXPairSettings());
    CopyHscans();
    CopyDscans();
    pairs = HDXResults.size() - 1;
  }
  state.counters["pairs"] = static_cast<double>(pairs);
  state.counters["scans"] = static_cast<double>(Scans.size() - 1);
  ResetHDXResults();
}
BENCHMARK(BM_HDXPairAndCopy)->Unit(benchmark::kMillisecond);

void BM_HDXPairScans(benchmark::State& state) {
  Generate(Peptides());
  for (auto _ : state) {
    ResetHDXResults();
    PairScans(THDXPairSettings());
  }
  ResetHDXResults();
}
BENCHMARK(BM_HDXPairScans)->Unit(benchmark::kMillisecond);

void BM_HDXPairScansPlain(benchmark::State& state) {
  Generate(Peptides());
  for (auto _ : state) {
    ResetHDXResults();
    PairScansPlain(THDXPairSettings());
  }
  ResetHDXResults();
}
BENCHMARK(BM_HDXPairScansPlain)->Unit(benchmark::kMillisecond);

}  // namespace
