// The tables of a spectral database of identified scans: "headers" (one row per archived
// identification, with an index per field), "scandata" (the empty template of an entry's
// peak table), "Sample" (one row per peak-list file) and "Proteins". The shipped master
// copy database/mastercopy.abs is made by CreateSpectralTables; every new database is a
// copy of it.
#pragma once
#include <string>
#include <vector>

#include "db/database.h"

struct SpectralField {
  const char* name;
  const char* type;   // declared type: INTEGER, REAL or TEXT
  const char* index;  // the index of "headers" that orders by this field
};

// The 28 fields of "headers" in their order, each with its index.
const std::vector<SpectralField>& HeaderFields();
// The fields of "scandata" and so of every peak table "scan_N".
const std::vector<SpectralField>& PeakFields();

// Why an open database is no spectral database the program made (db::SchemaFault with
// the four tables and the peak tables "scan_N" and their fields), empty when it is one.
std::string SpectralSchemaFault(db::Database& database);

// Makes the four tables, empty, with the indexes of "headers", in an empty database.
// Raises db::Error when the engine refuses.
void CreateSpectralTables(db::Database& database);
