#include "crosslink/pending_crosslink_calls.h"

#include "model/fragment.h"
#include "model/globals.h"

// Until the linked-peptide ladders exist a new list is an empty one, never a stale one.
void BuildCrosslinkLaddersCID(int, int, bool clear) {
  if (clear) ClearFragments(CidFragment);
}
void BuildCrosslinkLaddersETD(int, int, bool clear) {
  if (clear) ClearFragments(CidFragment);
}
