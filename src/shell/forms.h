// Every window of the program, created once at start-up in a fixed order (the main
// window first) and destroyed at exit.
#pragma once

#include "crosslink/form_cross_link_heatmap.h"
#include "crosslink/form_custom_xlink.h"
#include "denovo/form_denovo.h"
#include "fapdb/form_db.h"
#include "shell/form_browser.h"
#include "shell/form_debug.h"
#include "shell/form_editor.h"
#include "shell/form_help.h"
#include "shell/form_hint.h"
#include "shell/form_main.h"
#include "shell/form_run_wizard.h"
#include "shell/form_show_settings.h"
#include "review/form_chart.h"
#include "review/form_fragment_matrix.h"
#include "review/form_mass_error.h"
#include "review/form_ms1.h"
#include "review/form_peptide.h"
#include "shell/form_splash.h"
#include "shell/form_xlimit.h"
#include "shell/pending_forms.h"
#include "review/form_overscan.h"
#include "review/form_parent_scans.h"
#include "review/form_ok_protein.h"
#include "review/form_protein_sequence.h"
#include "review/form_sequence_stalker.h"
#include "review/form_time_line.h"
#include "review/form_proteins.h"
#include "tools/form_compare.h"
#include "tools/form_dm_fragment_groups.h"
#include "tools/form_dm_ion_fist.h"
#include "tools/form_dm_reporter_ions.h"
#include "tools/form_itraq.h"
#include "tools/form_precursors.h"
#include "tools/form_phistogram.h"
#include "tools/form_profile.h"
#include "tools/form_theoretical_peptides.h"

// Creates all windows in their start-up order; each window's creation handler runs here,
// so it may use only the windows created before it.
void CreateForms();
// Destroys them in reverse order and sets every global window pointer to null.
void DestroyForms();
