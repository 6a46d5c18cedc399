// The HDX Lab's outputs: the result grid, the drawing of the selected result in the
// spectrum window (H copy upward, D copy downward), the hand-over to the label charts and
// the grid's exports. Drawing and label charts read only the result's own scan copies.
#include <array>
#include <cstdlib>
#include <string>
#include <vector>

#include "hdx/form_hdx.h"
#include "hdx/form_hdx_residue_level.h"
#include "hdx/form_hdx_time_chart.h"
#include "model/globals.h"
#include "review/form_chart.h"
#include "shell/form_main.h"
#include "ui/grid_workbook.h"
#include "ui/host.h"
#include "ui/numbers.h"

namespace {

// The lowest height FormResize allows; any shorter size is set back to 636.
constexpr int kMinHeight = 636;

// The headers of the first 30 columns; the 31st has none.
constexpr std::array<const char*, 30> kHeaders = {
    "Entry",       "RefID",          "CompID",      "ProtID",          "PepID",
    "Alignment Score", "Matching clusters", "H precursor", "D precursor", "Charge",
    "H mass",      "D mass",         "Delta mass",  "Calc. delta mass", "Protein",
    "Peptide",     "Pep start",      "Pep length",  "Best H scan",     "D scan",
    "H retention", "D retention",    "Delta retention", "H intensity", "D intensity",
    "D/H intensity (%)", "Timepoint", "Sample set", "H file",          "D file"};

// Hidden on screen (width 0), kept in copies and exports.
constexpr std::array<const char*, 5> kNarrowed = {"RefID", "CompID", "ProtID", "PepID", "Calc. delta mass"};

// Scans is used 1-based here. Index 0 and any index past the end give null, and FillRow then
// leaves that scan's cells unwritten.
const TScan* ScanAt(int index) {
  return index >= 1 && index < static_cast<int>(Scans.size()) ? &Scans[index] : nullptr;
}

// Gives null for a null scan or a FileID outside MGFFiles, so a result whose scan names no loaded
// file still fills its other cells.
const TMGFfile* FileOf(const TScan* scan) {
  if (scan == nullptr || scan->FileID < 0 || scan->FileID >= static_cast<int>(MGFFiles.size())) return nullptr;
  return &MGFFiles[scan->FileID];
}

// Bounds-checked lookup of the result's protein; null on an index out of range.
const TProtein* ProteinOf(const THDXresult& r) {
  return r.Protein >= 0 && r.Protein < static_cast<int>(Proteins.size()) ? &Proteins[r.Protein] : nullptr;
}

// The peptide index is checked against that protein's own Peptides. A bad protein index gives null
// even when the peptide index would fit.
const TPeptide* PeptideOf(const THDXresult& r) {
  const TProtein* protein = ProteinOf(r);
  if (protein == nullptr || r.Peptide < 0 || r.Peptide >= static_cast<int>(protein->Peptides.size())) return nullptr;
  return &protein->Peptides[r.Peptide];
}

std::string Int(int64_t x) { return std::to_string(x); }

// FormatFloat("#.##" or "#.###", x) by the writers' fast form, which gives the pattern's
// text with a zero written "0"; the pattern writes a zero as nothing.
std::string Decimals(int decimals, double x) {
  std::string text;
  ui::AppendDecimalsOrZero(text, decimals, x);
  if (text == "0") text.clear();
  return text;
}

// The grid's columns by header, looked up once per fill; indices follow kHeaders.
enum Column {
  // Each enumerator's value is the position of its header in kHeaders (cEntry is 0, cDFile is 29).
  // A header added or moved there needs the same change here.
  cEntry, cRefID, cCompID, cProtID, cPepID, cScore, cClusters, cHPrecursor, cDPrecursor, cCharge,
  cHMass, cDMass, cDeltaMass, cCalcDeltaMass, cProtein, cPeptide, cPepStart, cPepLength, cHScan, cDScan,
  cHRetention, cDRetention, cDeltaRetention, cHIntensity, cDIntensity, cDHIntensity, cTimepoint, cSampleSet,
  cHFile, cDFile
};

struct GridColumns {
  std::array<int, kHeaders.size()> at{};
  explicit GridColumns(const ui::StringGrid& grid) {
    // Columns are found by header text rather than by position, so FillRow writes to the column
    // that carries each header.
    for (size_t i = 0; i < kHeaders.size(); ++i) at[i] = grid.ColumnByHeader(kHeaders[i]);
  }
};

// Fills grid row row from HDXResults[entry]. The Entry, pointer, score, cluster count, delta mass
// and delta retention cells are always written; the rest are written only when their protein,
// peptide, scan or file resolves.
void FillRow(ui::StringGrid& grid, const GridColumns& columns, int row, size_t entry) {
  const THDXresult& r = HDXResults[entry];
  const TScan* h = ScanAt(r.HScanPointer);
  const TScan* d = ScanAt(r.DScanPointer);
  const TMGFfile* hFile = FileOf(h);
  const TMGFfile* dFile = FileOf(d);
  const TProtein* protein = ProteinOf(r);
  const TPeptide* peptide = PeptideOf(r);
  auto put = [&](Column c, const std::string& text) { grid.SetCell(columns.at[c], row, text); };
  put(cEntry, Int(static_cast<int64_t>(entry)));
  put(cRefID, Int(r.HScanPointer));
  put(cCompID, Int(r.DScanPointer));
  put(cProtID, Int(r.Protein));
  put(cPepID, Int(r.Peptide));
  put(cScore, Decimals(2, r.Clusterscore));
  put(cClusters, Int(r.MatchingClusters));
  put(cDeltaMass, Decimals(3, r.DeltaMass));
  // Shown as a magnitude: a DeltaTime of -12 and one of 12 both show 12.
  put(cDeltaRetention, Int(std::abs(static_cast<int64_t>(r.DeltaTime))));
  if (protein != nullptr) put(cProtein, protein->Name);
  if (peptide != nullptr) {
    put(cPeptide, std::string(peptide->sequence));
    put(cPepStart, Int(peptide->FirstRes));
    put(cPepLength, Int(static_cast<int64_t>(peptide->sequence.size())));
  }
  if (h != nullptr) {
    put(cHPrecursor, Decimals(3, h->precursor));
    put(cCharge, Int(h->numcharge));
    put(cHMass, Decimals(3, h->precursormass));
    put(cHScan, h->finnegan);
    put(cHRetention, Int(h->Iretention));
    put(cHIntensity, Int(ui::Round(h->PrecursorIntensity)));
  }
  if (d != nullptr) {
    put(cDPrecursor, Decimals(3, d->precursor));
    put(cDMass, Decimals(3, d->precursormass));
    put(cDScan, d->finnegan);
    put(cDRetention, Int(d->Iretention));
    put(cDIntensity, Int(ui::Round(d->PrecursorIntensity)));
  }
  if (h != nullptr && d != nullptr) {
    const double hIntensity = h->PrecursorIntensity;
    // D intensity as a rounded percentage of H: H 2000 and D 500 give 25. An H intensity of 0 or
    // less gives 0 instead of dividing.
    put(cDHIntensity, Int(hIntensity > 0 ? ui::Round(100.0 * static_cast<double>(d->PrecursorIntensity) / hIntensity) : 0));
  }
  // Timepoint and sample set come only from the D scan's file; the H file contributes just its
  // name.
  if (dFile != nullptr) {
    put(cTimepoint, Int(dFile->Timepoint));
    put(cSampleSet, Int(dFile->sampleset));
    put(cDFile, dFile->Filename);
  }
  if (hFile != nullptr) put(cHFile, hFile->Filename);
}

// A shared default-constructed value is returned for any index past the end. Peak arrays shorter
// than mz then draw with empty labels, zero counts and zero intensities, and nothing is read out
// of range.
template <class T>
const T& Slot(const std::vector<T>& v, size_t i) {
  static const T blank{};
  return i < v.size() ? v[i] : blank;
}

std::string Two(float x) { return ui::FormatFloat("#.##", x); }

// The spectrum-window series of an H peak by its ion type.
int HSeriesOf(const std::string& iontype) {
  const std::string first = iontype.substr(0, 1), two = iontype.substr(0, 2);
  if (first == "y" || first == "z") return kSeriesAYZ;
  if (first == "b" || first == "c") return kSeriesABC;
  if (two == "ob" || two == "oy" || two == "*b" || two == "*y" || first == "a") return kSeriesLoss;
  return kSeriesUndefined;
}

}  // namespace

