// A spectral database made in the database window as a user makes one, for the desktop
// tests that show the window with a database open.
#pragma once
#include <filesystem>
#include <string>

#include "db/database.h"
#include "fapdb/form_db.h"
#include "fapdb/spectral_schema.h"
#include "ui/host.h"

// Makes the master copy in `folder` with the program's own schema, makes `folder` the
// window's database folder and runs "Create New Database" with `typed` as the name given
// to the save dialog.
inline void CreateDatabaseAsTyped(const std::filesystem::path& folder, const std::string& typed) {
  std::filesystem::create_directories(folder);
  {
    db::Database master((folder / "mastercopy.abs").string());
    CreateSpectralTables(master);
  }
  FormDB->DbFolder = folder.string();
  ui::Host& shown = ui::host();
  ui::TestHost dialogs;
  dialogs.files.push_back({(folder / typed).string()});
  ui::SetHost(&dialogs);
  FormDB->Createnewdatabase1Click();
  ui::SetHost(&shown);
}
