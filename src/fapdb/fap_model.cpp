/*
 * Stores FAP template lists and their per-protein pair matrices in SQLite. Matrices live as tables
 * in files, but in the shared memory database a matrix named "ProteinMatrix_…" with no table of
 * its own is instead held packed in a process-wide map. ReadMatrix and WriteMatrix choose between
 * the held store and a table. MatrixAsTable turns a held matrix into a table, and
 * WriteHeldMatricesToFile writes held matrices into a file in one transaction. Theoretical
 * templates copy the blank matrix and mark each adjacent residue pair of a sequence as expected or
 * possible, depending on the ProMob pair set. Coded templates write the same marks as one digit
 * per matrix row.
 */
#include "fapdb/fap_model.h"

#include <sqlite3.h>

#include <cctype>
#include <cstdlib>
#include <memory>
#include <unordered_map>

#include "ui/log.h"

namespace fap {

namespace {

// n and c run from 0, meaning off the axis, to AxisSize, so n * kSide + c gives each pair its own
// slot in PairSet and Matrix::firstRow.
constexpr int kSide = AxisSize + 1;

// The statement is finalized when it goes out of scope.
struct Statement {
  sqlite3_stmt* stmt = nullptr;
  // The constructor throws, so the destructor will not run: the statement is finalized here, and
  // the pointer is reset to null.
  Statement(sqlite3* handle, const std::string& sql) {
    if (sqlite3_prepare_v2(handle, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) {
      sqlite3_finalize(stmt);
      stmt = nullptr;
      throw db::Error(sqlite3_errmsg(handle));
    }
  }
  ~Statement() { sqlite3_finalize(stmt); }
  // No copies, so no statement is finalized twice.
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
};

sqlite3* HandleOf(db::Database& database) {
  // Throws with "no database" when the database reports no error text of its own.
  if (!database.Ok()) throw db::Error(database.Error().empty() ? "no database" : database.Error());
  return database.Handle();
}

// The column definitions used for new template lists and new matrix tables.
const char* const kTemplateDefinition =
    "\"protein\" VARCHAR(100), \"condition\" VARCHAR(100), \"valuestring\" VARCHAR(450), \"sequence\" TEXT, "
    "\"vyscore\" INTEGER, \"entry\" INTEGER";
const char* const kMatrixDefinition =
    "\"NC\" VARCHAR(2), \"NI\" INTEGER, \"CI\" INTEGER, \"Yvalue\" INTEGER, \"Observations\" INTEGER, "
    "\"Ref_RP\" INTEGER, \"Ref_CumRI\" INTEGER, \"Ref_AvgRI\" INTEGER, \"Obs_RP\" INTEGER, \"Obs_CumRI\" INTEGER, "
    "\"Obs_AvgRI\" INTEGER, \"ProteinPointer\" INTEGER";
// In brackets: the engine would read a missing field in double quotes as a text.
const char* const kMatrixFields =
    "[NC], [NI], [CI], [Yvalue], [Observations], [Ref_RP], [Ref_CumRI], [Ref_AvgRI], [Obs_RP], [Obs_CumRI], "
    "[Obs_AvgRI], [ProteinPointer]";

// A savepoint that rolls back unless released.
class Savepoint {
 public:
  // A savepoint also nests inside a transaction that is already open, where BEGIN would fail.
  explicit Savepoint(db::Database& database) : database_(database) { database_.Run("SAVEPOINT fap_write"); }
  // ROLLBACK TO undoes the writes but leaves the savepoint open, so RELEASE must follow to close
  // it.
  ~Savepoint() {
    if (!done_) {
      database_.Exec("ROLLBACK TO fap_write");
      database_.Exec("RELEASE fap_write");
    }
  }
  // If RELEASE throws, done_ stays false and the destructor rolls back.
  void Release() {
    database_.Run("RELEASE fap_write");
    done_ = true;
  }

