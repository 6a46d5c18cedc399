/*
 * Pre-searches a stored table of identifications: each loaded scan is linked to the first record
 * with the same charge whose precursor mass lies within ToleranceDa of the scan's, and that
 * record's fields are copied into DbMatches. The table is first checked for all twelve fields in
 * kFields and copied to a memory table. RecordReader then reads and checks the numbers of every
 * record that is not a decoy once, into a vector indexed by record number. The scan loop only
 * compares these cached numbers, showing progress and pumping host messages at most every 15 ms.
 */
#include "search/result_database.h"

#include <cfloat>
#include <chrono>
#include <cstdint>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "fapdb/form_db.h"
#include "input/line_text.h"
#include "model/decoys.h"
#include "model/globals.h"
#include "model/main_window.h"
#include "model/settings.h"
#include "ui/host.h"
#include "ui/log.h"
#include "ui/numbers.h"

namespace {

const char* const kFields[] = {"scan",     "protein_A", "peptide_A",  "protein_B", "peptide_B",      "modification",
                               "mod_mass", "score",     "mass_error", "charge",    "precursor_mass", "observations"};
// Caps how many faulty records get their own log line; Finish reports only the count of the rest.
constexpr int kReportsShown = 20;

// The numbers of one stored identification, read once and checked before any is
// converted: a charge of 1e10 or an infinite mass is no value a scan can be linked by.
struct RecordNumbers {
  int scan = 0, charge = 0, observations = 0;
  float modMass = 0, score = 0, massError = 0, precursorMass = 0;
};

class RecordReader {
 public:
  explicit RecordReader(const db::Table& t) : t_(t) {}

  // Nullopt, with the fault reported, when a field holds what its kind cannot take.
  std::optional<RecordNumbers> Read(int record) {
    RecordNumbers n;
    fault_.clear();
    // The last argument marks the fields a scan is compared by (charge, precursor mass): empty
    // text there is a fault, while in the other fields it reads as 0.
    Whole(record, "scan", n.scan, false);
    Whole(record, "charge", n.charge, true);
    Whole(record, "observations", n.observations, false);
    Real(record, "mod_mass", n.modMass, false);
    Real(record, "score", n.score, false);
    Real(record, "mass_error", n.massError, false);
    Real(record, "precursor_mass", n.precursorMass, true);
    // Fault keeps only the first fault of a record, so each rejected record gives at most one log
    // line.
    if (fault_.empty()) return n;
    if (++reported_ <= kReportsShown)
      ui::Log("Error: the result-database record " + std::to_string(record) + ": " + fault_ + "; record not used");
    return std::nullopt;
  }
  // Called once after every Read: 25 faulty records give 20 record lines, then one line naming 25
  // records with 5 of them not shown.
  void Finish() const {
    if (reported_ > kReportsShown)
      ui::Log("Error: the result-database holds " + std::to_string(reported_) + " records not used, " +
              std::to_string(reported_ - kReportsShown) + " of them not shown");
  }

 private:
  // Empty text is 0 for a field that is only shown, and a fault for one compared.
  std::optional<double> Number(int record, const char* field, bool compared) {
    const std::string& text = t_.FieldText(record, t_.FieldIndex(field));
    double value = 0;
    if (text.empty() && !compared) return 0.0;
    // isfinite also rejects text the parser accepts as infinity or NaN.
    if (!ui::TryStrToFloat(text, value) || !std::isfinite(value)) {
      Fault(std::string("field \"") + field + "\" holds \"" + ClipForLog(text) + "\", not a number");
      return std::nullopt;
    }
    return value;
  }
  void Whole(int record, const char* field, int& into, bool compared) {
    const std::optional<double> v = Number(record, field, compared);
    if (!v) return;
    // Checked before the cast because converting an out-of-range double to int is undefined; 2.5
    // and 1e10 are both rejected.
    if (*v < INT32_MIN || *v > INT32_MAX || *v != std::trunc(*v))
      return Fault(std::string("field \"") + field + "\" holds " + ClipForLog(t_.FieldText(record, t_.FieldIndex(field))) +
                   ", not a whole number in range");
    into = static_cast<int>(*v);
  }
  void Real(int record, const char* field, float& into, bool compared) {
    const std::optional<double> v = Number(record, field, compared);
    if (!v) return;
    // A finite double beyond FLT_MAX would become infinite when narrowed to float.
    if (std::fabs(*v) > FLT_MAX)
      return Fault(std::string("field \"") + field + "\" holds " + ClipForLog(t_.FieldText(record, t_.FieldIndex(field))) +
                   ", beyond the range of a mass");
    into = static_cast<float>(*v);
  }
  void Fault(const std::string& text) {
    if (fault_.empty()) fault_ = text;
  }

