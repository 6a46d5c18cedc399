// The protein result window after a large search: listing 20,000 proteins (their pI still
// to compute, as a search leaves them), and the clicks on a protein and on a peptide with
// 200,000 results in the run.
#include <benchmark/benchmark.h>

#include <random>
#include <string>

#include "bench_windows.h"
#include "bench_size.h"
#include "model/globals.h"
#include "model/settings.h"
#include "review/form_proteins.h"

namespace {

// All windows, 20,000 scans, the proteins (400 residues, 20 peptides each, all included)
// and the results spread over them.
void SetUpProgram() {
  const int proteins = static_cast<int>(BenchSize(20000, 200));
  const int results = static_cast<int>(BenchSize(200000, 2000));
  static bool done = false;
  if (done) return;
  done = true;
  CreateBenchWindows("proteins");
  HiScore = 10;

  std::mt19937 random(5);
  MGFFiles.assign(2, TMGFfile{});
  MGFFiles[0] = {"/runs/a.mgf", 20000, "CID", "A"};
  Scans.assign(20001, TScan{});
  for (size_t s = 1; s < Scans.size(); ++s) {
    Scans[s].finnegan = std::to_string(s);
    Scans[s].precursormass = 800.0f + static_cast<float>(s % 2000);
    Scans[s].Iretention = static_cast<int>(s / 10);
  }
  const std::string letters = "GASPVTCINDQKEMHFRYWL";
  Proteins.assign(static_cast<size_t>(proteins) + 1, TProtein{});
  for (size_t p = 1; p < Proteins.size(); ++p) {
    TProtein& protein = Proteins[p];
    protein.Name = "PROT" + std::to_string(p);
    protein.organism = p % 2 ? "Homo sapiens" : "Mus musculus";
    protein.IncludeProtein = true;
    protein.Voskelscore = static_cast<float>(random() % 1000);
    protein.RelXIC = static_cast<int>(random() % 100);
    for (int i = 0; i < 400; ++i) protein.Sequence += letters[random() % letters.size()];
    protein.Peptides.assign(22, TPeptide{});
    for (int k = 1; k <= 20; ++k) {
      TPeptide& pep = protein.Peptides[static_cast<size_t>(k)];
      pep.FirstRes = 1 + (k - 1) * 19;
      pep.sequence = protein.Sequence.substr(static_cast<size_t>(pep.FirstRes - 1), 12);
      pep.mass = 1300.5f;
      pep.Extra.Edit().observations = k % 3;
    }
  }
  ScanResults.assign(1, TScanResult{});
  for (int i = 1; i <= results; ++i) {
    TScanResult& r = ScanResults.emplace_back();
    r.ScanID = 1 + static_cast<int>(random() % 20000);
    // A tenth of the results on the protein the clicks choose, as a big protein has.
    r.ProteinAID = i % 10 == 0 ? 1 : 1 + static_cast<int>(random() % static_cast<unsigned>(proteins));
    r.PeptideAID = 1 + static_cast<int>(random() % 20);
    r.resultscore = static_cast<float>(random() % 400) / 10.0f;
  }
  ResultCount = results;
}

void BM_OutputProteinResults(benchmark::State& state) {
  SetUpProgram();
  for (auto _ : state) {
    state.PauseTiming();
    for (TProtein& p : Proteins) p.pI = 0;
    state.ResumeTiming();
    FormProteins->OutputProteinResults();
  }
  state.counters["rows"] = FormProteins->ResultgridProteins.RowCount() - 2;
}
BENCHMARK(BM_OutputProteinResults)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ProteinClick(benchmark::State& state) {
  SetUpProgram();
  FormProteins->OutputProteinResults();
  ui::StringGrid& grid = FormProteins->ResultgridProteins;
  for (auto _ : state) grid.ClickCell(2, 1);
  state.counters["peptides"] = FormProteins->StringGridPeptides.RowCount() - 2;
}
BENCHMARK(BM_ProteinClick)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_PeptideClick(benchmark::State& state) {
  SetUpProgram();
  FormProteins->OutputProteinResults();
  FormProteins->ResultgridProteins.ClickCell(2, 1);
  ui::StringGrid& grid = FormProteins->StringGridPeptides;
  for (auto _ : state) grid.ClickCell(2, 1);
  state.counters["scans"] = FormProteins->StringGridScans.RowCount() - 2;
}
BENCHMARK(BM_PeptideClick)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
