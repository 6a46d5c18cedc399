/*
 * Records each scan result's note length when constructed. Count then returns how many distinct
 * scan IDs have a result appended since, or a note that grew. ReportFound logs that count and,
 * when the main window exists, shows it in its progress caption.
 */
#include "tools/found_scans.h"

#include <algorithm>

#include "model/globals.h"
#include "shell/form_main.h"
#include "ui/log.h"
#include "ui/numbers.h"

FoundScans::FoundScans() {
  noteLengths_.reserve(ScanResults.size());
  for (const TScanResult& r : ScanResults) noteLengths_.push_back(r.note.size());
}

int FoundScans::Count() const {
  std::vector<int32_t> scans;
  for (size_t i = 1; i < ScanResults.size(); ++i) {
    const TScanResult& r = ScanResults[i];
    // A result that existed at construction is skipped unless its note got longer; a snapshot
    // length of 5 against a current 5 is not counted.
    if (i < noteLengths_.size() && r.note.size() <= noteLengths_[i]) continue;
    if (r.ScanID >= 1) scans.push_back(r.ScanID);
  }
  std::sort(scans.begin(), scans.end());
  // Sorting first lets unique drop repeated scan IDs, so several results for one scan count once.
  return static_cast<int>(std::unique(scans.begin(), scans.end()) - scans.begin());
}

void ReportFound(const std::string& tool, int scans) {
  const std::string text = scans == 0 ? tool + ": nothing found" : tool + ": " + ui::IntToStr(scans) + " scans";
  ui::Log(text);
  if (FormMain) FormMain->Lprogress.SetCaption(text);
}
