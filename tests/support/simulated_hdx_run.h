// The simulated SecB HDX run in a started program: both peak lists written into a folder,
// chosen and loaded through the main window (the second marked "Deuterated sample"), the
// SecB protein added with the uptake table's peptides, and every reference scan identified
// as its peptide. Dialogs are answered by the test host given.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "model/globals.h"
#include "model/peptide.h"
#include "shell/forms.h"
#include "support/simulated_hdx.h"
#include "ui/host.h"

namespace simhdx {

// Scans of the reference file come first, one per peptide in table order; the deuterated
// file follows, one scan per peptide and exposure.
inline int ReferenceScan(size_t peptide) { return static_cast<int>(peptide) + 1; }
inline int DeuteratedScan(const std::vector<Peptide>& peptides, size_t peptide, size_t exposure) {
  int scan = static_cast<int>(peptides.size());
  for (size_t i = 0; i < peptide; ++i) scan += static_cast<int>(peptides[i].exposures.size());
  return scan + static_cast<int>(exposure) + 1;
}

// Fills `peptides` with the table's "SecB WT apo" peptides and loads their run; call it
// under ASSERT_NO_FATAL_FAILURE.
inline void LoadSecBRun(ui::TestHost& host, const std::filesystem::path& folder, const std::string& dataFolder,
                        std::vector<Peptide>& peptides) {
  peptides = ReadUptakeTable(dataFolder + "/ecSecB_apo.csv", "SecB WT apo");
  ASSERT_EQ(peptides.size(), 63u);
  auto write = [&folder](const std::string& name, const std::string& text) {
    const std::string path = (folder / name).string();
    std::ofstream(path, std::ios::binary) << text;
    return path;
  };
  const std::string reference = write("secb_reference.mgf", ReferenceMgf(peptides));
  const std::string deuterated = write("secb_deuterated.mgf", DeuteratedMgf(peptides));
  host.files.push_back({reference, deuterated});
  host.answers.push_back(ui::mbNo);
  FormMain->CIDHCD1.Click();
  FormMain->Stringgridreffile.SelectCell(1, 2);
  FormMain->HDXcomparativefile1.Click();
  FormMain->LOADselectedfiles1.Click();
  ASSERT_GE(MGFFiles.size(), 2u);
  ASSERT_EQ(MGFFiles[1].Filetype, "HDX");
  host.messages.clear();

  TProtein protein;
  protein.Name = "SecB_WT_tetramer";
  protein.Sequence = FirstFastaSequence(dataFolder + "/SecB_sequences.fasta");
  ResetList(Proteins, 1);
  Proteins.push_back(protein);
  for (size_t i = 0; i < peptides.size(); ++i) {
    const Peptide& p = peptides[i];
    ASSERT_EQ(protein.Sequence.substr(static_cast<size_t>(p.start - 1), p.sequence.size()), p.sequence);
    AddPeptideToProtein(1, p.sequence);
    ASSERT_EQ(static_cast<size_t>(CurrentPeptide), i + 1) << p.sequence;
    Proteins[1].Peptides.back().FirstRes = p.start;
    TScanResult r;
    r.ScanID = ReferenceScan(i);
    r.ProteinAID = 1;
    r.PeptideAID = CurrentPeptide;
    r.resultscore = 50;
    ScanResults.push_back(r);
  }
}

}  // namespace simhdx
