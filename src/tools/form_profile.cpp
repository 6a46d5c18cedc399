/*
 * Builds the glyco profile of one protein residue and compares two selections of it side by side.
 * Choosing a protein lists its residues that have results scoring above 1. Choosing a residue
 * copies the listed protein into ProfileProtein, sets ProfileResidue and the name, counts each
 * glycan's results into GlycoProfileA and GlycoProfileB, draws both pies and lists the matching
 * scans. A counts every file unless one is selected, B only its selected file, each above its own
 * minimum score. A legend click draws that glycan's score histogram; linked charts make the
 * sliders and histograms follow each other.
 */
#include "tools/form_profile.h"

#include <algorithm>
#include <filesystem>

#include "model/globals.h"
#include "review/form_overscan.h"
#include "ui/host.h"
#include "ui/log.h"
#include "ui/numbers.h"

// One entry per glycan template, in template order, rebuilt by Populate; each side's pie also
// reads the other side's counts.
std::vector<Tglycoprofile> GlycoProfileA;
std::vector<Tglycoprofile> GlycoProfileB;
std::string ProfileProteinName;
// 0 means no residue is chosen, and ForEachResultAtResidue then visits nothing.
int32_t ProfileResidue = 0;
int32_t ProfileProtein = 0;

namespace {

// Bars scoring below a side's minimum score take that side's Low colour; kKeyB colours B's series
// and its key label.
constexpr ui::Color kHisALow = 0x5A5AA5;   // RGB (165, 90, 90)
constexpr ui::Color kHisBLow = 0x74624B;   // RGB (75, 98, 116)
constexpr ui::Color kKeyB = 0xFF8000;      // RGB (0, 128, 255)
// Scores below this are never drawn in the histogram, and with no score reaching it the
// histogram is not drawn at all.
constexpr int kLowestHistogramScore = 10;
// Fallback export size when the chart reports no width or height.
constexpr int kPieWidthPx = 600, kPieHeightPx = 450;

// The file name without its directory; empty for an out-of-range FileID, so such a result never
// matches a selected file.
std::string FileNameOf(const TGlyresult& r) {
  const int32_t id = r.ResultScan.FileID;
  if (id < 0 || static_cast<size_t>(id) >= MGFFiles.size()) return {};
  return std::filesystem::path(MGFFiles[static_cast<size_t>(id)].Filename).filename().string();
}

// Empty for an index outside GlycanTemplates.
std::string GlycanName(int32_t glycan) {
  if (glycan < 0 || static_cast<size_t>(glycan) >= GlycanTemplates.size()) return {};
  return GlycanTemplates[static_cast<size_t>(glycan)].name;
}

// The results of the chosen protein and residue at or above the score; nothing while no
// residue is chosen.
template <class Visit>
void ForEachResultAtResidue(int minScore, Visit visit) {
  if (ProfileResidue < 1) return;
  // The visitor also gets the result's index, which the scans grid keeps as its ID.
  for (size_t i = 0; i < GlycoResults.size(); ++i) {
    const TGlyresult& r = GlycoResults[i];
    if (r.score >= minScore && r.Protein == ProfileProtein && r.Residue == ProfileResidue) visit(i, r);
  }
}

// Empty both when nothing is selected and when the selected item is empty; callers check ItemIndex
// to tell these apart.
std::string SelectedText(const ui::ListBox& list) {
  const int i = list.ItemIndex();
  return i >= 0 && i < list.Items.Count() ? list.Items.Items()[static_cast<size_t>(i)] : std::string();
}

// The first slice with this label, or -1 when the pie lacks it.
int SliceOf(const ui::ChartSeries& pie, const std::string& label) {
  for (int i = 0; i < pie.Count(); ++i)
    if (pie.Label(i) == label) return i;
  return -1;
}

}  // namespace

// Bundles one side's profile, controls and colours so that the code for A and for B is shared;
// other is the opposite side's profile, read by DrawPie for zero slices.
struct TFormProfile::Side {
  bool isA;
  std::vector<Tglycoprofile>& profile;
  const std::vector<Tglycoprofile>& other;
  ui::ListBox& files;
  ui::TrackBar& minScore;
  ui::TrackBar& minObs;
  ui::Chart& chart;
  ui::ChartSeries& histogram;
  ui::Color high, low;
  ui::ChartSeries& Pie() const { return chart.Series(0); }
};

TFormProfile::Side TFormProfile::SideA() {
  return {true, GlycoProfileA, GlycoProfileB, FileListA, TbMinScoreA, TbObsA, ChartProfileA, SeriesHisA,
          ui::clRed, kHisALow};
}

