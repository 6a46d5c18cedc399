// Digestion on the main road of every search: the tryptic digest of a proteome-sized
// protein list and the non-specific digest of one protein.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

#include "bench_size.h"
#include "resident_memory.h"
#include "trypsin_only.h"
#include "model/digest.h"
#include "model/globals.h"
#include "model/residues.h"
#include "model/settings.h"
#include "shell/form_main.h"
#include "support/random_protein.h"
#include "ui/log.h"

namespace {

// The program's main window and residue masses, trypsin with 2 missed cleavages selected,
// 20,000 proteins.
void SetUpProgram() {
  static bool done = false;
  if (done) return;
  done = true;
  namespace fs = std::filesystem;
  const fs::path root = fs::temp_directory_path() / ("voskel-bench-digest-" + std::to_string(::getpid()));
  fs::create_directories(root / "data");
  fs::current_path(root);
  ui::AttachLogSink([](const std::string&) {});
  FormMain = new TFormMain();  // its creation builds the residue masses
  UseResidueSetA = true;
  UseResidueSetB = false;
  MinParentMass = 400;
  MaxParentMass = 6000;

  UseTrypsinOnly();
  FormMain->ListBoxProteases.Items.Add("none");
  FormMain->ListBoxProteases.Items.Add("Trypsin");
  FormMain->ListBoxProteases.SetSelected(1, true);
  FormMain->Eskip.SetText("2");

  std::mt19937 random(42);
  const int proteins = static_cast<int>(BenchSize(20000, 200));
  Proteins.assign(1, TProtein{});
  for (int i = 1; i <= proteins; ++i) {
    TProtein& p = Proteins.emplace_back();
    p.Name = "P" + std::to_string(i);
    p.Sequence = RandomProtein(random);
    p.L1accept = i % 10 == 0;  // level 1 passes a tenth of the proteins on
  }
  ProteinCount = proteins;
}

// What the pre-filters do: every protein through the working protein, one by one.
void BM_TrypticDigestProteinByProtein(benchmark::State& state) {
  SetUpProgram();
  FormMain->CbNonSpecificDigest.SetChecked(false);
  int64_t peptides = 0;
  for (auto _ : state) {
    peptides = 0;
    for (size_t c = 1; c < Proteins.size(); ++c) {
      WorkProtein.Name = Proteins[c].Name;
      WorkProtein.Sequence = Proteins[c].Sequence;
      DigestProtein(static_cast<int>(c), 0);
      peptides += static_cast<int64_t>(WorkProtein.Peptides.size()) - 1;
    }
  }
  state.counters["peptides"] = static_cast<double>(peptides);
}
BENCHMARK(BM_TrypticDigestProteinByProtein)->Unit(benchmark::kMillisecond);

// What the search driver does: every accepted protein (2,000) keeps its peptide list. Most
// of the time goes into first touches of the memory that holds the lists.
void BM_TrypticDigestProteins(benchmark::State& state) {
  SetUpProgram();
  FormMain->CbNonSpecificDigest.SetChecked(false);
  for (auto _ : state) DigestProteins(false);
}
BENCHMARK(BM_TrypticDigestProteins)->Unit(benchmark::kMillisecond);

// The semi-specific digest of the proteins a search forwards (3,000 of them): counters give
// the peptides made and the peak resident memory they added.
void BM_SemiSpecificDigestForwarded(benchmark::State& state) {
  SetUpProgram();
  const size_t forwarded = std::min<size_t>(BenchSize(3000, 30), Proteins.size() - 1);
  std::vector<bool> accepted(Proteins.size());
  for (size_t c = 1; c < Proteins.size(); ++c) {
    accepted[c] = Proteins[c].L1accept;
    Proteins[c].L1accept = c <= forwarded;
  }
  FormMain->CbSemiDigest.SetChecked(true);
  size_t peptides = 0;
  long baseKiB = 0;
  for (auto _ : state) {
    state.PauseTiming();
    for (TProtein& p : Proteins) std::vector<TPeptide>().swap(p.Peptides);
    ResetPeakResident();
    baseKiB = PeakResidentKiB();
    state.ResumeTiming();
    DigestProteins(false);
  }
  const long addedKiB = PeakResidentKiB() - baseKiB;
  for (size_t c = 1; c <= forwarded; ++c) peptides += Proteins[c].Peptides.size() - 2;
  for (size_t c = 1; c < Proteins.size(); ++c) {
    Proteins[c].L1accept = accepted[c];
    std::vector<TPeptide>().swap(Proteins[c].Peptides);
  }
  FormMain->CbSemiDigest.SetChecked(false);
  state.counters["proteins"] = static_cast<double>(forwarded);
  state.counters["peptides"] = static_cast<double>(peptides);
  state.counters["added_MiB"] = static_cast<double>(addedKiB) / 1024.0;
}
BENCHMARK(BM_SemiSpecificDigestForwarded)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_NonSpecificDigest500(benchmark::State& state) {
  SetUpProgram();
  FormMain->CbNonSpecificDigest.SetChecked(true);
  std::mt19937 random(7);
  std::string sequence;
  while (sequence.size() < 500) sequence += RandomProtein(random);
  sequence.resize(500);
  WorkProtein.Name = "N";
  WorkProtein.Sequence = sequence;
  for (auto _ : state) DigestProtein(0, 0);
  FormMain->CbNonSpecificDigest.SetChecked(false);
  state.counters["peptides"] = static_cast<double>(WorkProtein.Peptides.size() - 1);
}
BENCHMARK(BM_NonSpecificDigest500)->Unit(benchmark::kMillisecond);

}  // namespace
