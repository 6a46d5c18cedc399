// Whole runs as a user makes them, one per process: the program started headless, the
// FASTA and the peak lists loaded through the main window, the settings made on its
// controls, START pressed and the results saved to a result file. Time it from outside,
// pinned with taskset to as many cores as the run's threads, in the environment ./run.sh
// starts the program in (its OMP_WAIT_POLICY and GLIBC_TUNABLES), e.g.
//   taskset -c 0-3 bench_whole_run --benchmark_filter='BM_WholeRun/run:0/threads:4/'
// The generated input files are written once to the temporary folder and kept for the
// next process (a first run generates them; time the runs after it).
//
// Runs: 0 linear, 12,226 simulated scans against 5,200 proteins; 1 cross-link (DSS), 550
// simulated scans against 50 proteins; 2 cross-link (DSS/BS3), the 415 real polymerase
// II scans against its 12 subunits (skipped without the real data); 3 cross-link (DSS)
// at scale, 2,000 simulated scans against 2,000 proteins in the proportions of run 1
// (VOSKEL_WHOLE_RUN_XLINK_SIZE sets another count of each), with the other settings as
// the program starts. Runs 0-2 forward every protein, run 3 only with
// VOSKEL_WHOLE_RUN_FORWARD_ALL set. Threads: 1 is Multithreading off.
// Run 0 searches the FASTA file VOSKEL_WHOLE_RUN_FASTA names instead of the generated
// proteins where it is set; VOSKEL_WHOLE_RUN_SEMI ticks "Allow semi tryptic digest" with up
// to 3 variable modifications a peptide, the largest search space a user is likely to ask.
//
// Counters: the result file's size and the run's peak resident memory. VOSKEL_WHOLE_RUN_RESULT names a file to copy the
// result file to, to compare the files of two thread counts.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <omp.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "bench_size.h"
#include "input/mgf_writer.h"
#include "input/result_file.h"
#include "model/globals.h"
#include "model/settings.h"
#include "repository_root.h"
#include "resident_memory.h"
#include "shell/form_debug.h"
#include "shell/form_main.h"
#include "shell/startup.h"
#include "simulated_crosslink_run.h"
#include "simulated_search_texts.h"
#include "support/real_data.h"
#include "ui/files.h"
#include "ui/host.h"
#include "ui/log.h"

namespace fs = std::filesystem;