TFormProfile::Side TFormProfile::SideB() {
  return {false, GlycoProfileB, GlycoProfileA, FileListB, TbMinScoreB, TbObsB, ChartProfileB, SeriesHisB,
          ui::clBlue, kHisBLow};
}

// The shared profile state is cleared so that a new form starts with no residue chosen.
TFormProfile::TFormProfile()
    : ui::Form("FormProfile", "Glyco profiling", 1200, 770),
      SeriesHisA(ChartHistogram.AddSeries(ui::SeriesKind::Bar, "SeriesHisA")),
      SeriesHisB(ChartHistogram.AddSeries(ui::SeriesKind::Bar, "SeriesHisB")) {
  Menu = &MainMenu1;
  GlycoProfileA.clear();
  GlycoProfileB.clear();
  ProfileProteinName.clear();
  ProfileResidue = 0;
  ProfileProtein = 0;

  for (ui::Control* c : std::initializer_list<ui::Control*>{&SgProtein, &StringGridProfileResidues, &SgProfileScans,
                                                            &ChartHistogram, &ChartProfileA, &ChartProfileB})
    c->Alignment = ui::Align::Client;
  // Unaligned, the file lists stand above the pies at their own height.
  for (ui::Control* c : std::initializer_list<ui::Control*>{&FileListA, &FileListB}) c->Height = 70;
  SgProtein.SetHeaders({"ID", "Protein"});
  SgProtein.RowSelect = true;
  SgProtein.SetColWidth(0, 40);
  SgProtein.SetColWidth(1, 200);
  // FormCreate: the first row is an ordinary row holding the column names.
  StringGridProfileResidues.SetCell(0, 0, "Entry");
  StringGridProfileResidues.SetCell(1, 0, "Protein");
  StringGridProfileResidues.SetCell(2, 0, "Residue");
  StringGridProfileResidues.RowSelect = true;
  SgProfileScans.SetHeaders({"ID", "Glycan", "Score", "Scan", "File"});
  SgProfileScans.RowSelect = true;
  SgProfileScans.SetColWidth(0, 2);  // the index stays in the row, out of sight

  for (ui::Chart* pie : {&ChartProfileA, &ChartProfileB}) {
    pie->AddSeries(ui::SeriesKind::Pie, pie == &ChartProfileA ? "SeriesProfileA" : "SeriesProfileB");
    pie->SetLegendVisible(true);
  }
  ChartHistogram.Height = 140;  // the pies take the height left
  ChartHistogram.SetLegendVisible(false);
  ChartHistogram.SetTitleVisible(false);
  ChartHistogram.SetBarsSideBySide(true);
  ChartHistogram.BottomAxis().SetTitle("Score");
  SeriesHisA.SetColor(ui::clRed);
  SeriesHisB.SetColor(kKeyB);
  LKeyA.SetColor(ui::clRed);
  LKeyHisA.SetColor(ui::clRed);
  LKeyHisB.SetColor(kKeyB);

  // Column and row are ignored: the handler reads the grid's selected row itself.
  SgProtein.OnClickCell = [this](int, int) { SgProteinClick(); };
  StringGridProfileResidues.OnClickCell = [this](int col, int row) { StringGridProfileResiduesClickCell(col, row); };
  SgProfileScans.OnClickCell = [this](int, int) { SgProfileScansClick(); };
  FileListA.OnClick = [this] { FileListAClick(); };
  FileListB.OnClick = [this] { FileListBClick(); };
  TbMinScoreA.OnChange = [this] { TbMinScoreAChange(); };
  TbMinScoreB.OnChange = [this] { TbMinScoreBChange(); };
  TbObsA.OnChange = [this] { TbObsAChange(); };
  TbObsB.OnChange = [this] { TbObsBChange(); };
  ChartProfileA.OnClickLegend = [this](int, int item) { ChartProfileAClickLegend(item); };
  ChartProfileB.OnClickLegend = [this](int, int item) { ChartProfileBClickLegend(item); };
  ChartA1.OnClick = [this] { ChartA1Click(); };
  ChartB1.OnClick = [this] { ChartB1Click(); };
  ProfileA1.OnClick = [this] { ProfileA1Click(); };
}

// Each protein's row number equals its index in Proteins, and the ID column holds it for
// SgProteinClick; the grid only grows here.
void TFormProfile::PopulateListboxes() {
  // Emptied first: every glyco analysis calls this, and a protein listed twice helps no one.
  ui::EmptyRows(SgProtein);
  SgProtein.BeginUpdate();
  for (size_t p = 1; p < Proteins.size(); ++p) {
    const int row = static_cast<int>(p);
    if (row >= SgProtein.RowCount()) SgProtein.SetRowCount(row + 1);
    SgProtein.SetCell(0, row, ui::IntToStr(row));
    SgProtein.SetCell(1, row, Proteins[p].Name);
  }
  SgProtein.EndUpdate();
}

