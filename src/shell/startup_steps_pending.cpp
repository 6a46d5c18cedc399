// Start-up steps whose subsystems are not part of the program yet: each does nothing
// until its subsystem defines it (and this definition is removed).
#include "shell/startup_steps.h"

void LoadProteases() {}
void LoadModifications() {}
void LoadETDGlycans() {}
void LoadFragmentGroups() {}
void LoadGlycanModifications() {}
void LoadReleasedGlycanModifiers() {}
void LoadReporterIons() {}
void LoadImmoniumIons() {}
void LoadCrosslinkers() {}
void ShowCrosslinkers() {}
void LoadGlycanReporters() {}
void LoadGlycanTemplates() {}
void LoadAnchors() {}
void InitProMobTable() {}
