/*
 * Loads the data files named by the user into the 1-based Scans list, with one MGFFiles entry per
 * file. LoadPeakLists resets the scans and counts, gives each file's entry its grid properties and
 * notes which residue sets are used. It then hands each readable file to LoadPeakListFile, which
 * picks the reader by lower-cased extension, charges the memory of the added scans and filters
 * them by the inclusion list. DropPeakLists empties what a load built.
 */
#include "input/peak_lists.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

#include "input/inclusion_list.h"
#include "input/mgf_reader.h"
#include "input/mzxml_reader.h"
#include "input/run_preparation.h"
#include "model/globals.h"
#include "model/search_memory.h"
#include "model/settings.h"
#include "input/progress.h"
#include "model/loop_pump.h"
#include "model/main_window.h"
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

// Only the properties the settings carry overwrite the entry; the rest keep what the entry held,
// while Timepoint and sampleset become 0 and 1 whatever the settings say.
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

}  // namespace

// Sets flags but never clears them, so files of both sets leave both true; LoadPeakLists clears
// them first. The match is exact, which works because ApplySettings upper-cased the set.
void NoteResidueSet(const std::string& set) {
  if (set == "A" || set == "AB" || set == "BA") UseResidueSetA = true;
  if (set == "B" || set == "AB" || set == "BA") UseResidueSetB = true;
}

bool LoadPeakListFile(int index, const std::string& name) {
  const std::string ext = Lower(std::filesystem::path(name).extension().string());
  // Entry 0 of Scans is a placeholder, so this file's scans start at index 1 at the least.
  const size_t before = std::max<size_t>(Scans.size(), 1);
  bool read = false;
  if (ext == ".mgf" || ext == ".mgx") {
    read = LoadMGF(index, name, index);
  } else if (ext == ".mzxml") {
    read = LoadMzXML(index, name);
  } else {
    if (ext == ".mzml") ui::Log("Hint: MZML is not yet supported");
    ui::Log("Error: file " + name + " is neither MGF, MGX or MZXML. File skipped.");
  }
  // Charged for what this file added, even when its reader failed part-way: a scan with room for
  // 100 m/z and 100 intensity values counts sizeof(TScan) + 800 bytes.
  uint64_t bytes = 0;
  for (size_t i = before; i < Scans.size(); ++i)
    bytes += sizeof(TScan) + (Scans[i].mz.capacity() + Scans[i].intensity.capacity()) * sizeof(float);
  ChargeLoadMemory(bytes);
  // Every file is filtered, whatever its format, so the outcome does not depend on the
  // order in which the files are named.
  if (read && InclusionListLoaded) {
    ui::Log("Now: applying inclusion list");
    ApplyInclusionList();
    CountIncludedScans();
  }
  return read;
}

void DropPeakLists() {
  ResetList(Scans, 1);
  ScanCounter = 0;
  PeakListCount = MS1ScanCount = MS2ScanCount = MS3ScanCount = 0;
  ResetList(UniquePrecursors, 1);
  ClearMS1Features();
  MSPrecursors.shrink_to_fit();
}

void LoadPeakLists() {
  if (!HasMainWindow()) return;
  const InputSettings input = CurrentSearchSettings().input;
  LoadPeakLists(input.peakListFiles, input.dataFiles);
}

void LoadPeakLists(const std::vector<std::string>& fileNames, const std::vector<TDataFileSettings>& settings) {
  PeakListCount = MS1ScanCount = MS2ScanCount = MS3ScanCount = 0;
  PeakListCount = static_cast<int32_t>(fileNames.size());
  // With no file named, Scans and MGFFiles stay as they were and only the counts are zeroed.
  if (PeakListCount == 0) return;
  MGFFiles.resize(fileNames.size() + 1);
  ShowActivity("reading peak lists");
  Scans.assign(1, TScan{});
  ScanCounter = 1;
  UseResidueSetA = UseResidueSetB = false;

  LoopPump pump;
  for (size_t i = 0; i < fileNames.size(); ++i) {
    const std::string& name = fileNames[i];
    TMGFfile& file = MGFFiles[i];
    // A file without a grid row gets no properties, rather than those of whichever file
    // stood at its place in an earlier load.
    if (i >= settings.size()) file = TMGFfile{};
    // An entry with a grid row is not reset, so a property its settings leave unset keeps its
    // value from an earlier load.
    ApplySettings(file, i < settings.size() ? settings[i] : TDataFileSettings{});
    NoteResidueSet(file.SResidueSet);
    ui::LogStatus("Loading file " + ui::IntToStr(static_cast<int64_t>(i) + 1) + " : " + name + ", type " +
                  file.FragmentMode + ", Residue set: " + file.SResidueSet);
    if (name.empty()) continue;
    // A folder or a pipe is there, but is no file to read: say what it is.
    if (const std::string fault = ui::PlainFileFault(name); !fault.empty()) {
      std::error_code ec;
      if (std::filesystem::exists(name, ec))
        ui::Log("Error: file " + name + " could not be read. File skipped. Reason: " + fault);
      else
        ui::Log("Error: file " + name + " not found. File skipped.");
      continue;
    }
    LoadPeakListFile(static_cast<int>(i), name);
    pump.Step();
  }
  // One more than the last scan index, because of the placeholder: three scans leave Scans at size
  // 4 and ScanCounter at 4.
  ScanCounter = static_cast<int32_t>(Scans.size());
  ShowActivity("Idle");
}
