/*
 * Sets up the look of the sub-scan chart window and wires its save button and its close handler.
 * The button saves the chart as an SVG picture of a fixed size. Closing clears the only series, so
 * a reused window starts empty.
 */
#include "review/form_sub_scan.h"

#include <cctype>

#include "ui/host.h"

namespace {

constexpr int kPictureWidth = 527, kPictureHeight = 323;

bool EndsWithNoCase(const std::string& text, const std::string& tail) {
  if (text.size() < tail.size()) return false;
  for (size_t i = 0; i < tail.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(text[text.size() - tail.size() + i])) != tail[i]) return false;
  return true;
}

}  // namespace

TFormSubScan::TFormSubScan(std::string name) : ui::Form(std::move(name), "Scan detail", 527, 353) {
  SetColor(0xC8E7F0);
  Chart1.Alignment = ui::Align::Client;
  Chart1.SetLegendVisible(false);
  Chart1.SetTitleVisible(false);
  Chart1.LeftAxis().SetGridVisible(false);
  Chart1.BottomAxis().SetGridVisible(false);
  SeriesMain.SetBarWidth(0);
  SeriesMain.SetStacked(true);
  SeriesMain.SetMarksVisible(true);
  SeriesMain.SetMarksTransparent(true);
  CamBtn.OnClick = [this] { CamBtnClick(); };
  OnClose = [this] { FormClose(); };
}

void TFormSubScan::CamBtnClick() {
  if (!SavePictureDialog1.Execute()) return;
  std::string path = SavePictureDialog1.FileName;
  if (path.empty()) return;
  // An existing ".SVG" in any letter case is kept, while "chart.png" becomes "chart.png.svg".
  if (!EndsWithNoCase(path, ".svg")) path += ".svg";
  if (!Chart1.SaveToSvg(path, kPictureWidth, kPictureHeight)) ui::host().ShowMessage("Could not write " + path);
}

void TFormSubScan::FormClose() { SeriesMain.Clear(); }
