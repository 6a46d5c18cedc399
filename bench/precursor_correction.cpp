// The precursor corrections after a search of 5,000 random tryptic proteins (one missed
// cleavage) against 20,000 scans, 4,000 of them unexplained: half of those are peptides of
// the space reported as 2+ for a true 3+ or one isotope step low, the rest noise. And the
// precursor map's tools with 20,000 visible points over 20,000 scans and precursors: the
// removal, the scans under the points, the visible-scan selection and the spread of the
// ignore flags.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "bench_size.h"
#include "generated_search_space.h"
#include "input/mgf_writer.h"
#include "model/peak_label.h"
#include "model/scan_annotations.h"
#include "tools/precursor_correction.h"
#include "tools/visible_precursors.h"

namespace {

// With the full sizes, 20,000 scans over 4,000 unexplained gives a step of 5, so every fifth scan
// (i = 5, 10, 15, …) is unexplained; kScans must be at least kUnexplained or that step is zero.
const int kProteins = static_cast<int>(BenchSize(5000, 60));
const int kScans = static_cast<int>(BenchSize(20000, 400));
const int kUnexplained = static_cast<int>(BenchSize(4000, 80));
constexpr int kPeaks = 100;

// A scan of the peptide's singly charged b and y ions (most of them) among noise,
// labelled as the scan preparation labels monoisotopic peaks.
TScan MakeScan(std::mt19937& random, const TPeptide& p, float reportedMz, int reportedCharge) {
  std::uniform_real_distribution<float> unit(0, 1);
  std::vector<float> mz;
  // The b ladder starts at one proton and adds a residue mass per step; the matching y ion is the
  // peptide mass plus two protons less that b, so every b has its complement.
  float b = HydrogenMass;
  for (size_t i = 1; i + 1 < p.ResMass.size() && i < p.sequence.size(); ++i) {
    b += p.ResMass[i];
    // Each b and each y ion is kept with probability 0.7, so a scan holds most but not all of its
    // fragments.
    if (unit(random) < 0.7f) mz.push_back(b);
    if (unit(random) < 0.7f) mz.push_back(p.mass + 2 * HydrogenMass - b);
  }
  while (mz.size() < kPeaks) mz.push_back(100 + unit(random) * 1900);
  // The peaks are sorted ascending before they are placed behind slot 0.
  std::sort(mz.begin(), mz.end());
  TScan s;
  s.precursor = reportedMz;
  s.numcharge = reportedCharge;
  // The neutral mass follows from the reported m/z and charge (m/z × z − z × proton), so a wrong
  // charge or isotope also gives a wrong precursor mass.
  s.precursormass = reportedMz * reportedCharge - reportedCharge * HydrogenMass;
  s.MSLevel = 2;
  // Slot 0 is a zero placeholder; the real peaks start at index 1, as the labels below do.
  s.mz.assign(1, 0);
  s.mz.insert(s.mz.end(), mz.begin(), mz.end());
  s.intensity.assign(s.mz.size(), 1000.0f);
  SizePeakAnnotations(s);
  // Only the real peaks are labelled monoisotopic; slot 0 keeps whatever SizePeakAnnotations gave
  // it.
  for (size_t j = 1; j < s.mz.size(); ++j) s.peaktype[j] = kMono;
  s.AverageIntensity = 1000;
  return s;
}

// A snapshot of the scans and results taken after setup, so every timed pass can start from the
// same state.
struct Saved {
  std::vector<TScan> scans;
  std::vector<TScanResult> results;
};

Saved& SetUpCorrection() {
  // Built once per process and shared by both correction benchmarks.
  static Saved saved = [] {
    std::mt19937 random(17);
    MakeRandomTrypticSpace(random, kProteins, 1);
    MaxFragmentCharge = 4;
    MGFFiles.assign(1, TMGFfile{});
    MGFFiles[0].SResidueSet = "A";
    std::vector<std::pair<int, int>> peptides;
    // Proteins and peptides are read from index 1, and only peptides above 800 Da become
    // candidates.
    for (size_t p = 1; p < Proteins.size(); ++p)
      for (size_t q = 1; q < Proteins[p].Peptides.size(); ++q)
        if (Proteins[p].Peptides[q].mass > 800) peptides.emplace_back(static_cast<int>(p), static_cast<int>(q));
    std::uniform_int_distribution<size_t> pick(0, peptides.size() - 1);
    Scans.assign(1, TScan{});
    for (int i = 1; i <= kScans; ++i) {
      const auto [p, q] = peptides[pick(random)];
      const TPeptide& pep = Proteins[static_cast<size_t>(p)].Peptides[static_cast<size_t>(q)];
      // Explained or not, every scan is misreported as 2+: when i is a multiple of 4 it gets the
      // true 3+ m/z, otherwise the 2+ m/z half a unit low. For example, i = 20 is unexplained and
      // reported at the 3+ m/z, and i = 5 is unexplained and half a unit low.
      const bool unexplained = i % (kScans / kUnexplained) == 0;
      const float mz3 = (pep.mass + 3 * HydrogenMass) / 3, mz2 = (pep.mass + 2 * HydrogenMass) / 2;
      TScan s = i % 4 == 0 ? MakeScan(random, pep, mz3, 2) : MakeScan(random, pep, mz2 - 0.5f, 2);
      // Unexplained scans that are also multiples of 3 (i = 15, 30, …) are replaced by noise at a
      // random m/z from 300 to 1299.99.
      if (unexplained && i % 3 == 0) s = MakeScan(random, pep, 300 + static_cast<float>(random() % 100000) / 100, 2);
      // Only the unexplained scans are left with matched 0.
      s.matched = unexplained ? 0 : 1;
      Scans.push_back(std::move(s));
    }
    // ScanResults is copied as it stands here; the setup does not fill it.
    return Saved{Scans, ScanResults};
  }();
  return saved;
}

void Restore(const Saved& s) {
  Scans = s.scans;
  ScanResults = s.results;
  // The count leaves out slot 0.
  ResultCount = static_cast<int>(ScanResults.size()) - 1;
}

void BM_CorrectPrecursorCharges(benchmark::State& state) {
  const Saved& saved = SetUpCorrection();
  PrecursorCorrectionSettings settings;
  settings.maxIsotope = 2;
  for (auto _ : state) {
    // Restoring happens untimed; without it a later pass would start from results an earlier pass
    // had already added.
    state.PauseTiming();
    Restore(saved);
    state.ResumeTiming();
    CorrectChargesOfScans(settings, nullptr);
    benchmark::DoNotOptimize(ScanResults.size());
  }
  // The number of results the last correction pass added to the snapshot.
  state.counters["results"] = static_cast<double>(ScanResults.size() - saved.results.size());
}
BENCHMARK(BM_CorrectPrecursorCharges)->Unit(benchmark::kMillisecond);

void BM_CorrectPrecursors(benchmark::State& state) {
  const Saved& saved = SetUpCorrection();
  PrecursorCorrectionSettings settings;
  settings.minFragments = 3;
  for (auto _ : state) {
    state.PauseTiming();
    Restore(saved);
    state.ResumeTiming();
    CorrectPrePeaksOfScans(settings, nullptr);
    benchmark::DoNotOptimize(ScanResults.size());
  }
  state.counters["results"] = static_cast<double>(ScanResults.size() - saved.results.size());
}
BENCHMARK(BM_CorrectPrecursors)->Unit(benchmark::kMillisecond);

// ---- the precursor map's tools ----

const int kPoints = static_cast<int>(BenchSize(20000, 400));

struct MapData {
  std::vector<TScan> scans;
  std::vector<TUniquePrecursor> precursors;
  std::vector<TScanResult> results;
  std::vector<VisiblePoint> points;
  std::vector<double> masses;
};

const MapData& SetUpMap() {
  static MapData data = [] {
    // Log messages are swallowed during the benchmark.
    ui::AttachLogSink([](const std::string&) {});
    ClearGlobalLists();
    std::mt19937 random(23);
    MapData d;
    d.scans.assign(1, TScan{});
    d.precursors.assign(1, TUniquePrecursor{});
    d.results.assign(1, TScanResult{});
    // Each scan k has exactly one unique precursor, at the same index k.
    for (int k = 1; k <= kScans; ++k) {
      TScan& s = d.scans.emplace_back();
      // Masses fall from 500 to 4999.999, and retentions from 0 to 7199.
      s.precursormass = 500.0f + static_cast<float>(random() % 4500000) / 1000.0f;
      s.MSLevel = 2;
      s.Iretention = static_cast<int>(random() % 7200);
      s.title = "TITLE=scan " + std::to_string(k);
      s.charge = "CHARGE=2+";
      // Thirty random peaks follow the zero slot 0, with m/z from 100 to 1999.99.
      s.mz.assign(31, 0);
      s.intensity.assign(31, 0);
      for (size_t j = 1; j < s.mz.size(); ++j) {
        s.mz[j] = 100.0f + static_cast<float>(random() % 190000) / 100.0f;
        s.intensity[j] = static_cast<float>(random() % 100000) / 10.0f;
      }
      TUniquePrecursor& u = d.precursors.emplace_back();
      u.precursormass = s.precursormass;
      u.Retention = s.Iretention;
      u.AverageIntensity = static_cast<float>(random() % 1000);
      // Slot 0 of the scan list is a placeholder; slot 1 names the precursor's own scan.
      u.Scans = {0, k};
      // About a tenth of the precursors start out ignored.
      u.ignore = random() % 10 == 0;
      // Ten results point at each scan.
      for (int r = 0; r < 10; ++r) d.results.emplace_back().ScanID = k;
    }
    for (int p = 0; p < kPoints; ++p) {
      // Points are drawn from random precursors, so a precursor can appear several times; masses
      // lists the same precursors in the same order.
      const TUniquePrecursor& u = d.precursors[1 + random() % static_cast<unsigned>(kScans)];
      d.points.push_back({static_cast<double>(u.Retention), static_cast<double>(u.precursormass)});
      d.masses.push_back(u.precursormass);
    }
    return d;
  }();
  // The globals are copied from the saved data on every call, not just the first, so each
  // benchmark starts from the same lists.
  Scans = data.scans;
  UniquePrecursors = data.precursors;
  ScanResults = data.results;
  return data;
}

void BM_RemoveVisiblePrecursors(benchmark::State& state) {
  const MapData& d = SetUpMap();
  for (auto _ : state) {
    IgnorePrecursorsNearMasses(d.masses, 10);
    SpreadIgnoreFlags();
  }
}
BENCHMARK(BM_RemoveVisiblePrecursors)->Unit(benchmark::kMillisecond);

void BM_ShowZoomData(benchmark::State& state) {
  const MapData& d = SetUpMap();
  for (auto _ : state)
    benchmark::DoNotOptimize(PrecursorsUnderPoints(d.points, MapOrientation::RMI, MapWindow{0, 7200, 0, 5000}, 0, 0.05f));
}
BENCHMARK(BM_ShowZoomData)->Unit(benchmark::kMillisecond);

// The selection and the text of the file.
void BM_SaveMGFText(benchmark::State& state) {
  const MapData& d = SetUpMap();
  for (auto _ : state) {
    // The text starts empty on each pass, so its size does not grow across iterations.
    std::string text;
    int64_t blocks = 0;
    // Blocks are numbered from 1 because the counter is incremented before use.
    for (int32_t s : MarkScansNearMasses(d.masses, 0.05f)) AppendMGFBlock(text, Scans[static_cast<size_t>(s)], ++blocks);
    benchmark::DoNotOptimize(text.data());
  }
}
BENCHMARK(BM_SaveMGFText)->Unit(benchmark::kMillisecond);

}  // namespace
