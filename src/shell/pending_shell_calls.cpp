#include "shell/pending_shell_calls.h"

void ProteomeToYiff() {}
void DestroySubscans() {}
void CheckHighScoringCrosslinks() {}
