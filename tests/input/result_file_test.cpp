// The result file: its exact layout, and the reload of the data files it names.
#include "input/result_file.h"

#include <omp.h>

#include <filesystem>
#include <random>

#include "input/line_text.h"
#include "model/settings.h"
#include "peaklist_fixture.h"
#include "ui/controls.h"
#include "ui/files.h"

namespace {

// Ends every line, the last one included, with CR LF, the line end the written result file uses
// throughout, so expected texts built here match it byte for byte.
std::string CrLf(const std::vector<std::string>& lines) {
  std::string text;
  for (const auto& line : lines) text += line + "\r\n";
  return text;
}

// Builds a data-file record with each property that a file block of the result file carries, set
// in the order the block lists them.
TMGFfile File(const std::string& name, const std::string& mode, const std::string& set, int timepoint, int sampleset,
              const std::string& condition, const std::string& type, uint32_t colour, const std::string& format) {
  TMGFfile f;
  f.Filename = name;
  f.FragmentMode = mode;
  f.SResidueSet = set;
  f.Timepoint = timepoint;
  f.sampleset = sampleset;
  f.ConditionDescription = condition;
  f.Filetype = type;
  f.FileColor = colour;
  f.FileFormat = format;
  return f;
}

// The suffix, modification count and modification mass are set through Mods.Edit(), on the
// modification record the peptide holds, not on the peptide itself.
TPeptide Peptide(const std::string& sequence, int first, const std::string& suffix, float mass, int mods,
                 float modmass) {
  TPeptide p;
  p.sequence = sequence;
  p.FirstRes = first;
  p.Mods.Edit().Suffix = suffix;
  p.mass = mass;
  p.Mods.Edit().Modifications = mods;
  p.Mods.Edit().modmass = modmass;
  return p;
}

// Builds a scan result that links one scan to up to two protein/peptide pairs; IDs of 0 on the B
// side are written as "<Protein B> 0" and "<Pep B> 0".
TScanResult Result(float score, int scan, int proteinA, int peptideA, int proteinB, int peptideB) {
  TScanResult r;
  r.resultscore = score;
  r.ScanID = scan;
  r.ProteinAID = proteinA;
  r.PeptideAID = peptideA;
  r.ProteinBID = proteinB;
  r.PeptideBID = peptideB;
  return r;
}

// Two spectra with precursors 500.05 and 600.05 at charge 2+. A data file of this text gives two
// scans on reload, so FileScancount is 2 and Scans grows by 2 beyond its empty entry 0.
const char* kMgf = "BEGIN IONS\nTITLE=a\nPEPMASS=500.05\nCHARGE=2+\n100 1\nEND IONS\n"
                   "BEGIN IONS\nTITLE=b\nPEPMASS=600.05\nCHARGE=2+\n200 1\nEND IONS\n";

// The tests set the global run lists directly, save or load, and then read the same globals, the
// log and the file-dialog host back.
class ResultFileTest : public PeakListTest {
 protected:
  // Two data files, three proteins of which the first and the decoy carry results, and
  // results on both sides of the score limit.
  void MakeRun() {
    // MGFFiles has three entries but PeakListCount is 2, and the expected text holds exactly two
    // file blocks: only the first PeakListCount entries are written.
    PeakListCount = 2;
    // The second colour, 0x00123456, is not a named colour and is written as "$00123456"; the
    // first is written by name as "clRed".
    MGFFiles = {File("/data/run1.mgf", "CID", "A", 0, 1, "control", "Default", ui::clRed, ".mgf"),
                File("/data/run2.mzxml", "ETD", "AB", 30, 2, "", "HDX", 0x00123456, ".mzxml"), TMGFfile{}};
    // The expected text shows 0.1 written as ".1" and 0.2 as ".2", with no leading zero.
    ToleranceDa = 0.1f;
    TolerancePPM = 10;
    ToleranceMS2 = 0.2f;
    // Entry 0 of Proteins, of each peptide list and of ScanResults stays empty. A blank peptide 0
    // is still written as its own record for each exported protein.
    Proteins.resize(4);
    Proteins[1].Name = "sp|P1|ONE";
    Proteins[1].Sequence = "MKPEPTIDER";
    // Only proteins 1 and 3 are marked for export, so protein 2 and its peptide appear nowhere in
    // the written text.
    Proteins[1].ToExport = true;
    Proteins[1].L1score = 42;
    // Scores are written as whole numbers: 12.5 becomes "<SCORE>12" and 13.5 becomes "14", so a
    // half rounds to the even neighbour.
    Proteins[1].Voskelscore = 12.5f;
    // A value above 2^31 shows that the XIC is written in full as "<XIC>5000000000", with no wrap.
    Proteins[1].XIC = 5000000000LL;
    Proteins[1].RelXIC = 100;
    Proteins[1].Peptides = {TPeptide{}, Peptide("PEPTIDER", 3, "", 955.4567f, 0, 0)};
    Proteins[2].Name = "sp|P2|TWO";
    Proteins[2].Peptides = {TPeptide{}, Peptide("AAAK", 1, "", 400, 0, 0)};
    Proteins[3].Name = "REV_sp|P1|ONE";
    Proteins[3].Sequence = "REDITPEPKM";
    Proteins[3].isdecoy = true;
    Proteins[3].ToExport = true;
    Proteins[3].Voskelscore = 13.5f;
    // The expected text shows floats to at most three decimals with trailing zeros dropped:
    // 955.4567 is written "955.457", 15.9949 "15.995" and 1070.5 "1070.5". A mod mass of 0, as on
    // PEPTIDER, is written with nothing after the tag.
    Proteins[3].Peptides = {TPeptide{}, Peptide("REDITPEPK", 1, "Oxidation", 1070.5f, 1, 15.9949f)};
    Scans.resize(3);
    // Scans[2] belongs to file 1, so result 3 on scan 2 is written "<File> 1". Result 2, on scan 1
    // with its default file, gets "<File> 0".
    Scans[2].FileID = 1;
    // Only results scoring above 10 are written. Result 1, at exactly 10, and result 4, at 9, drop
    // out. Results 2 and 3 remain, numbered by their index, with 10.5 written "10" and 11.5
    // written "12".
    ScanResults = {TScanResult{}, Result(10.0f, 1, 1, 1, 0, 0), Result(10.5f, 1, 1, 1, 0, 0),
                   Result(11.5f, 2, 1, 1, 3, 1), Result(9, 2, 2, 1, 0, 0)};
    ScanResults[2].note = "b3 y5";
    // True flags are written as -1 and false as 0: "<Is crosslink> -1" here and "<DECOY>-1" for
    // the decoy.
    ScanResults[3].ModificationMass = 138.068f;
    ScanResults[3].Crosslink = true;
  }

