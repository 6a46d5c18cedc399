/*
 * Works out which peptides of accepted proteins are unique, in two passes over the global Proteins
 * table, and reports progress to the main window. The first pass compares observed peptides by
 * mass and the second compares them by sequence. The sequence pass depends on the IsUniqueMAss
 * flags that the mass pass leaves behind.
 */
#include "model/unique_peptides.h"

#include <cmath>

#include "model/globals.h"
#include "model/loop_pump.h"
#include "model/main_window.h"
#include "ui/log.h"

namespace {

bool MassCandidate(const TPeptide& p) { return p.Extra.Get().observations > 0 && p.IsUniqueMAss; }
bool SequenceCandidate(const TPeptide& p) { return !p.IsUniqueMAss && p.IsUniqueSequence; }

}  // namespace

void AnnotateUniquePeptides() {
  ui::Log(ui::TimeText() + " : debug; annotating unique peptides");
  for (TProtein& protein : Proteins)
    for (TPeptide& p : protein.Peptides) p.IsUniqueMAss = p.IsUniqueSequence = true;

  const size_t count = Proteins.size();
  int accepted = 0;
  // Each pair i < k is visited once, so the last protein only ever appears as the inner partner k.
  // The progress maximum therefore counts accepted proteins among the first count - 1. With count
  // 0 the test i + 1 < count fails at once.
  for (size_t i = 0; i + 1 < count; ++i)
    if (Proteins[i].L1accept) ++accepted;
  SetProgressMax(accepted);
  SetProgressPosition(0);

  LoopPump pump;
  for (size_t i = 0; i + 1 < count; ++i) {
    if (!Proteins[i].L1accept) continue;
    for (TPeptide& a : Proteins[i].Peptides) {
      if (!MassCandidate(a)) continue;
      for (size_t k = i + 1; k < count; ++k) {
        if (!Proteins[k].L1accept) continue;
        for (TPeptide& b : Proteins[k].Peptides) {
          if (!MassCandidate(b)) continue;
          if (std::abs(double(a.mass) - double(b.mass)) <= 0.05) a.IsUniqueMAss = b.IsUniqueMAss = false;
        }
      }
    }
    pump.Step([&] { SetProgressPosition(static_cast<int>(i)); });
  }
  SetProgressPosition(0);

  for (size_t i = 0; i + 1 < count; ++i) {
    if (!Proteins[i].L1accept) continue;
    for (TPeptide& a : Proteins[i].Peptides) {
      // Only peptides that lost IsUniqueMAss in the mass pass are compared by sequence. Unobserved
      // peptides kept IsUniqueMAss true and are skipped here.
      if (!SequenceCandidate(a)) continue;
      for (size_t k = i + 1; k < count; ++k) {
        if (!Proteins[k].L1accept) continue;
        for (TPeptide& b : Proteins[k].Peptides)
          if (SequenceCandidate(b) && a.sequence == b.sequence) a.IsUniqueSequence = b.IsUniqueSequence = false;
      }
      pump.Step([&] { SetProgressPosition(static_cast<int>(i)); });
    }
  }
}
