// Keeps the windows alive from the long loops of the expansions without paying for a
// message pump at every step.
#pragma once

// Call at every step of a long loop. Every 1024th call reads a steady clock and, when
// 10 ms have passed since the last pump, lets pending window messages run.
void PumpMessagesOnBudget();
