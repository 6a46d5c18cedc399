// The window "Cross-link Heatmap". So far it holds what loading the peak lists writes: the
// files the maps may be limited to.
#pragma once
#include "ui/controls.h"
#include "ui/grid.h"

class TFormCrossLinkHeatmap : public ui::Form {
 public:
  TFormCrossLinkHeatmap();

  ui::Label LLimitByFile{this, "LLimitByFile", "Limit by File"};
  // Row f + 1 is the file of FileID f: "Include" check box, "File" name in its colour.
  ui::StringGrid SgHeatmapFiles{this, "SgHeatmapFiles", 2, 1, 0};
};

extern TFormCrossLinkHeatmap* FormCrossLinkHeatmap;
