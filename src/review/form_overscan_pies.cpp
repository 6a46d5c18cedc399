// The result-distribution pie: scans by identification state, results by type, and
// modified-peptide results by modification.
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "model/globals.h"
#include "review/form_overscan.h"
#include "ui/log.h"
#include "ui/numbers.h"

namespace {

// One slice of the pie: its label, its count and its colour.
struct Slice {
  const char* label;
  int count;
  ui::Color color;
};

// Zero counts are skipped, so empty categories get no slice and no legend entry.
void DrawSlices(ui::ChartSeries& pie, const std::vector<Slice>& slices) {
  for (const Slice& s : slices)
    if (s.count > 0) pie.AddPie(s.count, s.label, s.color);
}

}  // namespace

// Scans are counted from index 1. An ignored scan is only logged and is still counted in its match
// slice. Match states 3 to 8 count as data-mining, and any other value above 8 is counted nowhere.
void TFormOverscan::PopulatePieChartByScans() {
  ui::ChartSeries& pie = ChartResultPie.Series(0);
  pie.Clear();
  int ignored = 0, high = 0, below = 0, mined = 0, unidentified = 0;
  for (size_t i = 1; i < Scans.size(); ++i) {
    const TScan& scan = Scans[i];
    if (scan.flagZIgnore || scan.flagFragIgnore) ++ignored;
    if (scan.matched == 0) ++unidentified;
    else if (scan.matched == 1) ++high;
    else if (scan.matched == 2) ++below;
    else if (scan.matched >= 3 && scan.matched <= 8) ++mined;
  }
  ui::Log(ui::TimeText() + "- Info: scans ignored: " + ui::IntToStr(ignored));
  DrawSlices(pie, {{"High Scoring", high, 0x00FF00},
                   {"Below cutoff", below, 0x00FFFF},
                   {"data-mining", mined, 0x000080},
                   {"Unidentified", unidentified, 0x0000FF}});
}

// Result groups 1, 2, 3, 5 and 7 are counted; every other group is left out.
void TFormOverscan::PopulatePieChartByResults() {
  ui::ChartSeries& pie = ChartResultPie.Series(0);
  pie.Clear();
  int peptides = 0, modified = 0, crosslinks = 0, glyco = 0, below = 0, mined = 0;
  for (const TScanResult& r : ScanResults) {
    switch (r.ResultGroup) {
      case 1: ++below; break;
      case 2: ++peptides; break;
      case 3: ++modified; break;
      case 5: ++crosslinks; break;
      case 7: ++mined; break;
      default: break;
    }
  }
  // Glycopeptides count only when their score is above 1.
  for (const TGlyresult& g : GlycoResults)
    if (g.score > 1) ++glyco;
  // "Below cutoff" adds scans with match state 2 to the group-1 results, so the slice combines
  // both sources.
  for (size_t i = 1; i < Scans.size(); ++i)
    if (Scans[i].matched == 2) ++below;
  // A category with a single member is a slice too, as in the scan view.
  DrawSlices(pie, {{"Peptides", peptides, 0x00FF00},
                   {"Modified peptides", modified, 0x008000},
                   {"Crosslinks", crosslinks, 0xF0CAA6},
                   {"Glycopeptides", glyco, 0xFF0000},
                   {"Below cutoff", below, 0x00FFFF},
                   {"Datamined", mined, 0x000080}});
}

// Modified-peptide results (group 3) are grouped by exact description text, in the order each
// description first appears. No colour is passed for these slices.
void TFormOverscan::PopulatePieChartByModifications() {
  ui::ChartSeries& pie = ChartResultPie.Series(0);
  pie.Clear();
  std::vector<std::pair<std::string, int>> counts;
  for (const TScanResult& r : ScanResults) {
    if (r.ResultGroup != 3) continue;
    auto it = std::find_if(counts.begin(), counts.end(),
                           [&](const auto& c) { return c.first == r.ModificationDescription; });
    if (it == counts.end())
      counts.emplace_back(r.ModificationDescription, 1);
    else
      ++it->second;
  }
  for (const auto& [text, count] : counts) pie.AddPie(count, text);
}
