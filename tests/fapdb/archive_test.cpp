// Archiving the results of a search into the spectral database: new entries, the
// redundancy rule, peak tables, samples, proteins and the ways the archive ends.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "fapdb/db_fixture.h"
#include "fapdb/file_dump.h"
#include "model/scan_annotations.h"
#include "review/form_chart.h"
#include "review/form_overscan.h"
#include "shell/form_main.h"

namespace {

class ArchiveTest : public DatabaseWindowTest {
 protected:
  void SetUp() override {
    DatabaseWindowTest::SetUp();
    // Scan s has 4 + s peaks, at 100·s + 10·k, the first of them labelled "mono".
    for (int s = 1; s <= 3; ++s) {
      TScan& scan = Scans[static_cast<size_t>(s)];
      scan.mz.assign(1, 0);
      scan.intensity.assign(1, 0);
      for (int k = 1; k <= 4 + s; ++k) {
        scan.mz.push_back(100.0f * static_cast<float>(s) + 10.0f * static_cast<float>(k));
        scan.intensity.push_back(50.0f * static_cast<float>(k));
      }
      SizePeakAnnotations(scan);
      scan.peaktype[1] = "mono";
    }
    database_ = Create("archive");
  }
  int AddOn(int scan, float score, int protein = 1, int peptide = 1) {
    const int r = AddSampleResult(1, score, protein, peptide);
    ScanResults[static_cast<size_t>(r)].ScanID = scan;
    return r;
  }
  void Archive() { FormDB->Button1.Click(); }
  static std::string Header(int record, const std::string& field) {
    return FormDB->TableHeaders.FieldText(record, field);
  }
  static int Entries() { return FormDB->TableHeaders.RecordCount(); }
  int PeakRows(int entry) const { return RowsOf(database_, "scan_" + std::to_string(entry)); }

