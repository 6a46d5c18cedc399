// The cross-link result report of the main window.
#include "shell/form_main.h"

void TFormMain::ReportXlinkResults() {}  // cross-linked results are listed by the cross-link report
