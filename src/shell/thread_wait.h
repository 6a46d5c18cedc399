// How the threads of the parallel loops wait between loops. Spinning idle threads take
// cores from the window thread and from every other program, so the program asks the
// OpenMP runtime for passive waiting however it was started.
#pragma once

// OMP_WAIT_POLICY is read once, when the OpenMP runtime loads, before main runs: setting
// it later changes nothing. So when it is unset (or empty), this sets it to "passive" and
// starts the program again in place, with the same arguments. A value the user gave is
// kept, and the restarted program finds the variable set, so it restarts at most once.
// When the restart cannot be made the program runs on as it is. Call it first in main,
// before any thread or window exists.
void RestartWithPassiveThreadWait();
