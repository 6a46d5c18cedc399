// The precursor window after a large search: the map redrawn (every result and glycopeptide
// result classifying the unique precursors, both maps filled) with 20,000 unique
// precursors, 200,000 results and 5,000 glycopeptide results; the unique-precursor table;
// the MS1 feature table of 50,000 features; and the clicks that list a precursor's or a
// feature's scans with their results.
#include <benchmark/benchmark.h>

#include <random>
#include <string>

#include "bench_size.h"
#include "bench_windows.h"
#include "model/globals.h"
#include "model/settings.h"
#include "review/form_parent_scans.h"
#include "tools/form_precursors.h"

namespace {

void SetUpProgram() {
  // Setup runs once per process; later benchmarks in the file see the state that earlier ones
  // left.
  static bool done = false;
  if (done) return;
  done = true;
  CreateBenchWindows("precursor_map");
  const int precursors = static_cast<int>(BenchSize(20000, 300));
  const int results = static_cast<int>(BenchSize(200000, 3000));
  const int glycos = static_cast<int>(BenchSize(5000, 80));
  const int features = static_cast<int>(BenchSize(50000, 700));
  std::mt19937 random(41);
  ToleranceDa = 0.05f;
  ToleranceMS1 = 0.02f;
  // Two file entries, of which only the first is named.
  MGFFiles.assign(2, TMGFfile{});
  MGFFiles[0].Filename = "/runs/large.mgf";
  Proteins.assign(2, TProtein{});
  Proteins[1].Name = "PROT1";
  // Twenty-one peptides: slot 0 plus the 1–20 that results draw from.
  Proteins[1].Peptides.assign(21, TPeptide{});
  // One scan per precursor, each precursor a few scans' worth of mass apart.
  Scans.assign(1, TScan{});
  UniquePrecursors.assign(1, TUniquePrecursor{});
  for (int k = 1; k <= precursors; ++k) {
    TScan& s = Scans.emplace_back();
    s.precursormass = 500.0f + static_cast<float>(random() % 4500000) / 1000.0f;
    // Charges run from 2 to 4.
    s.numcharge = 2 + static_cast<int>(random() % 3);
    s.Iretention = static_cast<int>(random() % 7200);
    s.PrecursorIntensity = static_cast<float>(random() % 1000000);
    s.MSLevel = 2;
    s.mz.assign(31, 100.0f);
    TUniquePrecursor& u = UniquePrecursors.emplace_back();
    u.precursormass = s.precursormass;
    u.Retention = s.Iretention;
    u.Charge = s.numcharge;
    u.observations = 1 + static_cast<int>(random() % 3);
    u.CumulatedIntensity = s.PrecursorIntensity;
    // The average peak count is 30 peaks for each observation, matching the 30 peaks after slot 0
    // of each scan.
    u.AvgPeakCount = 30 * u.observations;
    u.Scans = {0, k};
    u.Bestscore = -1;
  }
  ScanResults.assign(1, TScanResult{});
  for (int j = 1; j <= results; ++j) {
    TScanResult& r = ScanResults.emplace_back();
    // Scan k belongs to precursor k, so a result with ScanID 7 lands on UniquePrecursors[7].
    r.ScanID = 1 + static_cast<int>(random() % static_cast<unsigned>(precursors));
    r.ProteinAID = 1;
    r.PeptideAID = 1 + static_cast<int>(random() % 20);
    r.ResultGroup = 1 + static_cast<int>(random() % 7);
    r.resultscore = static_cast<float>(random() % 400) / 10.0f;
    // One result in 20 is a crosslink, and one in 10 is ignored.
    r.Crosslink = random() % 20 == 0;
    r.ignore = random() % 10 == 0;
  }
  ResultCount = results;
  GlycoResults.assign(1, TGlyresult{});
  for (int j = 1; j <= glycos; ++j) {
    TGlyresult& g = GlycoResults.emplace_back();
    g.Scan = 1 + static_cast<int>(random() % static_cast<unsigned>(precursors));
    g.score = static_cast<int>(random() % 30);
    g.Protein = 1;
    g.Peptide = 1;
  }
  MSPrecursors.assign(1, TMSPrecursor{});
  for (int i = 1; i <= features; ++i) {
    TMSPrecursor& f = MSPrecursors.emplace_back();
    f.mz = 300.0f + static_cast<float>(random() % 1500000) / 1000.0f;
    f.charge = static_cast<int>(random() % 5);
    // The mass is twice the m/z whatever the charge, and the charge runs from 0 to 4.
    f.mass = f.mz * 2;
    f.Tbegin = static_cast<int>(random() % 7000);
    // Each feature lasts 0 to 199 after its start.
    f.Tend = f.Tbegin + static_cast<int>(random() % 200);
    f.msscan = {1, 2, 3};
    f.mspeak = {1, 1, 1};
    f.MsRETN = {f.Tbegin, f.Tbegin + 1, f.Tend};
    f.Quant = static_cast<int64_t>(random() % 100000000);
    f.RP = random() % 5 == 0 ? 1 : 0;
    // Slot 0 of the MS/MS list is a placeholder, followed by four random scans that may repeat.
    f.MSMSscans = {0};
    for (int c = 0; c < 4; ++c) f.MSMSscans.push_back(1 + static_cast<int>(random() % static_cast<unsigned>(precursors)));
  }
}

void BM_DrawPrecursorChart(benchmark::State& state) {
  SetUpProgram();
  for (auto _ : state) FormPrecursors->DrawPrecursorChart();
  int points = 0;
  // After the timed redraws, the points in all map series are summed.
  for (int s = 0; s < kMapSeriesCount; ++s) points += FormPrecursors->Series2D(s).Count();
  state.counters["points"] = points;
}
BENCHMARK(BM_DrawPrecursorChart)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_ReportUniquePrecursors(benchmark::State& state) {
  SetUpProgram();
  for (auto _ : state) FormPrecursors->ReportUniquePrecursors();
  state.counters["rows"] = FormPrecursors->StringgridPrecursors.RowCount() - 2;
}
BENCHMARK(BM_ReportUniquePrecursors)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_DrawMSprecursors(benchmark::State& state) {
  SetUpProgram();
  for (auto _ : state) FormPrecursors->DrawMSprecursors();
  state.counters["rows"] = FormPrecursors->SgMSPrecursors.RowCount() - 2;
}
BENCHMARK(BM_DrawMSprecursors)->Unit(benchmark::kMillisecond)->Iterations(5);

// A click on a unique precursor: its scans listed with their results.
void BM_ReportMatchingScans(benchmark::State& state) {
  SetUpProgram();
  int k = 1;
  for (auto _ : state) {
    FormPrecursors->ClearParentScans();
    // The list is cleared first, so each click starts empty.
    FormPrecursors->ReportMatchingScans(k);
    // k cycles through 1..n−1 and then wraps: with 20,000 precursors, k = 20,000 becomes 1.
    k = k % (static_cast<int>(UniquePrecursors.size()) - 1) + 1;
  }
}
BENCHMARK(BM_ReportMatchingScans)->Unit(benchmark::kMillisecond)->Iterations(20);

// A click on an MS1 feature: its MS/MS scans listed with their last results.
void BM_ListChildScans(benchmark::State& state) {
  SetUpProgram();
  int i = 1;
  for (auto _ : state) {
    FormPrecursors->ListChildScans(i);
    // Features are cycled the same way, wrapping back to 1 after the last.
    i = i % (static_cast<int>(MSPrecursors.size()) - 1) + 1;
  }
}
BENCHMARK(BM_ListChildScans)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
