// The whole search START runs, headless, from loaded files to scored and reported results:
// 5,000 proteins of natural composition (trypsin, 1 missed cleavage, carbamidomethyl C
// fixed), 20,000 scans of 150 peaks simulated from tryptic peptides of an abundance-ranked
// part of them with noise; 10 ppm precursor and 0.02 Da fragment tolerance. Oxidation (M)
// off or variable, one thread or Multithreading on four (and eight, with every protein
// forwarded). The load is measured apart. Pin thread comparisons with taskset.
//
// Counters: seconds per stage (from the log lines that open each stage), the peak resident
// memory, and a checksum of the results that must not depend on the thread count.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>
#ifdef _OPENMP
#include <omp.h>
#endif

#include "bench_size.h"
#include "repository_root.h"
#include "resident_memory.h"
#include "generated_peak_lists.h"
#include "input/fasta.h"
#include "model/globals.h"
#include "model/settings.h"
#include "shell/forms.h"
#include "shell/startup.h"
#include "simulated_search_texts.h"
#include "ui/host.h"
#include "ui/log.h"

namespace fs = std::filesystem;

namespace {

const int kProteins = static_cast<int>(BenchSize(5000, 200));
const int kScans = static_cast<int>(BenchSize(20000, 300));
constexpr int kPeaks = 150;

struct Inputs {
  std::unique_ptr<GeneratedFile> fasta, mgf;
};

Inputs GenerateInputs(int proteins, int scans) {
  const SimulatedSearchTexts texts = MakeSimulatedSearchTexts(proteins, scans, kPeaks);
  Inputs in;
  in.fasta = std::make_unique<GeneratedFile>("-search.fasta", texts.fasta);
  in.mgf = std::make_unique<GeneratedFile>("-search.mgf", texts.mgf);
  return in;
}

const Inputs& MakeInputs() {
  static const Inputs inputs = GenerateInputs(kProteins, kScans);
  return inputs;
}

// The log lines that open each stage, and the name its time is counted under.
const std::vector<std::pair<std::string, std::string>>& Stages() {
  static const std::vector<std::pair<std::string, std::string>> stages = {
      {"modification ", "s_settings"},
      {"Running level Zero search", "s_level0"},
      {"Beginning threaded level zero search", "s_level0"},
      {" - Status: Level 1 search.", "s_level1"},
      {"Status: Between level 1 and 2", "s_digest_expand"},
      {" - Status: Level 2 validation on the following proteins: ", "s_deep"},
      {" Finished: Level 2 Fragment search.", "s_scoring"},
      {" - Status: Formatting results for output", "s_output"},
  };
  return stages;
}

struct StageClock {
  std::map<std::string, double> seconds;
  std::string current = "s_settings";
  std::chrono::steady_clock::time_point since = std::chrono::steady_clock::now();
  void Line(const std::string& line) {
    for (const auto& [marker, name] : Stages())
      if (line.find(marker) != std::string::npos) {
        Switch(name);
        return;
      }
  }
  void Switch(const std::string& name) {
    const auto now = std::chrono::steady_clock::now();
    seconds[current] += std::chrono::duration<double>(now - since).count();
    current = name;
    since = now;
  }
};

// Every result's scan, protein, peptide and score, folded together.
uint64_t ResultChecksum() {
  uint64_t h = 1469598103934665603ull;
  auto mix = [&](uint64_t v) { h = (h ^ v) * 1099511628211ull; };
  for (size_t r = 1; r < ScanResults.size(); ++r) {
    const TScanResult& x = ScanResults[r];
    mix(static_cast<uint64_t>(x.ScanID));
    mix(static_cast<uint64_t>(x.ProteinAID));
    mix(static_cast<uint64_t>(x.PeptideAID));
    mix(static_cast<uint64_t>(static_cast<int64_t>(x.resultscore * 1000)));
  }
  return h;
}

// The longest stretch of a search without a message pump, and the log line that was the
// last one when it began: where a window would stop answering.
class PumpClock : public ui::TestHost {
 public:
  void ProcessMessages() override {
    const auto now = std::chrono::steady_clock::now();
    if (armed_ && now - last_ > longest) {
      longest = now - last_;
      where = lineAtLast_;
    }
    last_ = now;
    lineAtLast_ = line;
    TestHost::ProcessMessages();
  }
  void Arm() {
    armed_ = true;
    longest = {};
    where.clear();
    last_ = std::chrono::steady_clock::now();
    lineAtLast_ = line;
  }
  void Disarm() { armed_ = false; }
  std::string line;  // the last log line
  std::chrono::steady_clock::duration longest{};
  std::string where;

