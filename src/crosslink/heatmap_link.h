// What the heat map and hunt windows ask of the result list, the peptide strip and the
// main window. The shell connects these when it makes the windows; unconnected, nothing is
// shown and the score cut-off reads as empty.
#pragma once
#include <functional>
#include <string>

struct HeatmapLink {
  // Makes the result current and displays it (TFormOverscan.SelectAResult).
  std::function<void(int result)> SelectAResult;
  // Shows the peptide strip sized for a pair: strip C 0, strip B 71, the window 182 high.
  std::function<void()> SizeStripsForPair;
  // The main window's EXscorecutoff.
  std::function<std::string()> ScoreCutoffText;
  std::function<void(const std::string&)> SetScoreCutoffText;
  // The result list's OutputUniqueCrosslinks.
  std::function<void()> OutputUniqueCrosslinks;
  // The hunt: every result view emptied before the protein list is cut
  // (ClearResultViews), and the main window's cross-link report afterwards.
  std::function<void()> ClearResultViews;
  std::function<void()> ReportXlinkResults;
};

HeatmapLink& Heatmap();
