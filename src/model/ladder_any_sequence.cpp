#include "model/ladder_any_sequence.h"

#include <vector>

#include "model/globals.h"
#include "model/ladder_cid.h"
#include "model/ladder_controls.h"
#include "model/settings.h"

void FragmentAnySequence(std::string_view sequence) {
  LadderWriter out(CidFragment, true);
  const TresidueSet* setA = LadderResidueSet(0);
  if (setA == nullptr) return;
  std::vector<float> resMass(sequence.size() + 1, 0.0f);
  for (size_t i = 0; i < sequence.size(); ++i)
    resMass[i + 1] = ResidueMass(static_cast<unsigned char>(sequence[i]), 0);
  const CidLadderOptions options{.restricted = false, .xIons = XIonsChecked(), .satellites = false};
  AppendCidLadder(out, LadderPeptide{sequence, resMass}, *setA, MaxFragmentCharge, options);
}
