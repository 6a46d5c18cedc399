#include "shell/pending_glyco_calls.h"

void SetTbMinScoreAMax(int) {}  // the glyco profiling window has no track bar yet