  // Keeps only the first `keep` lines, giving a block cut short just before a chosen line.
  static std::vector<std::string> cut(std::vector<std::string> lines, size_t keep) {
    lines.resize(keep);
    return lines;
  }

  // A file of the layout SaveResults writes, with the given file blocks.
  std::string ResultFile(const std::vector<std::string>& blockLines) {
    std::vector<std::string> lines = {"Voskel RSF", "V1018", ""};
    lines.insert(lines.end(), blockLines.begin(), blockLines.end());
    lines.insert(lines.end(), {"", "<SETTINGS>", "</SETTINGS>", "", "<PROTEINS>", "</PROTEINS>", "", "<PEPTIDES>",
                               "</PEPTIDES>", "", "<RESULTS>", "</RESULTS>", "", "</END>"});
    // Every call writes the same run.VSR in dir_ and returns its path, replacing whatever the
    // previous call wrote.
    return Write("run.VSR", CrLf(lines));
  }

  // An eleven-line block in the written order. Count, number and timepoint are free text, so tests
  // can give wrong counts, numbers or non-numbers.
  static std::vector<std::string> Block(int total, int number, const std::string& name,
                                        const std::string& timepoint = "0") {
    return {"<TOTALFILES>" + std::to_string(total), "<FILENUMBER>" + std::to_string(number), "<FILE>" + name,
            "<FRAGMENTMODE>CID", "<RESIDUESET>A", "<TIMEPOINT>" + timepoint, "<SAMPLESET>1",
            "<CONDITIONDESCRIPTION>", "<FILETYPE>Default", "<FILECOLOR>clBlack", "<FILEFORMAT>.mgf"};
  }