// Sets the grid's 30 headers and then widens it to 31 columns, hides the kNarrowed columns at
// width 0, and wires the click handlers.
void TFormHDX::FormCreate() {
  SetColor(0xC8E7F0);  // RGB (240, 231, 200)
  CenterOnShowOver = FormMain;
  Menu = &MainMenu1;
  StringGridCompare.Alignment = ui::Align::Client;
  StringGridCompare.RowSelect = true;
  PgHDX.Width = 300;
  MCompFiles.SetVisible(false);
  // The time-chart menu item is both hidden and disabled, although its click handler is still
  // wired below.
  Incorporationasfunctionoftime1.SetVisible(false);
  Incorporationasfunctionoftime1.SetEnabled(false);
  StringGridCompare.SetHeaders({kHeaders.begin(), kHeaders.end()});
  StringGridCompare.SetColCount(31);
  for (const char* header : kNarrowed) StringGridCompare.SetColWidth(StringGridCompare.ColumnByHeader(header), 0);
  StringGridCompare.OnClick = [this] { StringGridCompareClick(); };
  Button1.OnClick = [this] { Button1Click(); };
  Button2.OnClick = [this] { Button2Click(); };
  HDXonresiduelevel1.OnClick = [this] { HDXonresiduelevel1Click(); };
  Incorporationasfunctionoftime1.OnClick = [this] { Incorporationasfunctionoftime1Click(); };
  Clipboard1.OnClick = [this] { Clipboard1Click(); };
  ExcelFile1.OnClick = [this] { ExcelFile1Click(); };
  CbHDXAutoShowScan.OnClick = [this] { CbHDXAutoShowScanClick(); };
}

