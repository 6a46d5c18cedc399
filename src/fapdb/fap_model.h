// The FAP (fragment-pair) matrix model: the residue axis and pair codes, the template list
// and the 400-row matrix tables (in the in-memory database "MEMORY" or a template file),
// a matrix held as a value while an operation works on it, and the theoretical and coded
// templates made from sequences.
//
// Index bases: Proteins 1-based (element 0 has no sequence); the residue axis 1..20 as
// GetResidueIndex gives it for the first residue set (0: a letter off the axis); matrix rows
// 1..400 in table order, the blank in axis order (row (N - 1) x 20 + C); template records
// 1.. in list order.
//
// A template's matrix is the table MatrixName(entry): every operation finds it through the
// template's "entry", never its row number. A template without an entry (a coded one) has
// no matrix; operations that walk matrices pass it over with a log line. Writers of a
// matrix replace the whole table inside a savepoint, so a failure leaves the old one; a
// db::Table opened on a matrix an operation wrote reads it again (Refresh) to show it.
// The template list is written through the db::Table given, so its watchers follow.
// Engine failures raise db::Error with the engine's text.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "db/database.h"
#include "model/definitions.h"
#include "model/protein.h"

namespace fap {

inline constexpr int AxisSize = 20;
inline constexpr int MatrixRowCount = 400;
// The residue table's order: index i (1..20) is letter i of this text.
inline constexpr char ResidueAxis[] = "GASPVTCINDQKEMHFRYWL";

// Pair codes of "Yvalue".
inline constexpr int CodeAbsent = 0;
inline constexpr int CodeExpected = 3;
inline constexpr int CodePossible = 4;

// Table names. A file holds "templates" and "ProteinTemplate"; "MEMORY" holds the working
// copies "MemTemplates" and "MemProteinTemplate" (or "templates", after a file is opened)
// and the matrices.
inline constexpr char TemplatesTable[] = "templates";
inline constexpr char BlankMatrixTable[] = "ProteinTemplate";
inline constexpr char MemTemplatesTable[] = "MemTemplates";
inline constexpr char MemProteinTemplateTable[] = "MemProteinTemplate";
// "ProteinMatrix_" and the entry in decimal.
std::string MatrixName(int entry);
// Row of pair (N, C) in a matrix in axis order, 1..400; 0 when an index is off the axis.
int RowOfPair(int n, int c);

// Residue index 1..20 of every byte (0 off the axis), read once from GetResidueIndex.
struct Axis {
  std::array<uint8_t, 256> index{};
  int Of(char letter) const { return index[static_cast<unsigned char>(letter)]; }
};
const Axis& ResidueAxisLookup();

// The proton-mobility pairs ("fragpep" of the table's rows) on the axis.
struct PairSet {
  std::array<bool, (AxisSize + 1) * (AxisSize + 1)> has{};
  bool Has(int n, int c) const { return has[static_cast<size_t>(n * (AxisSize + 1) + c)]; }
};
// From ProMobTable-shaped rows (1-based, entry 0 ignored).
PairSet ProMobPairs(const std::vector<TProMobFragment>& table);

// ---- Tables ----

// Field names; the engine matches them without regard to letter case.
namespace field {
inline constexpr char Protein[] = "protein";
inline constexpr char Condition[] = "condition";
inline constexpr char Valuestring[] = "valuestring";
inline constexpr char Sequence[] = "sequence";
inline constexpr char Vyscore[] = "vyscore";
inline constexpr char Entry[] = "entry";
inline constexpr char NC[] = "NC";
inline constexpr char NI[] = "NI";
inline constexpr char CI[] = "CI";
inline constexpr char Yvalue[] = "Yvalue";
inline constexpr char Observations[] = "Observations";
inline constexpr char Ref_RP[] = "Ref_RP";
inline constexpr char Ref_CumRI[] = "Ref_CumRI";
inline constexpr char Ref_AvgRI[] = "Ref_AvgRI";
inline constexpr char Obs_RP[] = "Obs_RP";
inline constexpr char Obs_CumRI[] = "Obs_CumRI";
inline constexpr char Obs_AvgRI[] = "Obs_AvgRI";
inline constexpr char ProteinPointer[] = "ProteinPointer";
}  // namespace field

// Template list fields, in their order: "protein", "condition", "valuestring", "sequence",
// "vyscore", "entry" (the grid shows the first five as columns 1 to 5). "sequence" holds a
// whole protein.
// Matrix fields: "NC", "NI", "CI", "Yvalue", "Observations", "Ref_RP", "Ref_CumRI",
// "Ref_AvgRI", "Obs_RP", "Obs_CumRI", "Obs_AvgRI", "ProteinPointer".
// Makes "ProteinTemplate" (the 400 pairs in axis order, code 0, counts 0) and an empty
// "templates" in a database that has neither; the master copy and "YiffTemplates.abs"
// are made with it.
void CreateTemplateTables(db::Database& database);
// Why an open database is no template file the program made (db::SchemaFault with the
// template list and the matrices "ProteinMatrix..." and their fields), empty when it is one.
std::string TemplateSchemaFault(db::Database& database);

// One row of the template list.
struct Template {
  std::string protein;
  std::string condition;    // "Theoretical", "dummy value" or "stripped"
  std::string valuestring;  // coded template, or the coverage of the last search
  std::string sequence;
  int vyscore = 0;
  std::optional<int> entry;  // none for a coded template
};
// Record `record` (1-based) of a template list.
Template ReadTemplate(const db::RecordSet& list, int record);
// The entry of record `record`, none when the field is empty.
std::optional<int> EntryOf(const db::RecordSet& list, int record);
// Appends and posts a row.
void AppendTemplate(db::Table& list, const Template& t);

// One matrix row.
struct PairRow {
  std::string NC;
  int NI = 0, CI = 0;
  int Yvalue = 0;
  int Observations = 0;
  int Ref_RP = 0, Ref_CumRI = 0, Ref_AvgRI = 0;
  int Obs_RP = 0, Obs_CumRI = 0, Obs_AvgRI = 0;
  int ProteinPointer = 0;
  bool operator==(const PairRow&) const = default;
};

// A matrix held as a value: its rows in table order and, per pair on the axis, the first
// row whose "NC" is that pair (rows are found through it, not by walking the 400).
struct Matrix {
  std::vector<PairRow> rows;
  std::array<int32_t, (AxisSize + 1) * (AxisSize + 1)> firstRow{};  // -1: no row
  // Rebuilds firstRow from the rows' "NC".
  void Index();
  // The first row of pair (N, C), null when there is none or an index is off the axis.
  PairRow* Find(int n, int c);
  const PairRow* Find(int n, int c) const;
  bool operator==(const Matrix& o) const { return rows == o.rows; }
};
// The blank matrix: 400 rows in axis order, code 0, counts 0.
Matrix BlankMatrix();
// Reads a matrix table; none when the table does not exist.
std::optional<Matrix> ReadMatrix(db::Database& database, const std::string& table);
// Writes a matrix as table `table` of `database`, replacing one of that name (letter case
// aside), whole or not at all.
void WriteMatrix(db::Database& database, const std::string& table, const Matrix& matrix);

// Matrices of "MEMORY" are held as packed values beside the engine, not as tables: each
// new table costs the engine a pass over all the others, so thousands of templates
// would cost the square of their number. A matrix name of "MEMORY" that is no table is
// read and written in the held store; one that is a table (opened from a file, or shown
// through a db::Table) stays a table. A name is never in both.
// Whether `table` is a matrix of `database`, held or as a table.
bool HasMatrix(db::Database& database, const std::string& table);
// Whether `table` is held in the store of "MEMORY".
bool IsHeldMatrix(const std::string& table);
// Turns a held matrix into a table of "MEMORY", so that a db::Table can open it.
void MatrixAsTable(db::Database& memory, const std::string& table);
// Forgets every held matrix (what dropping the tables does for tables).
void ForgetHeldMatrices();
// Writes the held matrices `tables` into the database file `file`, in that order, each
// replacing a table of its name, all in one transaction: all or none (db::Error). `step`
// runs after each matrix (progress and pending messages).
void WriteHeldMatricesToFile(const std::string& file, const std::vector<std::string>& tables,
                             const std::function<void()>& step = {});

// Copies a table between databases, replacing one of that name; raises db::Error with the
// engine's text when the copy fails.
void ReplaceTable(db::Database& from, const std::string& table, db::Database& to, const std::string& name);

// The in-memory working copies of a master copy: "MemProteinTemplate" from its
// "ProteinTemplate" and, with `templates`, the list `list` names (closed, replaced by the
// master's empty "templates", reopened). A second run replaces what the first made.
void CopyMasterToMemory(db::Database& master, db::Database& memory, db::Table* list);

// ---- Theoretical templates ----

// The matrix of a theoretical template: `blank` with "ProteinPointer" = `proteinPointer`
// on every row and, for each adjacent pair of the sequence on the axis, the pair's first
// row coded 3 (a proton-mobility pair) or 4. Letters off the axis change nothing.
Matrix TheoreticalMatrix(const Matrix& blank, std::string_view sequence, int proteinPointer, const PairSet& promob);
// The same as a plain walk of the 400 rows per pair: the oracle of the above.
Matrix TheoreticalMatrixPlain(const Matrix& blank, std::string_view sequence, int proteinPointer,
                              const std::vector<TProMobFragment>& promob);

// MemYiffProtein: appends the template of protein `p` ("entry" p, "Theoretical") to `list`
// and writes its matrix MatrixName(p) into `memory`.
void MemYiffProtein(db::Database& memory, db::Table& list, const Matrix& blank, int p, const TProtein& protein,
                    const PairSet& promob);

// "Make Theoretical Templates": replaces the in-memory working copies from `master`
// (CopyMasterToMemory) and runs MemYiffProtein for every protein from index 0 whose
// sequence has more than 2 letters. `step` runs after every index, skipped or not
// (progress and pending messages).
void MakeTheoreticalTemplates(db::Database& master, db::Database& memory, db::Table& list,
                              const std::vector<TProtein>& proteins, const PairSet& promob,
                              const std::function<void(int index)>& step);

// ---- Coded templates ----

// A pasted sequence: "Unknown Protein" and the lines without ">" run together; a line with
// ">" anywhere names the protein (the line without its first character, at most 100).
struct PastedSequence {
  std::string name = "Unknown Protein";
  std::string sequence;
};
PastedSequence YIFFaProteinSequence(const std::vector<std::string>& lines);

// The drawn pairs of a sequence in order: residue indexes (0 off the axis) and whether
// the pair is a proton-mobility pair. A pair with an index 0 is drawn nowhere.
struct DrawnPair {
  int n = 0, c = 0;
  bool expected = false;
};
std::vector<DrawnPair> SequencePairs(std::string_view sequence, const PairSet& promob);

// The 400-character code of a sequence's pairs: character (N - 1) x 20 + C is "3"
// (expected), "4" (possible) or "0" (absent).
std::string CodedTemplate(std::string_view sequence, const PairSet& promob);
// The code character of a drawn cell's colour: navy "3", black "4", any other "0".
char CodeOfColour(uint32_t colour);
inline constexpr uint32_t ColourNavy = 0x800000;  // $00BBGGRR
inline constexpr uint32_t ColourBlack = 0x000000;

// TheoreticalTemplateToDatabase: appends a coded template ("dummy value", no entry, no
// matrix) and logs "Saved OK".
void TheoreticalTemplateToDatabase(db::Table& list, const std::string& name, const std::string& sequence,
                                   const std::string& code);

// ProteinsToYIFF: `list` becomes a copy of the file's template list `fileList`, then gets a
// coded template of every protein whose sequence has more than 2 letters (log line
// "Sequence: " and the sequence for each).
void ProteinsToYIFF(const db::Table& fileList, db::Database& memory, db::Table& list,
                    const std::vector<TProtein>& proteins, const PairSet& promob);

// ProteomeToYiff's templates: a coded template of the first protein whose Name equals each
// ticked name, in order; names without protein are passed over.
void ProteomeToYiff(db::Table& list, const std::vector<std::string>& tickedNames,
                    const std::vector<TProtein>& proteins, const PairSet& promob);

// One coded template of a protein (the step ProteinsToYIFF and ProteomeToYiff repeat).
void CodedProteinTemplate(db::Table& list, const TProtein& protein, const PairSet& promob);

}  // namespace fap