  // Concatenates blocks in order; each block starts 11 lines after the one before.
  static std::vector<std::string> Join(std::vector<std::vector<std::string>> parts) {
    std::vector<std::string> all;
    for (auto& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
  }
};

TEST_F(ResultFileTest, WritesEverySectionByteForByte) {
  MakeRun();
  const std::string expected = CrLf({
      "Voskel RSF", "V1018", "",
      "<TOTALFILES>2", "<FILENUMBER>0", "<FILE>/data/run1.mgf", "<FRAGMENTMODE>CID", "<RESIDUESET>A",
      "<TIMEPOINT>0", "<SAMPLESET>1", "<CONDITIONDESCRIPTION>control", "<FILETYPE>Default",
      "<FILECOLOR>clRed", "<FILEFORMAT>.mgf",
      "<TOTALFILES>2", "<FILENUMBER>1", "<FILE>/data/run2.mzxml", "<FRAGMENTMODE>ETD", "<RESIDUESET>AB",
      "<TIMEPOINT>30", "<SAMPLESET>2", "<CONDITIONDESCRIPTION>", "<FILETYPE>HDX",
      "<FILECOLOR>$00123456", "<FILEFORMAT>.mzxml",
      "", "<SETTINGS>", "<TOLERANCE Da>.1", "<TOLERANCE PPM>10", "<TOLERANCE MS2>.2", "</SETTINGS>", "",
      "<PROTEINS>",
      "<NAME>sp|P1|ONE", "<SEQUENCE>MKPEPTIDER", "<DECOY>0", "<L1SCORE>42", "<SCORE>12", "<XIC>5000000000",
      "<RELXIC>100",
      "<NAME>REV_sp|P1|ONE", "<SEQUENCE>REDITPEPKM", "<DECOY>-1", "<L1SCORE>0", "<SCORE>14", "<XIC>0",
      "<RELXIC>0",
      "</PROTEINS>", "",
      "<PEPTIDES>",
      "<Protein>1", "<Peptide>0", "<Sequence> ", "<First> 0", "<Suffix> ", "<Mass> ", "<Modifications> 0",
      "<Mod mass> ", "<Glyco res> 0", "",
      "<Protein>1", "<Peptide>1", "<Sequence> PEPTIDER", "<First> 3", "<Suffix> ", "<Mass> 955.457",
      "<Modifications> 0", "<Mod mass> ", "<Glyco res> 0", "",
      "<Protein>3", "<Peptide>0", "<Sequence> ", "<First> 0", "<Suffix> ", "<Mass> ", "<Modifications> 0",
      "<Mod mass> ", "<Glyco res> 0", "",
      "<Protein>3", "<Peptide>1", "<Sequence> REDITPEPK", "<First> 1", "<Suffix> Oxidation", "<Mass> 1070.5",
      "<Modifications> 1", "<Mod mass> 15.995", "<Glyco res> 0", "",
      "</PEPTIDES>", "",
      "<RESULTS>",
      "<Result> 2", "<Score> 10", "<Scan ID> 1", "<Protein A> 1", "<Protein B> 0", "<Protein C> 0", "<Pep A> 1",
      "<Pep B> 0", "<Pep C> 0", "<Notes> b3 y5", "<Mod mass> ", "<Is crosslink> 0", "<File> 0", "",
      "<Result> 3", "<Score> 12", "<Scan ID> 2", "<Protein A> 1", "<Protein B> 3", "<Protein C> 0", "<Pep A> 1",
      "<Pep B> 1", "<Pep C> 0", "<Notes> ", "<Mod mass> 138.068", "<Is crosslink> -1", "<File> 1", "",
      "</RESULTS>", "",
      "</END>"});
  // ResultsFileText builds the text in memory, and the saved file must equal it exactly, so saving
  // adds nothing and changes no line end.
  EXPECT_EQ(ResultsFileText(), expected);

  const std::string path = (dir_ / "run.VSR").string();
  ASSERT_TRUE(SaveResults(path));
  std::string written;
  ASSERT_TRUE(ui::ReadWholeFile(path, written));
  EXPECT_EQ(written, expected);
}

TEST_F(ResultFileTest, RunWithoutResultsWritesEmptySections) {
  // Without any run set up there are no file blocks, the settings tags carry no value, and every
  // section tag is still written in its place.
  const std::string text = ResultsFileText();
  EXPECT_EQ(text, CrLf({"Voskel RSF", "V1018", "", "", "<SETTINGS>", "<TOLERANCE Da>", "<TOLERANCE PPM>",
                        "<TOLERANCE MS2>", "</SETTINGS>", "", "<PROTEINS>", "</PROTEINS>", "", "<PEPTIDES>",
                        "</PEPTIDES>", "", "<RESULTS>", "</RESULTS>", "", "</END>"}));
}

TEST_F(ResultFileTest, SavingReplacesTheFileAndLeavesNoTemporaryBehind) {
  // The old content is longer than the new text, so a write that only overwrote in place would
  // leave a tail; the equality check shows the file is replaced whole.
  const std::string path = Write("run.VSR", "old content that is longer than the new one will be ...........");
  MakeRun();
  ASSERT_TRUE(SaveResults(path));
  std::string written;
  ASSERT_TRUE(ui::ReadWholeFile(path, written));
  EXPECT_EQ(written, ResultsFileText());
  int files = 0;
  // dir_ must hold only the result file after the save, so nothing is left beside it.
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir_)) ++files;
  EXPECT_EQ(files, 1);