void TFormHDX::FormResize() {
  if (Height < kMinHeight) Height = kMinHeight;
}

// Without an argument, the cutoff comes from AlignmentCutoff.
void TFormHDX::OutputHDXresults() { OutputHDXresults(AlignmentCutoff()); }

// Keeps results from index 1 onward whose Clusterscore is at least cut, compared as doubles; index
// 0 of HDXResults is never shown. The Entry column holds the HDXResults index rather than the row
// number, so a selection maps back correctly after filtering.
void TFormHDX::OutputHDXresults(int cut) {
  ui::StringGrid& grid = StringGridCompare;
  // Cutting the grid to two rows first drops the previous fill's rows before the new count is set.
  grid.SetRowCount(2);
  grid.BeginUpdate();
  std::vector<size_t> kept;
  for (size_t b = 1; b < HDXResults.size(); ++b)
    if (static_cast<double>(HDXResults[b].Clusterscore) >= static_cast<double>(cut)) kept.push_back(b);
  // One row per kept result and the empty row below them.
  grid.SetRowCount(static_cast<int>(kept.size()) + 2);
  const GridColumns columns(grid);
  // Kept result i goes to row i+1. With 3 results kept, rows 1 to 3 are filled, row 0 holds the
  // headers and row 4 stays empty.
  for (size_t i = 0; i < kept.size(); ++i) FillRow(grid, columns, static_cast<int>(i) + 1, kept[i]);
  grid.EndUpdate();
}

void TFormHDX::StringGridCompareClick() { SelectHDXResultNEW(); }

