#include "crosslink/pending_crosslink_calls.h"

void XodysDoubleCrosslinkSearch() {}
