#include <functional>

#include "ladder_fixture.h"
#include "model/ladder_cid.h"
#include "model/ladder_custom.h"
#include "model/ladder_etd.h"

namespace {

using LadderModification = LadderTest;

// No prefix of this peptide equals its suffix of the same length, so an ion's fragment
// sequence tells its side.
const std::string kSequence = "PEPTIDEK";

// Whether the mass an ion is computed from includes residue `position` (1-based). An ion
// holds the residues of its fragment sequence; a satellite is computed from the mass
// before its step's residue, so it holds one residue less, on the cleavage side.
bool MassHoldsResidue(const std::string& fragment, bool satellite, int position) {
  const int n = static_cast<int>(kSequence.size()), length = static_cast<int>(fragment.size());
  const bool nTerminal = kSequence.compare(0, fragment.size(), fragment) == 0;
  const int held = satellite ? length - 1 : length;
  return nTerminal ? position <= held : position > n - held;
}

TEST_F(LadderModification, AModifiedResidueShiftsExactlyTheIonsThatHoldIt) {
  const int position = 4;
  const float shift = 79.96633f;
  struct Case {
    const char* name;
    std::function<void()> build;
    bool xIsSatellite;  // the CID ladder's x without the "X" box; the custom x is the gated one
  } cases[] = {
      {"CID", [] { FragmentOneCID(0, true, false); }, true},
      {"ETD", [] { FragmentOneETD(0, true, false); }, false},
      {"custom",
       [] {
         LadderWriter out(CidFragment, true);
         AppendCustomLadder(out, MakeLadderPeptide(Proteins[1].Peptides[static_cast<size_t>(CurrentPeptide)]),
                            ResidueSets[0], MaxFragmentCharge,
                            {.B = true, .LossH2O = true, .Y = true, .X = true, .CPrime = true, .ZStar = true});
       },
       false},
  };
  MaxFragmentCharge = 2;
  for (const Case& c : cases) {
    UsePeptide(kSequence);
    c.build();
    const Tfragment plain = CidFragment;
    UsePeptide(kSequence, {{position, shift}});
    c.build();
    ASSERT_EQ(CidFragment.mz.size(), plain.mz.size()) << c.name;
    int shifted = 0, kept = 0;
    for (size_t i = 0; i < plain.mz.size(); ++i) {
      const std::string& label = plain.ion[i];
      const bool satellite = label == "d" || label == "Imm" || label == "Imm I/T" || label == "v" || label == "w" ||
                             (label == "x" && c.xIsSatellite);
      const bool holds = MassHoldsResidue(plain.sequence[i], satellite, position);
      const double delta = (static_cast<double>(CidFragment.mz[i]) - plain.mz[i]) * CidFragment.Z[i];
      EXPECT_NEAR(delta, holds ? shift : 0.0, 2e-3) << c.name << " " << label << plain.count[i] << " " << plain.sequence[i];
      (holds ? shifted : kept) += 1;
    }
    EXPECT_GT(shifted, 0) << c.name;
    EXPECT_GT(kept, 0) << c.name;
  }
}

}  // namespace
