/*
 * Builds the timeline chart window and, on demand, fills its one bar series from the peptides of
 * every loaded protein.
 */
#include "review/form_time_line.h"

#include "model/globals.h"

TFormTimeLine::TFormTimeLine()
    : ui::Form("FormTimeLine", "FormTimeLine", 900, 500),
      BarSeriesTimeline(Chart1.AddSeries(ui::SeriesKind::Bar, "BarSeriesTimeline")) {
  Chart1.Alignment = ui::Align::Client;
  Chart1.SetView3D(false);
  Chart1.SetLegendVisible(false);
  Chart1.SetTitleVisible(false);
  BarSeriesTimeline.SetBarWidthPercent(1);
  BarSeriesTimeline.SetXSorted(true);
  Button1.OnClick = [this] { Button1Click(); };
}

void TFormTimeLine::Button1Click() { PopulateTimelineByPeptides(); }

void TFormTimeLine::PopulateTimelineByPeptides() {
  // Drawing waits until every bar is added, and the old bars are cleared first so repeated clicks
  // don't pile up.
  Chart1.BeginUpdate();
  BarSeriesTimeline.Clear();
  for (size_t i = 1; i < Proteins.size(); ++i)
    for (size_t j = 1; j < Proteins[i].Peptides.size(); ++j) {
      const TPeptide& p = Proteins[i].Peptides[j];
      // Peptides without a positive BestResult get no bar.
      if (p.Extra.Get().BestResult > 0) BarSeriesTimeline.Add(p.Extra.Get().AvgRETN, p.mass, p.sequence + " " + p.Mods.Get().Suffix, ui::clBlue);
    }
  Chart1.EndUpdate();
}
