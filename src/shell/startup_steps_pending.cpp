// Start-up steps whose subsystems are not part of the program yet: each does nothing
// until its subsystem defines it (and this definition is removed).
#include "shell/startup_steps.h"

void InitProMobTable() {}
