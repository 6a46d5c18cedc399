// The tab "Heatmap by conditions": unique cross-links of two proteins, one row per residue
// pair, one column per condition (or per condition and cross-linker).
#include <algorithm>

#include "crosslink/crosslink_postprocess.h"
#include "crosslink/form_cross_link_heatmap.h"
#include "crosslink/heatmap_link.h"
#include "model/globals.h"
#include "model/settings.h"
#include "ui/busy.h"
#include "ui/host.h"
#include "ui/numbers.h"

namespace {

// The two light colours mark results in the clicked cell's list whose score is at or above, or
// below, the score cut-off; the third marks the sum columns of the advanced view.
constexpr ui::Color kLightGreen = 0xBEF7C0, kLightYellow = 0xBEF3F7, kSumColour = 0x62BDDE;

// Index 0 never counts as a protein, so 0 can serve as "no protein" in the callers.
bool NamedProtein(int index) {
  return index >= 1 && static_cast<size_t>(index) < Proteins.size() && !Proteins[static_cast<size_t>(index)].Name.empty();
}

// Matches the pair in either orientation, so a link stored as B–A is found when A and B are
// chosen.
bool Between(int a, int b, int pa, int pb) { return (a == pa && b == pb) || (a == pb && b == pa); }

// The protein index of a protein grid's current row; 0 when it names no protein now.
int ChosenProtein(const ui::StringGrid& grid) {
  // Column 0 holds the protein index that CondXPopulateListboxes wrote for each protein row.
  const int index = static_cast<int>(ui::ValInt(grid.Cells(0, grid.Row())));
  return NamedProtein(index) ? index : 0;
}

// The label keeps the stored order of the two residues, and it is also the key that merges a
// pair's cells into one row.
std::string PairLabel(const TUniqueCrosslink& u) {
  return std::to_string(u.AbsoluteResA) + " X " + std::to_string(u.AbsoluteResB);
}

}  // namespace

// Four fixed columns, then one per condition, so condition c lands in column c + 4, as
// CondXPopulate writes it; two rows leave the header and the empty row 1.
void TFormCrossLinkHeatmap::CondXLayout() {
  std::vector<std::string> headers{"Entry", "Lo", "Hi", "X-link"};
  headers.insert(headers.end(), Conditions.begin(), Conditions.end());
  SGCondX.BeginUpdate();
  SGCondX.Clear();
  SGCondX.SetRowCount(2);
  SGCondX.SetColCount(static_cast<int>(headers.size()));
  SGCondX.SetHeaders(headers);
  SGCondX.EndUpdate();
}

// Both grids list every named protein, one row each, after header row 0; with no named protein a
// single empty data row is kept so the grid still has a selectable row.
void TFormCrossLinkHeatmap::CondXPopulateListboxes() {
  for (ui::StringGrid* grid : {&LBPA, &LBPB}) {
    grid->BeginUpdate();
    grid->ClearRows(1, grid->RowCount() - 1);
    grid->SetRowCount(1);
    for (size_t p = 0; p < Proteins.size(); ++p) {
      if (Proteins[p].Name.empty()) continue;
      const int row = grid->RowCount();
      grid->SetRowCount(row + 1);
      grid->SetCell(0, row, std::to_string(p));
      grid->SetCell(1, row, Proteins[p].Name);
    }
    if (grid->RowCount() < 2) grid->SetRowCount(2);
    grid->EndUpdate();
  }
}

