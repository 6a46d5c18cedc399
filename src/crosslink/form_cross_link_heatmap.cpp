#include "crosslink/form_cross_link_heatmap.h"

TFormCrossLinkHeatmap::TFormCrossLinkHeatmap() : ui::Form("FormCrossLinkHeatmap", "Cross-link Heatmap", 1184, 621) {
  SgHeatmapFiles.SetHeaders({"Include", "File"});
}
