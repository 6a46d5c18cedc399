// The spectral-database pre-search against a small stored table.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "fapdb/form_db.h"
#include "model/globals.h"
#include "model/settings.h"
#include "search/result_database.h"
#include "ui/host.h"
#include "ui/log.h"

namespace {

// One stored row: the charge and precursor mass it is matched on, and its peptide; protein A is a
// target name unless set, and protein B is empty.
struct Record {
  int charge;
  double mass;
  std::string peptide;
  std::string proteinA = "ALBU";
  std::string proteinB = "";
};

// Fixture that writes a table named headers to a temporary file, opens it as FormDB's TableHeaders
// and collects every logged line.
class ResultDatabaseTest : public testing::Test {
 protected:
  void SetUp() override {
    ClearGlobalLists();
    ResetRunState();
    // A record matches only within 0.1 Da of a scan's precursor mass.
    ToleranceDa = 0.1f;
    // The process id keeps runs in parallel processes apart, and any file left over is removed
    // first.
    path_ = std::filesystem::temp_directory_path() / ("voskel-presearch-" + std::to_string(::getpid()) + ".abs");
    std::filesystem::remove(path_);
    form_ = std::make_unique<TFormDB>();
    // The global FormDB points at the form owned here until TearDown.
    FormDB = form_.get();
    ui::AttachLogSink([this](const std::string& line) { log_.push_back(line); });
  }
  void TearDown() override {
    // The sink is detached and FormDB cleared before the form is destroyed, so neither refers to a
    // freed object, and the file is closed before it is removed.
    ui::DetachLogSink();
    FormDB = nullptr;
    form_.reset();
    file_.reset();
    std::filesystem::remove(path_);
    ClearGlobalLists();
    ResetRunState();
  }
  // The stored table, with its fields or with one left out.
  void Store(const std::vector<Record>& records, const std::string& leftOut = "") {
    // Each call opens the same path anew and drops the table, so a later Store replaces the
    // earlier table.
    file_ = std::make_unique<db::Database>(path_.string());
    std::string fields;
    for (const char* f : {"scan", "protein_A", "peptide_A", "protein_B", "peptide_B", "modification", "mod_mass",
                          "score", "mass_error", "charge", "precursor_mass", "observations"})
      if (f != leftOut) fields += std::string(fields.empty() ? "" : ", ") + f;
    ASSERT_TRUE(file_->Exec("DROP TABLE IF EXISTS headers"));
    ASSERT_TRUE(file_->Exec("CREATE TABLE headers (" + fields + ")"));
    // Records are numbered from 1, so record n stores scan 100 + n.
    int n = 0;
    for (const Record& r : records) {
      ++n;
      std::string values;
      for (const std::string f : {"scan", "protein_A", "peptide_A", "protein_B", "peptide_B", "modification",
                                  "mod_mass", "score", "mass_error", "charge", "precursor_mass", "observations"}) {
        if (f == leftOut) continue;
        // Every record stores score 12.5 and observations 3; the remaining fields hold an empty
        // string.
        std::string v = f == "scan"             ? std::to_string(100 + n)
                        : f == "peptide_A"      ? "'" + r.peptide + "'"
                        : f == "protein_A"      ? "'" + r.proteinA + "'"
                        : f == "protein_B"      ? "'" + r.proteinB + "'"
                        : f == "charge"         ? std::to_string(r.charge)
                        : f == "precursor_mass" ? std::to_string(r.mass)
                        : f == "score"          ? "12.5"
                        : f == "observations"   ? "3"
                                                : "''";
        values += (values.empty() ? "" : ", ") + v;
      }
      ASSERT_TRUE(file_->Exec("INSERT INTO headers (" + fields + ") VALUES (" + values + ")"));
    }
    // An ASSERT failing in this helper returns from the helper only, and the test goes on.
    FormDB->TableHeaders.SetDatabase(file_.get());
    ASSERT_TRUE(FormDB->TableHeaders.Open());
  }
  static void AddScan(int charge, float mass) {
    // Element 0 is created first, so scans are numbered from 1.
    if (Scans.empty()) Scans.resize(1);
    TScan& s = Scans.emplace_back();
    s.numcharge = charge;
    s.precursormass = mass;
  }
  // Matches a whole line only.
  bool Logged(const std::string& line) const { return std::find(log_.begin(), log_.end(), line) != log_.end(); }

