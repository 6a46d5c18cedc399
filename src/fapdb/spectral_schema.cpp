/*
 * Defines the column lists of a spectral database and turns them into CREATE TABLE text. It checks
 * an open database against the expected table shapes and creates the tables inside one
 * transaction. HeaderFields and PeakFields are the single source for creation and for the check,
 * so both agree on names and order.
 */
#include "fapdb/spectral_schema.h"

// Built once, on the first call, as a function-local static. The vector's order is the column
// order of "headers", and each entry also names the index created for it.
const std::vector<SpectralField>& HeaderFields() {
  static const std::vector<SpectralField> fields = {
      {"ResultID", "INTEGER", "Byresultid"},       {"Score", "REAL", "byscore"},
      {"File", "TEXT", "byfile"},                  {"Scan", "INTEGER", "byscan"},
      {"Protein_A", "TEXT", "byproteina"},         {"Peptide_A", "TEXT", "bypeptidea"},
      {"Protein_B", "TEXT", "byproteinb"},         {"Peptide_B", "TEXT", "bypeptideb"},
      {"Fragments", "INTEGER", "byfragments"},     {"Frag_coverage", "INTEGER", "byfragcoverage"},
      {"PeptideA_mass", "REAL", "bypeptideamass"}, {"PeptideB_mass", "REAL", "bypeptidebmass"},
      {"Precursor", "REAL", "byprecursor"},        {"Charge", "INTEGER", "bycharge"},
      {"Precursor_mass", "REAL", "byprecursormass"}, {"Modification", "TEXT", "bymodification"},
      {"Mod_mass", "REAL", "bymodmass"},           {"Mod_res", "INTEGER", "bymodres"},
      {"Mass_error", "REAL", "bymasserror"},       {"Observations", "INTEGER", "byobservations"},
      {"First", "INTEGER", "byfirst"},             {"Last", "INTEGER", "bylast"},
      {"AA_before", "TEXT", "byaabefore"},         {"AA_after", "TEXT", "byaaafter"},
      {"Retn", "INTEGER", "byretn"},               {"Brutto", "TEXT", "bybrutto"},
      {"Frag_method", "TEXT", "byfragmethod"},     {"notes", "TEXT", "bynotes"}};
  return fields;
}

// The index entries are empty: CreateSpectralTables indexes only "headers", never the peak tables.
const std::vector<SpectralField>& PeakFields() {
  static const std::vector<SpectralField> fields = {{"mz", "REAL", ""},         {"intensity", "REAL", ""},
                                                    {"peakcharge", "INTEGER", ""}, {"peaktype", "TEXT", ""},
                                                    {"iontype", "TEXT", ""},    {"ioncount", "INTEGER", ""}};
  return fields;
}

namespace {

// Each field becomes its quoted name, a space and its type, joined by ", ". For example, mz and
// intensity give the quoted mz, " REAL, ", the quoted intensity, " REAL".
std::string Definition(const std::vector<SpectralField>& fields) {
  std::string d;
  for (const SpectralField& f : fields) d += (d.empty() ? "" : ", ") + db::QuoteName(f.name) + " " + f.type;
  return d;
}

}  // namespace

std::string SpectralSchemaFault(db::Database& database) {
  // The immediately invoked lambda builds the shapes once. Names come from the same field lists
  // used for creation, and the shape flagged true covers the peak tables "scan_N".
  static const std::vector<db::TableShape> shapes = [] {
    auto names = [](const std::vector<SpectralField>& fields) {
      std::vector<std::string> n;
      for (const SpectralField& f : fields) n.emplace_back(f.name);
      return n;
    };
    return std::vector<db::TableShape>{{"headers", names(HeaderFields())},
                                       {"scandata", names(PeakFields())},
                                       {"Sample", {"file"}},
                                       {"Proteins", {"Name", "Sequence"}},
                                       {"scan_", names(PeakFields()), true}};
  }();
  return db::SchemaFault(database, shapes);
}

// All statements run in one transaction. If any of them raises db::Error, the rollback leaves none
// of the tables or indexes behind, and the error is rethrown to the caller.
void CreateSpectralTables(db::Database& database) {
  database.StartTransaction();
  try {
    database.Run("CREATE TABLE headers (" + Definition(HeaderFields()) + ")");
    // One index per header field, 28 in all, each named by the field's index entry.
    for (const SpectralField& f : HeaderFields())
      database.Run("CREATE INDEX " + db::QuoteName(f.index) + " ON headers (" + db::QuoteName(f.name) + ")");
    database.Run("CREATE TABLE scandata (" + Definition(PeakFields()) + ")");
    database.Run("CREATE TABLE \"Sample\" (\"file\" TEXT)");
    database.Run("CREATE TABLE \"Proteins\" (\"Name\" TEXT, \"Sequence\" TEXT)");
    database.Commit();
  } catch (const db::Error&) {
    database.Rollback();
    throw;
  }
}
