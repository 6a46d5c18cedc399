/*
 * Gives CheckHighScoringCrosslinks a body that does nothing, so calling it has no effect.
 */
#include "shell/pending_shell_calls.h"

void CheckHighScoringCrosslinks() {}
