// The spectral database: archiving 10,000 results of 150-peak scans into an empty
// database with one entry per precursor kept; the search's pre-search reading that
// database back against 20,000 scans; and opening it. Each iteration starts from a cold
// copy of what it measures (a new database file; a closed one).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>
#include <string>

#include "bench_size.h"
#include "bench_windows.h"
#include "fapdb/form_db.h"
#include "fapdb/spectral_schema.h"
#include "model/globals.h"
#include "model/scan_annotations.h"
#include "model/settings.h"
#include "search/result_database.h"
#include "shell/form_main.h"
#include "support/default_residues.h"

namespace {

namespace fs = std::filesystem;

// The twenty letters that the generated peptide sequences draw from, picked by `random() % 20`.
constexpr char kResidues[] = "ACDEFGHIKLMNPQRSTVWY";

// Results 1..n, each on a scan of its own; every tenth repeats an earlier precursor
// with a better score, so the redundancy rule replaces as well as adds.
void MakeSearch(size_t results, size_t peaks) {
  // A fixed seed, so every process archives the same generated search.
  std::mt19937 random(5);
  // Two file entries are made, and only entry 0 is filled in.
  MGFFiles.assign(2, TMGFfile{});
  MGFFiles[0].Filename = "/runs/bench.mgf";
  MGFFiles[0].FragmentMode = "CID";
  MGFFiles[0].SResidueSet = "A";
  const size_t peptidesPerProtein = 20;
  // There are 20 peptides per protein, plus one spare protein. With 10,000 results that makes 501
  // proteins, and the largest key, 9,999, falls in protein 500.
  const size_t proteins = results / peptidesPerProtein + 1;
  // Slot 0 stays empty: proteins, peptides, scans and results are counted from 1 here.
  Proteins.assign(proteins + 1, TProtein{});
  for (size_t p = 1; p <= proteins; ++p) {
    TProtein& protein = Proteins[p];
    protein.Name = "PROT" + std::to_string(p);
    protein.Peptides.assign(peptidesPerProtein + 1, TPeptide{});
    for (size_t q = 1; q <= peptidesPerProtein; ++q) {
      TPeptide& peptide = protein.Peptides[q];
      std::string sequence;
      for (int k = 0; k < 12; ++k) sequence += kResidues[random() % 20];
      peptide.sequence = sequence + 'K';
      // FirstRes is the 1-based position of the peptide in the protein sequence built so far. Each
      // peptide has 13 residues, so the second one starts at 14.
      peptide.FirstRes = static_cast<int>(protein.Sequence.size()) + 1;
      peptide.SResidueSet = "A";
      peptide.mass = 1400.0f + static_cast<float>(random() % 100000) / 100.0f;
      protein.Sequence += peptide.sequence;
    }
  }
  ProteinCount = static_cast<int>(proteins);
  Scans.assign(results + 1, TScan{});
  ScanResults.assign(results + 1, TScanResult{});
  for (size_t i = 1; i <= results; ++i) {
    TScan& s = Scans[i];
    s.finnegan = std::to_string(1000 + i);
    s.numcharge = 2 + static_cast<int>(i % 3);
    s.charge = std::to_string(s.numcharge);
    s.precursormass = 800.0f + static_cast<float>(random() % 300000) / 100.0f;
    // The m/z comes from the neutral mass. For charge 2 and mass 1000 this gives (1000 + 2.01565)
    // / 2 = 501.0078.
    s.precursor = (s.precursormass + 1.007825f * static_cast<float>(s.numcharge)) / static_cast<float>(s.numcharge);
    s.Iretention = static_cast<int>(i);
    // Slot 0 is a placeholder, and the peaks start at index 1.
    s.mz.assign(1, 0);
    s.intensity.assign(1, 0);
    for (size_t j = 0; j < peaks; ++j) {
      s.mz.push_back(100.0f + static_cast<float>(random() % 180000) / 100.0f);
      s.intensity.push_back(static_cast<float>(100 + random() % 10000));
    }
    // Called once all the peaks are in place, after the loop has filled them.
    SizePeakAnnotations(s);
    TScanResult& r = ScanResults[i];
    // For every tenth result the key is half its number. For example, i = 30 gives key 15, which
    // is protein 1, peptide 15, the same peptide as result 15.
    const size_t key = i % 10 == 0 ? i / 2 : i;
    r.ScanID = static_cast<int>(i);
    r.ProteinAID = static_cast<int>((key - 1) / peptidesPerProtein + 1);
    r.PeptideAID = static_cast<int>((key - 1) % peptidesPerProtein + 1);
    r.resultscore = 20.0f + static_cast<float>(i % 10);
    r.Frag_Total = 10;
    // For the repeated results, only numcharge is copied from the scan of result key. The
    // precursor mass stays this scan's own random value.
    if (i % 10 == 0) s.numcharge = Scans[key].numcharge;
  }
  ResultCount = static_cast<int>(results);
}

// State shared by all three benchmarks: the database folder, and the path of a database already
// filled by an archive run.
struct Program {
  fs::path folder;
  std::string filled;  // a database holding the archived search
};

// Runs only once per process, because a non-empty folder marks it as done. The inner block ends
// the master database object before the database form is pointed at the folder.
Program& SetUp() {
  static Program program;
  if (!program.folder.empty()) return program;
  CreateBenchWindows("archive");
  BuildDefaultResidueSets();
  MaxFragmentCharge = 2;
  FormMain->MainEms2tolerance.SetText("0.2");
  program.folder = fs::current_path() / "database";
  fs::create_directories(program.folder);
  {
    db::Database master((program.folder / "mastercopy.abs").string());
    CreateSpectralTables(master);
  }
  FormDB->DbFolder = program.folder.string();
  // Generates 10,000 results of 150 peaks each, or 40 results of 20 peaks in the smoke pass.
  MakeSearch(BenchSize(10000, 40), BenchSize(150, 20));
  return program;
}

void NewDatabase(const fs::path& file) {
  // Deletes the old file so that each creation starts from an empty database.
  fs::remove(file);
  auto& host = static_cast<ui::TestHost&>(ui::host());
  // Queues the path minus its last four characters, the ".abs", as the answer to the file dialog
  // that Createnewdatabase1Click opens.
  host.files.push_back({file.string().substr(0, file.string().size() - 4)});
  FormDB->Createnewdatabase1Click();
}

void BM_ArchiveResults(benchmark::State& state) {
  Program& program = SetUp();
  const fs::path file = program.folder / "bench.abs";
  for (auto _ : state) {
    // Only Button1Click is timed. Creating the database, reading the entry count and clearing the
    // memo are all left out.
    state.PauseTiming();
    NewDatabase(file);
    state.ResumeTiming();
    FormDB->Button1Click();
    state.PauseTiming();
    state.counters["entries"] = FormDB->TableHeaders.RecordCount();
    FormDB->MemoDB.Lines.Clear();
    state.ResumeTiming();
  }
  // Remembers the filled file so that OpenFilled can reuse it.
  program.filled = file.string();
}
BENCHMARK(BM_ArchiveResults)->Unit(benchmark::kSecond)->Iterations(1);

void OpenFilled() {
  Program& program = SetUp();
  // If the archive benchmark did not run in this process, or its file is gone, builds a filled
  // database the same way.
  if (program.filled.empty() || !fs::exists(program.filled)) {
    NewDatabase(program.folder / "bench.abs");
    FormDB->Button1Click();
    program.filled = (program.folder / "bench.abs").string();
  }
  auto& host = static_cast<ui::TestHost&>(ui::host());
  // Queues the file for the open dialog.
  host.files.push_back({program.filled});
  FormDB->OpenDatabase1Click();
}

void BM_OpenDatabase(benchmark::State& state) {
  OpenFilled();
  for (auto _ : state) {
    state.PauseTiming();
    // Closing before each open makes every timed open start from a closed database.
    FormDB->CloseDatabase1Click();
    auto& host = static_cast<ui::TestHost&>(ui::host());
    host.files.push_back({SetUp().filled});
    state.ResumeTiming();
    FormDB->OpenDatabase1Click();
  }
  state.counters["entries"] = FormDB->TableHeaders.RecordCount();
}
BENCHMARK(BM_OpenDatabase)->Unit(benchmark::kMillisecond);

void BM_PreSearchAgainstScans(benchmark::State& state) {
  OpenFilled();
  std::mt19937 random(9);
  // 20,000 scans (100 in the smoke pass), with slot 0 empty. Only the charge and the precursor
  // mass are set on each scan.
  std::vector<TScan> scans(BenchSize(20000, 100) + 1);
  for (size_t s = 1; s < scans.size(); ++s) {
    scans[s].numcharge = 2 + static_cast<int>(random() % 3);
    scans[s].precursormass = 800.0f + static_cast<float>(random() % 300000) / 100.0f;
  }
  // The archived scans are moved aside while these scans are searched, and moved back at the end.
  std::vector<TScan> archived = std::move(Scans);
  Scans = std::move(scans);
  ToleranceDa = 0.02f;
  for (auto _ : state) SearchResultDatabase();
  // The size minus one, following the 1-based lists used here.
  state.counters["matches"] = static_cast<double>(DbMatches.size() - 1);
  Scans = std::move(archived);
}
BENCHMARK(BM_PreSearchAgainstScans)->Unit(benchmark::kMillisecond);

}  // namespace
