#include "review/form_parent_scans.h"

#include <iterator>
#include <string>

namespace {

const char* const kHeaders[] = {"Entry",
                                "ScanID",
                                "ProteinID",
                                "PeptideID",
                                "FileID",
                                "File",
                                "Scan",
                                "Residue set",
                                "Retention",
                                "Intensity",
                                "Parent",
                                "Charge",
                                "Parent mass",
                                "Protein",
                                "Peptide",
                                "Modification",
                                "# Fragment ions",
                                "mass-error",
                                "# Peaks",
                                "Peaks/Charge Ratio",
                                "Avg. Peak charge",
                                "# Charged Peaks",
                                "Golden pairs",
                                "Avg mono intensity",
                                "mono to precursor",
                                "itraQ",
                                "Total signal intensity"};

}  // namespace

TFormParentScans::TFormParentScans() : ui::Form("FormParentScans", "Parent Scans", 933, 424) {
  GridParentScans.Alignment = ui::Align::Client;
  GridParentScans.SetHeaders({std::begin(kHeaders), std::end(kHeaders)});
  GridParentScans.RowSelect = true;
}