void TFormProfile::Populate(const Side& side) {
  // Resized and renamed on every call, so counts from an earlier residue or file never carry over.
  side.profile.assign(GlycanTemplates.size(), Tglycoprofile{});
  for (size_t g = 0; g < GlycanTemplates.size(); ++g) side.profile[g].Sglycan = GlycanTemplates[g].name;
  const std::string filter = SelectedText(side.files);
  // With nothing selected, A counts results from every file and B stays all zeros.
  if (side.files.ItemIndex() < 0) {
    ui::Log("no file selected");
    if (!side.isA) return;  // B counts nothing without its file; A counts every file
  }
  ForEachResultAtResidue(side.minScore.Position(), [&](size_t, const TGlyresult& r) {
    if (side.files.ItemIndex() >= 0 && FileNameOf(r) != filter) return;
    // Results whose glycan lies outside the templates add to no count.
    if (r.Glycan >= 0 && static_cast<size_t>(r.Glycan) < side.profile.size())
      ++side.profile[static_cast<size_t>(r.Glycan)].Observations;
  });
}

void TFormProfile::PopulateGlycoProfileANEW() { Populate(SideA()); }
void TFormProfile::PopulateGlycoProfileBNEW() { Populate(SideB()); }

void TFormProfile::DrawPie(const Side& side) {
  ui::ChartSeries& pie = side.Pie();
  side.chart.BeginUpdate();
  pie.Clear();
  side.chart.SetTitle(ProfileProteinName + ", residue " + ui::IntToStr(ProfileResidue));
  const int minObs = side.minObs.Position();
  for (size_t i = 0; i < side.profile.size(); ++i) {
    const Tglycoprofile& e = side.profile[i];
    // Example with Min. Obs 3: A saw glycan X twice and B five times, so A shows X as a zero
    // slice; with the counts swapped, B leaves X out, because it saw X at least once.
    const bool otherHasIt = i < side.other.size() && side.other[i].Observations > 0;
    // A glycan the other side has stays in the legend as a zero slice: on A whenever it
    // is below "Min. Obs", on B only when B saw it not at all.
    if (e.Observations >= minObs)
      pie.AddPie(e.Observations, e.Sglycan);
    else if (otherHasIt && (side.isA || e.Observations == 0))
      pie.AddPie(0, e.Sglycan);
  }
  side.chart.EndUpdate();
}

void TFormProfile::DrawGlycoProfileA() { DrawPie(SideA()); }
void TFormProfile::DrawGlycoProfileB() { DrawPie(SideB()); }

void TFormProfile::RefreshProfile() {
  // Both sides are counted before either is drawn, since each pie reads the other side's counts.
  PopulateGlycoProfileANEW();
  PopulateGlycoProfileBNEW();
  DrawGlycoProfileA();
  DrawGlycoProfileB();
}

// The clicked slice's label is matched to the first template of that name; an unmatched slice
// leaves the series emptied with no bars.
void TFormProfile::DrawHistogram(const Side& side, int MyIndex) {
  const ui::ChartSeries& pie = side.Pie();
  int glycan = -1;
  if (MyIndex >= 0 && MyIndex < pie.Count())
    for (size_t g = 0; g < GlycanTemplates.size() && glycan < 0; ++g)
      if (GlycanTemplates[g].name == pie.Label(MyIndex)) glycan = static_cast<int>(g);
  int highest = 0;
  // The axis spans the highest score over all results, not only this residue's, so both sides
  // share one scale.
  for (const TGlyresult& r : GlycoResults) highest = std::max(highest, static_cast<int>(r.score));
  ChartHistogram.BottomAxis().SetMinMax(0, highest + 10);
  if (highest < kLowestHistogramScore) {
    ui::Log("Glycan profiling, Hint: not enough results");
    return;
  }
  const int minScore = side.minScore.Position();
  const bool filtered = side.files.ItemIndex() >= 0;
  const std::string filter = SelectedText(side.files);
  // One pass over the results gives the count of every score.
  std::vector<int> count(static_cast<size_t>(highest) + 1, 0);
  ForEachResultAtResidue(kLowestHistogramScore, [&](size_t, const TGlyresult& r) {
    if (glycan < 0 || r.Glycan != glycan || (filtered && FileNameOf(r) != filter)) return;
    ++count[static_cast<size_t>(r.score)];
  });
  ChartHistogram.BeginUpdate();
  side.histogram.Clear();
  for (int s = kLowestHistogramScore; s <= highest; ++s)
    if (count[static_cast<size_t>(s)] > 0)
      side.histogram.Add(s, count[static_cast<size_t>(s)], {}, s >= minScore ? side.high : side.low);
  ChartHistogram.EndUpdate();
}