  // A folder that does not exist makes SaveResults return false rather than create it.
  EXPECT_FALSE(SaveResults((dir_ / "no such folder" / "run.VSR").string()));
}

// A run of many proteins and results is written in stretches, on threads with
// Multithreading on: every exported peptide and every result above 10 once, in list order,
// whatever the thread count, and the saved file holds the same text. At 2 threads there
// are more stretches than are written ahead at once, at 4 fewer.
TEST_F(ResultFileTest, ALargeRunIsWrittenWholeAndInOrderOnAnyThreadCount) {
  // A fixed seed makes every run of this test see the same proteins and scores.
  std::mt19937 random(5);
  Proteins.resize(700);
  size_t peptides = 0;
  for (size_t p = 1; p < Proteins.size(); ++p) {
    Proteins[p].Name = "P" + std::to_string(p);
    // About one protein in five is left out of the export. The peptide count adds the full list
    // size, entry 0 included, because the blank entry is written as a record too.
    Proteins[p].ToExport = random() % 5 != 0;
    Proteins[p].Peptides.resize(1 + random() % 40);
    for (size_t j = 1; j < Proteins[p].Peptides.size(); ++j) Proteins[p].Peptides[j].sequence = "PEPK";
    if (Proteins[p].ToExport) peptides += Proteins[p].Peptides.size();
  }
  Scans.resize(50);
  // There are 40,000 results with whole scores from 0 to 29; `above` counts those strictly over
  // 10, the rule of the results section.
  ScanResults.resize(40000);
  size_t above = 0;
  for (size_t r = 1; r < ScanResults.size(); ++r) {
    ScanResults[r] = Result(static_cast<float>(random() % 30), static_cast<int>(1 + random() % 49), 1, 1, 0, 0);
    above += ScanResults[r].resultscore > 10.0f;
  }
  // The thread settings are restored before ASSERT_TRUE can leave the test, so a failure cannot
  // leave later tests on 2 or 4 threads with Multithreading on.
  const int maxThreads = omp_get_max_threads();
  std::string oneThread;
  for (const int threads : {1, 2, 4}) {
    SCOPED_TRACE(threads);
    Multithreading = threads > 1;
    omp_set_num_threads(threads);
    const std::string text = ResultsFileText();
    const std::string path = (dir_ / ("run" + std::to_string(threads) + ".VSR")).string();
    const bool saved = SaveResults(path);
    Multithreading = false;
    omp_set_num_threads(maxThreads);
    ASSERT_TRUE(saved);
    std::string written;
    ASSERT_TRUE(ui::ReadWholeFile(path, written));
    EXPECT_EQ(written, text);
    if (threads == 1) {
      oneThread = text;
      size_t peptideLines = 0, lastResult = 0, results = 0;
      bool ordered = true;
      // Each peptide record has exactly one "<Protein>" line, so counting those counts records.
      // Result numbers must rise strictly and each must name a result above 10, which checks both
      // list order and the filter.
      for (const std::string_view line : SplitLines(text)) {
        peptideLines += line.starts_with("<Protein>");
        if (!line.starts_with("<Result> ")) continue;
        // The 9 skips "<Result> ", the nine characters before the result number.
        const size_t r = std::stoul(std::string(line.substr(9)));
        ordered = ordered && r > lastResult && ScanResults[r].resultscore > 10.0f;
        lastResult = r;
        ++results;
      }
      EXPECT_EQ(peptideLines, peptides);
      EXPECT_EQ(results, above);
      EXPECT_TRUE(ordered);
      // The section borders must follow directly on the last peptide and come before the first
      // result, so the stretches join with nothing lost or doubled at the seams.
      EXPECT_NE(text.find("\r\n</PEPTIDES>\r\n\r\n<RESULTS>\r\n<Result> "), std::string::npos);
      EXPECT_TRUE(text.ends_with("\r\n</RESULTS>\r\n\r\n</END>\r\n"));
    } else {
      // Two and four threads must give text identical to that of one thread.
      EXPECT_EQ(text, oneThread);
    }
  }
}

