// A real search archived and read back: a linear search of the HSA BS3 data set (its
// peak list and FASTA), archived into a new database, the database closed and opened
// again, and a second START, with reversed decoys, that compares its scans with the stored
// entries; that search archived in turn stores none of its decoy results.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "fapdb/db_fixture.h"
#include "fapdb/form_db.h"
#include "fapdb/spectral_schema.h"
#include "shell/search_run_fixture.h"
#include "support/real_data.h"

namespace {

namespace fs = std::filesystem;

using RoundTripRealData = SearchRunTest;

TEST_F(RoundTripRealData, EveryArchivedPrecursorFindsItsStoredPeptideInTheNextSearch) {
  const std::string folder = RealDataFolder("xl_hsa_bs3");
  if (folder.empty()) GTEST_SKIP() << "the real data set xl_hsa_bs3 is not here";
  std::ifstream fasta(fs::path(folder) / "P02768_HSAActive.fasta");
  std::stringstream text;
  text << fasta.rdbuf();
  LoadFasta(text.str());
  ChooseCID({(fs::path(folder) / "HSA_BS3_example.mgf").string()}, ui::mbCancel);
  FormMain->MainEms2tolerance.SetText("0.02");
  Start();
  ASSERT_GT(ScanResults.size(), 1u);

  const fs::path dbFolder = root_ / "database";
  MakeMasterCopy(dbFolder / "mastercopy.abs");
  FormDB->DbFolder = dbFolder.string();
  host_->files.push_back({(dbFolder / "hsa").string()});
  FormDB->Createnewdatabase1Click();
  FormDB->Button1.Click();
  const int entries = FormDB->TableHeaders.RecordCount();
  EXPECT_EQ(entries, 80);
  FormDB->CloseDatabase1Click();
  host_->files.push_back({(dbFolder / "hsa.abs").string()});
  FormDB->OpenDatabase1Click();
  ASSERT_TRUE(FormDB->CbIncludeDB.Checked());
  ASSERT_EQ(FormDB->TableHeaders.RecordCount(), entries);

  // The pre-search runs before the decoys are made, so they change none of its links.
  FormMain->RbRevDecoys.SetChecked(true);
  Start();
  // Each stored entry's scan (same file, scan number and charge) is linked to a stored
  // row that holds the same peptide.
  const db::Table& stored = FormDB->TableHeaders;
  int linked = 0, found = 0;
  for (int e = 1; e <= stored.RecordCount(); ++e) {
    for (size_t s = 1; s < Scans.size(); ++s) {
      if (Scans[s].finnegan != stored.FieldText(e, "Scan") ||
          std::to_string(Scans[s].numcharge) != stored.FieldText(e, "Charge"))
        continue;
      const int row = Scans[s].DbResult;
      linked += row >= 1;
      if (row >= 1 && stored.FieldText(row, "Peptide_A") == stored.FieldText(e, "Peptide_A")) ++found;
      break;
    }
  }
  EXPECT_EQ(linked, entries);
  // The misses are scans linked to an entry of the same charge and mass that holds another
  // peptide (RHPYFYAPELLFFAK takes the isobaric HPYFYAPELLFFAKR stored before it): the
  // pre-search links a scan to the first entry of its charge and mass.
  EXPECT_EQ(found, 78);
  EXPECT_GT(DbMatches.size(), static_cast<size_t>(entries));

  // Archived, this search stored 81 entries, one of them a decoy's, and exported the decoy
  // protein; its targets alone make the 80 entries of the first search.
  host_->files.push_back({(dbFolder / "hsa_decoys").string()});
  FormDB->Createnewdatabase1Click();
  FormDB->MemoDB.Lines.Clear();
  FormDB->Button1.Click();
  EXPECT_EQ(FormDB->TableHeaders.RecordCount(), 80);
  for (int e = 1; e <= FormDB->TableHeaders.RecordCount(); ++e)
    EXPECT_FALSE(FormDB->TableHeaders.FieldText(e, "Protein_A").starts_with("decoy_")) << e;
  const std::vector<std::string>& said = FormDB->MemoDB.Lines.Items();
  EXPECT_NE(std::find(said.begin(), said.end(), "1 decoy result was not archived"), said.end());
  EXPECT_EQ(std::count_if(said.begin(), said.end(),
                          [](const std::string& line) { return line.starts_with("Exported protein decoy_"); }),
            0);
}

}  // namespace
