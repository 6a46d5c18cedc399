/*
 * Tests of the organism and proteome readers, which work on the global Organisms and Proteins
 * lists and on files in DataDir. ExtractOrganisms writes organisms.txt as "name TAB count" lines
 * ending in CR LF, in order of first appearance. CountOrganisms fills Organisms from header text.
 * PrepareProteome appends the entries of one organism from uniprot_sprot.fasta in DataDir and
 * returns how many it added. AddContaminants appends the entries of contaminants.txt. The last
 * test uses an installed example databank and is skipped when that file is absent.
 */
#include <gtest/gtest.h>

#include <map>

#include "input/fasta.h"
#include "input/mseq.h"
#include "input/organisms.h"
#include "support/gunzip.h"
#include "input/proteome.h"
#include "protein_fixture.h"

namespace {

using ProteomeTest = ProteinFilesTest;

constexpr const char* kDatabank = "/usr/share/doc/mmseqs2/example-data/DB.fasta.gz";

std::map<std::string, int> OrganismTable(const fs::path& file) {
  std::map<std::string, int> table;
  std::istringstream in(ProteinFilesTest::ReadText(file));
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    size_t tab = line.find('\t');
    EXPECT_NE(tab, std::string::npos) << line;
    table[line.substr(0, tab)] = std::stoi(line.substr(tab + 1));
  }
  return table;
}

TEST_F(ProteomeTest, OrganismsOfAUniProtFileAreCountedAndWritten) {
  ExtractOrganisms(Fixture("uniprot_three_organisms.fasta"));
  const std::map<std::string, int> expected = {
      {"Homo sapiens", 3}, {"Mus musculus", 2}, {"Escherichia coli (strain K12)", 2}};
  EXPECT_EQ(OrganismTable(fs::path(DataDir) / "organisms.txt"), expected);  // the entry without GN= is not counted
  const std::string text = ReadText(fs::path(DataDir) / "organisms.txt");
  // The 16 characters are the 12 of "Homo sapiens", a tab, "3" and CR LF.
  EXPECT_EQ(text.substr(0, 16), "Homo sapiens\t3\r\n");  // first appearance order, CR LF
  // Extraction only writes the file and leaves the Organisms list empty.
  EXPECT_TRUE(Organisms.empty());
  EXPECT_TRUE(Logged("Done: Reading new Library file."));
}

TEST_F(ProteomeTest, OrganismNameRules) {
  const std::string text =
      ">a OS=Homo sapiens GN=X\n"
      ">b OS=Homo GN=Y\n"               // a name of its own, not counted under Homo sapiens
      ">c OS=Homo sapiens PE=1\n"       // no GN=: not counted
      ">d GN=Z OS=Homo sapiens\n"       // GN= before OS=: not counted
      "  >e OS=Homo sapiens GN=W  \r\n"  // trimmed, CR LF
      "MLIKVKTLTG\n";
  CountOrganisms(text);
  // The size of 3 is the unused entry 0 plus "Homo sapiens" (counted from a and e) and "Homo".
  ASSERT_EQ(Organisms.size(), 3u);
  EXPECT_EQ(Organisms[1].Name, "Homo sapiens");
  EXPECT_EQ(Organisms[1].SequenceCount, 2);
  EXPECT_EQ(Organisms[2].Name, "Homo");
  EXPECT_EQ(Organisms[2].SequenceCount, 1);
}

TEST_F(ProteomeTest, ExtractionOfAnUnreadableFileKeepsTheOldList) {
  WriteFile("data/organisms.txt", "Homo sapiens\t3\r\n");
  ExtractOrganisms((root_ / "missing.fasta").string());
  EXPECT_EQ(ReadText(fs::path(DataDir) / "organisms.txt"), "Homo sapiens\t3\r\n");
  EXPECT_EQ(host_->messages.size(), 1u);
}

TEST_F(ProteomeTest, ProteomeTakesTheEntriesOfOneOrganism) {
  fs::copy_file(Fixture("uniprot_three_organisms.fasta"), fs::path(DataDir) / "uniprot_sprot.fasta");
  // The calls add up: 2 mouse entries and then 2 E. coli entries give a ProteinCount of 4.
  EXPECT_EQ(PrepareProteome("Mus musculus"), 2);
  EXPECT_EQ(PrepareProteome("Escherichia coli (strain K12)"), 2);
  EXPECT_EQ(PrepareProteome("homo sapiens"), 0);  // case-sensitive
  ASSERT_EQ(ProteinCount, 4);
  EXPECT_EQ(ProteomeFile, "uniprot_sprot.fasta");
  EXPECT_EQ(Proteins[1].Name.substr(0, 24), "sp|Q9Z0K7|SLUR1_MOUSE Se");
  // A long header is cut to a name of 100 characters.
  EXPECT_EQ(Proteins[1].Name.size(), 100u);
  EXPECT_EQ(Proteins[1].organism, "Mus musculus");
  EXPECT_EQ(Proteins[1].Sequence,
            "MTLRWAMWLLLLAAWSMGYGEAFRCYTCEQPTAINSCKNIAQCKMEDTACKTVLETVEAAFPFNHSPMVTRSCSSSCLATDPDGIGVAHPVFCCFRDLCNS"
            "GFPGFVAGL");
  EXPECT_EQ(Proteins[2].Sequence, "MDRWYLGGSAKGTENPFEYDYETVRKGGLIFAGLAFVVGLLIILSKRFRCGGGKKHRQVNEDEL");
  EXPECT_EQ(Proteins[3].Sequence, "MNMRNINVITVLSVPGKTVSDDFMHAVLSNCATRIVLPAPEKFGSESLPDNFNMTAVGVMKNSEI");
  EXPECT_EQ(Proteins[4].Sequence, "MKRISTTITTTITITTGNGAG");  // the last entry keeps its sequence
  EXPECT_EQ(Proteins[4].organism, "Escherichia coli (strain K12)");
  EXPECT_TRUE(Logged(" - Status: Preparing proteome from Mus musculus. Please wait"));
}