// A name or note that holds a line break must not put a tag at the start of a line, where
// the reader would take it.
TEST_F(ResultFileTest, TextValuesStayOnTheirLine) {
  MakeRun();
  // The expected texts show that each break character becomes one space: CR LF gives two spaces
  // and a lone LF gives one, so the tag after it stays in mid-line.
  Proteins[1].Name = "evil\r\n<FILE>/etc/passwd";
  ScanResults[2].note = "note\n<TOTALFILES>9";
  const std::string text = ResultsFileText();
  EXPECT_NE(text.find("<NAME>evil  <FILE>/etc/passwd\r\n"), std::string::npos);
  EXPECT_NE(text.find("<Notes> note <TOTALFILES>9\r\n"), std::string::npos);
}

TEST_F(ResultFileTest, ReloadRestoresTheDataFilesWithTheirProperties) {
  // A folder name long enough to take the path past 100 characters.
  const std::string deep = (dir_ / std::string(110, 'd')).string();
  std::filesystem::create_directories(deep);
  const std::string a = Write("a.mgf", kMgf);
  const std::string b = deep + "/b.mgf";
  std::filesystem::copy_file(a, b);
  // The path must exceed 100 characters so that the logged name goes through ClipForLog.
  ASSERT_GT(b.size(), 100u);
  MakeRun();
  MGFFiles[0].Filename = a;
  MGFFiles[1].Filename = b;
  // The residue set "B" of the second block and "A" of the first lead to both UseResidueSet flags
  // being true after the reload.
  MGFFiles[1].SResidueSet = "B";
  const std::string saved = (dir_ / "run.VSR").string();
  ASSERT_TRUE(SaveResults(saved));

  // Emptying the run first means every file record checked below must come from the reload.
  ClearGlobalLists();
  Scans.resize(7);  // a loaded run that the reload replaces
  UseResidueSetA = true;
  LoadResultsFile(saved);

  EXPECT_EQ(PeakListCount, 2);
  // MGFFiles again has PeakListCount + 1 entries, as it had when saved.
  ASSERT_EQ(MGFFiles.size(), 3u);
  EXPECT_EQ(MGFFiles[0].Filename, a);
  EXPECT_EQ(MGFFiles[0].FragmentMode, "CID");
  EXPECT_EQ(MGFFiles[0].ConditionDescription, "control");
  EXPECT_EQ(MGFFiles[0].FileColor, ui::clRed);
  EXPECT_EQ(MGFFiles[0].FileScancount, 2);
  EXPECT_EQ(MGFFiles[1].Filename, b);
  EXPECT_EQ(MGFFiles[1].FragmentMode, "ETD");
  EXPECT_EQ(MGFFiles[1].SResidueSet, "B");
  EXPECT_EQ(MGFFiles[1].Timepoint, 30);
  EXPECT_EQ(MGFFiles[1].sampleset, 2);
  EXPECT_EQ(MGFFiles[1].Filetype, "HDX");
  EXPECT_EQ(MGFFiles[1].FileColor, 0x00123456u);
  EXPECT_EQ(MGFFiles[1].FileFormat, ".mzxml");
  EXPECT_TRUE(UseResidueSetA);
  EXPECT_TRUE(UseResidueSetB);
  // That makes 1 + 2 + 2 = 5: entry 0 plus two scans per file, replacing the seven entries set
  // before. ScanCounter agrees.
  ASSERT_EQ(Scans.size(), 5u);
  EXPECT_EQ(ScanCounter, 5);
  // Scans[1] is the first scan of file 0. Scans[4] is the second scan of file 1, with the second
  // spectrum's precursor of 600.05.
  EXPECT_EQ(Scans[1].FileID, 0);
  EXPECT_EQ(Scans[4].FileID, 1);
  EXPECT_EQ(Scans[4].precursor, 600.05f);
  EXPECT_EQ(Logged("loading: " + ClipForLog(b) + " as file # 1"), 1) << LogText();
  EXPECT_EQ(Logged("Lines: 124"), 1) << LogText();
  // Both data files were found, so nothing was put to the user.
  EXPECT_TRUE(host_->messages.empty());
}