// Each condition gets one column per selected linker, plus a combined column when more than one is
// selected; FormCrossLinkCounter restarts per condition and ends as the number of selected
// linkers.
void TFormCrossLinkHeatmap::CondXAdvancedLayout() {
  std::vector<std::string> headers{"Entry", "Lo", "Hi", "X-link"};
  for (const std::string& condition : Conditions) {
    FormCrossLinkCounter = 0;
    std::string combined;
    for (const TTypecrosslinker& linker : Crosslinkers) {
      if (!linker.Selected) continue;
      ++FormCrossLinkCounter;
      headers.push_back(condition + " " + linker.name);
      combined += " / " + linker.name;
    }
    if (FormCrossLinkCounter > 1) headers.push_back(combined);
  }
  SGCondX.BeginUpdate();
  SGCondX.ClearRows(0, SGCondX.RowCount());
  SGCondX.SetRowCount(2);
  SGCondX.SetColCount(static_cast<int>(headers.size() + Conditions.size()) - 1);
  SGCondX.SetHeaders(headers);
  SGCondX.EndUpdate();
  // The track bar takes the shared score cut-off text only when the link supplies a reader for it.
  const std::string cutoff = Heatmap().ScoreCutoffText ? Heatmap().ScoreCutoffText() : std::string();
  TbCutoff.SetPosition(static_cast<int>(ui::ValInt(cutoff)));
}

// The first message is shown only when grid A has no protein row chosen; B and an invalid index
// share the second. On success SGCondX keeps only its header and empty row 1, ready for a new
// fill.
bool TFormCrossLinkHeatmap::ChosenProteins(const std::string& firstMessage, int& pa, int& pb) {
  const std::string& a = LBPA.Cells(0, LBPA.Row());
  if (a.empty() || a == "ID") {
    ui::host().ShowMessage(firstMessage);
    return false;
  }
  const std::string& b = LBPB.Cells(0, LBPB.Row());
  if (b.empty() || b == "ID") {
    ui::host().ShowMessage("Please select two protein entries");
    return false;
  }
  pa = ChosenProtein(LBPA);
  pb = ChosenProtein(LBPB);
  if (pa == 0 || pb == 0) {
    ui::host().ShowMessage("Please select two protein entries");
    return false;
  }
  SGCondX.ClearRows(1, SGCondX.RowCount() - 1);
  SGCondX.SetRowCount(2);
  return true;
}

// The label maps to one grid row, appended on first sight. Later writes for the same pair fill
// other columns of that row; for example "12 X 40" seen under conditions 0 and 2 gives one row
// with values in columns 4 and 6. Columns 0–3 are rewritten each time, so the Entry column shows
// the last unique index written.
void TFormCrossLinkHeatmap::WriteCondXRow(std::unordered_map<std::string, int>& rows, int unique, const std::string& value,
                                          int column, ui::Color colour) {
  const TUniqueCrosslink& u = UniqueCrosslinks[static_cast<size_t>(unique)];
  const std::string label = PairLabel(u);
  auto [it, added] = rows.try_emplace(label, SGCondX.RowCount());
  const int row = it->second;
  if (added) SGCondX.SetRowCount(row + 1);
  SGCondX.SetCell(0, row, std::to_string(unique));
  SGCondX.SetCell(1, row, std::to_string(std::min(u.AbsoluteResA, u.AbsoluteResB)));
  SGCondX.SetCell(2, row, std::to_string(std::max(u.AbsoluteResA, u.AbsoluteResB)));
  SGCondX.SetCell(3, row, label);
  SGCondX.SetCell(column, row, value);
  SGCondX.SetCellColor(column, row, colour);
}

void TFormCrossLinkHeatmap::CondXPopulate() {
  int pa = 0, pb = 0;
  if (!ChosenProteins("Please select two protein entries A", pa, pb)) return;
  const bool average = RbAvgScore.Checked();
  // Observation counts are computed once for both proteins with the current cut-off and indexed by
  // unique cross-link; the average view does not need them.
  const std::vector<int> observed = average ? std::vector<int>() : CountConditionObservations(pa, pb, TbCutoff.Position());
  // Aqua marks a protein against itself, lime two different proteins.
  const ui::Color colour = pa == pb ? ui::clAqua : ui::clLime;
  std::unordered_map<std::string, int> rows;
  SGCondX.BeginUpdate();
  // Element 0 of the unique list is skipped, as in every loop over it here.
  for (size_t u = 1; u < UniqueCrosslinks.size(); ++u) {
    const TUniqueCrosslink& x = UniqueCrosslinks[u];
    if (!Between(x.ProteinA, x.ProteinB, pa, pb)) continue;
    const std::string value = average ? ui::FormatFloat("#.#", x.averagescore) : std::to_string(observed[u]);
    WriteCondXRow(rows, static_cast<int>(u), value, x.Condition + 4, colour);
  }
  SGCondX.EndUpdate();
}

