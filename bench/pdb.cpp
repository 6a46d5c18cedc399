// Structures: the theoretical distance map of a homotetramer of 10,000 C-alpha atoms with
// lysine axes (about 700 headers each way), and the cold load of a 10 MB PDB file.
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "bench_size.h"
#include "crosslink/pdb_structure.h"
#include "generated_peak_lists.h"
#include "ui/grid.h"
#include "ui/log.h"

namespace {

// Tetramer splits the atom count across this many chains, and MakePdb cycles its chain letters
// through the same count.
constexpr int kChains = 4;

// One chain's residues, repeated in every chain: 28 % lysines.
std::string ChainSequence(int length) {
  // The fixed seed gives the same sequence on every run. Tetramer calls this once and copies the
  // result into every chain, so all four chains are identical.
  std::mt19937 random(49);
  static const std::string others = "GASPVTCINDQEMHFRYWL";
  std::uniform_int_distribution<int> pick(0, static_cast<int>(others.size()) - 1);
  std::uniform_real_distribution<double> unit(0, 1);
  std::string s;
  // Each residue is K with probability 0.28 and otherwise one of the 19 other letters, picked
  // uniformly. With 10,000 atoms, 2,500 residues per chain give about 700 lysines.
  for (int i = 0; i < length; ++i) s += unit(random) < 0.28 ? 'K' : others[static_cast<size_t>(pick(random))];
  return s;
}

// Four copies of the chain, each a helix of its own.
std::vector<TPDBResidue> Tetramer(int atoms) {
  const std::string sequence = ChainSequence(atoms / kChains);
  // Slot 0 is an empty residue, so real residues start at index 1. LayOutLysines skips that slot
  // and treats index 1 as the first residue.
  std::vector<TPDBResidue> residues(1);
  for (int c = 0; c < kChains; ++c)
    for (size_t i = 0; i < sequence.size(); ++i) {
      TPDBResidue a;
      a.Residue = std::string(1, sequence[i]);
      a.ResNumber = static_cast<int>(i) + 1;
      a.Chain = std::string(1, static_cast<char>('A' + c));
      // Each residue turns 1.745 rad on a circle of radius 2.3 and rises 0.15, and each chain is
      // shifted 40 further along X. A residue's in-chain neighbours therefore lie a few units
      // away, while the same residue in the next chain lies about 40 away.
      a.X = static_cast<float>(40.0 * c + 2.3 * std::cos(1.745 * static_cast<double>(i)) + 1);
      a.Y = static_cast<float>(2.3 * std::sin(1.745 * static_cast<double>(i)) + 1);
      a.Z = static_cast<float>(0.15 * static_cast<double>(i) + 1);
      residues.push_back(std::move(a));
    }
  return residues;
}

// The heat map's axes for K x K: every residue number carrying a lysine (and the first).
void LayOutLysines(const std::vector<TPDBResidue>& residues, ui::StringGrid& map) {
  std::vector<std::string> headers = {" 0"};
  for (size_t i = 1; i < residues.size(); ++i) {
    // Only chain A supplies headers, because every chain carries the same sequence and numbering.
    // For the sequence "GKAK", the headers are " 0", "G 1", "K 2" and "K 4".
    if (residues[i].Chain != "A" || (residues[i].Residue != "K" && i != 1)) continue;
    headers.push_back(residues[i].Residue + " " + std::to_string(residues[i].ResNumber));
  }
  const int n = static_cast<int>(headers.size());
  // Row 0 and column 0 hold the headers, so the grid has (n-1) by (n-1) data cells, as the
  // counters below assume.
  map.SetRowCount(n);
  map.SetColCount(n);
  for (int k = 0; k < n; ++k) {
    map.SetCell(0, k, headers[static_cast<size_t>(k)]);
    map.SetCell(k, 0, headers[static_cast<size_t>(k)]);
  }
}

void BM_TheoreticalDistances(benchmark::State& state) {
  ui::AttachLogSink([](const std::string&) {});
  const std::vector<TPDBResidue> residues = Tetramer(static_cast<int>(BenchSize(10000, 400)));
  ui::StringGrid map(nullptr, "xheatmap", 1, 1), pairs(nullptr, "SGPDBXlinks", 7, 2);
  LayOutLysines(residues, map);
  DistanceBands bands;
  // A non-zero range(0) sets the flag, named "inter" below. Every iteration refills the same two
  // grids.
  for (auto _ : state) FillTheoreticalDistances(residues, bands, state.range(0) != 0, map, pairs);
  state.counters["headers"] = map.RowCount() - 1;
  state.counters["cells"] = static_cast<double>(map.RowCount() - 1) * (map.ColCount() - 1);
  state.counters["pairs"] = pairs.RowCount() - 1;
  ui::DetachLogSink();
}
BENCHMARK(BM_TheoreticalDistances)->Arg(0)->Arg(1)->ArgNames({"inter"})->Unit(benchmark::kMillisecond);

// About 10 MB of ATOM records, eight atoms per residue, the C-alpha second.
std::string MakePdb(size_t bytes) {
  // Generation stops only after a whole residue is appended, so the text can pass the target by up
  // to eight lines. The extra 4096 reserved bytes cover that overshoot.
  std::string text = "HEADER    GENERATED TETRAMER\n";
  text.reserve(bytes + 4096);
  static const char* const names[] = {" N  ", " CA ", " C  ", " O  ", " CB ", " CG ", " CD ", " CE "};
  char line[96];
  int serial = 0;
  for (int residue = 1; text.size() < bytes; ++residue) {
    // The chain letter changes every 5,000 residues. The serial and residue numbers wrap so they
    // fit their 5- and 4-character columns.
    const char chain = static_cast<char>('A' + (residue / 5000) % kChains);
    for (const char* name : names) {
      const int n = std::snprintf(line, sizeof line, "ATOM  %5d %4s LYS %c%4d    %8.3f%8.3f%8.3f  1.00 20.00           C\n",
                                  ++serial % 100000, name, chain, residue % 10000, 0.01 * residue + 1, 1.5 + serial % 7,
                                  -2.25 - serial % 5);
      text.append(line, static_cast<size_t>(n));
    }
  }
  return text + "END\n";
}

// Each load in a forked child: a fresh heap, as a user's first load meets it.
void BM_LoadPdbCold(benchmark::State& state) {
  // The static file is generated on the first call and shared by every iteration.
  static const GeneratedFile file("-10MB.pdb", MakePdb(BenchSize(10u << 20, 64u << 10)));
  double atoms = 0;
  for (auto _ : state) {
    int fds[2];
    if (::pipe(fds) != 0) std::abort();
    const pid_t child = ::fork();
    if (child == 0) {
      ::close(fds[0]);
      ui::AttachLogSink([](const std::string&) {});
      std::vector<TPDBResidue> residues;
      const auto start = std::chrono::steady_clock::now();
      ReadPdbFile(file.path, residues);
      NumberChainRuns(residues);
      const double result[2] = {std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(),
                                static_cast<double>(residues.size() - 1)};
      // A failed or short write exits with status 1, which makes the parent abort. _exit skips
      // static destructors and atexit handlers, so the child leaves cleanup to the parent.
      if (::write(fds[1], result, sizeof result) != static_cast<ssize_t>(sizeof result)) ::_exit(1);
      ::_exit(0);
    }
    ::close(fds[1]);
    double result[2] = {};
    // The child must deliver both doubles in full. A short read or a non-zero exit status stops
    // the whole run.
    const bool got = ::read(fds[0], result, sizeof result) == static_cast<ssize_t>(sizeof result);
    ::close(fds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!got || status != 0) std::abort();
    // With manual time, only the child's timed read and numbering count; fork, pipe and wait are
    // left out.
    state.SetIterationTime(result[0]);
    atoms = result[1];
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * file.bytes));
  state.counters["atoms"] = atoms;
}
BENCHMARK(BM_LoadPdbCold)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

}  // namespace
