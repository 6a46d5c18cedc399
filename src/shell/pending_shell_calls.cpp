#include "shell/pending_shell_calls.h"

void ProteomeToYiff() {}
void DestroySubscans() {}
void PopulateListbox() {}
void IonFistAllPeptides() {}
void CheckHighScoringCrosslinks() {}
