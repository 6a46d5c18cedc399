// The scan-set exports on 20,000 generated scans of 150 peaks in 5,000 precursors: every
// scan saved, every scan deconvoluted, the precursors combined, and the 10,000 doubly
// charged scans pooled by the 8,000 blocks of a library of every three-residue sequence.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "bench_size.h"
#include "bench_windows.h"
#include "denovo/form_denovo.h"
#include "model/globals.h"
#include "model/settings.h"
#include "tools/form_collapse.h"
#include "tools/form_deconvolute.h"
#include "tools/form_save_scans.h"

namespace {

constexpr char kResidues[] = "GASPVTCLINDQKEMHFRYW";

// Valid only after CreateBenchWindows has installed the test host.
ui::TestHost& Host() { return static_cast<ui::TestHost&>(ui::host()); }

// Each precursor's scans share a peptide's peaks (with small m/z errors); a third of the
// peaks start an isotope cluster of charge 1 or 2. Doubly charged scans carry the y
// ladder of a random block.
void SetUpProgram() {
  // Runs once per process, and all four benchmarks share the data it builds.
  static bool done = false;
  if (done) return;
  done = true;
  CreateBenchWindows("combine_scans");
  const std::filesystem::path data = DataDir;
  {
    // Writes 20 × 20 × 20 = 8,000 lines, one for each three-residue sequence. Binary mode writes
    // the "\r\n" line ends byte for byte.
    std::ofstream library(data / "DNC3.txt", std::ios::binary);
    for (char a : std::string(kResidues))
      for (char b : std::string(kResidues))
        for (char c : std::string(kResidues)) library << a << b << c << "\t300\t1\r\n";
  }
  // Runs after the block above has closed the library file.
  FormDenovo->ReLoadBlocks(0, true);
  const int precursors = static_cast<int>(BenchSize(5000, 50));
  const int scansEach = 4, peaks = 150;
  std::mt19937 random(17);
  std::uniform_real_distribution<float> mz(150, 2000), intensity(100, 100000), error(-0.01f, 0.01f);
  PeakListCount = 1;
  Scans.assign(1, TScan{});
  UniquePrecursors.assign(1, TUniquePrecursor{});
  for (int k = 1; k <= precursors; ++k) {
    // Odd k gives charge 3 and even k gives charge 2. So 5,000 precursors yield 2,500 doubly
    // charged precursors, and at 4 scans each that is 10,000 doubly charged scans.
    const int charge = 2 + k % 2;
    std::vector<float> base;
    // A cluster adds two more peaks, spaced 1.0 or 0.5 apart, so the list can overshoot by up to
    // two peaks before the resize trims it to 150.
    while (base.size() < static_cast<size_t>(peaks)) {
      const float m = mz(random);
      base.push_back(m);
      if (random() % 3 == 0) {
        const float step = random() % 2 == 0 ? 1.0f : 0.5f;
        base.push_back(m + step);
        base.push_back(m + 2 * step);
      }
    }
    base.resize(static_cast<size_t>(peaks));
    const size_t block = random() % DenovoBlocksY.size();
    // For charge 2 only, peaks 1 through the block's residue count are replaced with that block's
    // y-ion m/z values. When the charge is 3 the loop does not run at all, and peak 0 is never
    // replaced.
    for (int l = 1; l <= DenovoBlocksY.residues(block) && charge == 2; ++l)
      base[static_cast<size_t>(l)] = DenovoBlocksY.IonMz(block, l);
    // Sorting after the ladder is written mixes its peaks into m/z order with the rest.
    std::sort(base.begin(), base.end());
    TUniquePrecursor& u = UniquePrecursors.emplace_back();
    u.precursor = 400.0f + static_cast<float>(random() % 1000000) / 1000.0f;
    u.Charge = charge;
    u.Retention = static_cast<int>(random() % 7200);
    // Slot 0 is a placeholder, matching the scan list.
    u.Scans = {0};
    for (int n = 0; n < scansEach; ++n) {
      TScan& s = Scans.emplace_back();
      s.title = "TITLE=run." + std::to_string(Scans.size() - 1);
      s.charge = "CHARGE=" + std::to_string(charge) + "+";
      s.finnegan = std::to_string(Scans.size() - 1);
      s.numcharge = charge;
      // Each scan's m/z lies within ±0.01 of the shared precursor. The mass is then m/z × z − z ×
      // HydrogenMass.
      s.precursor = u.precursor + error(random);
      s.precursormass = s.precursor * static_cast<float>(charge) - static_cast<float>(charge) * HydrogenMass;
      s.PrecursorIntensity = intensity(random);
      s.Iretention = u.Retention;
      s.MSLevel = 2;
      s.FlagExport = true;
      // Slot 0 is a placeholder, and the peaks start at index 1.
      s.mz.assign(1, 0);
      s.intensity.assign(1, 0);
      for (float m : base) {
        s.mz.push_back(m + error(random));
        s.intensity.push_back(intensity(random));
      }
      // The index of the scan that was just appended.
      u.Scans.push_back(static_cast<int32_t>(Scans.size() - 1));
      u.CumulatedIntensity += s.PrecursorIntensity;
      ++u.observations;
    }
  }
}

// The current folder is the program folder that CreateBenchWindows switched to.
std::string Target(const char* name) { return (std::filesystem::current_path() / name).string(); }

void BM_SaveScans(benchmark::State& state) {
  SetUpProgram();
  for (auto _ : state) {
    // One file name is queued per iteration, before the export asks for it.
    Host().files.push_back({Target("saved")});
    FSaveScans->SaveScans();
  }
  state.counters["scans"] = static_cast<double>(Scans.size() - 1);
}
BENCHMARK(BM_SaveScans)->Unit(benchmark::kMillisecond);

void BM_SaveDeconvoluted(benchmark::State& state) {
  SetUpProgram();
  FormDeconvolute->CBSkipZ1.SetChecked(false);
  for (auto _ : state) {
    Host().files.push_back({Target("decon")});
    FormDeconvolute->SaveDeconvoluted();
  }
}
BENCHMARK(BM_SaveDeconvoluted)->Unit(benchmark::kMillisecond);

void BM_CombineScansByMass(benchmark::State& state) {
  SetUpProgram();
  for (auto _ : state) {
    Host().files.push_back({Target("run")});
    FormCollapse->CombineScansByMass();
  }
  // The count minus the empty slot 0.
  state.counters["precursors"] = static_cast<double>(UniquePrecursors.size() - 1);
}
BENCHMARK(BM_CombineScansByMass)->Unit(benchmark::kMillisecond);

void BM_CombineScansByPattern(benchmark::State& state) {
  SetUpProgram();
  for (auto _ : state) {
    Host().files.push_back({Target("pattern")});
    FormCollapse->CombineScansByPattern();
  }
  state.counters["blocks"] = static_cast<double>(DenovoBlocksY.size());
}
BENCHMARK(BM_CombineScansByPattern)->Unit(benchmark::kMillisecond);

}  // namespace
