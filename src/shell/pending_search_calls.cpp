#include "shell/pending_search_calls.h"

// Weak, so that the part that defines a call for real takes its place at link time even
// before its stub is removed here.
#define VOSKEL_PENDING __attribute__((weak))

VOSKEL_PENDING void CondXLayout() {}
VOSKEL_PENDING void CondXPopulateListboxes() {}
VOSKEL_PENDING void ListCrossLinkCandidates() {}
VOSKEL_PENDING void AnnotateImmonium() {}
VOSKEL_PENDING void AnnotatePhosphoLosses() {}
VOSKEL_PENDING void CorrectPrecursors() {}
VOSKEL_PENDING void IonFistResults() {}