// Reads the Entry cell of the selected row. The header row, the trailing empty row, text that is
// not an integer and an index outside HDXResults each return without changing FResultPointer.
void TFormHDX::SelectHDXResultNEW() {
  const ui::StringGrid& grid = StringGridCompare;
  const std::string& entry = grid.Cells(grid.ColumnByHeader("Entry"), grid.Row());
  if (entry.empty()) return;
  int64_t pointer = 0;
  if (!ui::TryStrToInt(entry, pointer) || pointer < 1 || pointer >= static_cast<int64_t>(HDXResults.size())) return;
  FResultPointer = static_cast<int>(pointer);
  // After the spectrum is drawn, the label window must run DrawClusters, ComputeResidueAverage and
  // ComputeResidueDeltas in this order, because each reads the grid cells the one before wrote. A
  // missing peptide passes length 0.
  HDXDrawScan();
  const TPeptide* peptide = PeptideOf(HDXResults[FResultPointer]);
  FormHDXResidueLevel->DrawClusters(FResultPointer);
  FormHDXResidueLevel->ComputeResidueAverage(peptide != nullptr ? static_cast<int>(peptide->sequence.size()) : 0);
  FormHDXResidueLevel->ComputeResidueDeltas();
  // The spectrum window is only shown here, never hidden, and only while the auto-show box is
  // checked.
  if (!FormChart->Visible() && CbHDXAutoShowScan.Checked()) FormChart->Show();
}

