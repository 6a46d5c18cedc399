// The approximate peptide search: tolerance, matcher and distance, the databank search
// against its plain loop, and the window's listing, views, export and refusals.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <set>

#include "input/fasta.h"
#include "model/globals.h"
#include "model/sequence_utils.h"
#include "review/form_overscan.h"
#include "review/form_sequence_stalker.h"
#include "review/protein_fixture.h"
#include "support/gunzip.h"
#include "support/random_protein.h"
#include "ui/dispatch.h"
#include "ui/files.h"

namespace fs = std::filesystem;

namespace {

// StalkerTolerance turns a percentage of the query length into a number of residues that may
// differ. Halves go to the even neighbour: 10 at 35 % is 3.5, giving 4; 10 at 25 % is 2.5, giving
// 2; 30 at 5 % is 1.5, giving 2. A negative percent gives 0, and 4 at 500 % gives the length 4
// rather than 20.
TEST(StalkerTolerance, RoundsHalvesToEven) {
  struct Case {
    size_t length;
    int64_t percent;
    int expected;
  };
  for (const Case& c : {Case{10, 35, 4}, Case{10, 5, 0}, Case{30, 5, 2}, Case{7, 35, 2}, Case{10, 25, 2},
                        Case{10, -20, 0}, Case{4, 500, 4}}) {
    SCOPED_TRACE(std::to_string(c.length) + " at " + std::to_string(c.percent));
    EXPECT_EQ(StalkerTolerance(c.length, c.percent), c.expected);
  }
}

// Every case runs with both start strategies, so the prefiltered matcher must report exactly the
// hit that trying every start gives. AtIndex is 1-based. OfLength counts identical residues rather
// than letters: PEPTLDE has seven letters but six identical. The first accepted stretch wins, so a
// copy whose edit distance exceeds maxDistance is passed over for a later exact one.
TEST(StalkerMatcher, FindsTheFirstAcceptedStretch) {
  struct Case {
    const char* name;
    const char* query;
    const char* protein;
    int tolerance, maxDistance;
    int at;  // 0: no hit
    int identical;
    const char* stretch;
    int distance;
  };
  const Case cases[] = {
      {"identical", "PEPTIDE", "PEPTIDE", 2, 2, 1, 7, "PEPTIDE", 0},
      {"one substitution", "PEPTIDE", "PEPTLDE", 2, 1, 1, 6, "PEPTLDE", 1},
      {"skipped query residue", "PEPTIDE", "GGPEPTDEGG", 2, 1, 3, 6, "PEPTDE", 1},
      {"too distant copy before an exact one", "PEPTIDEK", "MPEPTLLEKAAPEPTIDEK", 3, 1, 12, 8, "PEPTIDEK", 0},
      {"exact copy only at the end", "GGHHK", "MAAAAGGHHK", 0, 0, 6, 5, "GGHHK", 0},
      {"no copy within the tolerance", "PEPTIDE", "PEPAAAAAAA", 2, 2, 0, 0, "", 0},
      {"query longer than the protein", "PEPTIDEK", "PEPTIDE", 0, 2, 0, 0, "", 0},
  };
  for (const Case& c : cases)
    for (StalkerStarts starts : {StalkerStarts::Every, StalkerStarts::Prefiltered}) {
      SCOPED_TRACE(std::string(c.name) + (starts == StalkerStarts::Every ? " (every start)" : " (prefiltered)"));
      StalkerMatcher matcher(c.query, c.tolerance, c.maxDistance, starts);
      TStalkerhit hit;
      const bool found = matcher.FindAccepted(c.protein, hit);
      ASSERT_EQ(found, c.at > 0);
      if (!found) continue;
      EXPECT_EQ(hit.AtIndex, c.at);
      EXPECT_EQ(hit.OfLength, c.identical);
      EXPECT_EQ(hit.MatchedSequence, c.stretch);
      EXPECT_EQ(hit.EditDistance, c.distance);
    }
  // The worded first-start rule, which ignores the distance.
  int at = 0, length = 0;
  // BrouteFindFirst stops at the first start within the tolerance whatever the distance. PEPTLLEK
  // at position 2 shares six residues with PEPTIDEK (PEPT and EK), which is within 3 differences.
  // The matcher above rejects that stretch because its distance of 2 exceeds maxDistance 1.
  ASSERT_TRUE(BrouteFindFirst("PEPTIDEK", "MPEPTLLEKAAPEPTIDEK", 3, at, length));
  EXPECT_EQ(at, 2);
  EXPECT_EQ(length, 6);
}

// AB against BA costs 2, so swapping two neighbours counts as two edits despite the function's
// name. KITTEN to SITTING costs two substitutions and one insertion.
TEST(StalkerMatcher, DistanceIsLevenshteinWithoutTransposition) {
  EXPECT_EQ(DamerauLevenstein("AB", "BA"), 2);
  EXPECT_EQ(DamerauLevenstein("PEPTIDE", "PEPTLD"), 2);
  EXPECT_EQ(DamerauLevenstein("", "ABC"), 3);
  EXPECT_EQ(DamerauLevenstein("KITTEN", "SITTING"), 3);
}

// A FASTA file of random proteins, some holding mutated copies of the queries.
std::string RandomDatabank(std::mt19937& random, const std::vector<std::string>& queries, int records) {
  // The stray line before the first header exercises the reader's handling of text outside any
  // record.
  std::string text = "stray text before any header\n";
  std::uniform_int_distribution<int> coin(0, 3), letter(0, 19);
  const std::string letters = "ACDEFGHIKLMNPQRSTVWY";
  for (int r = 0; r < records; ++r) {
    std::string seq = RandomProtein(random);
    // Each record is cut to 20 plus size mod 300 residues; substr keeps the whole protein when it
    // is shorter than that.
    seq = seq.substr(0, 20 + seq.size() % 300);
    // Up to three query copies go into each record, each with up to three edits. An edit is a
    // deletion one time in four and a substitution otherwise, and the copy is inserted at a random
    // position, including the very end.
    for (int copies = coin(random); copies > 0; --copies) {
      std::string copy = queries[static_cast<size_t>(random() % queries.size())];
      for (int edits = coin(random); edits > 0; --edits) {
        const size_t at = random() % copy.size();
        if (coin(random) == 0)
          copy.erase(at, 1);
        else
          copy[at] = letters[static_cast<size_t>(letter(random))];
      }
      seq.insert(random() % (seq.size() + 1), copy);
    }
    // Every seventh record uses CRLF endings, sequences are wrapped at 60 residues, and every
    // eleventh record is followed by a header with no sequence.
    text += ">sp|R" + std::to_string(r) + "|" + (r % 7 == 0 ? "\r\n" : "\n");
    for (size_t i = 0; i < seq.size(); i += 60) text += seq.substr(i, 60) + (r % 7 == 0 ? "\r\n" : "\n");
    if (r % 11 == 0) text += ">empty record\n";
  }
  return text;
}

// Compares every field the search fills, so any difference in header, position, context or matched
// text between the two searches fails the comparison.
bool SameHit(const TStalkerhit& a, const TStalkerhit& b) {
  return a.ProteinID == b.ProteinID && a.ProteinName == b.ProteinName && a.MatchedSequence == b.MatchedSequence &&
         a.ProteinSequence == b.ProteinSequence && a.AtIndex == b.AtIndex && a.OfLength == b.OfLength &&
         a.EditDistance == b.EditDistance && a.Previous4 == b.Previous4 && a.Following4 == b.Following4;
}

// The plain loop over every start serves as the reference. Each of the 12 rounds writes a fresh
// random databank, cycles the percent from 0 to 120 and draws a max distance of 0 to 3. The hits
// of both searches must then agree one by one and in order. The file name carries the process id
// so concurrent test runs write separate files.
TEST(StalkerDatabank, PrefilteredSearchGivesThePlainLoopsHitsInOrder) {
  const fs::path file = fs::temp_directory_path() / ("stalker-oracle-" + std::to_string(::getpid()) + ".fasta");
  std::mt19937 random(51);
  int compared = 0;
  for (int round = 0; round < 12; ++round) {
    std::vector<std::string> queries;
    for (int q = 0; q < 3; ++q) {
      const std::string source = RandomProtein(random);
      const size_t length = 3 + random() % 22;
      // Each query is 3 to 24 residues taken from inside a random protein, never starting at its
      // first residue.
      queries.push_back(source.substr(1 + random() % (source.size() - length - 1), length));
    }
    ui::WriteFileAtomic(file.string(), RandomDatabank(random, queries, 60));
    const int percent = std::vector<int>{0, 5, 20, 35, 50, 120}[static_cast<size_t>(round % 6)];
    const int maxDistance = static_cast<int>(random() % 4);
    std::vector<StalkerMatcher> plain, fast;
    for (const std::string& q : queries) {
      const int t = StalkerTolerance(q.size(), percent);
      plain.emplace_back(q, t, maxDistance, StalkerStarts::Every);
      fast.emplace_back(q, t, maxDistance, StalkerStarts::Prefiltered);
    }
    std::vector<std::vector<TStalkerhit>> expected, got;
    // The plain search gets an empty progress callback and the fast one a no-op lambda, so both
    // ways of passing progress are run.
    ASSERT_TRUE(StalkDatabank(file.string(), plain, expected, {}));
    ASSERT_TRUE(StalkDatabank(file.string(), fast, got, [](uint64_t) {}));
    ASSERT_EQ(got.size(), expected.size());
    for (size_t q = 0; q < got.size(); ++q) {
      SCOPED_TRACE("round " + std::to_string(round) + " query " + queries[q]);
      ASSERT_EQ(got[q].size(), expected[q].size());
      for (size_t h = 0; h < got[q].size(); ++h) EXPECT_TRUE(SameHit(got[q][h], expected[q][h])) << "hit " << h;
      compared += static_cast<int>(got[q].size());
    }
  }
  fs::remove(file);
  // Requires more than 100 compared hits, so the agreement is not shown on almost empty results.
  EXPECT_GT(compared, 100);
}

class SequenceStalker : public ProgramTest {
 protected:
  static TFormSequenceStalker& W() { return *FormSequenceStalker; }
  static ui::StringGrid& G() { return FormSequenceStalker->SGStalker; }
  // Cells are read by header, so these checks hold wherever the columns sit.
  static std::string Cell(const char* header, int row) { return G().Cells(G().ColumnByHeader(header), row); }
  // Counts the debug-log lines that contain the text, so a test can check that a status line was
  // written exactly once.
  static int LogLinesWith(const std::string& text) {
    int n = 0;
    for (int i = 0; i < FormDebug->Minfo.Lines.Count(); ++i)
      if (FormDebug->Minfo.Lines[i].find(text) != std::string::npos) ++n;
    return n;
  }
  // The non-empty lines the program's FASTA reader takes from the file.
  static std::vector<std::string> ReadBack(const std::string& path) {
    // FastaLines is cleared first so that only this file's lines come back.
    FastaLines.clear();
    EXPECT_TRUE(LoadFasta(path));
    std::vector<std::string> lines;
    for (const std::string& l : FastaLines)
      if (!l.empty()) lines.push_back(l);
    return lines;
  }
  void WriteDatabank(const std::string& text) {
    // Binary mode keeps the CRLF and LF endings exactly as written, which the header and context
    // checks rely on.
    std::ofstream(fs::path(DataDir) / "uniprot_sprot.fasta", std::ios::binary) << text;
  }
  // The radio button chooses between the loaded proteins and the databank before Button1 starts
  // the search.
  void Search(const std::string& query, bool databank) {
    W().MMasterBaiter.Lines.SetText(query);
    (databank ? W().SSRBAllProteins : W().SSRbSelectedProteins).SetChecked(true);
    W().Button1.Click();
  }
  void LoadProteins() {
    // Element 0 stays a blank protein, so the three added proteins get IDs 1 to 3. BETA holds
    // nothing close to PEPTIDE.
    Proteins.assign(1, TProtein{});
    AddProtein("ALPHA", "", "MKPEPTIDERGGK", {});
    AddProtein("BETA", "", "GGGGGGGGGGGG", {});
    AddProtein("GAMMA", "", "AAPEPTLDEKAAAAAAAAA", {});
  }
};

TEST_F(SequenceStalker, ListsLoadedProteinHitsFromTheSecondDataRow) {
  LoadProteins();
  Search("peptide", false);
  EXPECT_TRUE(host_->Shown("Search done !"));
  // The lowercase query is logged upper-cased. Seven residues give a tolerance of 2 here.
  EXPECT_EQ(LogLinesWith("proceeding to search for: PEPTIDE with a tolerance of 2 non-identical residues"), 1);
  EXPECT_EQ(LogLinesWith("output stalker hits , a toto of: 2"), 1);
  // Four rows: the header, a blank row 1 without a checkbox, and the hits from ALPHA and GAMMA in
  // protein order.
  ASSERT_EQ(G().RowCount(), 4);
  EXPECT_EQ(Cell("Result", 1), "");
  const int include = G().ColumnByHeader("Include");
  EXPECT_FALSE(G().HasCheckBox(include, 1));
  EXPECT_EQ(Cell("Result", 2), "1");
  EXPECT_EQ(Cell("Peptide", 2), "PEPTIDE");
  EXPECT_EQ(Cell("From AA", 2), "3");
  EXPECT_EQ(Cell("To AA", 2), "9");
  EXPECT_EQ(Cell("Length", 2), "7");
  EXPECT_EQ(Cell("Protein", 2), "ALPHA");
  EXPECT_EQ(Cell("ProteinID", 2), "1");
  EXPECT_EQ(Cell("Needleman-Wunsch distance", 2), "N/A");
  EXPECT_EQ(Cell("Previous", 2), "");  // loaded proteins have no context
  EXPECT_EQ(Cell("Peptide", 3), "PEPTLDE");
  EXPECT_EQ(Cell("Length", 3), "6");
  // PEPTLDE in GAMMA spans residues 3 to 9 like the exact hit, yet Length shows its six identical
  // residues and the distance its one substitution.
  EXPECT_EQ(Cell("To AA", 3), "9");
  EXPECT_EQ(Cell("Identity distance", 3), "1");
  EXPECT_TRUE(G().CheckBoxState(include, 2) && G().CheckBoxState(include, 3));
  EXPECT_EQ(W().hitcounter, 2);
  // StalkerHits keeps a blank element 0, so two hits make three entries. The second hit belongs to
  // GAMMA, protein 3.
  ASSERT_EQ(StalkerHits.size(), 3u);
  EXPECT_EQ(StalkerHits[2].ProteinID, 3);

  // With max distance 0 only the exact copy in ALPHA remains, so the grid has three rows.
  W().EMyMAxDistance.SetText("0");
  Search("PEPTIDE", false);
  EXPECT_EQ(G().RowCount(), 3);
  Search("WWWWW", false);  // no hit: the previous hits go
  EXPECT_EQ(G().RowCount(), 2);
  EXPECT_EQ(Cell("Result", 1), "");
}

TEST_F(SequenceStalker, DatabankHitsCarryTheirHeaderAndContext) {
  WriteDatabank("stray\r\n>sp|P1|FIRST first entry\r\nAAPEPTIDEKGGGGGG\r\n>sp|P2|SECOND\r\nGGGG\r\nGGGGGGPEPTIDEKGG\r\n"
                "> sp|P3|THIRD\nMMMMMMMPEPTIDEKGGG\nGG");
  Search("PEPTIDEK", true);
  // Five rows: the header, the blank row and one hit per record. The stray line and the CRLF
  // endings add no hits, and the "> sp" header keeps its space as written.
  ASSERT_EQ(G().RowCount(), 5);
  struct Row {
    const char* protein;
    const char* previous;
    const char* following;
    const char* from;
  };
  const Row rows[] = {{">sp|P1|FIRST first entry", "", "GGGG", "3"},  // before position 5: no context
                      {">sp|P2|SECOND", "GGGG", "", "11"},          // ends 2 residues before the end
                      {"> sp|P3|THIRD", "MMMM", "GGGG", "8"}};       // the last record, cut over lines
  for (int k = 0; k < 3; ++k) {
    SCOPED_TRACE(rows[k].protein);
    EXPECT_EQ(Cell("Protein", k + 2), rows[k].protein);
    EXPECT_EQ(Cell("Previous", k + 2), rows[k].previous);
    EXPECT_EQ(Cell("Following", k + 2), rows[k].following);
    EXPECT_EQ(Cell("From AA", k + 2), rows[k].from);
    // Databank hits carry ProteinID 0 because they belong to no loaded protein.
    EXPECT_EQ(Cell("ProteinID", k + 2), "0");
  }
  // The last record's sequence lines are joined even without a final newline: MMMMMMMPEPTIDEKGGG
  // plus GG.
  EXPECT_EQ(StalkerHits[3].ProteinSequence, "MMMMMMMPEPTIDEKGGGGG");
  EXPECT_EQ(W().PGstalker.Position(), 0);
  EXPECT_EQ(LogLinesWith("opening databank, preparing search"), 1);
}

TEST_F(SequenceStalker, SortedRowsActThroughTheirResultNumber) {
  LoadProteins();
  Search("PEPTIDE", false);
  G().SortByKeys({{G().ColumnByHeader("Result"), true, false}});  // hit 2 first, the empty row last
  ASSERT_EQ(Cell("Result", 1), "2");
  ASSERT_EQ(Cell("Result", 2), "1");
  ASSERT_EQ(Cell("Result", 3), "");

  // Clicking the blank row, now sorted last, leaves the memo empty.
  G().ClickCell(3, 3);
  EXPECT_EQ(W().MemoStalker.Text(), "");  // the empty row shows nothing
  G().ClickCell(3, 1);
  // Row 1 now holds hit 2, so GAMMA is shown. Its seven matched residues (From AA 3 to 9) are lime
  // and the residues beside them keep the default colour.
  EXPECT_EQ(W().MemoStalker.Text(), "AAPEPTLDEKAAAAAAAAA");
  EXPECT_EQ(W().MemoStalker.ColorAt(1), ui::clDefault);
  for (int i = 2; i <= 8; ++i) EXPECT_EQ(W().MemoStalker.ColorAt(i), ui::clLime) << i;
  EXPECT_EQ(W().MemoStalker.ColorAt(9), ui::clDefault);

  // The shown protein becomes the reference with its colouring. Clicking another hit then puts its
  // distance to the reference in Lhomology.
  W().Setselectedproteinasreference1.Click();
  EXPECT_EQ(W().MemoReference.Text(), "AAPEPTLDEKAAAAAAAAA");
  EXPECT_EQ(W().MemoReference.ColorAt(2), ui::clLime);
  G().ClickCell(3, 2);
  EXPECT_EQ(W().MemoStalker.Text(), "MKPEPTIDERGGK");
  EXPECT_EQ(W().Lhomology.Caption(),
            "Homology distance:  " + std::to_string(NeedlemanWunschDistance("AAPEPTLDEKAAAAAAAAA", "MKPEPTIDERGGK")));
  W().Calculatehomologyforallproteins1.Click();
  // Row 1 is GAMMA, the reference itself, so its distance is 0.
  EXPECT_EQ(Cell("Needleman-Wunsch distance", 1), "0");
  EXPECT_EQ(Cell("Needleman-Wunsch distance", 2),
            std::to_string(NeedlemanWunschDistance("AAPEPTLDEKAAAAAAAAA", "MKPEPTIDERGGK")));

  // Double-click excludes hit 1 (row 2); the export keeps hit 2 only.
  G().DblClickCell(3, 2);
  EXPECT_FALSE(G().CheckBoxState(G().ColumnByHeader("Include"), 2));
  const std::string out = (root_ / "hits.FASTA").string();
  // The queued path answers the save dialog that Button2 opens.
  host_->files.push_back({out});
  W().Button2.Click();
  EXPECT_TRUE(host_->Shown("OK! all sequences saved as FASTA"));
  // Read back through LoadFasta, the export holds only GAMMA, the one hit still included, under
  // its loaded protein name.
  EXPECT_EQ(ReadBack(out), (std::vector<std::string>{">GAMMA", "AAPEPTLDEKAAAAAAAAA"}));
  G().DblClickCell(3, 2);
  EXPECT_TRUE(G().CheckBoxState(G().ColumnByHeader("Include"), 2));

  W().Clearreference1.Click();
  EXPECT_EQ(W().MemoReference.Text(), "");
}

// Databank headers already begin with '>', and the export writes them without adding another. Each
// record is written as CRLF lines followed by an empty line. Read back through LoadFasta, the
// headers come in capitals.
TEST_F(SequenceStalker, DatabankHeadersAreExportedWithOneMarker) {
  WriteDatabank(">sp|P1|FIRST\nAAPEPTIDEKGGGGGG\n>sp|P2|SECOND\nPEPTIDEK\n");
  Search("PEPTIDEK", true);
  const std::string out = (root_ / "bank.FASTA").string();
  host_->files.push_back({out});
  W().Button2.Click();
  std::string text;
  ASSERT_TRUE(ui::ReadWholeFile(out, text));
  EXPECT_EQ(text, ">sp|P1|FIRST\r\nAAPEPTIDEKGGGGGG\r\n\r\n>sp|P2|SECOND\r\nPEPTIDEK\r\n\r\n");
  EXPECT_EQ(ReadBack(out), (std::vector<std::string>{">SP|P1|FIRST", "AAPEPTIDEKGGGGGG", ">SP|P2|SECOND", "PEPTIDEK"}));
}

// Tolerance 0 makes each search exact. The * is replaced by each residue letter in turn, one
// logged search per letter, and only ACLK and ACWK are found.
TEST_F(SequenceStalker, WildcardRunsOneSearchPerResidueLetter) {
  Proteins.assign(1, TProtein{});
  AddProtein("ONE", "", "GGACLKGG", {});
  AddProtein("TWO", "", "GGACWKGG", {});
  W().EFMBTolerance.SetText("0");
  Search("AC*K", false);
  EXPECT_EQ(LogLinesWith("wildcard search against: "), 22);
  EXPECT_EQ(LogLinesWith("wildcard search against: ACLK"), 1);
  ASSERT_EQ(G().RowCount(), 4);
  // Hits follow the residue table's order of letters.
  std::vector<std::string> found = {Cell("Peptide", 2), Cell("Peptide", 3)};
  std::vector<std::string> table;
  // Builds the queries in the order of residue set 0's letters from element 1 on, so the two found
  // peptides must appear in that order.
  for (size_t e = 1; e < ResidueSets[0].Residue.size(); ++e) table.push_back("AC" + ResidueSets[0].Residue[e].SLN + "K");
  EXPECT_LT(std::find(table.begin(), table.end(), found[0]), std::find(table.begin(), table.end(), found[1]));

  // Against the databank the question comes first; Cancel leaves everything.
  WriteDatabank(">X\nACLK\n");
  // Cancel answers the question, and the grid and StalkerHits keep the loaded-protein results.
  host_->answers.push_back(ui::mbCancel);
  Search("AC*K", true);
  EXPECT_TRUE(host_->Shown("Do you REALLY want to do a wildcard search against the entire database ?"));
  EXPECT_EQ(G().RowCount(), 4);
  EXPECT_EQ(StalkerHits.size(), 3u);
  // With OK the databank search runs and replaces those results; the one-record databank holds
  // only ACLK.
  host_->answers.push_back(ui::mbOK);
  Search("AC*K", true);
  ASSERT_EQ(G().RowCount(), 3);
  EXPECT_EQ(Cell("Peptide", 2), "ACLK");
}

// With a tolerance every letter for the wildcard reaches the same stretch: listed once.
TEST_F(SequenceStalker, AWildcardWithAToleranceListsEachHitOnce) {
  Proteins.assign(1, TProtein{});
  AddProtein("ONE", "", "GGACLKGGGG", {});
  W().EFMBTolerance.SetText("25");  // one difference in four residues
  Search("AC*K", false);
  std::set<std::pair<std::string, std::string>> rows;
  // Rows start at 2, after the header and the blank row. Each peptide and start may appear only
  // once.
  for (int row = 2; row < G().RowCount(); ++row) {
    EXPECT_TRUE(rows.insert({Cell("Peptide", row), Cell("From AA", row)}).second)
        << Cell("Peptide", row) << " at " << Cell("From AA", row) << " listed twice";
  }
  EXPECT_FALSE(rows.empty());
  // Element 0 of StalkerHits is blank, so the hit list holds no duplicates either.
  EXPECT_EQ(StalkerHits.size(), rows.size() + 1);
}

TEST_F(SequenceStalker, BadSettingsAndAMissingDatabankChangeNothing) {
  LoadProteins();
  Search("PEPTIDE", false);
  ASSERT_EQ(G().RowCount(), 4);
  // The messages are cleared so that the indexes below count only this test's refusals.
  host_->messages.clear();

  // A non-integer tolerance makes the search fail through ui::Dispatch, which returns false and
  // leaves one message naming the field. A non-numeric max distance does the same below.
  W().EFMBTolerance.SetText("3.5");
  EXPECT_FALSE(ui::Dispatch([&] { Search("PEPTIDE", false); }));
  ASSERT_EQ(host_->messages.size(), 1u);
  EXPECT_NE(host_->messages[0].find("% Tolerance:"), std::string::npos);
  W().EFMBTolerance.SetText("35");
  W().EMyMAxDistance.SetText("x");
  EXPECT_FALSE(ui::Dispatch([&] { Search("PEPTIDE", false); }));
  EXPECT_NE(host_->messages[1].find("Max ID distance:"), std::string::npos);
  W().EMyMAxDistance.SetText("2");

  // The missing databank is reported with its file name and the data folder. The grid and the hits
  // from before stay as they were.
  Search("PEPTIDE", true);  // no databank in the data folder
  ASSERT_EQ(host_->messages.size(), 3u);
  EXPECT_NE(host_->messages[2].find("uniprot_sprot.fasta"), std::string::npos);
  EXPECT_NE(host_->messages[2].find(DataDir), std::string::npos);
  EXPECT_EQ(G().RowCount(), 4);
  EXPECT_EQ(StalkerHits.size(), 3u);

  // Only the blank element 0 remains, so a loaded-protein search shows the hint instead of
  // searching.
  Proteins.assign(1, TProtein{});
  Search("PEPTIDE", false);
  EXPECT_TRUE(host_->Shown("Hint: either load a protein sequnce, or select a serch against the entire database"));
}

TEST_F(SequenceStalker, SearchAndClearRefuseWhileASearchRuns) {
  std::string text;
  // 3,000 records, each holding one exact PEPTIDEK after 200 glycines, keep the search running
  // long enough for the pump to fire.
  for (int r = 0; r < 3000; ++r) text += ">R" + std::to_string(r) + "\n" + std::string(200, 'G') + "PEPTIDEK\n";
  WriteDatabank(text);
  // The loop pumps at once: the user presses SEARCH, CLEAR and the hand-over meanwhile.
  host_->pumpActions.push_back([&] {
    W().MMasterBaiter.Lines.SetText("GGGG");
    W().Button1.Click();
    W().Bclear.Click();
    W().StalkPeptide("GGGG");
  });
  Search("PEPTIDEK", true);
  // Search, Clear and the hand-over are each refused with the same message, and the running search
  // still lists all 3,000 hits: 3,002 rows with the header and the blank row.
  EXPECT_EQ(std::count(host_->messages.begin(), host_->messages.end(),
                       "Oops! Please wait until the running search or load has finished."),
            3);
  EXPECT_EQ(W().hitcounter, 3000);
  EXPECT_EQ(G().RowCount(), 3002);

  // Once the search has ended, Clear is accepted. It leaves three rows, empties the query and
  // resets the homology label, while StalkerHits keeps its 3,001 entries.
  W().Bclear.Click();
  EXPECT_EQ(G().RowCount(), 3);
  EXPECT_EQ(W().MMasterBaiter.Lines.Count(), 0);
  EXPECT_EQ(W().Lhomology.Caption(), "Homology distance: 0");
  EXPECT_EQ(StalkerHits.size(), 3001u);  // kept until the next search
}

// The example databank of the Debian package, when installed.
class RealDatabank : public SequenceStalker {
 protected:
  void SetUp() override {
    SequenceStalker::SetUp();
    // Gunzip gives an empty text when the file is absent, and the test is then skipped.
    text_ = Gunzip("/usr/share/doc/mmseqs2/example-data/DB.fasta.gz");
    if (text_.empty()) GTEST_SKIP() << "the example databank is not installed";
    WriteDatabank(text_);
  }
  // The n-th record (0-based; -1 the last) as header and sequence.
  std::pair<std::string, std::string> Record(int n) const {
    // A record starts at a '>' at offset 0 or right after a newline, and -1 picks the last start.
    // Sequence lines are joined without their CR and LF, and a trailing CR is dropped from the
    // header.
    std::vector<size_t> starts;
    for (size_t p = text_.find('>'); p != std::string::npos; p = text_.find("\n>", p + 1))
      starts.push_back(p == 0 ? 0 : p + 1);
    const size_t at = starts[n < 0 ? starts.size() - 1 : static_cast<size_t>(n)];
    const size_t eol = text_.find('\n', at);
    const size_t end = text_.find("\n>", eol);
    std::string seq;
    for (size_t i = eol + 1; i < std::min(end, text_.size()); ++i)
      if (text_[i] != '\n' && text_[i] != '\r') seq += text_[i];
    std::string header = text_.substr(at, eol - at);
    if (!header.empty() && header.back() == '\r') header.pop_back();
    return {header, seq};
  }
  // A tryptic peptide of 10 to 20 residues of the sequence and its 1-based position.
  static std::pair<std::string, int> TrypticPeptide(const std::string& seq) {
    // from moves past each K or R, so the result is the first cleavage segment of 10 to 20
    // residues, with a 1-based position. It is empty when there is no such segment, which the test
    // asserts against.
    size_t from = 0;
    for (size_t i = 0; i < seq.size(); ++i)
      if (seq[i] == 'K' || seq[i] == 'R') {
        if (i + 1 - from >= 10 && i + 1 - from <= 20) return {seq.substr(from, i + 1 - from), static_cast<int>(from) + 1};
        from = i + 1;
      }
    return {};
  }
  static const TStalkerhit* HitIn(const std::string& header) {
    // Skips the blank element 0 and matches the full header line, '>' included.
    for (size_t k = 1; k < StalkerHits.size(); ++k)
      if (StalkerHits[k].ProteinName == header) return &StalkerHits[k];
    return nullptr;
  }
  std::string text_;
};

TEST_F(RealDatabank, FindsAPeptideAndItsNearCopyInItsEntry) {
  // Uses the second record and the last one, so the end of the file is searched too.
  for (int n : {1, -1}) {
    const auto [header, seq] = Record(n);
    const auto [peptide, at] = TrypticPeptide(seq);
    SCOPED_TRACE(header + " " + peptide);
    ASSERT_FALSE(peptide.empty());
    Search(peptide, true);
    const TStalkerhit* hit = HitIn(header);
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->AtIndex, at);
    EXPECT_EQ(hit->EditDistance, 0);

    std::string near = peptide;
    // The middle residue becomes W, or Y when it already is W, so the copy differs by exactly one
    // substitution.
    near[near.size() / 2] = near[near.size() / 2] == 'W' ? 'Y' : 'W';
    // The matcher tries skipping a query residue before a substitution, so the first
    // accepted stretch may start a few residues later and read a little further off.
    Search(near, true);
    hit = HitIn(header);
    ASSERT_NE(hit, nullptr);
    EXPECT_GE(hit->AtIndex, at);
    // The later start is bounded by the tolerance for 35 %, and the matched text must still be a
    // substring of the record.
    EXPECT_LE(hit->AtIndex, at + StalkerTolerance(near.size(), 35));
    EXPECT_GE(hit->EditDistance, 1);
    EXPECT_LE(hit->EditDistance, 2);
    EXPECT_NE(seq.find(hit->MatchedSequence), std::string::npos);
  }
}

TEST_F(RealDatabank, HandOverFromTheResultListListsExactHits) {
  const auto [header, seq] = Record(1);
  const std::string peptide = TrypticPeptide(seq).first.substr(0, 10);  // 5 % of 10: exact only
  // StalkPeptide is the hand-over from the result list. It logs the status line naming the peptide
  // and searches the databank, so every listed row must be exact.
  W().StalkPeptide(peptide);
  EXPECT_EQ(LogLinesWith(" - Status: Using STALKER to search for peptide: " + peptide + " in other organisms"), 1);
  ASSERT_NE(HitIn(header), nullptr);
  for (int row = 2; row < G().RowCount(); ++row) {
    EXPECT_EQ(Cell("Identity distance", row), "0");
    EXPECT_EQ(Cell("Peptide", row), peptide);
  }
  EXPECT_EQ(LogLinesWith("Stalker search done"), 1);
}

}  // namespace
