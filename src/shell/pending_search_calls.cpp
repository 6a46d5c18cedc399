/*
 * Gives AnnotateImmonium and CorrectPrecursors bodies that do nothing, so calls to them have no
 * effect.
 */
#include "shell/pending_search_calls.h"

void AnnotateImmonium() {}
void CorrectPrecursors() {}
