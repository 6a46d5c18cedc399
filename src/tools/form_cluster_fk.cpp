/*
 * A window that runs FindSimilarScans over the scans, moving a progress bar by scan index, then
 * adds one line per found pair with the two precursor masses' difference to the memo.
 */
#include "tools/form_cluster_fk.h"

#include <cmath>
#include <string>
#include <vector>

#include "model/globals.h"
#include "model/loop_pump.h"
#include "tools/scan_pairing.h"
#include "ui/busy.h"
#include "ui/numbers.h"

TFormClusterFK::TFormClusterFK() : ui::Form("FormClusterFK", "Scan similarity", 600, 500) {
  Minfo.Alignment = ui::Align::Client;
  Minfo.ReadOnly = true;
  Button1.OnClick = [this] { Button1Click(); };
}

void TFormClusterFK::Button1Click() {
  if (ui::RefusedWhileBusy()) return;
  ClusterFKmz();
}

void TFormClusterFK::ClusterFKmz() {
  ui::BusyScope busy;
  Minfo.Lines.Add("Now: ClusterFK by Mz");
  PBSim.SetMin(0);
  // The bar's maximum is Scans.size(), counting the unused slot 0.
  PBSim.SetMax(static_cast<int>(Scans.size()));
  PBSim.SetPosition(0);
  LoopPump pump;
  const std::vector<ScanPair> pairs = FindSimilarScans([&](int i) {
    // The bar moves only on the steps where pump.Step() returns true, not on every scan.
    if (pump.Step()) PBSim.SetPosition(i);
  });
  // The memo's lines are copied, extended and assigned back once rather than added one at a time.
  std::vector<std::string> lines = Minfo.Lines.Items();
  lines.reserve(lines.size() + pairs.size() + 1);
  for (const ScanPair& p : pairs) {
    // Pair ids index Scans directly, and the difference is absolute, so its order in the pair does
    // not matter.
    const float delta = std::fabs(Scans[static_cast<size_t>(p.first)].precursormass -
                                  Scans[static_cast<size_t>(p.second)].precursormass);
    lines.push_back("scans " + std::to_string(p.first) + " match " + std::to_string(p.second) +
                    " delta mass: " + ui::FormatFloat("#.###", delta));
  }
  lines.push_back("Done: ClusterFK by Mz");
  Minfo.Lines.Assign(std::move(lines));
  PBSim.SetPosition(0);
}
