#include "search/result_database.h"

#include <chrono>
#include <cmath>
#include <string>
#include <vector>

#include "fapdb/form_db.h"
#include "model/globals.h"
#include "model/main_window.h"
#include "model/settings.h"
#include "ui/host.h"
#include "ui/log.h"
#include "ui/numbers.h"

namespace {

const char* const kFields[] = {"scan",     "protein_A", "peptide_A",  "protein_B", "peptide_B",      "modification",
                               "mod_mass", "score",     "mass_error", "charge",    "precursor_mass", "observations"};

float FieldFloat(const db::Table& t, int record, int field) {
  return static_cast<float>(ui::StrToFloatDef(t.FieldText(record, field), 0));
}
int FieldInt(const db::Table& t, int record, int field) {
  double value = 0;
  if (!ui::TryStrToFloat(t.FieldText(record, field), value)) return 0;
  return static_cast<int>(value);
}

void ShowGrid(bool on) {
  FormDB->DBGridHeaders.SetEnabled(on);
  FormDB->DBGridHeaders.SetVisible(on);
}

}  // namespace

void SearchResultDatabase() {
  db::Table& stored = FormDB->TableHeaders;
  if (!stored.Active() || stored.RecordCount() < 1) return;
  for (const char* field : kFields)
    if (stored.FieldIndex(field) < 0) {
      ui::Log("Error: the result-database has no field \"" + std::string(field) + "\" and is not searched");
      return;
    }
  ShowGrid(false);
  ui::Log("Searching the result-database");
  const MainWindowParts window = MainWindow();
  if (window.activity) window.activity->SetCaption("Searching database");

  db::Table& memory = FormDB->MemTableHeaders;
  memory = stored.CopyTo(db::Database::Memory(), memory.TableName());
  ui::Log("mem table created with " + std::to_string(memory.RecordCount()) + " entries");

  // The compared fields parsed once, not once per scan.
  const int records = memory.RecordCount();
  const int chargeField = memory.FieldIndex("charge"), massField = memory.FieldIndex("precursor_mass");
  std::vector<int> charge(static_cast<size_t>(records) + 1);
  std::vector<float> mass(static_cast<size_t>(records) + 1);
  for (int r = 1; r <= records; ++r) {
    charge[static_cast<size_t>(r)] = FieldInt(memory, r, chargeField);
    mass[static_cast<size_t>(r)] = FieldFloat(memory, r, massField);
  }

  ResetList(DbMatches, 1);
  for (TScan& s : Scans) s.DbResult = 0;
  int c = 0;
  auto nextPump = std::chrono::steady_clock::now();
  for (size_t s = 0; s < Scans.size() && !AbortSearch; ++s) {
    TScan& scan = Scans[s];
    for (int r = 1; r <= records; ++r) {
      if (charge[static_cast<size_t>(r)] != scan.numcharge ||
          !(std::fabs(mass[static_cast<size_t>(r)] - scan.precursormass) <= ToleranceDa))
        continue;
      scan.DbResult = r;
      ++c;
      Tdbmatch& m = DbMatches.emplace_back();
      m.scanpointer = FieldInt(memory, r, memory.FieldIndex("scan"));
      m.Protein_A = memory.FieldText(r, "protein_A");
      m.Peptide_A = memory.FieldText(r, "peptide_A");
      m.Protein_B = memory.FieldText(r, "protein_B");
      m.Peptide_B = memory.FieldText(r, "peptide_B");
      m.Modification = memory.FieldText(r, "modification");
      m.modmass = FieldFloat(memory, r, memory.FieldIndex("mod_mass"));
      m.score = FieldFloat(memory, r, memory.FieldIndex("score"));
      m.masserror = FieldFloat(memory, r, memory.FieldIndex("mass_error"));
      m.charge = charge[static_cast<size_t>(r)];
      m.precursor_mass = mass[static_cast<size_t>(r)];
      m.observations = FieldInt(memory, r, memory.FieldIndex("observations"));
      break;
    }
    const auto now = std::chrono::steady_clock::now();
    if (now >= nextPump) {
      SetProgressPosition(static_cast<int>(s));
      ui::host().ProcessMessages();
      nextPump = now + std::chrono::milliseconds(15);
    }
  }

  ShowGrid(true);
  SetProgressPosition(0);
  memory.Drop();
  ui::Log("The database pre-search returned " + std::to_string(c) + " matches");
}
