// Bringing the program up and down: every window created in its fixed order, then the
// main window and the log shown.
#pragma once

void StartProgram();
void EndProgram();
