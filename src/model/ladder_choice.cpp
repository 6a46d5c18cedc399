#include "model/ladder_choice.h"

#include "model/ladder_cid.h"
#include "model/ladder_controls.h"
#include "model/ladder_custom.h"
#include "model/ladder_etd.h"

namespace {

using Builder = void (*)(int set, bool clear);

void BuildCid(int set, bool clear) { FragmentOneCID(set, clear, false); }
void BuildEtd(int set, bool clear) { FragmentOneETD(set, clear, false); }

Builder ChooseBuilder(const TMGFfile& file) {
  if (CustomFragmentationChecked()) return FragmentOther;
  if (file.FragmentMode == "CID") return BuildCid;
  if (file.FragmentMode == "ETD") return BuildEtd;
  return nullptr;
}

}  // namespace

void FragmentForFile(const TMGFfile& file) {
  const Builder build = ChooseBuilder(file);
  const std::string& sets = file.SResidueSet;
  if (build == nullptr || (sets != "A" && sets != "B" && sets != "AB" && sets != "BA")) {
    NilCidFragment();
    return;
  }
  if (sets == "B") {
    build(1, true);
    return;
  }
  build(0, true);
  if (sets != "A") build(1, false);
}