// NumberSelectedCrosslinkers runs before any linker's SelectedPriority is read below.
void TFormCrossLinkHeatmap::CondXAdvancedPopulate() {
  NumberSelectedCrosslinkers();
  int pa = 0, pb = 0;
  if (!ChosenProteins("Please select two protein entries", pa, pb)) return;
  const bool average = RbAvgScore.Checked();
  const ui::Color colour = pa == pb ? ui::clAqua : ui::clLime;
  std::unordered_map<std::string, int> rows;
  SGCondX.BeginUpdate();
  for (size_t u = 1; u < UniqueCrosslinks.size(); ++u) {
    const TUniqueCrosslink& x = UniqueCrosslinks[u];
    if (!Between(x.ProteinA, x.ProteinB, pa, pb)) continue;
    const int priority = x.ICrosslinker >= 0 && static_cast<size_t>(x.ICrosslinker) < Crosslinkers.size()
                             ? Crosslinkers[static_cast<size_t>(x.ICrosslinker)].SelectedPriority
                             : 0;
    // Unlike the simple view, observations come from the unique cross-link itself and not from a
    // cut-off count.
    const std::string value = average ? ui::FormatFloat("#.#", x.averagescore) : std::to_string(x.observations);
    // Priority p of condition c goes to column 3c + 3 + p: condition 0 uses columns 4 and 5,
    // condition 1 uses columns 7 and 8.
    WriteCondXRow(rows, static_cast<int>(u), value, priority + 3 * x.Condition + 3, colour);
  }
  // Each condition block k of three columns gets its sum in column 3k + 6, only when both linker
  // cells are positive. For example, 3 and 5 give 8; 3 and an empty cell clear the sum cell.
  for (int k = 0; k < (SGCondX.ColCount() - 4) / 3; ++k)
    for (int row = 1; row < SGCondX.RowCount(); ++row) {
      const int64_t first = ui::ValInt(SGCondX.Cells(3 * k + 4, row)), second = ui::ValInt(SGCondX.Cells(3 * k + 5, row));
      if (first > 0 && second > 0) {
        SGCondX.SetCell(3 * k + 6, row, std::to_string(first + second));
        SGCondX.SetCellColor(3 * k + 6, row, kSumColour);
      } else {
        SGCondX.SetCell(3 * k + 6, row, "");
      }
    }
  SGCondX.EndUpdate();
}

// Rows are ordered by the Lo column, then the Hi column.
void TFormCrossLinkHeatmap::CondXSort() { SGCondX.SortByKeys({{1, true, true}, {2, true, true}}); }

void TFormCrossLinkHeatmap::CondXRefill() {
  if (ui::RefusedWhileBusy()) return;
  // The radio button picks the fill that matches the current layout.
  if (RbSimpleView.Checked())
    CondXPopulate();
  else
    CondXAdvancedPopulate();
  CondXSort();
}

void TFormCrossLinkHeatmap::TbCutoffChange() {
  // Rebuilds the unique cross-links every window reads: not under a running search.
  if (ui::RefusedWhileBusy()) return;
  // The steps run in order: caption, shared cut-off text, rebuild of the unique list, its output,
  // and then the refill, which reads the rebuilt list.
  const std::string position = std::to_string(TbCutoff.Position());
  Lcutoff.SetCaption(position);
  HeatmapLink& link = Heatmap();
  if (link.SetScoreCutoffText) link.SetScoreCutoffText(position);
  BuildUniqueCrosslinks();
  if (link.OutputUniqueCrosslinks) link.OutputUniqueCrosslinks();
  CondXRefill();
}