  const db::Table& t_;
  std::string fault_;
  int reported_ = 0;
};

void ShowGrid(bool on) {
  FormDB->DBGridHeaders.SetEnabled(on);
  FormDB->DBGridHeaders.SetVisible(on);
}

}  // namespace

void SearchResultDatabase() {
  db::Table& stored = FormDB->TableHeaders;
  if (!stored.Active()) {
    ui::Log("Hint: no result-database is open, so none is searched");
    return;
  }
  if (stored.RecordCount() < 1) return;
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

  // Every record's numbers read and checked once, not once per scan. A decoy's entry is
  // no identification and links no scan; a database archived before decoys were left out
  // may still hold some.
  const int records = memory.RecordCount();
  RecordReader reader(memory);
  // Sized records + 1 so that slot r holds record r. Slot 0, decoy records and faulty records stay
  // empty and are never matched.
  std::vector<std::optional<RecordNumbers>> numbers(static_cast<size_t>(records) + 1);
  for (int r = 1; r <= records; ++r)
    if (!IsDecoyName(memory.FieldText(r, "protein_A")) && !IsDecoyName(memory.FieldText(r, "protein_B")))
      numbers[static_cast<size_t>(r)] = reader.Read(r);
  reader.Finish();

  ResetList(DbMatches, 1);
  // Every scan is cleared, element 0 included, so a scan left unmatched keeps 0.
  for (TScan& s : Scans) s.DbResult = 0;
  int c = 0;
  auto nextPump = std::chrono::steady_clock::now();
  // Element 0 of Scans is no scan: with charge 0 and mass 0 it would match a blank record.
  for (size_t s = 1; s < Scans.size() && !AbortSearch; ++s) {
    TScan& scan = Scans[s];
    for (int r = 1; r <= records; ++r) {
      const std::optional<RecordNumbers>& n = numbers[static_cast<size_t>(r)];
      // Written as a negated <= so that a NaN difference, from a NaN scan mass, counts as no
      // match.
      if (!n || n->charge != scan.numcharge || !(std::fabs(n->precursorMass - scan.precursormass) <= ToleranceDa))
        continue;
      // The first matching record in record order wins, and the break stops the search there. A
      // scan therefore adds at most one entry to DbMatches.
      scan.DbResult = r;
      ++c;
      Tdbmatch& m = DbMatches.emplace_back();
      // scanpointer takes the scan number stored in the record, not the index of the loaded scan.
      m.scanpointer = n->scan;
      m.Protein_A = memory.FieldText(r, "protein_A");
      m.Peptide_A = memory.FieldText(r, "peptide_A");
      m.Protein_B = memory.FieldText(r, "protein_B");
      m.Peptide_B = memory.FieldText(r, "peptide_B");
      m.Modification = memory.FieldText(r, "modification");
      m.modmass = n->modMass;
      m.score = n->score;
      m.masserror = n->massError;
      m.charge = n->charge;
      m.precursor_mass = n->precursorMass;
      m.observations = n->observations;
      break;
    }
    const auto now = std::chrono::steady_clock::now();
    // Time-based rather than per scan, so a large scan list does not spend its time redrawing
    // progress.
    if (now >= nextPump) {
      SetProgressPosition(static_cast<int>(s));
      ui::host().ProcessMessages();
      nextPump = now + std::chrono::milliseconds(15);
    }
  }

  ShowGrid(true);
  SetProgressPosition(0);
  // The memory copy is dropped only after the loop, because the matches copied their text from it.
  memory.Drop();
  ui::Log("The database pre-search returned " + std::to_string(c) + " matches");
}
