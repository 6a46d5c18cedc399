/*
 * Chooses and runs the ladder builders for one peptide scanned from one peak-list file.
 * ChooseBuilder picks the builder, WriteLadder turns SResidueSet into one to four builds, and
 * Build opens a writer and calls the custom, CID or ETD ladder. One template serves Tfragment and
 * CompactLadder, so both targets get the same builds in the same order.
 */
#include "model/ladder_choice.h"

#include "model/globals.h"
#include "model/ladder_cid.h"
#include "model/ladder_custom.h"
#include "model/ladder_etd.h"
#include "model/ladder_input.h"
#include "model/settings.h"

namespace {

enum class Builder { None, Custom, Cid, Etd, CidThenEtd };

// The custom setting wins over any FragmentMode. The comparisons are exact, so any other spelling
// of a mode gets None.
Builder ChooseBuilder(const TMGFfile& file, const LadderSettings& settings) {
  if (settings.customFragmentation) return Builder::Custom;
  if (file.FragmentMode == "CID") return Builder::Cid;
  if (file.FragmentMode == "ETD") return Builder::Etd;
  if (file.FragmentMode == "other") return Builder::CidThenEtd;
  return Builder::None;
}

template <typename Target>
void Build(Target& target, Builder builder, int set, bool clear, const TPeptide* peptide,
           const LadderSettings& settings, int maxCharge, bool countedOnly) {
  // The writer is opened before the null checks, so a clearing build still empties the target when
  // the peptide or residue set is missing.
  LadderWriter out(target, clear);
  const TresidueSet* residues = LadderResidueSet(set);
  if (peptide == nullptr || residues == nullptr) return;
  const LadderPeptide p = MakeLadderPeptide(*peptide);
  switch (builder) {
    case Builder::Custom: AppendCustomLadder(out, p, *residues, maxCharge, settings.customIons); break;
    // countedOnly sets restricted and turns off both the x series and the satellites, which leaves
    // only b, a and y.
    case Builder::Cid: AppendCidLadder(out, p, *residues, maxCharge, {countedOnly, settings.xIons && !countedOnly, !countedOnly});
      break;
    case Builder::Etd: AppendEtdLadder(out, p, *residues, maxCharge); break;
    default: break;
  }
}

template <typename Target>
void WriteLadder(Target& target, const TMGFfile& file, const TPeptide* peptide, const LadderSettings& settings,
                 int maxCharge, bool countedOnly) {
  const Builder builder = ChooseBuilder(file, settings);
  const std::string& sets = file.SResidueSet;
  const bool both = sets == "AB" || sets == "BA";
  if (builder == Builder::None || (sets != "A" && sets != "B" && !both)) {
    LadderWriter clear(target, true);
    return;
  }
  // Only "B" starts from set 1; "A", "AB" and "BA" all start from set A. Only the first build
  // clears the target.
  const int first = sets == "B" ? 1 : 0;
  auto build = [&](Builder b, int set, bool clear) { Build(target, b, set, clear, peptide, settings, maxCharge, countedOnly);
  };
  if (builder != Builder::CidThenEtd) {
    build(builder, first, true);
    if (both) build(builder, 1, false);
    return;
  }
  // CidThenEtd never reaches Build's switch: it is split here into plain Cid and Etd builds.
  build(Builder::Cid, first, true);
  if (both) build(Builder::Cid, 1, false);
  build(Builder::Etd, first, false);
  if (both) build(Builder::Etd, 1, false);
}

}  // namespace

void WriteLadderForFile(Tfragment& target, const TMGFfile& file, const TPeptide* peptide,
                        const LadderSettings& settings, int maxFragmentCharge) {
  WriteLadder(target, file, peptide, settings, maxFragmentCharge, false);
}

void WriteLadderForFile(CompactLadder& target, const TMGFfile& file, const TPeptide* peptide,
                        const LadderSettings& settings, int maxFragmentCharge, bool countedOnly) {
  WriteLadder(target, file, peptide, settings, maxFragmentCharge, countedOnly);
}

void FragmentForFile(const TMGFfile& file) {
  WriteLadderForFile(CidFragment, file, CurrentPeptideRecord(), CurrentSearchSettings().ladder, MaxFragmentCharge);
}
