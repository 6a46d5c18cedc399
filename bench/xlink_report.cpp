// The cross-link report after a large cross-link search (50,000 results) and the
// candidate listing of its 100,000 candidates, each as the user waits for it; and a click
// on a candidate, which lists that candidate's results. Then the report after a search of
// 1.5 million results, far more than the list holds, with its peak memory.
#include <benchmark/benchmark.h>

#include <random>
#include <utility>

#include "bench_size.h"
#include "report_program.h"
#include "resident_memory.h"
#include "review/xlink_report.h"

namespace {

// Candidates between random peptides of the proteins; a result for every other one, two
// for some, scores spread over both sides of the cut-off.
void SetUpCrosslinks(int candidates, int results) {
  static std::pair<int, int> done{0, 0};
  if (done == std::pair{candidates, results}) return;
  if (done.first == 0) StartReportBenchProgram("xlink");
  done = {candidates, results};
  std::mt19937 random(11);
  Crosslinkers.assign(2, TTypecrosslinker{});
  Crosslinkers[1].name = "BS3";
  Crosslinks.assign(1, Tcrosslink{});
  for (int i = 1; i <= candidates; ++i) {
    Tcrosslink& x = Crosslinks.emplace_back();
    x.Description = "(XODYS) ";
    x.ProteinA = 1 + static_cast<int>(random() % 500);
    x.ProteinB = 1 + static_cast<int>(random() % 500);
    x.PeptideA = 1 + static_cast<int>(random() % 20);
    x.PeptideB = 1 + static_cast<int>(random() % 20);
    x.AbsoluteResA = 1 + static_cast<int>(random() % 400);
    x.AbsoluteResB = 1 + static_cast<int>(random() % 400);
    x.Totalmass = 2500.25f;
    x.Icrosslinker = 1;
  }
  ScanResults.assign(1, TScanResult{});
  for (int i = 1; i <= results; ++i) {
    TScanResult& r = ScanResults.emplace_back();
    r.Crosslink = true;
    r.Crosslinkpointer = 1 + static_cast<int>(random() % static_cast<unsigned>(candidates));
    const Tcrosslink& x = Crosslinks[static_cast<size_t>(r.Crosslinkpointer)];
    r.ScanID = 1 + static_cast<int>(random() % 20000);
    r.ProteinAID = x.ProteinA;
    r.PeptideAID = x.PeptideA;
    r.ProteinBID = x.ProteinB;
    r.PeptideBID = x.PeptideB;
    r.resultscore = 3.0f + static_cast<float>(random() % 300) / 10.0f;
    r.Frag_Total = 4 + static_cast<int>(random() % 20);
    r.SNR = 2.5f;
    if (i % 4 == 0) r.Extra.Edit().HasPA = true;
    Crosslinks[static_cast<size_t>(r.Crosslinkpointer)].bestResult = i;
  }
  ResultCount = results;
}

void SetUpFull() {
  SetUpCrosslinks(static_cast<int>(BenchSize(100000, 2000)), static_cast<int>(BenchSize(50000, 1000)));
}

void BM_ReportXlinkResults(benchmark::State& state) {
  SetUpFull();
  for (auto _ : state) {
    FormOverscan->ClearResultGrids();
    FormMain->ReportXlinkResults();
  }
  state.counters["rows"] = ResultGrids[5]->RowCount() + ResultGrids[2]->RowCount() - 4;
}
BENCHMARK(BM_ReportXlinkResults)->Unit(benchmark::kMillisecond)->Iterations(3);

// Far more results than the list holds: only the highest-scoring rows are made. The smoke
// pass lowers the bound so that it still meets it.
void BM_ReportXlinkResultsPastTheBound(benchmark::State& state) {
  SetUpCrosslinks(static_cast<int>(BenchSize(500000, 2000)), static_cast<int>(BenchSize(1500000, 3000)));
  XlinkReportOptions options{static_cast<double>(HiScore), static_cast<double>(MinScore), true};
  options.maxRows = static_cast<int32_t>(BenchSize(static_cast<size_t>(options.maxRows), 1000));
  ResetPeakResident();
  const long before = PeakResidentKiB();
  for (auto _ : state) {
    FormOverscan->ClearResultGrids();
    ListXlinkResults(options, 1);
  }
  state.counters["rows"] = ResultGrids[5]->RowCount() + ResultGrids[2]->RowCount() - 4;
  state.counters["peak_MiB"] = static_cast<double>(PeakResidentKiB()) / 1024;
  state.counters["grown_MiB"] = static_cast<double>(PeakResidentKiB() - before) / 1024;
}
BENCHMARK(BM_ReportXlinkResultsPastTheBound)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_ListCrossLinkCandidates(benchmark::State& state) {
  SetUpFull();
  FormOverscan->CbNoX.SetChecked(true);
  for (auto _ : state) FormOverscan->ListCrossLinkCandidates();
  state.counters["rows"] = FormOverscan->SGXCandidates.RowCount() - 3;
}
BENCHMARK(BM_ListCrossLinkCandidates)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ClickCandidate(benchmark::State& state) {
  SetUpFull();
  FormOverscan->ListCrossLinkCandidates();
  int row = 2;
  for (auto _ : state) {
    FormOverscan->SGXCandidates.ClickCell(1, row);
    row = row + 1 < FormOverscan->SGXCandidates.RowCount() - 1 ? row + 1 : 2;
  }
}
BENCHMARK(BM_ClickCandidate)->Unit(benchmark::kMicrosecond);

}  // namespace