// Draws the H scan's peaks upward with labels and the D scan's peaks downward, coloured by peak
// kind, and lists each labelled peak in the chart's memo. It returns with nothing cleared when
// FResultPointer is out of range.
void TFormHDX::HDXDrawScan() {
  if (FResultPointer < 1 || FResultPointer >= static_cast<int>(HDXResults.size())) return;
  const THDXresult& result = HDXResults[FResultPointer];
  // Both scans are taken from the result itself, Hscan through its pointer and DScan directly, not
  // from the Scans table.
  const TScan& h = *result.Hscan;
  const TScan& d = result.DScan;
  TFormChart& chart = *FormChart;
  chart.ClearChart();
  chart.Lscantitle.SetCaption(ScanTitleLine(h));
  const TPeptide* peptide = PeptideOf(result);
  chart.Lsequence.SetCaption(peptide != nullptr ? std::string(peptide->sequence) : std::string());
  std::vector<std::string> memo;
  chart.Chart1.BeginUpdate();
  // Every copied peak: the copies keep the source's last peak too.
  for (size_t j = 1; j < h.mz.size(); ++j) {
    // H peaks are read from index 1, while the D loop below starts at index 0.
    const float mz = h.mz[j], intensity = Slot(h.intensity, j);
    const std::string& iontype = Slot(h.Iontype, j);
    const std::string& peaktype = Slot(h.peaktype, j);
    const std::string charge = Int(Slot(h.peakCharge, j));
    const int count = Slot(h.Ioncount, j);
    // Isotope peaks are plotted with a blank label and get no memo line. A peak with an ion count
    // below 1 shows "?"; otherwise the label is iontype plus count, so iontype "y", count 5 and
    // charge 2 give "y5(2)".
    if (peaktype == kIsotope.str()) {
      chart.Series(kSeriesIsotopes).Add(mz, intensity, " ");
    } else if (count < 1) {
      memo.push_back("H: ?(" + charge + "+)," + peaktype + " : " + Two(mz) + ",Avg: " + Two(Slot(h.AvgMZ, j)));
      chart.Series(HSeriesOf(iontype)).Add(mz, intensity, "? (" + charge + ")");
    } else {
      const std::string ion = iontype + Int(count);
      memo.push_back("H: " + ion + "(" + charge + "+),Mono: " + Two(mz) + ",Avg: " + Two(Slot(h.AvgMZ, j)));
      chart.Series(HSeriesOf(iontype)).Add(mz, intensity, ion + "(" + charge + ")");
    }
    // A precursor peak is added a second time, to the a/b/c series, with the label "Prec.".
    if (iontype == "p") chart.Series(kSeriesABC).Add(mz, intensity, "Prec.");
  }
  // A blank line, a rule and another blank line separate the H memo lines from the D ones.
  memo.insert(memo.end(), {"", "---------------------------------", ""});
  // The tallest D peak as tall as the tallest H peak.
  const double scale = d.MaxIntensity > 1 ? static_cast<double>(h.MaxIntensity) / d.MaxIntensity : 1.0;
  // With an H maximum of 8000 and a D maximum of 2000, the scale is 4. A D maximum of 1 or less
  // leaves D unscaled.
  for (size_t k = 0; k < d.mz.size(); ++k) {
    const float mz = d.mz[k];
    // Drops peaks at m/z 10 or below and peaks above the D precursor mass. The test is written
    // negated, so a NaN m/z is dropped too.
    if (!(mz > 10) || !(mz <= d.precursormass)) continue;
    const std::string& iontype = Slot(d.Iontype, k);
    const std::string& peaktype = Slot(d.peaktype, k);
    const int count = Slot(d.Ioncount, k);
    int series = -1;
    ui::Color color = ui::clDefault;
    std::string label;
    // The rules below run in turn, and a later match overrides the series and colour: mono, then
    // isotope, then precursor "p", then any label starting with 'a'. A peak that none of them
    // match goes to the HDX-cluster series. A mono peak labelled "p" is therefore drawn grey as
    // "Prec.".
    if (peaktype == kMono.str()) {
      const std::string charge = Int(Slot(d.peakCharge, k));
      const std::string mono = ",Mono: " + Two(mz) + ",Avg: " + Two(Slot(d.AvgMZ, k));
      if (count < 1) {
        memo.push_back("D: ? (" + charge + "+)" + mono);
        label = " ";
      } else {
        memo.push_back("D: " + iontype + Int(count) + "(" + charge + "+)" + mono);
        label = iontype + Int(count);
      }
      series = kSeriesComparativeIsotopes;
      color = 0x00FF00;  // RGB (0, 255, 0)
    }
    if (peaktype == kIsotope.str()) {
      label = " ";
      series = kSeriesTheoreticalBC;
      color = 0xC080FF;  // RGB (255, 128, 192)
    }
    if (iontype == "p") {
      label = "Prec.";
      series = kSeriesPeptideAnchors;
      color = 0xC0C0C0;  // RGB (192, 192, 192)
    }
    if (!iontype.empty() && iontype[0] == 'a') {
      // A peak only this rule draws has no label yet: it shows its ion.
      if (series < 0) label = iontype + Int(count);
      series = kSeriesLoss;
      color = 0x800080;  // RGB (128, 0, 128)
    }
    if (series < 0) {
      label = " ";
      series = kSeriesHDXCluster;
      color = 0x0000FF;  // RGB (255, 0, 0)
    }
    // Intensities are negated so the D peaks hang below the axis, mirroring H.
    chart.Series(series).Add(mz, -static_cast<double>(Slot(d.intensity, k)) * scale, label, color);
  }
  chart.Chart1.EndUpdate();
  // The memo lines replace the peak list's text only after the whole chart has been drawn.
  chart.Mpeaks.Lines.Assign(std::move(memo));
}

// These buttons and menu items only show their windows; none of them redraws anything.
void TFormHDX::Button1Click() { FormChart->Show(); }
void TFormHDX::Button2Click() { FormHDXResidueLevel->Show(); }
void TFormHDX::HDXonresiduelevel1Click() { FormHDXResidueLevel->Show(); }
void TFormHDX::Incorporationasfunctionoftime1Click() { FormHDXTimeChart->Show(); }

void TFormHDX::Clipboard1Click() {
  StringGridCompare.CopyToClipboard();
  ui::host().ShowMessage("OK! HDX results copied to clipboard");
}

void TFormHDX::ExcelFile1Click() {
  // A cancelled dialog or an empty file name exports nothing.
  if (!SaveDialog1.Execute() || SaveDialog1.FileName.empty()) return;
  ui::ExportGridToWorkbook(StringGridCompare, SaveDialog1.FileName, "Ok! HDX results saved to .XLS file");
}

// Does nothing when toggled, because SelectHDXResultNEW reads the box on each selection.
void TFormHDX::CbHDXAutoShowScanClick() {}