void TFormCrossLinkHeatmap::Retrieve(int condition, const std::vector<int>& linkers, bool byLinker) {
  // The clicked row's column 0 holds its unique cross-link index; the header, the empty row, or a
  // stale index leaves the result list untouched.
  const int unique = static_cast<int>(ui::ValInt(SGCondX.Cells(0, SGCondX.Row())));
  if (unique < 1 || static_cast<size_t>(unique) >= UniqueCrosslinks.size()) return;
  const TUniqueCrosslink& u = UniqueCrosslinks[static_cast<size_t>(unique)];
  const int pa = ChosenProtein(LBPA), pb = ChosenProtein(LBPB);
  if (pa == 0 || pb == 0) return;
  const std::string conditionName =
      condition >= 0 && static_cast<size_t>(condition) < Conditions.size() ? Conditions[static_cast<size_t>(condition)] : "";
  int row = 0;
  SGHeatmapResults.BeginUpdate();
  for (size_t i = 0; i < ScanResults.size(); ++i) {
    const TScanResult& r = ScanResults[i];
    // Results are listed only when they belong to the column's condition, are in result group 5,
    // and link the two chosen proteins in either order.
    if (r.Condition != condition || r.ResultGroup != 5 || !Between(r.ProteinAID, r.ProteinBID, pa, pb)) continue;
    if (byLinker && std::find(linkers.begin(), linkers.end(), r.ICrosslinker) == linkers.end()) continue;
    if (r.Crosslinkpointer < 1 || static_cast<size_t>(r.Crosslinkpointer) >= Crosslinks.size()) continue;
    const Tcrosslink& c = Crosslinks[static_cast<size_t>(r.Crosslinkpointer)];
    // The candidate must join the same two residues as the clicked pair, in either order.
    if (!Between(c.AbsoluteResA, c.AbsoluteResB, u.AbsoluteResA, u.AbsoluteResB)) continue;
    const std::string linker = r.ICrosslinker >= 0 && static_cast<size_t>(r.ICrosslinker) < Crosslinkers.size()
                                   ? Crosslinkers[static_cast<size_t>(r.ICrosslinker)].name
                                   : "";
    // Rows are filled from 1; with the first hit the grid gets two rows.
    SGHeatmapResults.SetRowCount(++row + 1);
    ListResult(row, static_cast<int>(i), ui::FormatFloat("#.##", r.resultscore),
               conditionName + (r.hasA1ion ? "A1-ion" : ""), linker);
    SGHeatmapResults.SetRowColor(row, r.resultscore >= static_cast<float>(TbCutoff.Position()) ? kLightGreen : kLightYellow);
  }
  SGHeatmapResults.EndUpdate();
}

void TFormCrossLinkHeatmap::SimpleRetrieve() {
  const int col = SGCondX.Col(), row = SGCondX.Row();
  // Row 1 is the empty row under the header. A data column c maps to condition c − 4.
  if (col < 2 || row == 1 || SGCondX.Cells(col, row).empty()) return;
  Retrieve(col - 4, {}, false);
}

void TFormCrossLinkHeatmap::AdvancedRetrieve() {
  const int col = SGCondX.Col(), row = SGCondX.Row();
  // Column 3 ("X-link") has no condition of its own. Columns 3k + 4 and 3k + 5: the
  // linkers of priority 1 and 2 of condition k; 3k + 6 their sum.
  if (col < 4 || row == 1 || SGCondX.Cells(col, row).empty()) return;
  // Slots 0 and 1 mean the linker of priority 1 or 2, and slot 2 means both. For example, column 9
  // gives slot 2 of condition 1, and column 7 gives slot 0 of condition 1.
  const int slot = (col - 4) % 3;
  std::vector<int> priorities = slot == 2 ? std::vector<int>{1, 2} : std::vector<int>{slot + 1};
  std::vector<int> linkers;
  for (int priority : priorities)
    for (size_t j = Crosslinkers.size(); j-- > 0;)
      if (Crosslinkers[j].Selected && Crosslinkers[j].SelectedPriority == priority) {
        linkers.push_back(static_cast<int>(j));
        break;
      }
  if (linkers.empty()) return;
  Retrieve((col - 4) / 3, linkers, true);
}
