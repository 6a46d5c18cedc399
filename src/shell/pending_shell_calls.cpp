#include "shell/pending_shell_calls.h"

void ProteomeToYiff() {}
void CheckHighScoringCrosslinks() {}