 private:
  bool armed_ = false;
  std::chrono::steady_clock::time_point last_;
  std::string lineAtLast_;
};

class Program {
 public:
  Program() {
    previousHost_ = &ui::host();
    ui::SetHost(&host_);
    before_ = fs::current_path();
    fs::current_path(RepositoryRoot());
    StartProgram();
    // After the log window's own sink, which it replaces; the window still gets every line.
    ui::AttachLogSink([this](const std::string& line) {
      FormDebug->Minfo.Lines.Add(line);
      host_.line = line;
      if (clock_) clock_->Line(line);
    });
  }
  ~Program() {
    EndProgram();
    ClearGlobalLists();
    ui::DetachLogSink();
    fs::current_path(before_);
    ui::SetHost(previousHost_);
  }
  void Load(const Inputs& in) {
    FormMain->ClearProteins();
    FormMain->Clearfileselection1Click();
    LoadFasta(in.fasta->path);
    FormMain->ImportFastaProteins();
    host_.files.push_back({in.mgf->path});
    FormMain->AddDataFiles("CID");
    FormMain->EMSTolerancePPM.SetText("10");
    FormMain->MainEms2tolerance.SetText("0.02");
    FormMain->LoadSelectedFiles(false);
  }
  void SetOxidation(bool on) {
    ui::StringGrid& g = FormMain->SgModifications;
    const int name = g.ColumnByHeader("Name"), include = g.ColumnByHeader("Include");
    for (int r = 1; r < g.RowCount(); ++r)
      if (g.Cells(name, r) == "Oxidation (M)") g.SetCheckBoxState(include, r, on);
  }
  void Search(StageClock* clock) {
    clock_ = clock;
    host_.messages.clear();
    host_.Arm();
    FormMain->BStartClick();
    host_.Disarm();
    if (clock) clock->Switch("end");
    clock_ = nullptr;
  }
  bool Done() { return host_.Shown("Search Done!"); }
  const std::vector<std::string>& Messages() { return host_.messages; }
  const PumpClock& Pumps() const { return host_; }

