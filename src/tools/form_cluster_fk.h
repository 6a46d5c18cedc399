// The window "Scan similarity": lists the pairs of MS/MS scans of one precursor charge
// whose average fragment m/z agree within 0.1, with the difference of their precursor
// masses. The listing is the window's own memo; nothing else reads it.
#pragma once
#include "ui/controls.h"

class TFormClusterFK : public ui::Form {
 public:
  TFormClusterFK();

  ui::Memo Minfo{this, "Minfo", "Minfo"};
  ui::Panel PanelBottom{this, "PanelBottom", ui::Align::Bottom, 36};
  ui::Button Button1{&PanelBottom, "Button1", "GO!"};
  ui::ProgressBar PBSim{&PanelBottom, "PBSim"};
  ui::Label Label1{&PanelBottom, "Label1", "Scan: "};
  ui::ProgressBar PbRatio{&PanelBottom, "PbRatio"};

  void Button1Click();
  void ClusterFKmz();
};

extern TFormClusterFK* FormClusterFK;
