// Main-window steps whose pages are not part of the program yet: each does nothing until
// its page defines it (and this definition is removed).
#include "shell/form_main.h"

void TFormMain::CalculateProteinMasses() {}