  std::string database_;
};

TEST_F(ArchiveTest, TheFirstResultBecomesEntryOneWithItsHeaderPeaksSampleAndProtein) {
  Proteins[1].Name = "O'Neil's protein";
  ScanResults.resize(1);
  const int r = AddOn(2, 23.45678f, 1, 2);  // TIDER, residues 6..10 of MKPEPTIDER
  ScanResults[static_cast<size_t>(r)].mass_error = 0.01234f;
  ScanResults[static_cast<size_t>(r)].FragmentCoverage = 40;
  Archive();
  EXPECT_TRUE(Said("no entries, skipping redundancy check"));
  EXPECT_TRUE(Said("New observation, adding scan"));
  EXPECT_TRUE(Said("added ok"));
  EXPECT_TRUE(Said("Exported protein O'Neil's protein"));
  EXPECT_TRUE(Said("All done !"));
  ASSERT_EQ(Entries(), 1);
  const std::pair<const char*, const char*> fields[] = {
      {"ResultID", "1"},      {"Score", "23.457"},         {"File", "/runs/day1/sample.mgf"},
      {"Scan", "1002"},       {"Protein_A", "O'Neil's protein"}, {"Peptide_A", "TIDER"},
      {"Protein_B", ""},      {"Peptide_B", ""},           {"Fragments", "6"},
      {"Frag_coverage", "40"}, {"PeptideA_mass", "600.25"}, {"PeptideB_mass", ""},
      {"Precursor", "500.25"}, {"Charge", "2"},            {"Precursor_mass", "998.485"},
      {"Mass_error", "0.012"}, {"Observations", "1"},      {"First", "6"},
      {"Last", "10"},         {"AA_before", "P"},          {"AA_after", ""},
      {"Retn", "602"},        {"Frag_method", "CID"},      {"notes", ""}};
  for (const auto& [field, value] : fields) EXPECT_EQ(Header(1, field), value) << field;
  EXPECT_FALSE(Header(1, "Brutto").empty());
  EXPECT_EQ(PeakRows(1), 6);
  EXPECT_EQ(RowsOf(database_, "Sample"), 1);
  EXPECT_EQ(FormDB->TableSample.FieldText(1, "file"), "/runs/day1/sample.mgf");
  EXPECT_EQ(RowsOf(database_, "Proteins"), 1);
  EXPECT_EQ(FormDB->CurrentDbEntry, 1);
  // The last archived result is on display.
  EXPECT_EQ(CurrentResult, r);
  EXPECT_TRUE(FormChart->Visible());
  EXPECT_TRUE(FormDB->DBGridHeaders.Visible());
  EXPECT_EQ(FormDB->DBGridHeaders.RowCount(), 2);
}

TEST_F(ArchiveTest, TheRedundancyRuleKeepsOneEntryPerPrecursorWithTheBestScan) {
  struct Case {
    const char* name;
    bool redundancy;
    std::vector<std::pair<int, float>> results;  // scan, score; all of ALPHA/MKPEP, charge 2
    std::vector<std::string> scores;              // of the entries
    std::vector<std::string> observations;
    std::vector<std::string> scans;               // "Scan" of the entries
    std::vector<int> peakRows;
  };
  const Case cases[] = {
      {"better later", true, {{1, 20}, {2, 30}}, {"30.0"}, {"2"}, {"1002"}, {6}},
      {"better first", true, {{1, 30}, {2, 20}}, {"30.0"}, {"2"}, {"1001"}, {5}},
      {"equal", true, {{1, 25}, {2, 25}}, {"25.0"}, {"2"}, {"1001"}, {5}},
      {"three", true, {{1, 20}, {2, 30}, {3, 25}}, {"30.0"}, {"3"}, {"1002"}, {6}},
      {"option off", false, {{1, 20}, {2, 30}}, {"20.0", "30.0"}, {"1", "1"}, {"1001", "1002"}, {5, 6}},
      {"one result", true, {{3, 12}}, {"12.0"}, {"1"}, {"1003"}, {7}},
      {"below the cut-off", true, {{1, 9.5f}, {2, 10}}, {"10.0"}, {"1"}, {"1002"}, {6}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    host_->answers.push_back(ui::mbOK);
    FormDB->ClearDatabase1Click();
    ScanResults.resize(1);
    for (const auto& [scan, score] : c.results) AddOn(scan, score);
    FormDB->CbNoRedundancy.SetChecked(c.redundancy);
    Archive();
    ASSERT_EQ(Entries(), static_cast<int>(c.scores.size()));
    for (int e = 1; e <= Entries(); ++e) {
      EXPECT_EQ(Header(e, "ResultID"), std::to_string(e));
      EXPECT_EQ(Header(e, "Score"), c.scores[static_cast<size_t>(e - 1)]);
      EXPECT_EQ(Header(e, "Observations"), c.observations[static_cast<size_t>(e - 1)]);
      EXPECT_EQ(Header(e, "Scan"), c.scans[static_cast<size_t>(e - 1)]);
      EXPECT_EQ(Header(e, "Retn"), std::to_string(600 + std::stoi(c.scans[static_cast<size_t>(e - 1)]) - 1000));
      EXPECT_EQ(PeakRows(e), c.peakRows[static_cast<size_t>(e - 1)]);
    }
    EXPECT_EQ(RowsOf(database_, "headers"), Entries());
  }
}

// Seeded searches archived through the fast statements and through the plain ones, each
// into a new database and then once more over what it wrote: both files hold the same
// stored statements and the same rows, each value with its type, and the logs agree.
TEST_F(ArchiveTest, TheFastArchiveWritesWhatThePlainOneWrites) {
  struct Case {
    const char* name;
    bool redundancy;
    bool noSingletons;
    unsigned seed;
  };
  const Case cases[] = {{"one per precursor", true, false, 1},
                        {"every result", false, false, 2},
                        {"labelled peaks only", true, true, 3}};
  const char* const modifications[] = {"", "Oxidation (M)", "O'Brien's mark"};
  // Both proteins are targets here, so that every kind of result is written: a decoy's
  // result is not archived at all.
  Proteins[2].isdecoy = false;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::mt19937 random(c.seed);
    for (int s = 1; s <= 3; ++s) {
      Scans[static_cast<size_t>(s)].numcharge = 2 + static_cast<int>(random() % 2);
      Scans[static_cast<size_t>(s)].peaktype[2] = random() % 2 ? "isotope" : "";
    }
    ScanResults.resize(1);
    for (int i = 0; i < 40; ++i) {
      const int protein = 1 + static_cast<int>(random() % 2);
      const int peptide = protein == 1 ? 1 + static_cast<int>(random() % 2) : 1;
      const int scan = 1 + static_cast<int>(random() % 3);
      const float score = static_cast<float>(8 + random() % 8);
      TScanResult& r = ScanResults[static_cast<size_t>(AddOn(scan, score, protein, peptide))];
      r.ModificationDescription = modifications[random() % 3];
      r.mass_error = static_cast<float>(random() % 2000) / 100000.0f;
      if (random() % 5 == 0) {
        r.Crosslink = true;
        r.ProteinBID = 2;
        r.PeptideBID = 1;
      }
    }
    FormDB->CbNoRedundancy.SetChecked(c.redundancy);
    FormDB->CbDbNoSingletons.SetChecked(c.noSingletons);
    std::vector<std::string> files[2], logs[2];
    for (int plain = 0; plain < 2; ++plain) {
      FormDB->ArchivePlain = plain == 1;
      const std::string file = Create(std::string(c.name) + (plain ? " plain" : " fast"));
      FormDB->MemoDB.Lines.Clear();
      Archive();
      Archive();
      logs[plain] = FormDB->MemoDB.Lines.Items();
      FormDB->CloseDatabase1Click();
      files[plain] = Dump(file);
    }
    FormDB->ArchivePlain = false;
    EXPECT_EQ(files[0], files[1]);
    EXPECT_EQ(logs[0], logs[1]);
    EXPECT_GT(files[0].size(), 60u) << "entries, peaks, samples and proteins were written";
  }
}

// The fast redundancy query compares without the fields' types: a file whose key fields
// have other types than the program gives them must still find its stored entries.
TEST_F(ArchiveTest, KeyFieldsOfOtherTypesStillFindTheStoredEntry) {
  struct Case {
    const char* field;
    const char* type;
  };
  const Case cases[] = {{"Charge", "VARCHAR(5)"}, {"Protein_A", "INTEGER"}, {"Modification", "REAL"}};
  int made = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field);
    database_ = Create("types" + std::to_string(++made));
    std::string definition;
    for (const SpectralField& f : HeaderFields())
      definition += (definition.empty() ? "" : ", ") + db::QuoteName(f.name) + " " +
                    (f.name == std::string(c.field) ? c.type : f.type);
    FormDB->CloseDatabase1Click();
    {
      db::Database file(database_);
      file.Run("DROP TABLE headers");
      file.Run("CREATE TABLE headers (" + definition + ")");
    }
    Open(database_);
    ASSERT_TRUE(FormDB->TableHeaders.Active());
    Proteins[1].Name = "1234";
    ScanResults.resize(1);
    for (const float score : {20.0f, 30.0f}) {
      const int r = AddOn(static_cast<int>(score) / 10, score);
      ScanResults[static_cast<size_t>(r)].ModificationDescription = "15.995";
    }
    Archive();
    ASSERT_EQ(Entries(), 1);
    EXPECT_EQ(Header(1, "Observations"), "2");
    EXPECT_EQ(Header(1, "Score"), "30.0");
  }
}