TEST_F(ResultFileTest, MissingDataFileIsLocatedSkippedOrReported) {
  const std::string located = Write("here.mgf", kMgf);
  auto gone = [&](int k) { return (dir_ / ("gone" + std::to_string(k) + ".mgf")).string(); };
  // There are five blocks, and gone1 is named twice, in blocks 0 and 4.
  const std::string path = ResultFile(
      Join({Block(5, 0, gone(1)), Block(5, 1, gone(2)), Block(5, 2, gone(3)), Block(5, 3, gone(4)), Block(5, 4, gone(1))}));
  // Located, closed without a name, cancelled; after the cancel nothing more is asked.
  host_->files = {{located}, {""}, {}};
  LoadResultsFile(path);

  // Three dialogs come up, for gone1, gone2 and gone3. After the cancel on gone3, gone4 is skipped
  // without asking. Block 4 reuses the file located for gone1 and asks nothing.
  ASSERT_EQ(host_->fileRequests.size(), 3u);
  EXPECT_EQ(host_->fileRequests[0].title, "Please Locate : " + ClipForLog(gone(1)));
  EXPECT_EQ(host_->fileRequests[2].title, "Please Locate : " + ClipForLog(gone(3)));
  // Skipped blocks still count as data files; they just hold no scans.
  EXPECT_EQ(PeakListCount, 5);
  EXPECT_EQ(MGFFiles[0].Filename, located);
  EXPECT_EQ(MGFFiles[0].FileScancount, 2);
  for (size_t k = 1; k < 4; ++k) EXPECT_EQ(MGFFiles[k].FileScancount, 0) << k;
  EXPECT_EQ(MGFFiles[4].FileScancount, 2) << "a name located once serves every block naming it";
  // The 5 entries are entry 0, two scans for block 0 and two for block 4, both read from the
  // located file.
  EXPECT_EQ(Scans.size(), 5u);
  EXPECT_EQ(Logged("Hint: data file " + ClipForLog(gone(4)) + " not found; skipped"), 1) << LogText();
  // Only the dialog closed without a name says so; reading goes on after it.
  EXPECT_EQ(host_->messages, std::vector<std::string>{"File missing. Can't continue"});
}

