// The main window's "Engine room" page: developer tools.
#include <algorithm>
#include <string>

#include "model/globals.h"
#include "model/new_fragmentation.h"
#include "model/unique_peptides.h"
#include "shell/form_main.h"
#include "ui/busy.h"
#include "ui/numbers.h"

void TFormMain::WireEngineRoom() {
  BNewFragment.OnClick = [this] { BNewFragmentClick(); };
  Button42.OnClick = [this] { Button42Click(); };
}

void TFormMain::Button42Click() {
  if (ui::RefusedWhileBusy()) return;
  ui::BusyScope busy;  // the annotation lets messages run
  AnnotateUniquePeptides();
}

void TFormMain::BNewFragmentClick() { NewFragmentation(MSFragment); }

// Appends, per protein, the residues the HDX analysis observed: count, average labelling
// and its change from the residue before. A sequence shortened after labelling leaves
// positions without a residue; those, and positions beyond the shorter array, are skipped.
void TFormMain::ReportResidueLabelling() {
  for (size_t p = 1; p < Proteins.size(); ++p) {
    const TProtein& protein = Proteins[p];
    MLabelReport.Lines.Add("protein: \t" + protein.Name);
    MLabelReport.Lines.Add("Res #\tResidue\tObservations\tAverage labelling\tDelta");
    const size_t last = std::min({protein.LabelLevel.size(), protein.LabelObservations.size(),
                                  protein.Sequence.size() + 1});
    for (size_t j = 1; j < last; ++j) {
      const int32_t count = protein.LabelObservations[j];
      if (count <= 0) continue;
      const double average = static_cast<double>(protein.LabelLevel[j]) / count;
      double delta = 0;
      if (j > 1 && protein.LabelObservations[j - 1] > 0)
        delta = average - static_cast<double>(protein.LabelLevel[j - 1]) / protein.LabelObservations[j - 1];
      MLabelReport.Lines.Add(std::to_string(j) + "\t" + protein.Sequence[j - 1] + "\t" + std::to_string(count) +
                             "\t" + ui::FormatFloat("#.##", average) + "\t" + ui::FormatFloat("#.##", delta));
    }
  }
}