TEST_F(ArchiveTest, TheKeyIsSideAOfACrossLinkAndProteinModificationAndChargeMatter) {
  Proteins[2].isdecoy = false;      // a cross-link with a decoy is not archived at all
  AddSampleXlink(20, 1, 1, 2, 1);   // ALPHA MKPEP x DECOY_BETA KAA
  AddSampleXlink(30, 1, 1, 1, 2);   // the same side A, another side B
  const int otherCharge = AddOn(3, 15);
  Scans[3].numcharge = 3;
  const int modified = AddOn(2, 15);
  ScanResults[static_cast<size_t>(modified)].ModificationDescription = "Oxidation (M)";
  AddOn(1, 15, 1, 2);               // another peptide
  Archive();
  ASSERT_EQ(Entries(), 4);
  EXPECT_EQ(Header(1, "Observations"), "2");
  EXPECT_EQ(Header(1, "Score"), "30.0");
  EXPECT_EQ(Header(1, "Peptide_B"), "TIDER");
  EXPECT_EQ(Header(2, "Charge"), "3");
  EXPECT_EQ(Header(3, "Modification"), "Oxidation (M)");
  EXPECT_EQ(Header(4, "Peptide_A"), "TIDER");
  (void)otherCharge;
  EXPECT_TRUE(Said("redundancy, replacing existing scan with superior scan."));

  // Archiving the same search again only counts observations.
  Archive();
  EXPECT_EQ(Entries(), 4);
  EXPECT_EQ(Header(1, "Observations"), "4");
  EXPECT_EQ(Header(4, "Observations"), "2");
  EXPECT_TRUE(Said("Redundancy, keeping existing scan"));
  EXPECT_TRUE(Said("Protein ALPHA already exists"));
  EXPECT_EQ(RowsOf(database_, "Proteins"), 1);
}

