// The spectrum window's sub-scan windows: four small charts beside it, each one part of
// the annotated spectrum, refilled after every drawing while "Split into Subscans" is on.
#include <string>

#include "review/form_chart.h"
#include "review/form_sub_scan.h"
#include "ui/host.h"

namespace {

// The spectrum series a slot copies, in order; -1 ends the list.
struct SubscanSlot {
  const char* caption;
  int series[4];
};

const SubscanSlot kSlots[5] = {
    {"", {-1}},
    {"Peptide Fragment Ions", {kSeriesABC, kSeriesAYZ, -1}},
    {"Glycan Fragments", {kSeriesPeptideAnchors, kSeriesOxonium, kSeriesGlycanFragments, -1}},
    {"Neutral Losses", {kSeriesLoss, -1}},
    {"Cross-linked Peptide B Fragment Ions", {kSeriesBBC, kSeriesBYZ, -1}},
};

}  // namespace

void TFormChart::CbSubscansClick() {
  if (CbSubscans.Checked()) {
    CreateSubscans();
    ui::host().ShowMessage("Subscans will be populated next time you select a result");
  } else {
    DestroySubscans();
  }
}

void TFormChart::CreateSubscans() {
  SubscanCounter = 0;
  for (int k = 1; k <= 4; ++k) FormClone(*FormSubScan);
  for (int k = 1; k <= 4 && k < static_cast<int>(subscan.size()); ++k)
    subscan[static_cast<size_t>(k)]->SetCaption(kSlots[k].caption);
}

void TFormChart::FormClone(const TFormSubScan& templ) {
  const int k = ++SubscanCounter;
  if (static_cast<int>(subscan.size()) < k + 1) subscan.resize(static_cast<size_t>(k) + 1);
  std::unique_ptr<TFormSubScan>& slot = subscan[static_cast<size_t>(k)];
  // A window of an earlier switch-on is used again rather than left hidden for the run.
  if (!slot) slot = std::make_unique<TFormSubScan>("FormSubScan" + std::to_string(k));
  TFormSubScan& w = *slot;
  w.Width = templ.Width;
  w.Height = templ.Height;
  w.Left = templ.Left + 10 * k;
  w.Top = templ.Top + 10 * k;
  w.SetCaption("Subscan " + std::to_string(k));
  w.Show();
}

void TFormChart::DestroySubscans() {
  if (subscan.empty()) return;
  for (size_t k = 1; k < subscan.size() && k <= 4; ++k)
    if (subscan[k]) subscan[k]->Close();
  CbSubscans.SetChecked(false);
}

void TFormChart::PopulateSubscans() {
  if (!CbSubscans.Checked()) return;
  const bool fragments = CbFragmentIons.Checked(), glycans = CbGlycanFragments.Checked();
  const bool wanted[5] = {false, fragments, glycans, glycans && CbLosses.Checked(), fragments};
  for (size_t k = 1; k < subscan.size() && k <= 4; ++k) {
    if (!subscan[k]) continue;
    ui::Chart& target = subscan[k]->Chart1;
    ui::ChartSeries& main = subscan[k]->SeriesMain;
    target.BeginUpdate();
    // A slot whose option is off shows nothing rather than the previous result's peaks.
    main.Clear();
    if (wanted[k])
      for (const int* index = kSlots[k].series; *index >= 0; ++index) {
        const ui::ChartSeries& source = Series(*index);
        for (int i = 0; i < source.Count(); ++i) main.Add(source.X(i), source.Y(i), source.Label(i), source.PointColor(i));
      }
    target.EndUpdate();
  }
}
