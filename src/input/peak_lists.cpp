#include "input/peak_lists.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "input/inclusion_list.h"
#include "input/mgf_reader.h"
#include "input/mzxml_reader.h"
#include "model/globals.h"
#include "model/settings.h"
#include "shell/form_main.h"
#include "ui/files.h"
#include "ui/grid.h"
#include "ui/host.h"
#include "ui/log.h"
#include "ui/numbers.h"

namespace {

std::string Lower(std::string s) {
  for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

std::string Upper(std::string s) {
  for (auto& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

void ApplySettings(TMGFfile& file, const TDataFileSettings& s) {
  if (s.FragmentMode) file.FragmentMode = *s.FragmentMode;
  if (s.FileFormat) file.FileFormat = *s.FileFormat;
  if (s.ConditionDescription) file.ConditionDescription = *s.ConditionDescription;
  if (s.Filetype) file.Filetype = *s.Filetype;
  if (s.ResidueSet) file.SResidueSet = Upper(*s.ResidueSet);
  if (s.FileColor) file.FileColor = *s.FileColor;
  file.Timepoint = 0;
  file.sampleset = 1;
}

void SetStep(const std::string& text) {
  if (FormMain) FormMain->Lprogress.SetCaption(text);
}

}  // namespace

void NoteResidueSet(const std::string& set) {
  if (set == "A" || set == "AB" || set == "BA") UseResidueSetA = true;
  if (set == "B" || set == "AB" || set == "BA") UseResidueSetB = true;
}

bool LoadPeakListFile(int index, const std::string& name) {
  const std::string ext = Lower(std::filesystem::path(name).extension().string());
  bool read = false;
  if (ext == ".mgf" || ext == ".mgx") {
    read = LoadMGF(index, name, index);
  } else if (ext == ".mzxml") {
    read = LoadMzXML(index, name);
  } else {
    if (ext == ".mzml") ui::Log("Hint: MZML is not yet supported");
    ui::Log("Error: file " + name + " is neither MGF, MGX or MZXML. File skipped.");
  }
  // Every file is filtered, whatever its format, so the outcome does not depend on the
  // order in which the files are named.
  if (read && InclusionListLoaded) {
    ui::Log("Now: applying inclusion list");
    ApplyInclusionList();
    CountIncludedScans();
  }
  ui::host().ProcessMessages();
  return read;
}

std::vector<TDataFileSettings> ReadDataFileGrid() {
  const ui::StringGrid& grid = FormMain->Stringgridreffile;
  auto column = [&](const char* header) { return grid.ColumnByHeader(header); };
  const int mode = column("Fragment mode"), format = column("Format"), conditions = column("Conditions"),
            type = column("File-type"), set = column("Residue set"), colour = column("Color stamp (double click)");
  auto text = [&](int col, int row) -> std::optional<std::string> {
    if (col < 0) return std::nullopt;
    return grid.Cells(col, row);
  };
  std::vector<TDataFileSettings> rows;
  for (int row = 1; row < grid.RowCount(); ++row) {
    TDataFileSettings s;
    s.FragmentMode = text(mode, row);
    s.FileFormat = text(format, row);
    s.ConditionDescription = text(conditions, row);
    s.Filetype = text(type, row);
    s.ResidueSet = text(set, row);
    if (colour >= 0) s.FileColor = grid.CellColor(colour, row);
    rows.push_back(std::move(s));
  }
  return rows;
}

void LoadPeakLists() {
  if (!FormMain) return;
  LoadPeakLists(FormMain->MPeakLists.Lines.Items(), ReadDataFileGrid());
}

void LoadPeakLists(const std::vector<std::string>& fileNames, const std::vector<TDataFileSettings>& settings) {
  PeakListCount = MS1ScanCount = MS2ScanCount = MS3ScanCount = 0;
  PeakListCount = static_cast<int32_t>(fileNames.size());
  if (PeakListCount == 0) return;
  MGFFiles.resize(fileNames.size() + 1);
  SetStep("reading peak lists");
  Scans.assign(1, TScan{});
  ScanCounter = 1;
  UseResidueSetA = UseResidueSetB = false;

  for (size_t i = 0; i < fileNames.size(); ++i) {
    const std::string& name = fileNames[i];
    TMGFfile& file = MGFFiles[i];
    // A file without a grid row gets no properties, rather than those of whichever file
    // stood at its place in an earlier load.
    if (i >= settings.size()) file = TMGFfile{};
    ApplySettings(file, i < settings.size() ? settings[i] : TDataFileSettings{});
    NoteResidueSet(file.SResidueSet);
    ui::LogStatus("Loading file " + ui::IntToStr(static_cast<int64_t>(i) + 1) + " : " + name + ", type " +
                  file.FragmentMode + ", Residue set: " + file.SResidueSet);
    if (name.empty()) continue;
    if (!ui::FileExists(name)) {
      ui::Log("Error: file " + name + " not found. File skipped.");
      continue;
    }
    LoadPeakListFile(static_cast<int>(i), name);
  }
  ScanCounter = static_cast<int32_t>(Scans.size());
  SetStep("Idle");
}