// A file that holds no complete block leaves the loaded run alone; complete blocks before
// a cut load; no value read from the file reaches the log longer than 80 characters.
TEST_F(ResultFileTest, KeepsTheLoadedRunUnlessTheFileHoldsACompleteBlock) {
  const std::string good = Write("good.mgf", kMgf);
  const std::string huge(10 << 20, 'n');
  struct Case {
    const char* what;
    std::vector<std::string> lines;
    bool replaces;
    int files = 0, scans = 0;  // loaded when it replaces
  };
  // Cut blocks are skipped and logged once each. Complete blocks before a cut load two scans each:
  // 1 + 2 × 2 = 5 scans in one case and 1 + 3 × 2 = 7 in the other.
  const std::vector<Case> cases = {
      {"no block at all", {}, false},
      {"a huge count and no block", {"<TOTALFILES>2000000000"}, false},
      {"a count and nothing after it", {"<TOTALFILES>5"}, false},
      {"the only block cut", cut(Block(1, 0, good), 7), false},
      {"a 10 MB name in a cut block", cut(Block(1, 0, huge), 4), false},
      {"a 10 MB value where a number belongs", Join({{"<TOTALFILES>1", "<FILENUMBER>" + huge}}), false},
      {"two blocks, then a cut one", Join({Block(3, 0, good), Block(3, 1, good), cut(Block(3, 2, good), 5)}), true, 2,
       5},
      // The count is that of the whole file; the cut leaves room for far fewer blocks.
      {"three of twenty blocks, then the cut",
       Join({Block(20, 0, good), Block(20, 1, good), Block(20, 2, good), cut(Block(20, 3, good), 10)}), true, 3, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ClearGlobalLists();
    log_.clear();
    // This sets up a loaded run of one file and eight scan entries, which a file without a
    // complete block must leave untouched.
    PeakListCount = 1;
    MGFFiles = {TMGFfile{}, TMGFfile{}};
    MGFFiles[0].Filename = "loaded.mgf";
    Scans.resize(8);
    LoadResultsFile(ResultFile(c.lines));
    for (const std::string& line : log_) EXPECT_LT(line.size(), 400u);
    if (!c.replaces) {
      EXPECT_EQ(Logged("holds no usable data-file block; the loaded peak lists are kept"), 1) << LogText();
      EXPECT_EQ(Scans.size(), 8u);
      EXPECT_EQ(PeakListCount, 1);
      EXPECT_EQ(MGFFiles[0].Filename, "loaded.mgf");
    } else {
      EXPECT_EQ(PeakListCount, c.files);
      EXPECT_EQ(Scans.size(), static_cast<size_t>(c.scans));
      EXPECT_EQ(Logged("file block skipped"), 1) << LogText();
    }
  }
}

TEST_F(ResultFileTest, RefusesAFileWithoutTheExactHeader) {
  // The first line must match exactly: a trailing space, lower case, an empty line or the version
  // line in its place are all refused.
  for (const std::string first : {"Voskel RSF ", "voskel rsf", "", "V1018"}) {
    SCOPED_TRACE(first);
    log_.clear();
    Scans.resize(4);
    const std::string path = Write("bad.VSR", first + "\r\nV1018\r\n<TOTALFILES>1\r\n");
    LoadResultsFile(path);
    EXPECT_EQ(Logged("Hint: file " + path + " is not recognized as a saved-results file"), 1) << LogText();
    EXPECT_EQ(Scans.size(), 4u);  // the loaded run stays
  }
  log_.clear();
  // A path that does not exist gives a read error in the log.
  LoadResultsFile((dir_ / "none.VSR").string());
  EXPECT_EQ(Logged("Error: could not read"), 1);
}

// Every broken block is reported with the file and line and skipped; the sound block
// after it loads.
TEST_F(ResultFileTest, SkipsBrokenBlocksAndKeepsTheRest) {
  const std::string good = Write("good.mgf", kMgf);
  // Returns the block with the line at `index` replaced, for breaking one field.
  auto with = [](std::vector<std::string> block, size_t index, const std::string& line) {
    block[index] = line;
    return block;
  };
  struct Case {
    const char* what;
    std::vector<std::string> lines;
    int line;
    std::string logged;
  };
  const std::vector<Case> cases = {
      {"no count before the block", Join({with(Block(1, 0, good), 0, "<FILENUMBER>0"), Block(1, 0, good)}), 4,
       "no <TOTALFILES> before this file block"},
      {"count not a number", Join({with(Block(1, 0, good), 0, "<TOTALFILES>two"), Block(1, 0, good)}), 4,
       "<TOTALFILES> \"two\" is not a whole number"},
      {"file number past what the file holds", Join({Block(2000000000, 1999999999, good), Block(2000000000, 0, good)}),
       5, "file number 1999999999 is beyond the 3 file blocks this file has room for"},
      {"negative count", Join({with(Block(1, 0, good), 0, "<TOTALFILES>-1"), Block(1, 0, good)}), 4,
       "a count of -1 data files is not possible here"},
      {"count that changes", Join({Block(1, 0, good), Block(2, 1, good)}), 15,
       "the count of data files changes from 1 to 2"},
      {"file number beyond the count", Join({Block(1, 3, good), Block(1, 0, good)}), 5,
       "file number 3 is beyond the 1 data files"},
      {"negative file number", Join({Block(1, -1, good), Block(1, 0, good)}), 5,
       "file number -1 is beyond the 1 data files"},
      {"file number twice", Join({Block(2, 0, good), Block(2, 0, good)}), 16, "file number 0 was given before"},
      {"text where a number belongs", Join({Block(2, 0, good, "soon"), Block(2, 1, good)}), 9,
       "<TIMEPOINT> \"soon\" is not a whole number"},
      {"block cut short", Join({cut(Block(2, 0, good), 6), Block(2, 1, good)}), 10,
       "the file block ends before its line <SAMPLESET>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ClearGlobalLists();
    log_.clear();
    LoadResultsFile(ResultFile(c.lines));
    // The message carries the file name, the line number and the reason, then "; file block
    // skipped".
    EXPECT_EQ(Logged("run.VSR, line " + std::to_string(c.line) + ": " + c.logged + "; file block skipped"), 1)
        << LogText();
    EXPECT_EQ(Logged("file block skipped"), 1) << LogText();
    // One good block gives 1 + 2 = 3 entries.
    EXPECT_EQ(Scans.size(), 3u) << "the sound block loads";
    EXPECT_EQ(Logged("loading: "), 1) << LogText();
    // good.mgf exists, so no block needs a dialog.
    EXPECT_TRUE(host_->fileRequests.empty());
  }
}

TEST_F(ResultFileTest, AColourThatIsNoneGivesTheDefaultAndTheBlockLoads) {
  const std::string good = Write("good.mgf", kMgf);
  const std::string path = ResultFile(Join({Block(2, 0, good), Block(2, 1, good)}));
  std::string text;
  ASSERT_TRUE(ui::ReadWholeFile(path, text));
  const size_t at = text.find("<FILECOLOR>clBlack");
  text.replace(at, 18, "<FILECOLOR>clPink");
  Write("run.VSR", text);
  LoadResultsFile(path);
  EXPECT_EQ(Logged("run.VSR, line 13: \"clPink\" is not a colour; clBlack is used"), 1) << LogText();
  EXPECT_EQ(Logged("skipped"), 0) << LogText();
  EXPECT_EQ(PeakListCount, 2);
  EXPECT_EQ(Scans.size(), 5u);
  EXPECT_EQ(MGFFiles[0].FileColor, ui::clBlack);
}

TEST_F(ResultFileTest, AUtf16FileWithItsByteOrderMarkReadsAsTheSameFile) {
  const std::string good = Write("good.mgf", kMgf);
  const std::string path = ResultFile(Join({Block(1, 0, good)}));
  std::string text;
  ASSERT_TRUE(ui::ReadWholeFile(path, text));
  for (const bool bigEndian : {false, true}) {
    SCOPED_TRACE(bigEndian);
    // The byte order mark is FF FE for little-endian and FE FF for big-endian. Each character then
    // becomes a two-byte unit with a zero byte on the side that order needs.
    std::string utf16 = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (char c : text) {
      utf16 += bigEndian ? '\0' : c;
      utf16 += bigEndian ? c : '\0';
    }
    ClearGlobalLists();
    log_.clear();
    LoadResultsFile(Write("wide.VSR", utf16));
    EXPECT_EQ(PeakListCount, 1) << LogText();
    EXPECT_EQ(Scans.size(), 3u);
  }
}

TEST_F(ResultFileTest, MissingFilesPassedOverAreLoggedOnceEachWithTheirCount) {
  // Short names, so that the log shows each whole.
  auto gone = [](int k) { return "gone" + std::to_string(k) + ".mgf"; };
  std::vector<std::vector<std::string>> blocks;
  const int files = 40;
  // File 0 asks and is cancelled; files 1 to 39 name 30 missing files, gone1 three times.
  for (int k = 0; k < files; ++k) blocks.push_back(Block(files, k, gone(k == 0 ? 0 : k <= 30 ? k : 1)));
  // The single answer is a cancel, given for gone0; every later missing file is skipped without a
  // dialog.
  host_->files = {{}};
  LoadResultsFile(ResultFile(Join(blocks)));
  EXPECT_EQ(host_->fileRequests.size(), 1u);
  EXPECT_EQ(Logged("Hint: data file gone1.mgf not found; skipped (named by 10 file blocks)"), 1) << LogText();
  EXPECT_EQ(Logged("Hint: data file gone2.mgf not found; skipped"), 1) << LogText();
  EXPECT_EQ(Logged("Hint: data file gone20.mgf not found; skipped"), 1) << LogText();
  EXPECT_EQ(Logged("Hint: data file gone21.mgf not found"), 0) << LogText();
  EXPECT_EQ(Logged("Hint: 10 more data files not found (10 file blocks); skipped"), 1) << LogText();
  // That is 20 named lines, gone1 to gone20, plus one summary for gone21 to gone30. The cancelled
  // gone0 adds no "not found" line.
  EXPECT_EQ(Logged("not found"), 21) << LogText();
}

// Only a tag at the start of a line counts: names and notes that hold a tag, and block
// lines outside a block, load nothing.
TEST_F(ResultFileTest, TagsCountOnlyAtTheStartOfALineInsideABlock) {
  const std::string good = Write("good.mgf", kMgf);
  // The tags here sit in mid-line, after a leading space, or in block lines with no <TOTALFILES>
  // before them, and none of them opens a block.
  LoadResultsFile(ResultFile({"<NAME>protein <FILE>" + good, "<Notes> <TOTALFILES>1", " <TOTALFILES>1",
                              "<FILE>" + good, "<FILEFORMAT>.mgf"}));
  EXPECT_EQ(Scans.size(), 1u);
  EXPECT_EQ(Logged("loading: "), 0) << LogText();
  EXPECT_EQ(Logged("the loaded peak lists are kept"), 1) << LogText();
  EXPECT_EQ(Logged("skipped"), 0) << LogText();

  // This drives the parser directly: the caller counts lineNumber before each line, and maxFiles
  // caps the block count the state accepts.
  TResultsFileState state;
  state.fileName = "cut.VSR";
  state.maxFiles = 5;
  for (const std::string& line : cut(Block(1, 0, good), 4)) {
    ++state.lineNumber;
    ParseResultsHeaderLine(state, line);
  }
  FinishResultsFile(state);
  EXPECT_EQ(Logged("cut.VSR, line 4: the file ends inside a file block; file block skipped"), 1) << LogText();
  EXPECT_EQ(Scans.size(), 1u);
}

}  // namespace