TEST_F(ProteomeTest, MissingDatabankOrDataFolderIsReported) {
  // With no databank in DataDir there is one message naming the file. With no DataDir folder there
  // is a different message, and nothing is read.
  EXPECT_EQ(PrepareProteome("Homo sapiens"), 0);
  ASSERT_EQ(host_->messages.size(), 1u);
  EXPECT_NE(host_->messages[0].find("uniprot_sprot.fasta"), std::string::npos);
  DataDir = (root_ / "nowhere").string();
  EXPECT_EQ(PrepareProteome("Homo sapiens"), 0);
  EXPECT_TRUE(host_->Shown("Error! Data containing directory could not be located"));
  EXPECT_EQ(ProteinCount, 0);
}

TEST_F(ProteomeTest, ContaminantsFollowTheSearchSpace) {
  EXPECT_EQ(AddContaminants(), 0);  // no file: nothing, no message
  EXPECT_TRUE(host_->messages.empty());

  // One protein is already present, so the contaminants are added after it.
  ImportProteinLines({">MINE", "MLIK"});
  WriteFile("data/contaminants.txt", "stray text\n>sp|PEPC_PIG|\nMKWMVVALLCLPLLEA\nEAS\n>sp|LAST|\nMLIKV\n");
  // The return value counts only the 2 added entries, while the log gives the new total of 3.
  // Sequence lines are joined: "MKWMVVALLCLPLLEA" and "EAS" become one sequence.
  EXPECT_EQ(AddContaminants(), 2);
  ASSERT_EQ(ProteinCount, 3);
  EXPECT_EQ(Proteins[1].Sequence, "MLIK");  // text before the first header is not stored
  EXPECT_EQ(Proteins[2].Name, "sp|PEPC_PIG|");
  EXPECT_EQ(Proteins[2].Sequence, "MKWMVVALLCLPLLEAEAS");
  EXPECT_FALSE(Proteins[2].SelectedForCrosslink);
  EXPECT_EQ(Proteins[3].Sequence, "MLIKV");
  EXPECT_TRUE(Logged("3 with contaminants added "));
}

TEST_F(ProteomeTest, ShippedContaminantListIsTheLaboratoryList) {
  fs::copy_file(std::string(VOSKEL_SOURCE_DIR) + "/data/contaminants.txt", fs::path(DataDir) / "contaminants.txt");
  // Each shipped sequence is longer than 50 residues and uses only letters from a set that leaves
  // out J and O.
  EXPECT_EQ(AddContaminants(), 116);
  EXPECT_EQ(Proteins[1].Name, "sp|ALBU_BOVIN|");
  EXPECT_EQ(Proteins[1].Sequence.substr(0, 20), "MKWVTFISLLLLFSSAYSRG");
  for (size_t i = 1; i < Proteins.size(); ++i) {
    SCOPED_TRACE(Proteins[i].Name);
    EXPECT_GT(Proteins[i].Sequence.size(), 50u);
    EXPECT_EQ(Proteins[i].Sequence.find_first_not_of("ABCDEFGHIKLMNPQRSTUVWXYZ"), std::string::npos);
  }
}

TEST_F(ProteomeTest, RealDatabankOrganismsAndProteome) {
  // Gunzip's empty result stands for a missing databank and leads to the skip.
  const std::string text = Gunzip(kDatabank);
  if (text.empty()) GTEST_SKIP() << kDatabank << " is not installed";
  const fs::path bank = fs::path(DataDir) / "uniprot_sprot.fasta";
  std::ofstream(bank, std::ios::binary) << text;

  ExtractOrganisms(bank.string());
  const auto table = OrganismTable(fs::path(DataDir) / "organisms.txt");
  int counted = 0;
  for (const auto& [name, count] : table) counted += count;
  EXPECT_EQ(counted, 20000 - 2533);  // every entry with OS= before GN=
  ASSERT_TRUE(table.count("Homo sapiens"));
  EXPECT_EQ(table.at("Homo sapiens"), 190);

  // The name given together with its header markers selects the same 190 entries that were counted
  // for Homo sapiens.
  EXPECT_EQ(PrepareProteome("OS=Homo sapiens GN="), 190);
  for (size_t i = 1; i < Proteins.size(); ++i) ASSERT_FALSE(Proteins[i].Sequence.empty()) << Proteins[i].Name;
}

}  // namespace
