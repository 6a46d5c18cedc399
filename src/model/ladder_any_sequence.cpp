/*
 * Builds the CID ladder of a bare sequence. It fills a reused per-thread mass array from the
 * letters, then passes it with residue set A to AppendCidLadder with the satellites off.
 * FragmentAnySequence aims this at CidFragment.
 */
#include "model/ladder_any_sequence.h"

#include <span>

#include "model/globals.h"
#include "model/ladder_cid.h"
#include "model/ladder_controls.h"
#include "model/settings.h"

void AppendAnySequenceLadder(LadderWriter& out, std::string_view sequence, int maxCharge, bool xIons) {
  const TresidueSet* setA = LadderResidueSet(0);
  if (setA == nullptr) return;
  // Candidates come one after the other; the mass array keeps its storage between them.
  thread_local ResidueArray<float> resMass;
  // Slot 0 stays 0 because AppendCidLadder asks for masses 1..n, so n letters need n + 1 entries.
  resMass.assign(sequence.size() + 1, 0.0f);
  const std::span<float> masses = resMass.Mutable();
  for (size_t i = 0; i < sequence.size(); ++i)
    masses[i + 1] = ResidueMass(static_cast<unsigned char>(sequence[i]), 0);
  const CidLadderOptions options{.restricted = false, .xIons = xIons, .satellites = false};
  AppendCidLadder(out, LadderPeptide{sequence, &resMass}, *setA, maxCharge, options);
}

void FragmentAnySequence(std::string_view sequence) {
  LadderWriter out(CidFragment, true);
  AppendAnySequenceLadder(out, sequence, MaxFragmentCharge, XIonsChecked());
}
