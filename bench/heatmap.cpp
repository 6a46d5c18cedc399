// The cross-link heat map as the user moves its controls: every track-bar step, list
// click or file box rebuilds the residue map of two 2,000-residue proteins from 500,000
// results (100,000 of them cross-links), and the conditions table counts those results
// for 20,000 unique cross-links.
#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "bench_size.h"
#include "crosslink/form_cross_link_heatmap.h"
#include "model/globals.h"
#include "model/settings.h"

namespace {

// Each residue is K with odds 1 in 14, otherwise one of 19 letters without K; the first is then
// set to M, so a K drawn there is lost.
std::string RandomSequence(std::mt19937& random, size_t length) {
  static const std::string others = "ACDEFGHILMNPQRSTVWY";
  std::string s(length, 'A');
  for (char& ch : s) ch = random() % 14 == 0 ? 'K' : others[random() % others.size()];
  s[0] = 'M';
  return s;
}

// The 1-based positions of every K, which serve as the cross-link sites.
std::vector<int> Targets(const std::string& sequence) {
  std::vector<int> at;
  for (size_t k = 0; k < sequence.size(); ++k)
    if (sequence[k] == 'K') at.push_back(static_cast<int>(k) + 1);
  return at;
}

TFormCrossLinkHeatmap& Window() {
  // Made once and never destroyed, so that no window outlives the control layer at exit.
  static TFormCrossLinkHeatmap* form = nullptr;
  // Only the first call builds the data and the window; later calls return the same form with
  // whatever axis choices the previous benchmark left.
  if (form) return *form;
  ClearGlobalLists();
  std::mt19937 random(48);
  const size_t residues = BenchSize(2000, 300), results = BenchSize(500000, 5000), crosslinks = BenchSize(100000, 1000),
               uniques = BenchSize(20000, 300);
  Proteins.resize(3);
  std::vector<int> targets[3];
  for (int p = 1; p <= 2; ++p) {
    TProtein& protein = Proteins[static_cast<size_t>(p)];
    protein.Name = p == 1 ? "Alpha" : "Beta";
    protein.Sequence = RandomSequence(random, residues);
    protein.SelectedForCrosslink = true;
    targets[p] = Targets(protein.Sequence);
    protein.Peptides.resize(201);
    for (size_t k = 1; k < protein.Peptides.size(); ++k) {
      TPeptide& pep = protein.Peptides[k];
      // FirstRes runs from 1 to residues - 12, so the 10-residue substring stays inside the
      // sequence: at 2,000 residues the latest start 1,988 ends at residue 1,997.
      pep.FirstRes = 1 + static_cast<int>(random() % (residues - 12));
      pep.sequence = protein.Sequence.substr(static_cast<size_t>(pep.FirstRes) - 1, 10);
      // Peptides 5, 10, 15 and so on carry this suffix.
      if (k % 5 == 0) pep.Mods.Edit().Suffix = "+6BS3";
    }
  }
  auto site = [&](int p) {
    const auto& t = targets[p];
    // A random K position of protein p, 1-based as Targets gives it.
    return t[random() % t.size()];
  };
  MGFFiles.resize(2);
  MGFFiles[1].FileColor = 0x00FFFF;
  Conditions = {"control", "treated"};
  Scans.resize(50001);
  // Odd scans belong to file 1, even scans to file 0.
  for (size_t s = 1; s < Scans.size(); ++s) Scans[s].FileID = static_cast<int>(s % 2);
  Crosslinks.resize(1);
  ScanResults.resize(1);
  for (size_t i = 0; i < results; ++i) {
    TScanResult& r = ScanResults.emplace_back();
    r.ScanID = 1 + static_cast<int>(random() % 50000);
    r.resultscore = static_cast<float>(random() % 500) / 10.0f;
    r.Frag_Total = static_cast<int>(random() % 30);
    r.Condition = static_cast<int>(random() % 2);
    r.ResultGroup = random() % 4 == 0 ? 4 : 5;
    // One result in every results / crosslinks is a cross-link: with 500,000 and 100,000 that is i
    // = 0, 5, 10…, giving exactly 100,000; the rest are plain results on one of 200 peptides of
    // protein 1 or 2.
    if (i % (results / crosslinks) != 0) {
      r.ProteinAID = 1 + static_cast<int>(random() % 2);
      r.PeptideAID = 1 + static_cast<int>(random() % 200);
      continue;
    }
    const unsigned kind = random() % 4;  // half across the two, a quarter each within one
    // kind 0 gives Alpha–Alpha, kind 1 Beta–Beta, kind 2 Alpha–Beta and kind 3 Beta–Alpha.
    r.ProteinAID = kind == 0 ? 1 : kind == 1 ? 2 : static_cast<int>(1 + kind % 2);
    r.ProteinBID = kind == 0 ? 1 : kind == 1 ? 2 : static_cast<int>(2 - kind % 2);
    Tcrosslink& c = Crosslinks.emplace_back();
    c.ProteinA = r.ProteinAID;
    c.ProteinB = r.ProteinBID;
    c.AbsoluteResA = site(r.ProteinAID);
    c.AbsoluteResB = site(r.ProteinBID);
    r.Crosslink = true;
    // Indexes Crosslinks, whose slot 0 is the placeholder left by resize(1).
    r.Crosslinkpointer = static_cast<int>(Crosslinks.size()) - 1;
  }
  // Slot 0 of ScanResults is a placeholder, so it is not counted.
  ResultCount = static_cast<int>(ScanResults.size()) - 1;
  UniqueCrosslinks.resize(1);
  for (size_t u = 0; u < uniques; ++u) {
    TUniqueCrosslink& x = UniqueCrosslinks.emplace_back();
    // Unique cross-links alternate Alpha–Beta and Beta–Alpha, so none lies within one protein.
    x.ProteinA = 1 + static_cast<int>(u % 2);
    x.ProteinB = 2 - static_cast<int>(u % 2);
    x.AbsoluteResA = site(x.ProteinA);
    x.AbsoluteResB = site(x.ProteinB);
    x.Condition = static_cast<int>(random() % 2);
  }

  form = new TFormCrossLinkHeatmap;
  ui::StringGrid& files = form->SgHeatmapFiles;
  files.SetRowCount(3);
  files.AddCheckBox(0, 1, true);
  files.AddCheckBox(0, 2, true);
  // The list boxes are filled before LBPA and LBPB get their selections below, since selecting a
  // cell needs the rows to exist.
  form->PopulateListboxes();
  form->CondXLayout();
  form->CondXPopulateListboxes();
  form->LBPA.SelectCell(1, 1);  // Alpha
  form->LBPB.SelectCell(1, 2);  // Beta
  return *form;
}

// The two indices choose the proteins of the columns and the rows; equal indices put one protein
// on both axes.
void Show(TFormCrossLinkHeatmap& form, int columns, int rows) {
  form.LBXaxisProtein.SetItemIndex(columns);
  form.LbYAxisprotein.SetItemIndex(rows);
}

void BM_RefreshXheatmapAcrossTwoProteins(benchmark::State& state) {
  TFormCrossLinkHeatmap& form = Window();
  Show(form, 0, 1);
  for (auto _ : state) {
    form.RefreshXheatmap();
    benchmark::DoNotOptimize(form.HeatmapEntry.data());
  }
  // The grid's first column is left out of the header count.
  state.counters["headers"] = form.xheatmap.ColCount() - 1;
  state.counters["groups"] = static_cast<double>(form.HeatmapEntry.size());
}
BENCHMARK(BM_RefreshXheatmapAcrossTwoProteins)->Unit(benchmark::kMillisecond);

void BM_RefreshXheatmapWithinOneProtein(benchmark::State& state) {
  TFormCrossLinkHeatmap& form = Window();
  Show(form, 0, 0);
  for (auto _ : state) {
    form.RefreshXheatmap();
    benchmark::DoNotOptimize(form.HeatmapEntry.data());
  }
  state.counters["groups"] = static_cast<double>(form.HeatmapEntry.size());
}
BENCHMARK(BM_RefreshXheatmapWithinOneProtein)->Unit(benchmark::kMillisecond);

void BM_CondXPopulate(benchmark::State& state) {
  TFormCrossLinkHeatmap& form = Window();
  for (auto _ : state) {
    form.CondXPopulate();
    benchmark::DoNotOptimize(form.SGCondX.RowCount());
  }
  // Two grid rows are left out of the row count.
  state.counters["rows"] = form.SGCondX.RowCount() - 2;
}
BENCHMARK(BM_CondXPopulate)->Unit(benchmark::kMillisecond);

}  // namespace
