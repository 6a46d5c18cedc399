// The FAP model: residue axis, table schemas, matrices as values and in "MEMORY", and the
// theoretical and coded templates.
#include <random>

#include "fap_fixture.h"
#include "model/residues.h"
#include "support/random_protein.h"

namespace {

class FapModelTest : public FapTest {
 protected:
  void MakeTemplates() {
    fap::MakeTheoreticalTemplates(master_, Memory(), list_, Proteins, promob_, nullptr);
  }
  // Rows of `m` whose fields differ from the blank's, as their pairs.
  static std::vector<std::string> Changed(const fap::Matrix& m) {
    const fap::Matrix blank = fap::BlankMatrix();
    std::vector<std::string> changed;
    for (size_t i = 0; i < m.rows.size(); ++i)
      if (m.rows[i].Yvalue != blank.rows[i].Yvalue) changed.push_back(m.rows[i].NC);
    return changed;
  }
};

TEST_F(FapModelTest, AxisFollowsTheResidueTableAndRowsFollowTheAxis) {
  for (int i = 1; i <= fap::AxisSize; ++i) {
    const std::string letter(1, fap::ResidueAxis[i - 1]);
    EXPECT_EQ(GetResidueIndex(letter), i) << letter;
    EXPECT_EQ(fap::ResidueAxisLookup().Of(letter[0]), i);
  }
  EXPECT_EQ(fap::ResidueAxisLookup().Of('X'), 0);
  EXPECT_EQ(fap::ResidueAxisLookup().Of('J'), 0);

  // The master's blank as read back: 400 rows, each pair once at (N - 1) x 20 + C.
  const std::optional<fap::Matrix> blank = fap::ReadMatrix(master_, fap::BlankMatrixTable);
  ASSERT_TRUE(blank);
  ASSERT_EQ(blank->rows.size(), 400u);
  EXPECT_EQ(*blank, fap::BlankMatrix());
  for (int n = 1; n <= 20; ++n)
    for (int c = 1; c <= 20; ++c) {
      const fap::PairRow& r = blank->rows[static_cast<size_t>(fap::RowOfPair(n, c) - 1)];
      EXPECT_EQ(r.NC, std::string({fap::ResidueAxis[n - 1], fap::ResidueAxis[c - 1]}));
      EXPECT_EQ(r.NI, n);
      EXPECT_EQ(r.CI, c);
      EXPECT_EQ(blank->Find(n, c), &r);
    }
  db::Table templates(&master_, "TEMPLATES");  // names match without regard to case
  ASSERT_TRUE(templates.Open());
  EXPECT_EQ(templates.RecordCount(), 0);
  EXPECT_EQ(templates.FieldNames(),
            (std::vector<std::string>{"protein", "condition", "valuestring", "sequence", "vyscore", "entry"}));
}

TEST_F(FapModelTest, TheoreticalTemplateCodesEachPairOfTheSequence) {
  SetProteins({"MKVEVE", "MXK"});
  MakeTemplates();
  ASSERT_EQ(list_.RecordCount(), 2);
  const fap::Template t = fap::ReadTemplate(list_, 1);
  EXPECT_EQ(t.entry, 1);
  EXPECT_EQ(t.protein, "P1");
  EXPECT_EQ(t.condition, "Theoretical");
  EXPECT_EQ(t.sequence, "MKVEVE");
  EXPECT_EQ(t.vyscore, 0);

  const fap::Matrix m = MatrixOf(1);
  EXPECT_EQ(Row(m, "KV").Yvalue, 3);
  EXPECT_EQ(Row(m, "VE").Yvalue, 3);
  EXPECT_EQ(Row(m, "MK").Yvalue, 4);
  EXPECT_EQ(Row(m, "EV").Yvalue, 4);
  std::vector<std::string> changed = Changed(m);
  std::sort(changed.begin(), changed.end());
  EXPECT_EQ(changed, (std::vector<std::string>{"EV", "KV", "MK", "VE"}));
  for (const fap::PairRow& r : m.rows) EXPECT_EQ(r.ProteinPointer, 1);

  // A letter off the axis matches no row.
  EXPECT_TRUE(Changed(MatrixOf(2)).empty());
}

TEST_F(FapModelTest, MatricesAreNamedByEntryWhenProteinsAreSkipped) {
  SetProteins({"MKVEVE", "AG", "PEPTIDER"});
  MakeTemplates();
  ASSERT_EQ(list_.RecordCount(), 2);
  EXPECT_EQ(fap::EntryOf(list_, 2), 3);
  EXPECT_FALSE(fap::HasMatrix(Memory(), fap::MatrixName(2)));
  const fap::Matrix m = MatrixOf(3);
  EXPECT_EQ(m.rows[0].ProteinPointer, 3);
  EXPECT_NE(Row(m, "PE").Yvalue, 0);
}

TEST_F(FapModelTest, SecondRunReplacesTheFirst) {
  SetProteins({"MKVEVE"});
  MakeTemplates();
  SetProteins({"PEPTIDER", "AAAA"});
  MakeTemplates();
  ASSERT_EQ(list_.RecordCount(), 2);
  EXPECT_EQ(fap::ReadTemplate(list_, 1).sequence, "PEPTIDER");
  EXPECT_EQ(Row(MatrixOf(1), "KV").Yvalue, 0);
  EXPECT_NE(Row(MatrixOf(1), "PE").Yvalue, 0);
  EXPECT_EQ(Row(MatrixOf(2), "AA").Yvalue, 4);
}

TEST_F(FapModelTest, TheoreticalMatrixMatchesThePlainWalk) {
  std::mt19937 random(56);
  const fap::Matrix blank = fap::BlankMatrix();
  for (int i = 0; i < 40; ++i) {
    std::string s = RandomProtein(random);
    if (i % 5 == 0) s[s.size() / 2] = 'X';
    if (i % 7 == 0) s.resize(i % 3);
    EXPECT_EQ(fap::TheoreticalMatrix(blank, s, i, promob_), fap::TheoreticalMatrixPlain(blank, s, i, ProMobTable))
        << s;
  }
}

TEST_F(FapModelTest, PastedSequenceIsNamedByItsHeaderLine) {
  struct Case {
    std::vector<std::string> lines;
    std::string name, sequence;
  } cases[] = {
      {{">P1 test", "ACD", "EFG"}, "P1 test", "ACDEFG"},
      {{"MK", "x>second", "VE"}, ">second", "MKVE"},
      {{"ACD"}, "Unknown Protein", "ACD"},
      {{">" + std::string(150, 'n')}, std::string(100, 'n'), ""},
  };
  for (const Case& c : cases) {
    const fap::PastedSequence p = fap::YIFFaProteinSequence(c.lines);
    EXPECT_EQ(p.name, c.name);
    EXPECT_EQ(p.sequence, c.sequence);
  }
}

TEST_F(FapModelTest, CodedTemplateHoldsEachPairAtItsPosition) {
  const std::string code = fap::CodedTemplate("ACDEFG", promob_);
  ASSERT_EQ(code.size(), 400u);
  const fap::Axis& axis = fap::ResidueAxisLookup();
  // The pair DE across the pasted line break is there; (N - 1) x 20 + C, 1-based.
  const int de = (axis.Of('D') - 1) * 20 + axis.Of('E');
  EXPECT_NE(code[static_cast<size_t>(de - 1)], '0');
  EXPECT_EQ(std::count(code.begin(), code.end(), '0'), 395);
  for (const fap::DrawnPair& d : fap::SequencePairs("ACDEFG", promob_))
    EXPECT_EQ(code[static_cast<size_t>(fap::RowOfPair(d.n, d.c) - 1)], d.expected ? '3' : '4');

  EXPECT_EQ(fap::CodedTemplate("K", promob_), std::string(400, '0'));
  // Pairs off the axis are drawn nowhere and coded nowhere.
  const std::vector<fap::DrawnPair> mxk = fap::SequencePairs("MXK", promob_);
  ASSERT_EQ(mxk.size(), 2u);
  EXPECT_EQ(mxk[0].c, 0);
  EXPECT_EQ(mxk[1].n, 0);
  EXPECT_EQ(fap::CodedTemplate("MXK", promob_), std::string(400, '0'));

  EXPECT_EQ(fap::CodeOfColour(fap::ColourNavy), '3');
  EXPECT_EQ(fap::CodeOfColour(fap::ColourBlack), '4');
  EXPECT_EQ(fap::CodeOfColour(0x00FF00), '0');
}

TEST_F(FapModelTest, CodedTemplatesOfProteinsKeepWholeSequencesAndNoEntry) {
  const std::string longSequence = std::string("M") + std::string(1500, 'A') + "K";
  SetProteins({"MKVEVE", "AG", longSequence});
  db::Table fileList(&master_, fap::TemplatesTable);
  fap::ProteinsToYIFF(fileList, Memory(), list_, Proteins, promob_);
  ASSERT_EQ(list_.RecordCount(), 2);
  const fap::Template t = fap::ReadTemplate(list_, 2);
  EXPECT_EQ(t.protein, "P3");
  EXPECT_EQ(t.condition, "dummy value");
  EXPECT_EQ(t.sequence, longSequence);
  EXPECT_FALSE(t.entry);
  EXPECT_EQ(t.valuestring, fap::CodedTemplate(longSequence, promob_));

  // A second run starts again from the file's list.
  fap::ProteinsToYIFF(fileList, Memory(), list_, Proteins, promob_);
  EXPECT_EQ(list_.RecordCount(), 2);

  // Ticked names, in order; a name without protein is passed over.
  fap::ProteomeToYiff(list_, {"P3", "nothing", "P1"}, Proteins, promob_);
  ASSERT_EQ(list_.RecordCount(), 4);
  EXPECT_EQ(fap::ReadTemplate(list_, 3).protein, "P3");
  EXPECT_EQ(fap::ReadTemplate(list_, 4).protein, "P1");
}

TEST_F(FapModelTest, MatrixWriteReplacesWholeTables) {
  fap::Matrix m = fap::BlankMatrix();
  m.rows[5].Observations = 7;
  fap::WriteMatrix(Memory(), "ProteinMatrix_9", m);
  m.rows[5].Observations = 8;
  fap::WriteMatrix(Memory(), "proteinmatrix_9", m);
  EXPECT_EQ(MatrixOf(9), m);
  // A table of another size is made again.
  fap::Matrix small = m;
  small.rows.resize(3);
  small.Index();
  fap::WriteMatrix(Memory(), "ProteinMatrix_9", small);
  EXPECT_EQ(MatrixOf(9).rows.size(), 3u);
  EXPECT_FALSE(fap::ReadMatrix(Memory(), "ProteinMatrix_10"));
}

// Matrix tables as a file may hold them: rows out of order, duplicates, nulls, odd pairs
// and missing fields.
TEST_F(FapModelTest, OddMatrixTablesAreReadSafely) {
  db::Database& m = Memory();
  m.Run("CREATE TABLE ProteinMatrix_1 (NC TEXT, NI INTEGER, CI INTEGER, Yvalue INTEGER, Observations INTEGER, "
        "Ref_RP INTEGER, Ref_CumRI INTEGER, Ref_AvgRI INTEGER, Obs_RP INTEGER, Obs_CumRI INTEGER, Obs_AvgRI INTEGER, "
        "ProteinPointer INTEGER)");
  m.Run("INSERT INTO ProteinMatrix_1 (NC, Yvalue) VALUES ('KV', 4), ('X', 3), ('kv', 3), (NULL, 3), ('KV', 3), "
        "('GAS', 3), ('VE', 'x')");
  const std::optional<fap::Matrix> read = fap::ReadMatrix(m, "proteinmatrix_1");
  ASSERT_TRUE(read);
  ASSERT_EQ(read->rows.size(), 7u);
  const fap::Axis& axis = fap::ResidueAxisLookup();
  // The first row of a pair is found; lower case, odd lengths and nulls are no pair.
  EXPECT_EQ(read->Find(axis.Of('K'), axis.Of('V')), &read->rows[0]);
  EXPECT_EQ(read->Find(axis.Of('V'), axis.Of('E'))->Yvalue, 0);
  EXPECT_EQ(read->Find(axis.Of('G'), axis.Of('A')), nullptr);
  EXPECT_EQ(read->Find(0, axis.Of('V')), nullptr);
  // Counting into it touches only the rows found.
  fap::Matrix theoretical = fap::TheoreticalMatrix(*read, "KVGAS", 1, promob_);
  EXPECT_EQ(theoretical.rows[0].Yvalue, 3);
  EXPECT_EQ(theoretical.rows[4].Yvalue, 3);

  // A table without the matrix fields ends the read with the engine's error.
  m.Run("CREATE TABLE ProteinMatrix_2 (NC TEXT)");
  EXPECT_THROW(fap::ReadMatrix(m, "ProteinMatrix_2"), db::Error);
}

}  // namespace
