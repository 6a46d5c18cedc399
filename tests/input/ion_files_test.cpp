/*
 * Tests the readers of tab-separated immonium and reporter ion files, which fill ImmoniumIons and
 * ReporterIons from element 1. A bad line is skipped, reading goes on, and a message giving the
 * file and line is logged.
 */
#include "input/ion_files.h"

#include "definition_test.h"

namespace {

using IonFiles = DefinitionTest;

TEST_F(IonFiles, ImmoniumIonsAndABlankColumnShiftingTheFields) {
  ReadImmoniumFile(File("immonium.txt",
                        "# residue description m/z\n"
                        "F\tImmonium F\t120.0808\n"
                        "Y\t \tImmonium Y\t136.0757\n"
                        "W\t\t159.0917\n"
                        "H\tImmonium H\t110.0713\n"));
  ASSERT_EQ(ImmoniumIons.size(), 4u);
  EXPECT_EQ(ImmoniumIons[1].residue, "F");
  EXPECT_EQ(ImmoniumIons[1].description, "Immonium F");
  EXPECT_FLOAT_EQ(ImmoniumIons[1].mz, 120.0808f);
  EXPECT_EQ(ImmoniumIons[2].description, "Immonium Y");  // the blank-only column was dropped
  EXPECT_FLOAT_EQ(ImmoniumIons[2].mz, 136.0757f);
  EXPECT_EQ(ImmoniumIons[3].residue, "H");
  EXPECT_EQ(Logged({"immonium.txt, line 4", "needs 3 fields, the line has 2"}), 1);
}

TEST_F(IonFiles, ReporterIons) {
  // A decimal comma is not read as a number here, so TMT 127N is skipped and TMT 127C takes
  // element 2.
  ReadReporterIonFile(File("reporterions.txt", "TMT 126\t126.127726\nTMT 127N\t127,124761\nTMT 127C\t127.131081\n"));
  ASSERT_EQ(ReporterIons.size(), 3u);
  EXPECT_EQ(ReporterIons[1].Name, "TMT 126");
  EXPECT_FLOAT_EQ(ReporterIons[1].Mass, 126.127726f);
  EXPECT_FALSE(ReporterIons[1].FlagSearch);
  EXPECT_EQ(ReporterIons[2].Name, "TMT 127C");
  EXPECT_EQ(Logged({"reporterions.txt, line 2", "m/z \"127,124761\" is not a number"}), 1);
}

}  // namespace