  std::filesystem::path path_;
  std::unique_ptr<db::Database> file_;
  std::unique_ptr<TFormDB> form_;
  std::vector<std::string> log_;
  // Its pumpActions run at the search's message pumps, which the abort test uses.
  ui::ScopedTestHost host_;
};

TEST_F(ResultDatabaseTest, EachScanTakesTheFirstRecordOfItsChargeWithinTheTolerance) {
  // Records 1 FIRST and 2 SECOND have charge 2, record 3 THIRD has charge 3 and record 4 NOCHARGE
  // has charge 0.
  Store({{2, 1000.0, "FIRST"}, {2, 1000.05, "SECOND"}, {3, 1500.0, "THIRD"}, {0, 800.0, "NOCHARGE"}});
  AddScan(2, 1000.02f);  // records 1 and 2 both match: the lower number wins
  AddScan(3, 1500.09f);  // the last record of its charge, within the tolerance
  AddScan(3, 1000.0f);   // mass of records 1 and 2, but not their charge
  AddScan(0, 800.0f);    // no charge: only the record stored without one
  // The mass of record 4 but charge 2, while record 4 has charge 0: no match.
  AddScan(2, 800.0f);
  AddScan(2, 1000.2f);   // outside 0.1 Da
  Scans[6].DbResult = 4;  // left by an earlier pre-search
  SearchResultDatabase();
  // Element 0 plus one entry per matched scan.
  ASSERT_EQ(DbMatches.size(), 3u + 1u);
  EXPECT_EQ(Scans[1].DbResult, 1);
  // DbResult holds the record number.
  EXPECT_EQ(Scans[2].DbResult, 3);
  EXPECT_EQ(Scans[3].DbResult, 0);
  EXPECT_EQ(Scans[4].DbResult, 4);
  EXPECT_EQ(Scans[5].DbResult, 0);
  // The preset 4 is cleared.
  EXPECT_EQ(Scans[6].DbResult, 0);
  EXPECT_EQ(DbMatches[1].Peptide_A, "FIRST");
  // 100 + record 1.
  EXPECT_EQ(DbMatches[1].scanpointer, 101);
  EXPECT_EQ(DbMatches[1].Protein_A, "ALBU");
  EXPECT_EQ(DbMatches[1].charge, 2);
  EXPECT_FLOAT_EQ(DbMatches[1].score, 12.5f);
  EXPECT_EQ(DbMatches[1].observations, 3);
  EXPECT_EQ(DbMatches[2].Peptide_A, "THIRD");
  EXPECT_EQ(DbMatches[3].Peptide_A, "NOCHARGE");
  // All four records enter the memory table, matched or not.
  EXPECT_TRUE(Logged("mem table created with 4 entries"));
  EXPECT_TRUE(Logged("The database pre-search returned 3 matches"));
  // The memory table is dropped when the search ends.
  EXPECT_FALSE(db::Database::Memory().HasTable("MemTableHeaders"));
  EXPECT_TRUE(FormDB->DBGridHeaders.Visible());
  EXPECT_TRUE(FormDB->DBGridHeaders.Enabled());
}

// A decoy's entry, which a database archived before decoys were left out may hold, links
// no scan: the scan takes the first target entry of its charge and mass, or none.
TEST_F(ResultDatabaseTest, EntriesOfDecoysLinkNoScan) {
  // Records 1 and 2 carry decoy and Scrambled prefixes on protein A, record 4 a decoy on protein
  // B, record 5 a decoy on protein A, and record 6 holds decoy_ only inside its name.
  Store({{2, 1000.0, "REVERSED", "decoy_ALBU"},
         {2, 1000.0, "SCRAMBLED", "Scrambled_ALBU"},
         {2, 1000.0, "TARGET"},
         {3, 1500.0, "SIDEB", "ALBU", "decoy_ALBU"},
         {4, 2000.0, "SIDEA", "decoy_ALBU", "ALBU"},
         {4, 2000.0, "NAMED", "ALBU_decoy_"}});
  AddScan(2, 1000.0f);
  AddScan(3, 1500.0f);
  AddScan(4, 2000.0f);
  SearchResultDatabase();
  EXPECT_EQ(Scans[1].DbResult, 3);
  // The charge-3 scan had only record 4.
  EXPECT_EQ(Scans[2].DbResult, 0);
  // Record 6 links despite decoy_ past the start of its name; DbResult 6 is the record number,
  // while its match sits at DbMatches[2].
  EXPECT_EQ(Scans[3].DbResult, 6);
  ASSERT_EQ(DbMatches.size(), 3u);
  EXPECT_EQ(DbMatches[1].Peptide_A, "TARGET");
  EXPECT_EQ(DbMatches[2].Peptide_A, "NAMED");
  // Decoy entries still enter the memory table.
  EXPECT_TRUE(Logged("mem table created with 6 entries"));
  EXPECT_TRUE(Logged("The database pre-search returned 2 matches"));
}

// An empty table leaves no log line at all, and the scan added before Store is matched once a
// table of one record is stored.
TEST_F(ResultDatabaseTest, ALoneRecordIsComparedAndAnEmptyTableDoesNothing) {
  AddScan(2, 1000.0f);
  Store({});
  SearchResultDatabase();
  EXPECT_TRUE(log_.empty());
  Store({{2, 1000.0, "ONLY"}});
  SearchResultDatabase();
  EXPECT_EQ(Scans[1].DbResult, 1);
  // Element 0 and the one match.
  ASSERT_EQ(DbMatches.size(), 2u);
}

TEST_F(ResultDatabaseTest, ATableWithoutAFieldIsReportedAndNotSearched) {
  AddScan(2, 1000.0f);
  Scans[1].DbResult = 9;
  // Stored without the charge column.
  Store({{2, 1000.0, "A"}, {2, 1000.0, "B"}}, "charge");
  SearchResultDatabase();
  EXPECT_TRUE(Logged("Error: the result-database has no field \"charge\" and is not searched"));
  // The preset 9 is left because the search does not run.
  EXPECT_EQ(Scans[1].DbResult, 9);
}

TEST_F(ResultDatabaseTest, AbortPassesOverTheRemainingScansAndKeepsTheMatches) {
  Store({{2, 1000.0, "FIRST"}, {2, 1000.0, "LATER"}});
  AddScan(2, 1000.0f);
  AddScan(2, 1000.0f);
  // ABORT pressed at the first message pump, right after scan 1.
  host_->pumpActions.push_back([] { AbortSearch = true; });
  SearchResultDatabase();
  EXPECT_EQ(Scans[1].DbResult, 1);
  // Scan 2 is passed over after the abort and keeps 0.
  EXPECT_EQ(Scans[2].DbResult, 0);
  EXPECT_EQ(DbMatches.size(), 2u);
  // The match of scan 1 is kept and reported.
  EXPECT_TRUE(Logged("The database pre-search returned 1 matches"));
  // The grid is shown after an abort too.
  EXPECT_TRUE(FormDB->DBGridHeaders.Visible());
}

// A stored value that is no number, or none a field of its kind can hold, is reported with
// its record and keeps that record from matching; it is never read as 0 or converted out
// of range. Element 0 of Scans, charge 0 and mass 0, is no scan and matches nothing.
TEST_F(ResultDatabaseTest, RecordsWithValuesOutOfRangeOrMistypedAreReportedAndNeverMatch) {
  // Each case writes one bad value into record 1 through SQL and expects one log line naming
  // record 1 and the field, holding the given text and ending in "; record not used".
  struct Case {
    const char* field;
    const char* value;
    std::string logged;
  };
  const std::vector<Case> cases = {
      {"charge", "10000000000", "not a whole number in range"},
      {"charge", "'inf'", "holds \"inf\", not a number"},
      {"charge", "'two'", "holds \"two\", not a number"},
      {"charge", "''", "holds \"\", not a number"},
      {"charge", "2.5", "not a whole number in range"},
      {"precursor_mass", "'nan'", "holds \"nan\", not a number"},
      {"precursor_mass", "1e300", "beyond the range of a mass"},
      {"observations", "1e12", "not a whole number in range"},
      {"score", "'high'", "holds \"high\", not a number"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.field) + " = " + c.value);
    // Clearing the lists in each case makes the added scan scan 1 again.
    ClearGlobalLists();
    log_.clear();
    AddScan(2, 1000.0f);
    Store({{2, 1000.0, "BAD"}, {2, 1000.0, "GOOD"}, {0, 0.0, "BLANK"}});
    // Quoted values are stored as text and bare ones as numbers.
    ASSERT_TRUE(file_->Exec(std::string("UPDATE headers SET ") + c.field + " = " + c.value + " WHERE rowid = 1"));
    // Reopened so the table reads the updated row.
    ASSERT_TRUE(FormDB->TableHeaders.Open());
    SearchResultDatabase();
    const std::string field = std::string("Error: the result-database record 1: field \"") + c.field + "\" holds";
    // Exactly one such line per case.
    EXPECT_EQ(std::count_if(log_.begin(), log_.end(),
                            [&](const std::string& line) {
                              return line.starts_with(field) && line.find(c.logged) != std::string::npos &&
                                     line.ends_with("; record not used");
                            }),
              1)
        << ::testing::PrintToString(log_);
    // Scan 1 takes record 2, GOOD, and passes over the bad record 1.
    EXPECT_EQ(Scans[1].DbResult, 2);
    EXPECT_EQ(Scans[0].DbResult, 0);
    ASSERT_EQ(DbMatches.size(), 2u);
    EXPECT_EQ(DbMatches[1].Peptide_A, "GOOD");
  }
}

}  // namespace
