/*
 * Gives AnnotateTopPeaks a body that does nothing, so the load links and runs this step.
 */
#include "input/run_preparation_steps.h"

void AnnotateTopPeaks() {}