 private:
  db::Database& database_;
  bool done_ = false;
};

// Rows of a table, -1 when there is no table of that name (letter case aside). The
// engine finds the name in its schema at once; a walk of the table list would make
// thousands of matrices cost the square of their number.
int64_t RowCount(sqlite3* handle, const std::string& table) {
  sqlite3_stmt* count = nullptr;
  const std::string sql = "SELECT count(*) FROM " + db::QuoteName(table);
  if (sqlite3_prepare_v2(handle, sql.c_str(), -1, &count, nullptr) != SQLITE_OK) {
    sqlite3_finalize(count);
    return -1;
  }
  // A failed step also counts as no table.
  const int64_t rows = sqlite3_step(count) == SQLITE_ROW ? sqlite3_column_int64(count, 0) : -1;
  sqlite3_finalize(count);
  return rows;
}

// The whole-number fields of a row after "NC", in table order.
constexpr size_t kNumbers = 11;
// Pointers to the eleven numbers in table order, so element i binds to parameter i + 2 and reads
// column i + 1. A const row gives pointers to const.
template <class Row>
auto Numbers(Row& r) {
  return std::array{&r.NI,        &r.CI,     &r.Yvalue,    &r.Observations, &r.Ref_RP,        &r.Ref_CumRI,
                    &r.Ref_AvgRI, &r.Obs_RP, &r.Obs_CumRI, &r.Obs_AvgRI,    &r.ProteinPointer};
}

void InsertRows(sqlite3* handle, const std::string& table, const Matrix& matrix) {
  // One prepared statement is reused for every row: each row is bound, stepped and reset.
  // SQLITE_STATIC does not copy the text, so r.NC must stay alive until its step.
  Statement insert(handle, "INSERT INTO " + db::QuoteName(table) + " (" + kMatrixFields +
                               ") VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12)");
  for (const PairRow& r : matrix.rows) {
    sqlite3_bind_text(insert.stmt, 1, r.NC.data(), static_cast<int>(r.NC.size()), SQLITE_STATIC);
    const auto values = Numbers(r);
    for (size_t i = 0; i < kNumbers; ++i) sqlite3_bind_int(insert.stmt, static_cast<int>(i) + 2, *values[i]);
    // The error propagates, so the caller's savepoint or transaction undoes the rows already
    // inserted.
    if (sqlite3_step(insert.stmt) != SQLITE_DONE) throw db::Error(sqlite3_errmsg(handle));
    sqlite3_reset(insert.stmt);
  }
}

// "12abc" gives 12; "" or "x" gives 0.
int Integer(const std::string& text) {
  // Lenient: a stored integer, or the leading number of a text.
  return static_cast<int>(std::strtol(text.c_str(), nullptr, 10));
}

// ---- The held matrices of "MEMORY" ----

// A held matrix: the numbers of every row as zigzag varints (mostly one byte each), and
// the "NC" texts, shared with the blank's when they are the same. About 5 kB a matrix.
struct HeldMatrix {
  // The same vector as AxisPairs() when the rows follow the blank matrix's order.
  std::shared_ptr<const std::vector<std::string>> nc;
  std::string numbers;
};

// Built once from BlankMatrix and shared by every held matrix whose pairs match it.
const std::shared_ptr<const std::vector<std::string>>& AxisPairs() {
  static const std::shared_ptr<const std::vector<std::string>> pairs = [] {
    auto v = std::make_shared<std::vector<std::string>>();
    for (const PairRow& r : BlankMatrix().rows) v->push_back(r.NC);
    return v;
  }();
  return pairs;
}

void PutNumber(std::string& out, int value) {
  // Zigzag maps 0, -1, 1, -2 to 0, 1, 2, 3, so small negative numbers stay short. Seven bits go
  // into each byte, low bits first, and the high bit marks that more bytes follow. 300 gives z =
  // 600, written as 0xD8 0x04.
  uint32_t z = (static_cast<uint32_t>(value) << 1) ^ static_cast<uint32_t>(value >> 31);
  for (; z >= 0x80; z >>= 7) out += static_cast<char>(z | 0x80);
  out += static_cast<char>(z);
}

// Reads back what PutNumber wrote and moves at past it. z = 3 gives 1 ^ 0xFFFFFFFF, which is -2.
int TakeNumber(const char*& at) {
  uint32_t z = 0;
  for (int shift = 0;; shift += 7) {
    const auto b = static_cast<uint8_t>(*at++);
    z |= static_cast<uint32_t>(b & 0x7f) << shift;
    if (!(b & 0x80)) break;
  }
  // 0u - (z & 1) is all ones for odd z, which flips the shifted value into a negative one.
  return static_cast<int>((z >> 1) ^ (0u - (z & 1)));
}

HeldMatrix Pack(const Matrix& m) {
  HeldMatrix h;
  const std::vector<std::string>& axis = *AxisPairs();
  bool onAxis = m.rows.size() == axis.size();
  // Shares the axis vector only when every row's NC matches the blank matrix's, in the same order.
  for (size_t i = 0; onAxis && i < axis.size(); ++i) onAxis = m.rows[i].NC == axis[i];
  if (onAxis) {
    h.nc = AxisPairs();
  } else {
    auto own = std::make_shared<std::vector<std::string>>();
    for (const PairRow& r : m.rows) own->push_back(r.NC);
    h.nc = std::move(own);
  }
  // At least one byte for each number.
  h.numbers.reserve(m.rows.size() * kNumbers + 16);
  for (const PairRow& r : m.rows)
    for (const int* v : Numbers(r)) PutNumber(h.numbers, *v);
  return h;
}

// The row count comes from nc, and each row takes eleven numbers in the order Pack wrote them.
Matrix Unpack(const HeldMatrix& h) {
  Matrix m;
  m.rows.resize(h.nc->size());
  const char* at = h.numbers.data();
  for (size_t i = 0; i < m.rows.size(); ++i) {
    m.rows[i].NC = (*h.nc)[i];
    for (int* v : Numbers(m.rows[i])) *v = TakeNumber(at);
  }
  // firstRow is not stored, so it is rebuilt from the NC texts.
  m.Index();
  return m;
}

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Held by lower-case name: the engine's table names match without regard to case.
std::unordered_map<std::string, HeldMatrix>& Held() {
  static std::unordered_map<std::string, HeldMatrix> held;
  return held;
}

// The held matrix of that name in `database`, null when there is none.
const HeldMatrix* FindHeld(db::Database& database, const std::string& table) {
  // Only the shared memory database has held matrices.
  if (&database != &db::Database::Memory()) return nullptr;
  const auto it = Held().find(Lower(table));
  return it == Held().end() ? nullptr : &it->second;
}

// Whether a write of matrix `table` into `database` goes to the store.
bool HoldsWrite(db::Database& database, const std::string& table) {
  // Only "proteinmatrix_" names in the memory database, in any letter case. A name that already
  // has a real table keeps writing to that table.
  if (&database != &db::Database::Memory() || Lower(table).rfind("proteinmatrix_", 0) != 0) return false;
  return FindHeld(database, table) || !database.HasTable(table);
}

}  // namespace

// 7 gives "ProteinMatrix_7".
std::string MatrixName(int entry) { return "ProteinMatrix_" + std::to_string(entry); }

// The row's 1-based place in BlankMatrix's order. n = 2, c = 3 gives AxisSize + 3. Out-of-range
// letters give 0, which callers treat as no row.
int RowOfPair(int n, int c) {
  if (n < 1 || n > AxisSize || c < 1 || c > AxisSize) return 0;
  return (n - 1) * AxisSize + c;
}

const Axis& ResidueAxisLookup() {
  static const Axis axis = [] {
    Axis a;
    // Maps each letter of ResidueAxis to its 1-based position, indexed by the byte value.
    for (int i = 0; i < AxisSize; ++i) a.index[static_cast<unsigned char>(ResidueAxis[i])] = static_cast<uint8_t>(i + 1);
    return a;
  }();
  return axis;
}

PairSet ProMobPairs(const std::vector<TProMobFragment>& table) {
  PairSet set;
  const Axis& axis = ResidueAxisLookup();
  // Entry 0 is not read, as in TheoreticalMatrixPlain.
  for (size_t i = 1; i < table.size(); ++i) {
    const std::string& pair = table[i].fragpep;
    if (pair.size() != 2) continue;
    const int n = axis.Of(pair[0]), c = axis.Of(pair[1]);
    // A fragment counts only when both of its letters are on the axis.
    if (n > 0 && c > 0) set.has[static_cast<size_t>(n * kSide + c)] = true;
  }
  return set;
}

// ---- Tables ----

void CreateTemplateTables(db::Database& database) {
  // Both tables and the blank rows arrive together or not at all. A db::Error rolls back and is
  // rethrown.
  database.StartTransaction();
  try {
    database.Run(std::string("CREATE TABLE \"templates\" (") + kTemplateDefinition + ")");
    database.Run(std::string("CREATE TABLE \"ProteinTemplate\" (") + kMatrixDefinition + ")");
    InsertRows(HandleOf(database), BlankMatrixTable, BlankMatrix());
    database.Commit();
  } catch (const db::Error&) {
    database.Rollback();
    throw;
  }
}

std::string TemplateSchemaFault(db::Database& database) {
  using namespace field;
  // The template list's fields and the matrix fields. The result is SchemaFault's text, which
  // callers treat as fine when empty.
  static const std::vector<db::TableShape> shapes = {
      {TemplatesTable, {Protein, Condition, Valuestring, Sequence, Vyscore, Entry}},
      {"ProteinMatrix",
       {NC, NI, CI, Yvalue, Observations, Ref_RP, Ref_CumRI, Ref_AvgRI, Obs_RP, Obs_CumRI, Obs_AvgRI, ProteinPointer},
       true}};
  return db::SchemaFault(database, shapes);
}

std::optional<int> EntryOf(const db::RecordSet& list, int record) {
  const std::string& text = list.FieldText(record, field::Entry);
  // An empty Entry field means the template has no entry number.
  if (text.empty()) return std::nullopt;
  return Integer(text);
}

Template ReadTemplate(const db::RecordSet& list, int record) {
  Template t;
  t.protein = list.FieldText(record, field::Protein);
  t.condition = list.FieldText(record, field::Condition);
  t.valuestring = list.FieldText(record, field::Valuestring);
  t.sequence = list.FieldText(record, field::Sequence);
  t.vyscore = Integer(list.FieldText(record, field::Vyscore));
  t.entry = EntryOf(list, record);
  return t;
}

void AppendTemplate(db::Table& list, const Template& t) {
  list.Append();
  list.SetText(field::Protein, t.protein);
  list.SetText(field::Condition, t.condition);
  list.SetText(field::Valuestring, t.valuestring);
  list.SetText(field::Sequence, t.sequence);
  list.SetInteger(field::Vyscore, t.vyscore);
  // Without an entry, the Entry field is left unset rather than written as 0.
  if (t.entry) list.SetInteger(field::Entry, *t.entry);
  list.Post();
}

void Matrix::Index() {
  // -1 marks a pair with no row. Only the first row of each pair is kept, and rows whose NC is not
  // two characters are skipped.
  firstRow.fill(-1);
  const Axis& axis = ResidueAxisLookup();
  for (size_t i = 0; i < rows.size(); ++i) {
    const std::string& nc = rows[i].NC;
    if (nc.size() != 2) continue;
    const int n = axis.Of(nc[0]), c = axis.Of(nc[1]);
    int32_t& slot = firstRow[static_cast<size_t>(n * kSide + c)];
    if (n > 0 && c > 0 && slot < 0) slot = static_cast<int32_t>(i);
  }
}

PairRow* Matrix::Find(int n, int c) {
  // Off-axis letters, which give 0, find nothing, so callers may pass Axis::Of results directly.
  if (n < 1 || n > AxisSize || c < 1 || c > AxisSize) return nullptr;
  const int32_t at = firstRow[static_cast<size_t>(n * kSide + c)];
  return at < 0 ? nullptr : &rows[static_cast<size_t>(at)];
}

const PairRow* Matrix::Find(int n, int c) const { return const_cast<Matrix*>(this)->Find(n, c); }

// Rows are in n-major order, which RowOfPair follows. Only NC, NI and CI are set; the other
// numbers keep PairRow's defaults.
Matrix BlankMatrix() {
  Matrix m;
  m.rows.reserve(MatrixRowCount);
  for (int n = 1; n <= AxisSize; ++n)
    for (int c = 1; c <= AxisSize; ++c) {
      PairRow r;
      r.NC = {ResidueAxis[n - 1], ResidueAxis[c - 1]};
      r.NI = n;
      r.CI = c;
      m.rows.push_back(std::move(r));
    }
  m.Index();
  return m;
}

// A held matrix is unpacked first. Otherwise the table is read in rowid order, which is insertion
// order. No database or no such table gives nullopt.
std::optional<Matrix> ReadMatrix(db::Database& database, const std::string& table) {
  if (const HeldMatrix* held = FindHeld(database, table)) return Unpack(*held);
  if (!database.Ok()) return std::nullopt;
  sqlite3* handle = database.Handle();
  // Tells a missing table (nullopt) from a failing one, which would throw when prepared below.
  if (RowCount(handle, table) < 0) return std::nullopt;
  Statement read(handle, std::string("SELECT ") + kMatrixFields + " FROM " + db::QuoteName(table) + " ORDER BY rowid");
  Matrix m;
  m.rows.reserve(MatrixRowCount);
  int step;
  while ((step = sqlite3_step(read.stmt)) == SQLITE_ROW) {
    PairRow r;
    const unsigned char* nc = sqlite3_column_text(read.stmt, 0);
    // A NULL NC stays empty. sqlite3_column_int reads NULL numbers as 0.
    if (nc) r.NC = reinterpret_cast<const char*>(nc);
    const auto values = Numbers(r);
    for (size_t i = 0; i < kNumbers; ++i) *values[i] = sqlite3_column_int(read.stmt, static_cast<int>(i) + 1);
    m.rows.push_back(std::move(r));
  }
  // A failure partway through throws rather than returning a partial matrix.
  if (step != SQLITE_DONE) throw db::Error(sqlite3_errmsg(handle));
  m.Index();
  return m;
}

namespace {

// Runs under a savepoint, so a failure leaves the old table as it was.
void WriteMatrixTable(db::Database& database, const std::string& table, const Matrix& matrix) {
  sqlite3* handle = HandleOf(database);
  Savepoint savepoint(database);
  // A table of the same rows is refilled in place: no change of the schema, which every
  // prepared statement would notice.
  const int64_t rows = RowCount(handle, table);
  if (rows >= 0 && rows == static_cast<int64_t>(matrix.rows.size())) {
    database.Run("DELETE FROM " + db::QuoteName(table));
  } else {
    // A different row count means the old table is dropped and made anew.
    if (rows >= 0) database.Run("DROP TABLE " + db::QuoteName(table));
    database.Run("CREATE TABLE " + db::QuoteName(table) + " (" + kMatrixDefinition + ")");
  }
  InsertRows(handle, table, matrix);
  savepoint.Release();
}

}  // namespace

void WriteMatrix(db::Database& database, const std::string& table, const Matrix& matrix) {
  if (HoldsWrite(database, table)) {
    // Replaces any earlier held copy under the same name.
    Held()[Lower(table)] = Pack(matrix);
    return;
  }
  WriteMatrixTable(database, table, matrix);
}

// Counts both held matrices and real tables.
bool HasMatrix(db::Database& database, const std::string& table) {
  return FindHeld(database, table) || database.HasTable(table);
}

bool IsHeldMatrix(const std::string& table) { return FindHeld(db::Database::Memory(), table) != nullptr; }

// Writes the table first and drops the held copy only afterwards, so a failed write keeps the held
// copy. Once the table exists, HoldsWrite sends later writes to the table.
void MatrixAsTable(db::Database& memory, const std::string& table) {
  const HeldMatrix* held = FindHeld(memory, table);
  if (!held) return;
  WriteMatrixTable(memory, table, Unpack(*held));
  Held().erase(Lower(table));
}

void ForgetHeldMatrices() { Held().clear(); }

// Opens the file on its own connection and writes every table in one transaction. A named matrix
// that is not held throws and rolls back all of them. step runs after each table.
void WriteHeldMatricesToFile(const std::string& file, const std::vector<std::string>& tables,
                             const std::function<void()>& step) {
  db::Database out;
  out.SetFileName(file);
  if (!out.Open()) throw db::Error("Cannot open " + file + ": " + out.Error());
  // Each new table has the engine pass over the schema: a cache that holds it all keeps
  // that pass in memory.
  out.Run("PRAGMA cache_size = -65536");
  sqlite3* handle = out.Handle();
  out.StartTransaction();
  try {
    for (const std::string& table : tables) {
      const HeldMatrix* held = FindHeld(db::Database::Memory(), table);
      if (!held) throw db::Error("no such table: " + table);
      // Replaces a table of the same name that the file may already hold.
      out.Run("DROP TABLE IF EXISTS " + db::QuoteName(table));
      out.Run("CREATE TABLE " + db::QuoteName(table) + " (" + kMatrixDefinition + ")");
      InsertRows(handle, table, Unpack(*held));
      if (step) step();
    }
    out.Commit();
  } catch (const db::Error&) {
    out.Rollback();
    throw;
  }
}

void ReplaceTable(db::Database& from, const std::string& table, db::Database& to, const std::string& name) {
  db::Table source(&from, table);
  const db::Table copy = source.CopyTo(to, name);
  // The copy's own error text goes into the exception.
  if (!copy.Active()) throw db::Error("Cannot copy table " + table + " to " + name + ": " + copy.Error());
}

// The blank matrix is always copied. The list is closed before its table is replaced, then
// reopened on the memory database under MemTemplatesTable.
void CopyMasterToMemory(db::Database& master, db::Database& memory, db::Table* list) {
  ReplaceTable(master, BlankMatrixTable, memory, MemProteinTemplateTable);
  if (!list) return;
  list->Close();
  ReplaceTable(master, TemplatesTable, memory, MemTemplatesTable);
  list->SetDatabase(&memory);
  list->SetTableName(MemTemplatesTable);
  if (!list->Open()) throw db::Error(list->Error());
}

// ---- Theoretical templates ----

Matrix TheoreticalMatrix(const Matrix& blank, std::string_view sequence, int proteinPointer, const PairSet& promob) {
  // Each row gets the protein pointer. Each adjacent pair of the sequence then marks its row:
  // "ACD" marks AC and CD. Pairs with a letter off the axis find no row and are skipped, and a
  // repeated pair gets the same mark again.
  Matrix m = blank;
  for (PairRow& r : m.rows) r.ProteinPointer = proteinPointer;
  const Axis& axis = ResidueAxisLookup();
  for (size_t k = 0; k + 1 < sequence.size(); ++k) {
    const int n = axis.Of(sequence[k]), c = axis.Of(sequence[k + 1]);
    if (PairRow* r = m.Find(n, c)) r->Yvalue = promob.Has(n, c) ? CodeExpected : CodePossible;
  }
  return m;
}

// Gives what TheoreticalMatrix gives for axis letters, by comparing strings instead of looking
// them up. ProMob entries are matched as whole strings, and only the first row with that NC is
// marked.
Matrix TheoreticalMatrixPlain(const Matrix& blank, std::string_view sequence, int proteinPointer,
                              const std::vector<TProMobFragment>& promob) {
  Matrix m = blank;
  for (PairRow& r : m.rows) r.ProteinPointer = proteinPointer;
  for (size_t k = 0; k + 1 < sequence.size(); ++k) {
    const std::string pair(sequence.substr(k, 2));
    bool mobile = false;
    for (size_t i = 1; i < promob.size(); ++i)
      if (promob[i].fragpep == pair) mobile = true;
    for (PairRow& r : m.rows)
      if (r.NC == pair) {
        r.Yvalue = mobile ? CodeExpected : CodePossible;
        break;
      }
  }
  return m;
}

void MemYiffProtein(db::Database& memory, db::Table& list, const Matrix& blank, int p, const TProtein& protein,
                    const PairSet& promob) {
  Template t;
  t.entry = p;
  t.protein = protein.Name;
  t.condition = "Theoretical";
  t.sequence = protein.Sequence;
  AppendTemplate(list, t);
  // In the memory database, a name with no table means the matrix is held rather than written as a
  // table.
  WriteMatrix(memory, MatrixName(p), TheoreticalMatrix(blank, protein.Sequence, p, promob));
}

void MakeTheoreticalTemplates(db::Database& master, db::Database& memory, db::Table& list,
                              const std::vector<TProtein>& proteins, const PairSet& promob,
                              const std::function<void(int index)>& step) {
  // The list starts from the master's fresh copy, so earlier memory templates are replaced.
  CopyMasterToMemory(master, memory, &list);
  const std::optional<Matrix> blank = ReadMatrix(memory, MemProteinTemplateTable);
  if (!blank) throw db::Error("no table " + std::string(MemProteinTemplateTable));
  for (size_t i = 0; i < proteins.size(); ++i) {
    // Sequences of two residues or fewer get no template, yet step still runs for them. Entries
    // are list indexes, so they may have gaps.
    if (proteins[i].Sequence.size() > 2) MemYiffProtein(memory, list, *blank, static_cast<int>(i), proteins[i], promob);
    if (step) step(static_cast<int>(i));
  }
}

// ---- Coded templates ----

PastedSequence YIFFaProteinSequence(const std::vector<std::string>& lines) {
  PastedSequence pasted;
  for (const std::string& line : lines) {
    // Any line containing '>' is a name line: up to 100 characters after its first one, and a
    // later name line replaces an earlier one. All other lines are joined into the sequence, with
    // no separator.
    if (line.find('>') != std::string::npos)
      pasted.name = line.substr(line.empty() ? 0 : 1, 100);
    else
      pasted.sequence += line;
  }
  return pasted;
}

// One entry for each adjacent pair. A letter off the axis gives 0 and never counts as expected.
std::vector<DrawnPair> SequencePairs(std::string_view sequence, const PairSet& promob) {
  std::vector<DrawnPair> pairs;
  if (sequence.size() < 2) return pairs;
  pairs.reserve(sequence.size() - 1);
  const Axis& axis = ResidueAxisLookup();
  for (size_t k = 0; k + 1 < sequence.size(); ++k) {
    DrawnPair d;
    d.n = axis.Of(sequence[k]);
    d.c = axis.Of(sequence[k + 1]);
    d.expected = d.n > 0 && d.c > 0 && promob.Has(d.n, d.c);
    pairs.push_back(d);
  }
  return pairs;
}

std::string CodedTemplate(std::string_view sequence, const PairSet& promob) {
  std::string code(MatrixRowCount, '0');
  for (const DrawnPair& d : SequencePairs(sequence, promob))
    if (const int row = RowOfPair(d.n, d.c)) code[static_cast<size_t>(row - 1)] = d.expected ? '3' : '4';
  return code;
}

// The same digits CodedTemplate writes.
char CodeOfColour(uint32_t colour) {
  if (colour == ColourNavy) return '3';
  if (colour == ColourBlack) return '4';
  return '0';
}

void TheoreticalTemplateToDatabase(db::Table& list, const std::string& name, const std::string& sequence,
                                   const std::string& code) {
  Template t;
  t.protein = name;
  t.valuestring = code;
  // With no entry, AppendTemplate leaves the Entry field unset.
  t.condition = "dummy value";
  t.sequence = sequence;
  AppendTemplate(list, t);
  ui::Log("Saved OK");
}

void CodedProteinTemplate(db::Table& list, const TProtein& protein, const PairSet& promob) {
  ui::Log("Sequence: " + protein.Sequence);
  TheoreticalTemplateToDatabase(list, protein.Name, protein.Sequence, CodedTemplate(protein.Sequence, promob));
}

void ProteinsToYIFF(const db::Table& fileList, db::Database& memory, db::Table& list,
                    const std::vector<TProtein>& proteins, const PairSet& promob) {
  // The memory list is replaced by a copy of the file's list, kept under the list's own table name
  // or MemTemplatesTable. Coded templates are then appended to it.
  db::Database* from = fileList.DatabaseOf();
  if (!from) throw db::Error("no template database is open");
  const std::string name = list.TableName().empty() ? MemTemplatesTable : list.TableName();
  list.Close();
  ReplaceTable(*from, fileList.TableName(), memory, name);
  list.SetDatabase(&memory);
  list.SetTableName(name);
  if (!list.Open()) throw db::Error(list.Error());
  for (const TProtein& protein : proteins)
    if (protein.Sequence.size() > 2) CodedProteinTemplate(list, protein, promob);
}

void ProteomeToYiff(db::Table& list, const std::vector<std::string>& tickedNames,
                    const std::vector<TProtein>& proteins, const PairSet& promob) {
  // Each ticked name takes the first protein of that name; names with no match are skipped, and a
  // name ticked twice is appended twice.
  for (const std::string& name : tickedNames)
    for (const TProtein& protein : proteins)
      if (protein.Name == name) {
        CodedProteinTemplate(list, protein, promob);
        break;
      }
}

}  // namespace fap
