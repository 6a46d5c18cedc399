#include "crosslink/pending_link_calls.h"

#include "model/globals.h"
#include "model/ladder_cid.h"

int32_t CurrentCrosslinker = 0;

void BuildCrosslinkLaddersCID(int, int, bool clear) {
  if (clear) NilCidFragment();
}
void BuildCrosslinkLaddersETD(int, int, bool clear) {
  if (clear) NilCidFragment();
}
