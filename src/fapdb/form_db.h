// The window "Database of Identified scans": the stored identifications that a search can
// compare its scans with before it starts, and the check box that asks for that.
#pragma once
#include "db/database.h"
#include "ui/controls.h"
#include "ui/grid.h"

class TFormDB : public ui::Form {
 public:
  TFormDB() : ui::Form("FormDB", "Database of Identified scans", 800, 600) {}

  ui::CheckBox CbIncludeDB{this, "CbIncludeDB", "Use database in searches"};
  ui::StringGrid DBGridHeaders{this, "DBGridHeaders", 12, 2};
  // The stored identifications; closed until a database is opened.
  db::Table TableHeaders{nullptr, "headers"};
  // The in-memory copy a search reads while it compares.
  db::Table MemTableHeaders{&db::Database::Memory(), "MemTableHeaders"};
};

extern TFormDB* FormDB;