 private:
  ui::Host* previousHost_;
  fs::path before_;
  PumpClock host_;
  StageClock* clock_ = nullptr;
};

void BM_LoadSimulatedRun(benchmark::State& state) {
  const Inputs& in = MakeInputs();
  Program program;
  for (auto _ : state) program.Load(in);
  state.counters["scans"] = static_cast<double>(Scans.size() - 1);
  state.counters["proteins"] = static_cast<double>(Proteins.size() - 1);
}
BENCHMARK(BM_LoadSimulatedRun)->Unit(benchmark::kMillisecond)->Iterations(1);

// Arguments: oxidation (M) variable (1) or off (0); threads (1: Multithreading off); every
// protein forwarded to the deep search (1) or the default top 100 (0).
void BM_WholeSearch(benchmark::State& state) {
  const bool oxidation = state.range(0) != 0;
  const int threads = static_cast<int>(state.range(1));
  const bool forwardAll = state.range(2) != 0;
  const Inputs& in = MakeInputs();
  Program program;
  program.Load(in);
  program.SetOxidation(oxidation);
  (forwardAll ? FormMain->RbForwardAll : FormMain->RbForwardBest).SetChecked(true);
#ifdef _OPENMP
  omp_set_num_threads(threads);
#endif
  (threads > 1 ? FormMain->ON1 : FormMain->OFF1).Click();
  StageClock clock;
  // The peak of this search, not of an earlier one in the same process.
  ResetPeakResident();
  for (auto _ : state) {
    clock = StageClock{};
    program.Search(&clock);
  }
  if (!program.Done()) {
    for (const std::string& text : program.Messages()) std::fprintf(stderr, "message: %s\n", text.c_str());
    state.SkipWithError("the search did not run to Search Done!");
  }
  if (std::getenv("VOSKEL_BENCH_LOG"))
    for (const std::string& line : FormDebug->Minfo.Lines.Items()) std::fprintf(stderr, "%s\n", line.c_str());
  for (const auto& [name, seconds] : clock.seconds)
    if (name != "end") state.counters[name] = seconds;
  int identified = 0;
  for (size_t s = 1; s < Scans.size(); ++s) {
    const int top = Scans[s].Topresult;
    if (top > 0 && ScanResults[static_cast<size_t>(top)].resultscore >= static_cast<float>(HiScore)) ++identified;
  }
  state.counters["results"] = static_cast<double>(ScanResults.size() - 1);
  state.counters["identified_scans"] = identified;
  state.counters["checksum_low16"] = static_cast<double>(ResultChecksum() & 0xffff);
  state.counters["peak_MiB"] = static_cast<double>(PeakResidentKiB()) / 1024.0;
  state.counters["longest_unpumped_s"] = std::chrono::duration<double>(program.Pumps().longest).count();
  if (std::getenv("VOSKEL_BENCH_LOG")) std::fprintf(stderr, "longest stretch without a pump began after: %s\n", program.Pumps().where.c_str());
  FormMain->OFF1.Click();
}
BENCHMARK(BM_WholeSearch)
    ->ArgNames({"oxidation", "threads", "forward_all"})
    ->Args({0, 1, 0})
    ->Args({1, 1, 0})
    ->Args({0, 4, 0})
    ->Args({1, 4, 0})
    ->Args({0, 1, 1})
    ->Args({1, 1, 1})
    ->Args({0, 4, 1})
    ->Args({1, 4, 1})
    ->Args({1, 8, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// The memory a search takes with "Allow semi tryptic digest" ticked (as a click on trypsin
// ticks it), trypsin selected as the program starts:
// 3,000 proteins, 2,000 scans of the first 30 % of them, the default forwarding of the top
// 100 to the deep search or every protein forwarded (argument 1). Only the forwarded
// proteins (and decoys) are digested semi-specifically; the pre-filters keep their tryptic
// digest.
void BM_SemiSpecificSearchMemory(benchmark::State& state) {
  const bool forwardAll = state.range(0) != 0;
  static const Inputs in = GenerateInputs(static_cast<int>(BenchSize(3000, 120)), static_cast<int>(BenchSize(2000, 100)));
  Program program;
  program.Load(in);
  FormMain->CbSemiDigest.SetChecked(true);
  (forwardAll ? FormMain->RbForwardAll : FormMain->RbForwardBest).SetChecked(true);
  for (auto _ : state) {
    ResetPeakResident();
    program.Search(nullptr);
  }
  if (!program.Done()) {
    std::string shown;
    for (const std::string& m : program.Messages()) shown += " | " + m;
    state.SkipWithError(("the search did not run to Search Done!" + shown).c_str());
  }
  size_t forwarded = 0, peptides = 0;
  for (size_t p = 1; p < Proteins.size(); ++p) {
    if (Proteins[p].L1accept) ++forwarded;
    peptides += Proteins[p].Peptides.size();
  }
  state.counters["proteins"] = static_cast<double>(Proteins.size() - 1);
  state.counters["forwarded"] = static_cast<double>(forwarded);
  state.counters["peptides"] = static_cast<double>(peptides);
  state.counters["peak_MiB"] = static_cast<double>(PeakResidentKiB()) / 1024.0;
}
BENCHMARK(BM_SemiSpecificSearchMemory)->ArgName("forward_all")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