// A match to a decoy is no identification: a decoy's result, and a cross-link with a decoy
// on either side, is not archived but counted in the log, its protein is not exported,
// and a decoy that outscores a target on its scan leaves the target's best scan in place.
TEST_F(ArchiveTest, DecoyResultsAreCountedNotArchivedAndTheBestTargetScanIsKept) {
  struct Case {
    const char* name;
    bool redundancy;
    std::vector<std::string> scores;  // of the entries, all of ALPHA MKPEP
    std::vector<std::string> scans;
    std::vector<std::string> observations;
  };
  const Case cases[] = {
      {"one per precursor", true, {"25.0"}, {"1002"}, {"2"}},
      {"every result", false, {"20.0", "25.0"}, {"1001", "1002"}, {"1", "1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    host_->answers.push_back(ui::mbOK);
    FormDB->ClearDatabase1Click();
    FormDB->MemoDB.Lines.Clear();
    ScanResults.resize(1);
    AddOn(1, 20);                                           // ALPHA MKPEP
    AddOn(1, 40, 2, 1);                                     // DECOY_BETA KAA outscores it on its scan
    const int best = AddOn(2, 25);                          // the best target scan
    AddOn(2, 45, 2, 1);                                     // and a decoy above that one too
    AddOn(3, 9, 2, 1);                                      // below the cut-off: not counted
    ScanResults[static_cast<size_t>(AddSampleXlink(50, 1, 1, 2, 1))].ScanID = 3;  // decoy side B
    AddSampleXlink(35, 2, 1, 1, 2);                         // decoy side A
    FormDB->CbNoRedundancy.SetChecked(c.redundancy);
    Archive();
    ASSERT_EQ(Entries(), static_cast<int>(c.scores.size()));
    for (int e = 1; e <= Entries(); ++e) {
      const size_t k = static_cast<size_t>(e - 1);
      EXPECT_EQ(Header(e, "Protein_A"), "ALPHA");
      EXPECT_EQ(Header(e, "Peptide_A"), "MKPEP");
      EXPECT_EQ(Header(e, "Protein_B"), "");
      EXPECT_EQ(Header(e, "Score"), c.scores[k]);
      EXPECT_EQ(Header(e, "Scan"), c.scans[k]);
      EXPECT_EQ(Header(e, "Observations"), c.observations[k]);
    }
    EXPECT_EQ(SaidCount("4 decoy results were not archived"), 1);
    EXPECT_EQ(SaidCount("New observation, adding scan"), static_cast<int>(c.scores.size()));
    EXPECT_FALSE(Said("Exported protein DECOY_BETA"));
    EXPECT_TRUE(Said("Exported protein ALPHA"));
    EXPECT_EQ(RowsOf(database_, "Proteins"), 1);
    EXPECT_EQ(CurrentResult, best) << "the last archived result is on display";
  }
}

TEST_F(ArchiveTest, ANewEntryNeverReusesTheNumberOrPeakTableOfAStoredOne) {
  FormDB->CbNoRedundancy.SetChecked(false);
  AddOn(1, 20);
  AddOn(2, 20);
  AddOn(3, 20);
  Archive();
  ASSERT_EQ(Entries(), 3);
  FormDB->TableHeaders.SetRecNo(2);
  FormDB->TableHeaders.Delete();
  ScanResults.resize(1);
  AddOn(1, 40, 1, 2);
  Archive();
  ASSERT_EQ(Entries(), 3);
  EXPECT_EQ(Header(3, "ResultID"), "4");
  EXPECT_EQ(Header(3, "Peptide_A"), "TIDER");
  EXPECT_EQ(PeakRows(3), 7) << "the third entry's peaks are untouched";
  EXPECT_EQ(PeakRows(4), 5);
}

// Entry numbers are 64-bit: numbers past the 32-bit ones follow on, each with a peak
// table of its own, and when the last number is taken the archive stops with a message
// instead of wrapping onto a stored entry.
TEST_F(ArchiveTest, EntryNumbersGoPast32BitsAndTheArchiveStopsWhenNoneIsLeft) {
  FormDB->CbNoRedundancy.SetChecked(false);
  struct Case {
    int64_t stored;
    std::vector<std::string> added;  // ResultID of the new entries; none when refused
  };
  const Case cases[] = {
      {2147483646, {"2147483647", "2147483648"}},
      {2147483647, {"2147483648", "2147483649"}},
      {4294967295, {"4294967296", "4294967297"}},
      {INT64_MAX - 1, {std::to_string(INT64_MAX)}},  // the last number; the second entry is refused
      {INT64_MAX, {}},
  };
  int made = 0;
  for (const Case& c : cases) {
    database_ = Create("entries" + std::to_string(++made));
    FormDB->TableHeaders.Append();
    FormDB->TableHeaders.SetInteger("ResultID", c.stored);
    FormDB->TableHeaders.Post();
    FormDB->CreatePeaksTable(c.stored);
    ScanResults.resize(1);
    AddOn(1, 20);
    AddOn(2, 20);
    host_->messages.clear();
    Archive();
    const std::string at = std::to_string(c.stored);
    ASSERT_EQ(Entries(), 1 + static_cast<int>(c.added.size())) << at;
    EXPECT_EQ(Header(1, "ResultID"), at);
    EXPECT_EQ(RowsOf(database_, "scan_" + at), 0) << at << ": the stored entry's peak table stays empty";
    for (size_t k = 0; k < c.added.size(); ++k) {
      EXPECT_EQ(Header(static_cast<int>(k) + 2, "ResultID"), c.added[k]) << at;
      EXPECT_EQ(RowsOf(database_, "scan_" + c.added[k]), 5 + static_cast<int>(k)) << at;
    }
    EXPECT_EQ(c.added.size() < 2, !host_->messages.empty()) << at;
    if (c.added.size() < 2) {
      EXPECT_NE(host_->messages.back().find("The archive stopped"), std::string::npos) << at;
    }
    EXPECT_TRUE(FormDB->DBGridHeaders.Visible());
  }
}

TEST_F(ArchiveTest, SingletonsSamplesParametersAndTheCutOff) {
  FormDB->CbDbNoSingletons.SetChecked(true);
  FormDB->EScoreCutoff.SetText("none");  // no digits: cut-off 0
  Scans[1].peaktype[3] = "isotope";
  AddOn(1, 0.5f);
  Archive();
  ASSERT_EQ(Entries(), 1);
  EXPECT_EQ(PeakRows(1), 2) << "only the peaks with a label";

  FormDB->ENewParameter.SetText("Temperature");
  FormDB->Button4.Click();
  FormDB->TableSample.SetRecNo(1);
  FormDB->TableSample.Edit();
  FormDB->TableSample.SetText("Temperature", "37 C");
  FormDB->TableSample.Post();
  FormDB->CbNoRedundancy.SetChecked(false);
  Archive();
  EXPECT_EQ(Entries(), 2);
  EXPECT_EQ(RowsOf(database_, "Sample"), 1);
  EXPECT_EQ(FormDB->TableSample.FieldText(1, "Temperature"), "37 C");

  // A scan number that is no number is stored empty and the archive goes on.
  Scans[1].finnegan = "n/a";
  Archive();
  EXPECT_EQ(Entries(), 3);
  EXPECT_EQ(Header(3, "Scan"), "");
}

TEST_F(ArchiveTest, NoResultsOrNoDatabaseIsSaidAndNothingIsHidden) {
  Archive();
  EXPECT_TRUE(Said("There are no results to export yet"));
  EXPECT_EQ(Entries(), 0);
  AddOn(1, 20);
  FormDB->CloseDatabase1Click();
  FormChart->Show();
  Archive();
  EXPECT_TRUE(host_->Shown("Please open a database first"));
  EXPECT_TRUE(FormChart->Visible());
}

TEST_F(ArchiveTest, AnEngineErrorEndsTheArchiveKeepingTheWholeEntriesAndShowingTheWindowsAgain) {
  FormDB->CbNoRedundancy.SetChecked(false);
  AddOn(1, 20);
  AddOn(2, 20);
  // Between the two results the template of the peak tables disappears.
  host_->pumpActions.push_back([] { FormDB->DbVoskel.Run("DROP TABLE scandata"); });
  Archive();
  EXPECT_EQ(RowsOf(database_, "headers"), 1);
  EXPECT_EQ(Entries(), 1);
  EXPECT_EQ(PeakRows(1), 5);
  EXPECT_EQ(PeakRows(2), -1);
  EXPECT_EQ(RowsOf(database_, "Sample"), 1);
  EXPECT_TRUE(FormDB->DBGridHeaders.Visible());
  EXPECT_TRUE(FormChart->Visible());
  EXPECT_FALSE(FormDB->Archiving());
  ASSERT_FALSE(host_->messages.empty());
  EXPECT_EQ(host_->messages.back().rfind("The archive stopped: ", 0), 0u) << host_->messages.back();
}

TEST_F(ArchiveTest, ArchivingWorksAfterRenameAndAfterEmpty) {
  AddOn(1, 20);
  host_->files.push_back({(dbFolder_ / "renamed").string()});
  FormDB->Savedatabase1Click();
  Archive();
  EXPECT_EQ(RowsOf((dbFolder_ / "renamed.ABS").string(), "headers"), 1);
  EXPECT_EQ(RowsOf(database_, "headers"), 0);
  host_->answers.push_back(ui::mbOK);
  FormDB->ClearDatabase1Click();
  Archive();
  EXPECT_EQ(RowsOf((dbFolder_ / "renamed.ABS").string(), "headers"), 1);
  EXPECT_EQ(RowsOf((dbFolder_ / "renamed.ABS").string(), "Sample"), 1);
}

TEST_F(ArchiveTest, ThePeaksAreAnnotatedAsTheDisplayAnnotatesThem) {
  MGFFiles[0].SResidueSet = "A";
  MaxFragmentCharge = 2;
  FormMain->MainEms2tolerance.SetText("0.2");
  const int r = AddOn(1, 20);
  // Peaks at the fragments of the result's ladder, and some between them.
  FormOverscan->SelectascanByID(r, 1);
  TScan& scan = Scans[1];
  scan.mz.assign(1, 0);
  scan.intensity.assign(1, 0);
  for (int k = 0; k < FragmentCount(CidFragment); k += 2) {
    scan.mz.push_back(CidFragment.mz[static_cast<size_t>(k)] + 0.05f);
    scan.intensity.push_back(100);
    scan.mz.push_back(CidFragment.mz[static_cast<size_t>(k)] + 3.3f);
    scan.intensity.push_back(10);
  }
  SizePeakAnnotations(scan);
  ASSERT_GT(scan.mz.size(), 4u);
  FormOverscan->SelectascanByID(r, 1);
  const TScan shown = RefWorkScan;
  FormOverscan->AnnotateResult(r, 1);
  EXPECT_EQ(RefWorkScan.Iontype, shown.Iontype);
  EXPECT_EQ(RefWorkScan.Ioncount, shown.Ioncount);
  EXPECT_EQ(RefWorkScan.peakCharge, shown.peakCharge);
  EXPECT_EQ(RefWorkScan.PeakError, shown.PeakError);
  int labelled = 0;
  for (const PeakLabel& ion : shown.Iontype) labelled += !ion.empty();
  EXPECT_GT(labelled, 0);

  Archive();
  db::Table peaks(&FormDB->DbVoskel, "scan_1");
  ASSERT_TRUE(peaks.Open());
  ASSERT_EQ(peaks.RecordCount(), static_cast<int>(scan.mz.size()) - 1);
  for (int k = 1; k < static_cast<int>(scan.mz.size()); ++k) {
    EXPECT_EQ(peaks.FieldText(k, "iontype"), shown.Iontype[static_cast<size_t>(k)].str()) << k;
    EXPECT_EQ(peaks.FieldText(k, "ioncount"), std::to_string(shown.Ioncount[static_cast<size_t>(k)])) << k;
  }
}

}  // namespace
