#include "crosslink/form_custom_xlink.h"

TFormCustomXlink::TFormCustomXlink() : ui::Form("FormCustomXlink", "Hunt Specific Crosslink(s)", 498, 661) {
  SgCustXlinks.SetHeaders({"PA", "PB", "Protein A", "Residue A", "Protein B", "Residue B", "Distance"});
  SgCustXlinks.RowSelect = true;
  PBCustomXlink.Alignment = ui::Align::Bottom;
}
