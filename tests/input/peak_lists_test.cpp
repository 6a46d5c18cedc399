/*
 * Tests LoadPeakLists, which loads a list of peak files in order by their extension (MGF, MGX or
 * mzXML) into the shared Scans list. It gives each file its settings (fragment mode, residue set,
 * format, type, color) either from explicit lists or from the main window's grid. Residue sets in
 * use set UseResidueSetA and UseResidueSetB. Unsupported or missing files are skipped and logged,
 * and an imported inclusion list flags MS/MS scans of every file. A file report counts each file's
 * scans by MS level.
 */
#include "input/peak_lists.h"

#include <algorithm>

#include "input/inclusion_list.h"
#include "input/run_preparation.h"
#include "peaklist_fixture.h"
#include "shell/form_main.h"
#include "ui/grid.h"

namespace {

using PeakListsTest = PeakListTest;

// Two MGF scans with PEPMASS 500.05 and 500.06; the second has no peaks but is still loaded.
const char* kTwoScans = "BEGIN IONS\nTITLE=x\nPEPMASS=500.05\n100 1\nEND IONS\nBEGIN IONS\nTITLE=y\nPEPMASS=500.06\nEND IONS\n";

TDataFileSettings Settings(const std::string& mode, const std::string& set) {
  TDataFileSettings s;
  s.FragmentMode = mode;
  s.ResidueSet = set;
  s.FileFormat = ".mgf";
  s.Filetype = "Default";
  s.FileColor = 0x00FF00;
  return s;
}

TEST_F(PeakListsTest, LoadsEachFileByItsExtensionInOrder) {
  const std::string a = Write("a.MGF", kTwoScans);
  const std::string b = Write("b.mzxml", MzXML("<scan num=\"9\" msLevel=\"2\"><precursorMz precursorCharge=\"2\">500.0</precursorMz></scan>\n"));
  const std::string c = Write("c.Mgx", kTwoScans);
  const std::string m = Write("d.mzML", "<mzML/>");
  const std::string t = Write("e.txt", kTwoScans);
  // Six files but only three settings. The a, b and c files load while d, e and the missing one
  // are skipped, and the settings are taken by file position.
  LoadPeakLists({a, b, c, m, t, (dir_ / "gone.mgf").string()},
                {Settings("CID", "a"), Settings("ETD", "B"), Settings("other", "AB")});

  EXPECT_EQ(PeakListCount, 6);
  ASSERT_EQ(MGFFiles.size(), 7u);
  ASSERT_EQ(Scans.size(), 6u);
  EXPECT_EQ(ScanCounter, 6);
  // Scan 0 is the unused slot. The mzXML scan sits between the two MGF files' scans, so extensions
  // are compared without regard to case.
  const int fileOfScan[] = {0, 0, 0, 1, 2, 2};
  for (size_t i = 1; i < Scans.size(); ++i) EXPECT_EQ(Scans[i].FileID, fileOfScan[i]) << i;
  EXPECT_EQ(Scans[3].finnegan, "9");
  // With charge 2 the precursor mass is 2 × 500.0 minus two hydrogen masses.
  EXPECT_EQ(Scans[3].precursormass, 500.0f * 2 - 2 * 1.007825f);
  EXPECT_EQ(MGFFiles[0].FileScancount, 2);
  EXPECT_EQ(MGFFiles[1].FileScancount, 1);
  EXPECT_EQ(MGFFiles[2].FileScancount, 2);
  EXPECT_EQ(MGFFiles[0].FragmentMode, "CID");
  // The residue set "a" is stored upper-cased. "B" and "AB" both switch on set B, and "a" switches
  // on set A.
  EXPECT_EQ(MGFFiles[0].SResidueSet, "A");
  EXPECT_EQ(MGFFiles[0].FileColor, 0x00FF00u);
  EXPECT_EQ(MGFFiles[0].sampleset, 1);
  EXPECT_EQ(MGFFiles[1].FragmentMode, "ETD");
  EXPECT_TRUE(UseResidueSetA);
  EXPECT_TRUE(UseResidueSetB);

  EXPECT_EQ(Logged(" - Status: Loading file 1 : " + a + ", type CID, Residue set: A"), 1);
  EXPECT_EQ(Logged(" - Info: 2 scans in toto"), 1);
  // The running total after the third loaded file: 2 + 1 + 2 scans.
  EXPECT_EQ(Logged(" - Info: 5 scans in toto"), 1);
  EXPECT_EQ(Logged("Hint: MZML is not yet supported"), 1);
  EXPECT_EQ(Logged("Error: file " + m + " is neither MGF, MGX or MZXML. File skipped."), 1);
  EXPECT_EQ(Logged("Error: file " + t + " is neither MGF, MGX or MZXML. File skipped."), 1);
  EXPECT_EQ(Logged("gone.mgf not found. File skipped."), 1);
}

// The load report's block of each file counts that file's scans by MS level; an MGF that
// states no level holds MS/MS scans.
TEST_F(PeakListsTest, TheFileReportCountsEachFilesScansByLevel) {
  std::string mgf;
  for (int k = 0; k < 3; ++k) mgf += "BEGIN IONS\nTITLE=t\nPEPMASS=500.5\nCHARGE=2+\n100 1\nEND IONS\n";
  const std::string ms1 = "msLevel=\"1\"";
  const std::string ms2 = "msLevel=\"2\"";
  const std::string withSurvey =
      MzXML("<scan num=\"1\" " + ms1 + ">\n<scan num=\"2\" " + ms2 +
            "><precursorMz precursorCharge=\"2\">500.0</precursorMz></scan>\n</scan>\n"
            "<scan num=\"3\" " + ms1 + ">\n<scan num=\"4\" " + ms2 +
            "><precursorMz precursorCharge=\"2\">500.0</precursorMz></scan>\n<scan num=\"5\" " + ms2 +
            "><precursorMz precursorCharge=\"3\">600.0</precursorMz></scan>\n</scan>\n");
  const std::string a = Write("levels.mgf", mgf);
  const std::string b = Write("survey.mzXML", withSurvey);
  LoadPeakLists({a, b}, {Settings("CID", "A"), Settings("CID", "A")});
  ASSERT_EQ(Scans.size(), 9u);
  log_.clear();
  LogFileReport();
  struct Block {
    std::string file;
    std::vector<std::string> counts;
  };
  // In each block, the line ending in the file name is followed by the scan count at +1 and the
  // MS1 to MS3 counts at +7 to +9. The MGF file has no MS level, so its 3 scans count as MS2.
  for (const Block& block : {Block{a, {"scancount 3", "MS1 scans: 0", "MS2 scans: 3", "MS3 scans: 0"}},
                             Block{b, {"scancount 5", "MS1 scans: 2", "MS2 scans: 3", "MS3 scans: 0"}}}) {
    const auto first = std::find_if(log_.begin(), log_.end(), [&](const std::string& line) {
      return line.size() >= block.file.size() && line.compare(line.size() - block.file.size(), block.file.size(),
                                                                block.file) == 0;
    });
    ASSERT_NE(first, log_.end()) << LogText();
    ASSERT_GE(log_.end() - first, 10) << LogText();
    EXPECT_EQ((std::vector<std::string>{first[1], first[7], first[8], first[9]}), block.counts) << block.file;
  }
}

TEST_F(PeakListsTest, ANewLoadStartsFromNothingAndAnEmptyListChangesNothing) {
  const std::string a = Write("a.mgf", kTwoScans);
  LoadPeakLists({a, a}, {Settings("CID", "A"), Settings("ETD", "B")});
  // The second load starts over. Its file gets default settings, since no settings are given, and
  // the residue flags from the first load are cleared.
  LoadPeakLists({a}, {});
  EXPECT_EQ(Scans.size(), 3u);
  ASSERT_EQ(MGFFiles.size(), 2u);
  EXPECT_EQ(MGFFiles[0].FragmentMode, "");  // nothing left over from the earlier load
  EXPECT_EQ(MGFFiles[0].SResidueSet, "");
  EXPECT_EQ(MGFFiles[0].FileColor, 0u);
  EXPECT_EQ(MGFFiles[0].sampleset, 1);
  EXPECT_FALSE(UseResidueSetA || UseResidueSetB);
  // An empty file list sets PeakListCount to 0 but leaves the loaded scans in place.
  LoadPeakLists({}, {});
  EXPECT_EQ(PeakListCount, 0);
  EXPECT_EQ(Scans.size(), 3u);
}

// The memo names the files; the grid's columns are found by header, wherever they stand.
TEST_F(PeakListsTest, TheMainWindowsMemoAndGridDescribeTheFiles) {
  TFormMain form;
  // With no arguments, LoadPeakLists reads file names from the memo and settings from the grid of
  // FormMain. The pointer is reset right after, since the form is local to this test.
  FormMain = &form;
  form.MPeakLists.Lines.Add(Write("a.mgf", kTwoScans));
  ui::StringGrid& grid = form.Stringgridreffile;
  // Column names as the grid shows them; the loader looks each column up by its header.
  grid.SetHeaders({"Entry", "Residue set", "Filename", "Format", "Fragment mode", "File-type", "Conditions",
                   "Timepoint", "Color stamp (double click)"});
  grid.SetRowCount(2);
  const std::vector<std::string> row = {"1", "b", "a.mgf", ".mgf", "ETD", "HDX", "heated", "0", ""};
  for (int col = 0; col < 9; ++col) grid.SetCell(col, 1, row[static_cast<size_t>(col)]);
  // The file color comes from the background color of the color-stamp cell, not from its empty
  // text.
  grid.SetCellColor(8, 1, 0x123456);
  LoadPeakLists();
  FormMain = nullptr;
  EXPECT_EQ(Scans.size(), 3u);
  EXPECT_EQ(form.Lprogress.Caption(), "Idle");
  const TMGFfile& f = MGFFiles[0];
  EXPECT_EQ(f.FragmentMode, "ETD");
  // The grid's lower-case "b" is stored as "B" and switches on only residue set B.
  EXPECT_EQ(f.SResidueSet, "B");
  EXPECT_EQ(f.FileFormat, ".mgf");
  EXPECT_EQ(f.Filetype, "HDX");
  EXPECT_EQ(f.ConditionDescription, "heated");
  EXPECT_EQ(f.FileColor, 0x123456u);
  EXPECT_FALSE(UseResidueSetA);
  EXPECT_TRUE(UseResidueSetB);
}

// The filter applies to every file of a load, mzXML files included.
TEST_F(PeakListsTest, AnImportedInclusionListFiltersEveryFile) {
  // The list holds one entry, at m/z 500.0.
  ASSERT_TRUE(ImportInclusionList(Write("list.csv", "header\n500.0,,,,2,Positive,1,2,32,NCE,,PEP\n")));
  const std::string x = Write("x.mzXML", MzXML("<scan num=\"1\"><precursorMz>700</precursorMz></scan>\n"
                                               "<scan num=\"2\" msLevel=\"1\"></scan>\n"));
  LoadPeakLists({Write("a.mgf", kTwoScans), x}, {});
  ASSERT_EQ(Scans.size(), 5u);
  EXPECT_FALSE(Scans[1].flagIgnoreScan);  // 500.05: within 0.05
  EXPECT_TRUE(Scans[2].flagIgnoreScan);   // 500.06
  EXPECT_TRUE(Scans[3].flagIgnoreScan);   // the mzXML file's MS/MS scan
  EXPECT_FALSE(Scans[4].flagIgnoreScan);  // MS1 scans are left alone
  // The list is applied once per loaded file, and the summary counts 1 kept of 3 MS/MS scans
  // across both files.
  EXPECT_EQ(Logged("Now: applying inclusion list"), 2);
  EXPECT_EQ(Logged(" - Info: 1 of 3 MS/MS scans are on the inclusion list"), 1);
}

}  // namespace