namespace {

struct RunFiles {
  std::string fasta;
  std::vector<std::string> peakLists;
};

// A file of the temporary folder, written through a temporary name when absent.
std::string KeptFile(const std::string& name, const auto& makeText) {
  const fs::path path = fs::temp_directory_path() / ("voskel-whole-run-" + name);
  if (!fs::exists(path) && !ui::WriteFileAtomic(path.string(), makeText())) std::abort();
  return path.string();
}

RunFiles LinearFiles() {
  const char* ownFasta = std::getenv("VOSKEL_WHOLE_RUN_FASTA");
  const int proteins = static_cast<int>(BenchSize(5200, 150)), scans = static_cast<int>(BenchSize(12226, 200));
  const std::string tag = std::to_string(proteins) + "x" + std::to_string(scans);
  SimulatedSearchTexts texts;
  auto make = [&] {
    if (texts.fasta.empty()) texts = MakeSimulatedSearchTexts(proteins, scans, 150);
  };
  return {ownFasta != nullptr ? std::string(ownFasta) : KeptFile("linear-" + tag + ".fasta", [&] { make(); return texts.fasta; }),
          {KeptFile("linear-" + tag + ".mgf", [&] { make(); return texts.mgf; })}};
}

// `shape` makes the run, else the cross-link run of the cross-link search benchmark.
RunFiles CrosslinkFiles(const std::string& tag, const SimulatedCrosslinkShape* shape = nullptr) {
  std::string fasta, mgf;
  auto make = [&] {
    if (!fasta.empty()) return;
    if (shape != nullptr)
      MakeSimulatedCrosslinkRun(*shape);
    else
      SetUpSimulatedCrosslinkRun();
    for (size_t p = 1; p < Proteins.size(); ++p) fasta += ">sp|" + Proteins[p].Name + "|generated\n" + Proteins[p].Sequence + "\n";
    for (size_t s = 1; s < Scans.size(); ++s) {
      TScan& scan = Scans[s];
      scan.title = "TITLE=xl." + std::to_string(s);
      scan.charge = "CHARGE=" + std::to_string(scan.numcharge) + "+";
      AppendMGFScan(mgf, scan);
    }
    ClearGlobalLists();
  };
  return {KeptFile("crosslink-" + tag + ".fasta", [&] { make(); return fasta; }),
          {KeptFile("crosslink-" + tag + ".mgf", [&] { make(); return mgf; })}};
}

RunFiles PolymeraseFiles() {
  const std::string dir = RealDataFolder("xl_polII_bs3");
  if (dir.empty()) return {};
  RunFiles files{dir + "/polII-uniprot.fasta", {}};
  for (int k = 1; k <= 4; ++k) files.peakLists.push_back(dir + "/Rappsilber_CLMS_PolII_" + std::to_string(k) + ".mgf");
  return files;
}

// The first row whose "Name" cell starts with `name`; 0 when none does.
int RowNamed(const ui::StringGrid& grid, const std::string& name) {
  for (int row = 1; row < grid.RowCount(); ++row)
    if (grid.Cells(grid.ColumnByHeader("Name"), row).starts_with(name)) return row;
  return 0;
}

void ChooseLinker(const std::string& name) {
  ui::StringGrid& linkers = FormMain->SgXlinkers;
  if (const int row = RowNamed(linkers, name)) linkers.ToggleCheckBox(linkers.ColumnByHeader("Selected"), row);
}

// The settings of the cross-link runs: trypsin, DSS/BS3, 0.03 Da precursor and 0.02 Da
// fragment tolerance, carbamidomethylated cysteines.
void ChooseCrosslinkSearch(int missedCleavages) {
  TFormMain& m = *FormMain;
  m.Eskip.SetText(std::to_string(missedCleavages));
  m.RbDa.SetChecked(true);
  m.EmsToleranceDa.SetText("0.03");
  m.EminFragments.SetText("4");
  m.EMinXlinkIons.SetText("5");
  ui::StringGrid& mods = m.SgModifications;
  if (const int row = RowNamed(mods, "Carbamidomethyl (C)")) {
    mods.ClickCell(mods.ColumnByHeader("Include"), row);
    mods.ClickCell(mods.ColumnByHeader("Fixed mod"), row);
  }
  ChooseLinker("DSS/BS3");
}

// Run 3: as many proteins as scans, VOSKEL_WHOLE_RUN_XLINK_SIZE of each (default 2,000).
RunFiles CrosslinkAtScaleFiles() {
  const char* size = std::getenv("VOSKEL_WHOLE_RUN_XLINK_SIZE");
  const int n = size != nullptr ? std::atoi(size) : static_cast<int>(BenchSize(2000, 60));
  const SimulatedCrosslinkShape shape = ScaledCrosslinkShape(n, static_cast<size_t>(n));
  return CrosslinkFiles("scale-" + std::to_string(n), &shape);
}

RunFiles FilesOfRun(int run) {
  switch (run) {
    case 0: return LinearFiles();
    case 1: return CrosslinkFiles(BenchSmokePass() ? "small" : "full");
    case 2: return PolymeraseFiles();
    default: return CrosslinkAtScaleFiles();
  }
}

// A test host that tells of every pump of window messages.
struct PumpWatchHost : ui::TestHost {
  std::function<void()> onPump;
  void ProcessMessages() override {
    if (onPump) onPump();
    TestHost::ProcessMessages();
  }
};

// Arguments: the run (see the head of this file) and the threads.
void BM_WholeRun(benchmark::State& state) {
  const int run = static_cast<int>(state.range(0)), threads = static_cast<int>(state.range(1));
  const RunFiles files = FilesOfRun(run);
  if (files.fasta.empty()) {
    state.SkipWithError("no real data here");
    return;
  }
  const fs::path before = fs::current_path();
  PumpWatchHost watched;
  ui::Host* const previousHost = &ui::host();
  ui::SetHost(&watched);
  PumpWatchHost* const host = &watched;
  // VOSKEL_WHOLE_RUN_LOG names a file that gets every log line as it comes, after the
  // seconds since the start and the resident memory then, to see how long a step goes
  // without a line and what it holds.
  std::FILE* logFile = nullptr;
  if (const char* name = std::getenv("VOSKEL_WHOLE_RUN_LOG")) logFile = std::fopen(name, "w");
  const auto started = std::chrono::steady_clock::now();
  // VOSKEL_WHOLE_RUN_PUMPS prints to stderr every stretch of as many seconds as it says
  // (half a second when it says no number) in which the window did not pump, with the log
  // lines at its two ends.
  const char* pumpsText = std::getenv("VOSKEL_WHOLE_RUN_PUMPS");
  const bool pumps = pumpsText != nullptr;
  const double silentSeconds = pumps && std::atof(pumpsText) > 0 ? std::atof(pumpsText) : 0.5;
  std::string lastLine, lineAtPump;
  auto lastPump = std::chrono::steady_clock::now();
  if (pumps)
    watched.onPump = [&] {
      const auto now = std::chrono::steady_clock::now();
      const double silent = std::chrono::duration<double>(now - lastPump).count();
      if (silent >= silentSeconds) std::fprintf(stderr, "silent %.2f s: after \"%s\" until \"%s\"\n", silent, lineAtPump.c_str(), lastLine.c_str());
      lastPump = now;
      lineAtPump = lastLine;
    };
  const auto toWindow = [&](const std::string& line) {
    lastLine = line;
    FormDebug->Minfo.Lines.Add(line);
    if (logFile == nullptr) return;
    std::fprintf(logFile, "%9.1f s %6ld MiB %s\n", std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count(),
                 ResidentKiB("VmRSS:") / 1024, line.c_str());
    std::fflush(logFile);
  };
  ui::AttachLogSink(toWindow);
  fs::current_path(RepositoryRoot());
  const fs::path resultFile = fs::temp_directory_path() / ("voskel-whole-run-" + std::to_string(::getpid()) + ".VSR");
  // VOSKEL_WHOLE_RUN_PHASES prints the seconds of each phase to stderr.
  const bool phases = std::getenv("VOSKEL_WHOLE_RUN_PHASES") != nullptr;
  auto since = std::chrono::steady_clock::now();
  const auto phase = [&](const char* name) {
    const auto now = std::chrono::steady_clock::now();
    if (phases) std::fprintf(stderr, "%-8s %.3f s\n", name, std::chrono::duration<double>(now - since).count());
    since = now;
  };
  ResetPeakResident();  // the files' making is not the run's
  for (auto _ : state) {
    // Each run stands for a fresh process: nothing of an earlier search's settings stays.
    ResetRunState();
    StartProgram();
    ui::AttachLogSink(toWindow);  // the log window attaches its own at start
    TFormMain& m = *FormMain;
    omp_set_num_threads(threads);
    (threads > 1 ? m.ON1 : m.OFF1).Click();
    phase("start");
    host->files.push_back({files.fasta});
    m.BLoadFASTA.Click();
    phase("fasta");
    host->files.push_back(files.peakLists);
    m.AddDataFiles("CID");
    m.MainEms2tolerance.SetText("0.02");
    if (run == 0) m.EMSTolerancePPM.SetText("10");
    if (run == 0 && std::getenv("VOSKEL_WHOLE_RUN_SEMI") != nullptr) {
      m.CbSemiDigest.SetChecked(true);
      m.EMaxMod.SetText("3");
    }
    else if (run == 3) ChooseLinker("DSS/BS3");
    else ChooseCrosslinkSearch(run == 1 ? 1 : 2);
    m.LoadSelectedFiles(false);
    phase("peaks");
    if (run != 3 || std::getenv("VOSKEL_WHOLE_RUN_FORWARD_ALL") != nullptr) m.RbForwardAll.SetChecked(true);
    // The search weighs its peptide lists against the memory the machine has, as the
    // desktop host reports it.
    host->memory.availPhysBytes = AvailableMemoryBytes();
    m.BStart.Click();
    phase("search");
    if (!host->Shown("Search Done!")) {
      std::string shown = "the search did not run to Search Done!";
      for (const std::string& message : host->messages) shown += " | " + message;
      state.SkipWithError(shown.c_str());
      break;
    }
    if (!SaveResults(resultFile.string())) state.SkipWithError("the result file was not written");
    phase("save");
  }
  state.counters["scans"] = static_cast<double>(Scans.size() - 1);
  state.counters["proteins"] = static_cast<double>(Proteins.size() - 1);
  state.counters["results"] = static_cast<double>(ScanResults.size() - 1);
  if (fs::exists(resultFile)) state.counters["result_file_bytes"] = static_cast<double>(fs::file_size(resultFile));
  state.counters["peak_MiB"] = static_cast<double>(PeakResidentKiB()) / 1024;
  if (const char* keep = std::getenv("VOSKEL_WHOLE_RUN_RESULT"); keep != nullptr && fs::exists(resultFile)) fs::copy_file(resultFile, keep, fs::copy_options::overwrite_existing);
  fs::remove(resultFile);
  EndProgram();
  ClearGlobalLists();
  ui::DetachLogSink();
  if (logFile != nullptr) std::fclose(logFile);
  fs::current_path(before);
  ui::SetHost(previousHost);
}
BENCHMARK(BM_WholeRun)
    ->ArgNames({"run", "threads"})
    ->ArgsProduct({{0, 1, 2, 3}, {1, 4}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace
