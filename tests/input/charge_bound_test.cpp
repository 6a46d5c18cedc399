// A precursor or peak charge beyond any a molecule carries is read as unknown, with file and
// line, and the scan's other values are kept; every step that tries charges then stays
// bounded (a charge of 2147483647 used to stall a load for many minutes).
#include <string>

#include "input/mgf_reader.h"
#include "input/mzxml_reader.h"
#include "input/scan_peaks.h"
#include "peaklist_fixture.h"

namespace {

using ChargeBoundTest = PeakListTest;

struct ChargeCase {
  const char* text;
  int expected;       // numcharge after the load
  bool reported;      // a line names the refused charge
};

const ChargeCase kCases[] = {
    {"2", 2, false},
    {"100", 100, false},
    {"101", 0, true},
    {"2147483647", 0, true},
};

std::string MgfWithCharge(const std::string& z, const std::string& peakCharge) {
  return "BEGIN IONS\nTITLE=a\nPEPMASS=500.25 1000\nCHARGE=" + z + "+\n100 5\n300 7 " + peakCharge +
         "\n300.5 3\nEND IONS\n";
}

TEST_F(ChargeBoundTest, BothReadersBoundThePrecursorCharge) {
  for (const ChargeCase& c : kCases) {
    SCOPED_TRACE(c.text);
    log_.clear();
    Scans.assign(1, TScan());
    ScanCounter = 1;
    ASSERT_TRUE(LoadMGF(0, Write("z.mgf", MgfWithCharge(c.text, "1")), 0));
    ASSERT_EQ(Scans.size(), 2u);
    EXPECT_EQ(Scans[1].numcharge, c.expected);
    EXPECT_EQ(Scans[1].precursor, 500.25f);  // the scan's other values stay
    EXPECT_EQ(Scans[1].mz.size(), 4u);
    EXPECT_EQ(Logged("z.mgf line 4: CHARGE value '" + std::string(c.text) +
                     "+' is above the highest charge 100; read as no charge"),
              c.reported ? 1 : 0)
        << LogText();

    log_.clear();
    Scans.assign(1, TScan());
    ScanCounter = 1;
    const std::string xml = MzXML("<scan num=\"7\" msLevel=\"2\">\n<precursorMz precursorCharge=\"" + std::string(c.text) +
                                  "\">500.25</precursorMz>\n<peaks precision=\"32\" pairOrder=\"m/z-int\">" +
                                  PeaksBase64({100, 5, 300, 7}, 32) + "</peaks></scan>\n");
    ASSERT_TRUE(LoadMzXML(0, Write("z.mzXML", xml)));
    ASSERT_EQ(Scans.size(), 2u);
    EXPECT_EQ(Scans[1].numcharge, c.expected);
    EXPECT_EQ(Scans[1].precursor, 500.25f);
    EXPECT_EQ(Logged("z.mzXML line 5, scan 7: precursorCharge '" + std::string(c.text) +
                     "' is above the highest charge 100; read as no charge"),
              c.reported ? 1 : 0)
        << LogText();
  }
}

TEST_F(ChargeBoundTest, APeakChargeAboveTheBoundIsReadAsNone) {
  ASSERT_TRUE(LoadMGF(0, Write("p.mgf", MgfWithCharge("2", "2147483647")), 0));
  ASSERT_EQ(Scans.size(), 2u);
  EXPECT_EQ(Scans[1].numcharge, 2);
  EXPECT_EQ(Scans[1].mz.size(), 4u);
  EXPECT_EQ(Logged("p.mgf line 6: peak charge value '2147483647' is above the highest charge 100"), 1) << LogText();
}

}  // namespace
