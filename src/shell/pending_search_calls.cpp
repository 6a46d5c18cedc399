#include "shell/pending_search_calls.h"

void CondXLayout() {}
void CondXPopulateListboxes() {}
void AnnotateImmonium() {}
void AnnotatePhosphoLosses() {}
void IonFistResults() {}