void TFormProfile::DrawHistogramA(int MyIndex) { DrawHistogram(SideA(), MyIndex); }
void TFormProfile::DrawHistogramB(int MyIndex) { DrawHistogram(SideB(), MyIndex); }

void TFormProfile::PopulateProfileScans() {
  // Column positions are looked up by header, so a reordered grid still fills the right cells.
  ui::EmptyRows(SgProfileScans);
  const int id = SgProfileScans.ColumnByHeader("ID"), glycan = SgProfileScans.ColumnByHeader("Glycan"),
            score = SgProfileScans.ColumnByHeader("Score"), scan = SgProfileScans.ColumnByHeader("Scan"),
            file = SgProfileScans.ColumnByHeader("File");
  int row = 0;
  SgProfileScans.BeginUpdate();
  // Both sides list by A's minimum score.
  ForEachResultAtResidue(TbMinScoreA.Position(), [&](size_t i, const TGlyresult& r) {
    // Rows start at 1, below the header row.
    ++row;
    if (row >= SgProfileScans.RowCount()) SgProfileScans.SetRowCount(row + 1);
    SgProfileScans.SetCell(id, row, ui::IntToStr(static_cast<int64_t>(i)));
    SgProfileScans.SetCell(glycan, row, GlycanName(r.Glycan));
    SgProfileScans.SetCell(score, row, ui::IntToStr(r.score));
    SgProfileScans.SetCell(scan, row, ui::IntToStr(r.Scan));
    SgProfileScans.SetCell(file, row, FileNameOf(r));
  });
  SgProfileScans.EndUpdate();
}

void TFormProfile::SgProteinClick() {
  // Only the header row is kept; the previous protein's residues are dropped.
  StringGridProfileResidues.SetRowCount(1);
  // The residue chosen before belongs to another listing; until one is chosen here,
  // nothing is counted.
  ProfileResidue = 0;
  const int row = SgProtein.Row();
  const std::string& id = SgProtein.Cells(0, row);
  // An empty ID or a header row selects nothing, leaving the residue list empty.
  if (id.empty() || row < SgProtein.FixedRows()) return;
  listedProtein_ = static_cast<int32_t>(ui::StrToIntDef(id, 0));
  const std::string name = SgProtein.Cells(1, row);
  std::vector<int32_t> residues;
  // Residues with a result scoring above 1, each listed once, in the order first met.
  for (const TGlyresult& r : GlycoResults)
    if (r.score > 1 && r.Protein == listedProtein_ && std::find(residues.begin(), residues.end(), r.Residue) == residues.end())
      residues.push_back(r.Residue);
  StringGridProfileResidues.BeginUpdate();
  StringGridProfileResidues.SetRowCount(static_cast<int>(residues.size()) + 1);
  for (size_t j = 0; j < residues.size(); ++j) {
    // The Entry column numbers the rows from 1.
    const int r = static_cast<int>(j) + 1;
    StringGridProfileResidues.SetCell(0, r, ui::IntToStr(r));
    StringGridProfileResidues.SetCell(1, r, name);
    StringGridProfileResidues.SetCell(2, r, ui::IntToStr(residues[j]));
  }
  StringGridProfileResidues.EndUpdate();
  SeriesHisA.Clear();
}

void TFormProfile::StringGridProfileResiduesClickCell(int, int row) {
  const std::string& entry = StringGridProfileResidues.Cells(0, row);
  // Row 0 holds "Entry" as an ordinary cell, so clicking it must not select a residue.
  if (entry.empty() || entry == "Entry") return;
  ProfileProteinName = StringGridProfileResidues.Cells(1, row);
  ProfileResidue = static_cast<int32_t>(ui::StrToIntDef(StringGridProfileResidues.Cells(2, row), 0));
  // The protein becomes the profile's only once a residue of its listing is chosen.
  ProfileProtein = listedProtein_;
  PopulateGlycoProfileANEW();
  DrawGlycoProfileA();
  PopulateGlycoProfileBNEW();
  DrawGlycoProfileB();
  PopulateProfileScans();
  SeriesHisA.Clear();
}

