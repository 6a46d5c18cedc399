// A clean program state for the FAP model: empty lists, the residue sets, the proton-
// mobility table, an empty "MEMORY" and a master copy made by the schema function in a
// folder of its own.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "db/database.h"
#include "fapdb/fap_model.h"
#include "model/globals.h"
#include "search/promob.h"
#include "support/default_residues.h"

class FapTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ClearGlobalLists();
    BuildDefaultResidueSets();
    InitProMobTable();
    promob_ = fap::ProMobPairs(ProMobTable);
    DropMemoryTables();
    folder_ = std::filesystem::temp_directory_path() /
              ("voskel-fap-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
    master_.SetFileName((folder_ / "YiffMaster.abs").string());
    {
      db::Database make((folder_ / "YiffMaster.abs").string());
      fap::CreateTemplateTables(make);
    }
    ASSERT_TRUE(master_.Open());
  }
  void TearDown() override {
    list_.Close();
    master_.Close();
    DropMemoryTables();
    ClearGlobalLists();
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
  }
  static void DropMemoryTables() {
    fap::ForgetHeldMatrices();
    db::Database& memory = db::Database::Memory();
    for (const std::string& t : memory.TableNames()) memory.Run("DROP TABLE " + db::QuoteName(t));
  }
  static db::Database& Memory() { return db::Database::Memory(); }
  // Proteins 1.. with these sequences (element 0 blank), named P1, P2 ...
  static void SetProteins(const std::vector<std::string>& sequences) {
    Proteins.assign(1, TProtein{});
    for (size_t i = 0; i < sequences.size(); ++i) {
      TProtein p;
      p.Name = "P" + std::to_string(i + 1);
      p.Sequence = sequences[i];
      Proteins.push_back(p);
    }
  }
  fap::Matrix MatrixOf(int entry) {
    const std::optional<fap::Matrix> m = fap::ReadMatrix(Memory(), fap::MatrixName(entry));
    EXPECT_TRUE(m.has_value()) << fap::MatrixName(entry);
    return m.value_or(fap::Matrix{});
  }
  // The row of a pair on the axis (the pair must be there).
  static const fap::PairRow& Row(const fap::Matrix& m, const std::string& pair) {
    const fap::Axis& axis = fap::ResidueAxisLookup();
    const fap::PairRow* r = m.Find(axis.Of(pair[0]), axis.Of(pair[1]));
    if (!r) throw std::invalid_argument("no row " + pair);
    return *r;
  }
  static fap::PairRow& RowOf(fap::Matrix& m, const std::string& pair) {
    return const_cast<fap::PairRow&>(Row(m, pair));
  }

  std::filesystem::path folder_;
  db::Database master_;
  db::Table list_{&db::Database::Memory(), fap::MemTemplatesTable};
  fap::PairSet promob_;
};
