/*
 * Searches protein sequences for a query, allowing a number of non-identical residues, either in
 * the loaded Proteins or in the proteome databank file on disk. Hits collect in StalkerHits after
 * a blank entry at index 0. They are listed in SGStalker, where each row's Result cell holds the
 * hit's index, so a click maps any row back to its hit. A query containing '*' is expanded into
 * one variant per residue letter, and repeated hits are then dropped. Selecting a row shows the
 * protein with the match highlighted and can compare it to a reference sequence; rows whose check
 * box is ticked can be saved as FASTA.
 */
#include "review/form_sequence_stalker.h"

#include <algorithm>
#include <filesystem>
#include <set>
#include <tuple>

#include "input/proteome.h"
#include "model/globals.h"
#include "model/loop_pump.h"
#include "model/residues.h"
#include "model/sequence_utils.h"
#include "model/settings.h"
#include "ui/busy.h"
#include "ui/dispatch.h"
#include "ui/files.h"
#include "ui/host.h"
#include "ui/log.h"
#include "ui/numbers.h"

// Index 0 is a blank placeholder, so StalkerHits.size() - 1 is the hit count. InitStalker restores
// this state.
std::vector<TStalkerhit> StalkerHits(1);

namespace {

// An edit distance: beyond the length of any protein it matches everything anyway.
constexpr ui::WholeNumber kMaxDistance{0, 100000};

// Text made only of whitespace gives an empty string.
std::string Trimmed(const std::string& text) {
  const size_t first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// Only ASCII letters a to z are changed.
std::string Upper(std::string text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return text;
}

// The databank's path; empty, after a message naming the file and its folder, when it is
// missing.
std::string DatabankPath() {
  // An empty DataDir skips the lookup, so the path stays empty and the error message below is
  // shown.
  const std::string path = DataDir.empty() ? std::string() : ui::FindFileNoCase(DataDir, kProteomeFileName);
  std::error_code ec;
  // The error_code overload makes a failed check return false instead of throwing.
  if (!path.empty() && std::filesystem::is_regular_file(path, ec)) return path;
  ui::Log("Error: protein databank not found: " + path);
  ui::host().ShowMessage("The protein databank " + std::string(kProteomeFileName) + " was not found in " + DataDir);
  return {};
}

void LogProceeding(const std::string& query, int tolerance) {
  ui::Log("proceeding to search for: " + query + " with a tolerance of " + std::to_string(tolerance) +
          " non-identical residues");
}

}  // namespace

TFormSequenceStalker::TFormSequenceStalker() : ui::Form("FormSequenceStalker", "Zeririzo Zuduvur", 1000, 760) {
  SGStalker.Alignment = ui::Align::Client;
  SGStalker.RowSelect = true;
  SGStalker.SetHeaders({"Result", "Include", "Previous", "Peptide", "Following", "Length", "From AA", "To AA",
                        "Identity distance", "Protein", "Needleman-Wunsch distance", "ProteinID"});
  SGStalker.SetColWidth(SGStalker.ColumnByHeader("Protein"), 300);
  PopupStalker.PopupComponent = &SGStalker;
  SaveDialog1.DefaultExt = ".FASTA";
  SaveDialog1.Title = "Export selected protein sequences to FASTA file";
  Button1.OnClick = [this] { Button1Click(); };
  Bclear.OnClick = [this] { ClearSstalker(); };
  Button2.OnClick = [this] { Button2Click(); };
  SGStalker.OnClickCell = [this](int, int) { SGStalkerClick(); };
  SGStalker.OnDblClickCell = [this](int, int) { SGStalkerDblClick(); };
  Setselectedproteinasreference1.OnClick = [this] { SetReferenceProtein(); };
  Calculatehomologyforallproteins1.OnClick = [this] { CalculateHomologyAll(); };
  Clearreference1.OnClick = [this] { Clearreference1Click(); };
  InitStalker();
}

void TFormSequenceStalker::InitStalker() {
  hitcounter = 0;
  StalkerHits.assign(1, TStalkerhit{});
}

int TFormSequenceStalker::Tolerance(const std::string& query, const std::string& mytolerance) const {
  int64_t percent = 0;
  // The tolerance text must be a whole number after trimming; otherwise an InputError names the
  // field by its label. The number goes to StalkerTolerance together with the query's length.
  if (!ui::TryStrToInt(Trimmed(mytolerance), percent))
    throw ui::InputError("'" + mytolerance + "' is not a valid whole number for \"" + EFMBTolerance.Label() + "\"");
  return StalkerTolerance(query.size(), percent);
}

void TFormSequenceStalker::MasterBaiterFull(const std::string& MyString, const std::string& mytolerance) {
  StalkDatabankVariants({MyString}, mytolerance);
}

void TFormSequenceStalker::StalkDatabankVariants(const std::vector<std::string>& variants,
                                                 const std::string& mytolerance) {
  // The tolerance is derived from the first variant's length and is used for every variant.
  if (variants.empty()) return;
  const int tolerance = Tolerance(variants.front(), mytolerance);
  const int maxDistance = static_cast<int>(ui::ReadWhole(EMyMAxDistance, kMaxDistance));
  const std::string path = DatabankPath();
  if (path.empty()) return;
  ui::BusyScope busy;
  ui::Log("opening databank, preparing search");
  std::error_code ec;
  // The progress bar counts KiB. If the size cannot be read it counts as 0, and the maximum is
  // clamped to 1. A 5,242,880-byte file gives a maximum of 5120.
  const uint64_t size = std::filesystem::file_size(path, ec);
  PGstalker.SetMax(std::max(1, static_cast<int>((ec ? 0 : size) / 1024)));
  PGstalker.SetPosition(0);
  std::vector<StalkerMatcher> matchers;
  for (const std::string& v : variants) {
    LogProceeding(v, tolerance);
    matchers.emplace_back(v, tolerance, maxDistance, StalkerStarts::Prefiltered);
  }
  std::vector<std::vector<TStalkerhit>> hits;
  // The callback receives a byte count and scales it by 1024 to match the maximum set above.
  const bool read = StalkDatabank(path, matchers, hits, [this](uint64_t bytes) {
    PGstalker.SetPosition(static_cast<int>(bytes / 1024));
  });
  PGstalker.SetPosition(0);
  // The progress bar is reset before the failure is thrown.
  if (!read) throw ui::InputError("The protein databank " + path + " could not be read");
  // Hits are appended after the placeholder, matcher by matcher in variant order, and hitcounter
  // becomes their total.
  for (auto& list : hits)
    for (TStalkerhit& h : list) StalkerHits.push_back(std::move(h));
  hitcounter = static_cast<int>(StalkerHits.size()) - 1;
}

void TFormSequenceStalker::MasterBaiterCurrent(const std::string& MyString, const std::string& mytolerance) {
  const int tolerance = Tolerance(MyString, mytolerance);
  const int maxDistance = static_cast<int>(ui::ReadWhole(EMyMAxDistance, kMaxDistance));
  // Index 0 of Proteins is unused, so a size below 2 means no protein is loaded.
  if (Proteins.size() < 2) {
    ui::host().ShowMessage("Hint: either load a protein sequnce, or select a serch against the entire database");
    return;
  }
  ui::BusyScope busy;
  const int last = static_cast<int>(Proteins.size()) - 1;
  PGstalker.SetPosition(0);
  PGstalker.SetMax(last);
  LogProceeding(MyString, tolerance);
  StalkerMatcher matcher(MyString, tolerance, maxDistance, StalkerStarts::Prefiltered);
  LoopPump pump;
  TStalkerhit hit;
  // Proteins may be re-read after a pump: the busy scope keeps them from being replaced.
  for (int i = 1; i <= last; ++i) {
    const TProtein& p = Proteins[static_cast<size_t>(i)];
    // The same hit object is reused for every protein. Previous4 and Following4 are cleared, so
    // their cells stay blank for loaded proteins.
    if (matcher.FindAccepted(p.Sequence, hit)) {
      hit.ProteinID = i;
      hit.ProteinName = p.Name;
      hit.ProteinSequence = p.Sequence;
      hit.Previous4.clear();
      hit.Following4.clear();
      StalkerHits.push_back(hit);
      ++hitcounter;
    }
    pump.Step([&] { PGstalker.SetPosition(i); });
  }
  PGstalker.SetPosition(0);
}

void TFormSequenceStalker::Button1Click() {
  if (ui::RefusedWhileBusy()) return;
  // The query is uppercased before trimming. A query that is only whitespace gives an empty string
  // and stops here.
  const std::string query = Trimmed(Upper(MMasterBaiter.Lines.Text()));
  if (query.empty()) return;
  const std::string tolerance = EFMBTolerance.Text();
  const bool databank = SSRBAllProteins.Checked();
  // Bad settings and a missing databank stop the search before anything is emptied.
  Tolerance(query, tolerance);
  ui::ReadWhole(EMyMAxDistance, kMaxDistance);
  // DatabankPath has already shown its own message when the file is missing.
  if (databank && DatabankPath().empty()) return;
  std::vector<std::string> variants;
  if (query.find('*') == std::string::npos) {
    variants.push_back(query);
  } else {
    if (databank && ui::host().MessageDlg("Do you REALLY want to do a wildcard search against the entire database ?",
                                          ui::MsgType::Confirmation, ui::mbOK | ui::mbCancel) != ui::mbOK)
      return;
    // One variant is made per entry of ResidueSets[0].Residue, starting at index 1, and every '*'
    // in the query gets the same letter. For "A*C", an entry whose SLN is "G" gives "AGC".
    for (size_t e = 1; !ResidueSets.empty() && e < ResidueSets[0].Residue.size(); ++e) {
      std::string variant;
      for (char c : query) variant += c == '*' ? ResidueSets[0].Residue[e].SLN : std::string(1, c);
      variants.push_back(variant);
    }
  }
  ui::BusyScope busy;
  InitStalker();
  const bool wildcard = query.find('*') != std::string::npos;
  if (databank) {
    if (wildcard)
      for (const std::string& v : variants) ui::Log("wildcard search against: " + v);
    StalkDatabankVariants(variants, tolerance);
  } else {
    // The loaded proteins are searched once per variant, and each search appends to StalkerHits.
    for (const std::string& v : variants) {
      if (wildcard) ui::Log("wildcard search against: " + v);
      MasterBaiterCurrent(v, tolerance);
    }
  }
  // Repeats can arise only when several variants were searched.
  if (wildcard) DropRepeatedHits();
  OutputStalkerHits();
  ui::host().ShowMessage("Search done !");
  ui::Log("Stalker search done");
}

// With a tolerance, several letters for the wildcard find the same stretch of the same
// protein: it is listed once, where it was first found.
void TFormSequenceStalker::DropRepeatedHits() {
  // Hits are keyed by protein id, name, start index and matched text. Index 0 is kept
  // unconditionally so the placeholder survives.
  std::set<std::tuple<int, std::string, int, std::string>> seen;
  std::vector<TStalkerhit> kept;
  kept.reserve(StalkerHits.size());
  for (size_t k = 0; k < StalkerHits.size(); ++k) {
    TStalkerhit& h = StalkerHits[k];
    if (k == 0 || seen.insert({h.ProteinID, h.ProteinName, h.AtIndex, h.MatchedSequence}).second)
      kept.push_back(std::move(h));
  }
  StalkerHits = std::move(kept);
  hitcounter = static_cast<int>(StalkerHits.size()) - 1;
}

void TFormSequenceStalker::StalkPeptide(const std::string& mypeptide) {
  if (mypeptide.empty() || ui::RefusedWhileBusy()) return;
  ui::LogStatus("Using STALKER to search for peptide: " + mypeptide + " in other organisms");
  if (DatabankPath().empty()) return;
  ui::BusyScope busy;
  InitStalker();
  MasterBaiterFull(mypeptide, "5");
  OutputStalkerHits();
  ui::Log("Stalker search done");
}

void TFormSequenceStalker::OutputStalkerHits() {
  ui::StringGrid& g = SGStalker;
  g.BeginUpdate();
  ui::EmptyRows(g);
  // The grid is emptied to a header plus one empty row. Hit k goes to row k+1, leaving row 1
  // empty: three hits fill rows 2 to 4 in a grid of 5 rows.
  g.SetRowCount(2);
  const int n = static_cast<int>(StalkerHits.size()) - 1;
  if (n > 0) {
    ui::Log("output stalker hits , a toto of: " + std::to_string(n));
    g.SetRowCount(n + 2);
    const int result = g.ColumnByHeader("Result"), include = g.ColumnByHeader("Include");
    const auto set = [&g](const char* header, int row, const std::string& text) {
      g.SetCell(g.ColumnByHeader(header), row, text);
    };
    for (int k = 1; k <= n; ++k) {
      const TStalkerhit& h = StalkerHits[static_cast<size_t>(k)];
      const int row = k + 1;
      g.SetCell(result, row, std::to_string(k));
      set("Previous", row, h.Previous4);
      set("Peptide", row, h.MatchedSequence);
      set("Following", row, h.Following4);
      set("Length", row, std::to_string(h.OfLength));
      set("From AA", row, std::to_string(h.AtIndex));
      set("To AA", row, std::to_string(h.AtIndex + static_cast<int>(h.MatchedSequence.size()) - 1));
      set("Identity distance", row, std::to_string(h.EditDistance));
      set("Protein", row, h.ProteinName);
      set("Needleman-Wunsch distance", row, "N/A");
      set("ProteinID", row, std::to_string(h.ProteinID));
      // Each hit starts ticked. Button2Click exports only rows that are still ticked.
      g.AddCheckBox(include, row, true);
    }
  }
  g.EndUpdate();
}

const TStalkerhit* TFormSequenceStalker::HitOfRow(int row) const {
  // The row is mapped through its Result cell, so sorting does not matter. Out-of-range rows,
  // empty rows and indexes outside StalkerHits give nullptr.
  if (row < 1 || row >= SGStalker.RowCount()) return nullptr;
  const std::string& text = SGStalker.Cells(SGStalker.ColumnByHeader("Result"), row);
  if (text.empty()) return nullptr;
  const int64_t k = ui::StrToIntDef(text, 0);
  if (k < 1 || static_cast<size_t>(k) >= StalkerHits.size()) return nullptr;
  return &StalkerHits[static_cast<size_t>(k)];
}

void TFormSequenceStalker::ShowMatch(ui::RichEdit& view, const TStalkerhit& hit) {
  view.SetText(hit.ProteinSequence);
  // AtIndex counts from 1, so 1 is subtracted for the character offset: AtIndex 1 highlights from
  // offset 0.
  view.Format(hit.AtIndex - 1, static_cast<int>(hit.MatchedSequence.size()), ui::clLime, false);
}

void TFormSequenceStalker::SGStalkerClick() {
  const TStalkerhit* hit = HitOfRow(SGStalker.Row());
  if (!hit) return;
  ShowMatch(MemoStalker, *hit);
  // The distance is computed only when a reference sequence is present.
  if (!MemoReference.Text().empty()) CalculatehomologySelected();
}

void TFormSequenceStalker::SGStalkerDblClick() {
  const int row = SGStalker.Row(), include = SGStalker.ColumnByHeader("Include");
  // Double clicks on rows without a check box, such as the empty row 1, are ignored.
  if (row < 1 || !SGStalker.HasCheckBox(include, row)) return;
  SGStalker.SetCheckBoxState(include, row, !SGStalker.CheckBoxState(include, row));
}

void TFormSequenceStalker::SetReferenceProtein() {
  const TStalkerhit* hit = HitOfRow(SGStalker.Row());
  if (hit) ShowMatch(MemoReference, *hit);
}

void TFormSequenceStalker::CalculatehomologySelected() {
  Lhomology.SetCaption("Homology distance:  " +
                       std::to_string(NeedlemanWunschDistance(MemoReference.Text(), MemoStalker.Text())));
}

void TFormSequenceStalker::CalculateHomologyAll() {
  const int column = SGStalker.ColumnByHeader("Needleman-Wunsch distance");
  if (column < 0) return;
  // Unlike CalculatehomologySelected, this trims both the reference and each protein sequence
  // before comparing.
  const std::string reference = Trimmed(MemoReference.Text());
  PGstalker.SetPosition(0);
  // The maximum is RowCount, and the loop moves the bar to RowCount - 1 at most.
  PGstalker.SetMax(SGStalker.RowCount());
  for (int row = 1; row < SGStalker.RowCount(); ++row) {
    if (const TStalkerhit* hit = HitOfRow(row))
      SGStalker.SetCell(column, row, std::to_string(NeedlemanWunschDistance(reference, Trimmed(hit->ProteinSequence))));
    PGstalker.SetPosition(row);
  }
  PGstalker.SetPosition(0);
}

void TFormSequenceStalker::Clearreference1Click() { MemoReference.SetText(""); }

void TFormSequenceStalker::SetReference(const std::string& sequence) {
  MemoReference.SetText(sequence);
}

void TFormSequenceStalker::Button2Click() {
  if (!SaveDialog1.Execute() || SaveDialog1.FileName.empty()) return;
  const std::string path = SaveDialog1.FileName;
  const int include = SGStalker.ColumnByHeader("Include");
  std::string text;
  for (int row = 1; row < SGStalker.RowCount(); ++row) {
    const TStalkerhit* hit = HitOfRow(row);
    if (!hit || !SGStalker.CheckBoxState(include, row)) continue;
    // A databank hit's name is its header line, which already starts with '>'.
    const std::string header = hit->ProteinName.rfind('>', 0) == 0 ? hit->ProteinName : ">" + hit->ProteinName;
    // Each entry is a header line, then the sequence, then a blank line, all with CRLF line ends.
    text += header + "\r\n" + hit->ProteinSequence + "\r\n\r\n";
  }
  // On a failed write the file is reported and the success message is skipped.
  if (!ui::WriteFileAtomic(path, text)) {
    ui::ReportUnwritableFile(path);
    return;
  }
  ui::host().ShowMessage("OK! all sequences saved as FASTA");
}

void TFormSequenceStalker::ClearSstalker() {
  if (ui::RefusedWhileBusy()) return;
  MMasterBaiter.Lines.Clear();
  MemoReference.SetText("");
  MemoStalker.SetText("");
  ui::EmptyRows(SGStalker);
  // The grid is left with its header and two empty rows.
  SGStalker.SetRowCount(3);
  Lhomology.SetCaption("Homology distance: 0");
}