void TFormProfile::SgProfileScansClick() {
  // The hidden ID column holds the result's index in GlycoResults.
  const std::string& id = SgProfileScans.Cells(SgProfileScans.ColumnByHeader("ID"), SgProfileScans.Row());
  if (id.empty()) return;
  const int64_t result = ui::StrToIntDef(id, -1);
  if (result < 0 || static_cast<size_t>(result) >= GlycoResults.size()) return;
  FormOverscan->selectaGLYCOscan(static_cast<int>(result));
  SeriesHisA.Clear();
}

void TFormProfile::FileListAClick() {
  PopulateGlycoProfileANEW();
  DrawGlycoProfileA();
}

void TFormProfile::FileListBClick() {
  PopulateGlycoProfileBNEW();
  DrawGlycoProfileB();
}

void TFormProfile::SliderMoved(ui::TrackBar& moved, ui::Label& shown, ui::TrackBar& other, ui::Label& otherShown) {
  shown.SetCaption(ui::IntToStr(moved.Position()));
  // Setting the partner's position fires its own change handler, which reaches this line and
  // stops; without the flag, one drag would refresh twice.
  if (linking_) return;  // moved by its linked partner, which refreshes once for both
  // Example: linked, moving A's minimum score to 40 moves B's to 40 too, and then both sides are
  // refreshed once.
  if (CbLinkCharts.Checked()) {
    linking_ = true;
    other.SetPosition(moved.Position());
    linking_ = false;
    otherShown.SetCaption(ui::IntToStr(other.Position()));
  }
  // The scans grid is refilled too, since it filters by A's minimum score.
  RefreshProfile();
  PopulateProfileScans();
}

void TFormProfile::TbMinScoreAChange() { SliderMoved(TbMinScoreA, LminScoreA, TbMinScoreB, LminscoreB); }
void TFormProfile::TbMinScoreBChange() { SliderMoved(TbMinScoreB, LminscoreB, TbMinScoreA, LminScoreA); }
void TFormProfile::TbObsAChange() { SliderMoved(TbObsA, LMinObsA, TbObsB, LMinObsB); }
void TFormProfile::TbObsBChange() { SliderMoved(TbObsB, LMinObsB, TbObsA, LMinObsA); }

void TFormProfile::ClickLegend(const Side& side, const Side& other, int item) {
  const ui::ChartSeries& pie = side.Pie();
  if (item < 0 || item >= pie.Count()) return;
  const std::string glycan = pie.Label(item);
  LSelectedGlycan.SetCaption("Selected glycan: " + glycan);
  DrawHistogram(side, item);
  // Unlinked, only the clicked side's histogram changes.
  if (!CbLinkCharts.Checked()) return;
  // The other side's bars are for the same glycan, wherever its slice stands; none when
  // that pie does not list it.
  const int slice = SliceOf(other.Pie(), glycan);
  if (slice >= 0)
    DrawHistogram(other, slice);
  else
    other.histogram.Clear();
}

void TFormProfile::ChartProfileAClickLegend(int item) { ClickLegend(SideA(), SideB(), item); }
void TFormProfile::ChartProfileBClickLegend(int item) { ClickLegend(SideB(), SideA(), item); }

void TFormProfile::SavePie(const ui::Chart& chart) {
  if (!SaveDialog.Execute() || SaveDialog.FileName.empty()) return;
  // ".svg" is always appended to the chosen name.
  const std::string path = SaveDialog.FileName + ".svg";
  // A chart reporting no size is saved at 600 by 450.
  const int w = chart.Width > 0 ? chart.Width : kPieWidthPx, h = chart.Height > 0 ? chart.Height : kPieHeightPx;
  if (!chart.SaveToSvg(path, w, h)) ui::host().ShowMessage("Could not write " + path);
}

void TFormProfile::ChartA1Click() { SavePie(ChartProfileA); }
void TFormProfile::ChartB1Click() { SavePie(ChartProfileB); }
void TFormProfile::ProfileA1Click() { RefreshProfile(); }

// Safe to call before the form exists; it then does nothing.
void ProfilePopulateListboxes() {
  if (FormProfile) FormProfile->PopulateListboxes();
}

void SetTbMinScoreAMax(int maximum) {
  if (!FormProfile) return;
  // Only the maximum of A's slider changes; its minimum is kept, and the label then shows the
  // slider's current position.
  FormProfile->TbMinScoreA.SetRange(FormProfile->TbMinScoreA.Min(), maximum);
  FormProfile->LminScoreA.SetCaption(ui::IntToStr(FormProfile->TbMinScoreA.Position()));
}
