// The pepXML export: the exact document, well-formed whatever the names hold, and valid
// against the pepXML schema.
#include "input/pepxml_export.h"

#include <expat.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <filesystem>
#include <map>

#include "model/peptide.h"
#include "model/residues.h"
#include "peaklist_fixture.h"
#include "support/default_residues.h"
#include "ui/files.h"

namespace {

// xmllint validates against this pepXML schema file. Tests that need it skip, or return early,
// when it or xmllint is missing.
constexpr const char* kSchema = "/usr/share/openms/SCHEMAS/pepXML_v122.xsd";
constexpr const char* kXmllint = "/usr/bin/xmllint";

// Elements of a document in order, with their attributes as a parser hands them over.
struct Parsed {
  // True only if expat's single call on the whole text returns XML_STATUS_OK; otherwise error
  // holds expat's message for the failure.
  bool wellFormed = false;
  std::string error;
  // The two vectors run in parallel: attributes[i] belongs to elements[i], so a test finds an
  // element by its index and reads its attributes at the same index.
  std::vector<std::string> elements;
  std::vector<std::map<std::string, std::string>> attributes;
};

// Records the start tag of each element in document order, with its attribute values as expat
// returns them, entities resolved. Text and end tags are ignored. Tests therefore compare
// unescaped values, such as "&" rather than "&amp;".
Parsed ParseXml(const std::string& text) {
  Parsed parsed;
  // A null encoding lets expat take the encoding from the document's own declaration.
  XML_Parser parser = XML_ParserCreate(nullptr);
  XML_SetUserData(parser, &parsed);
  XML_SetStartElementHandler(parser, [](void* data, const XML_Char* name, const XML_Char** atts) {
    auto* p = static_cast<Parsed*>(data);
    p->elements.emplace_back(name);
    auto& map = p->attributes.emplace_back();
    // Expat passes attributes as a null-terminated array of name and value in turn, so the loop
    // steps by two until it meets the null.
    for (int i = 0; atts[i]; i += 2) map[atts[i]] = atts[i + 1];
  });
  // The whole text goes in as the final chunk, so a truncated document fails here rather than
  // waiting for more input.
  parsed.wellFormed = XML_Parse(parser, text.data(), static_cast<int>(text.size()), 1) == XML_STATUS_OK;
  if (!parsed.wellFormed) parsed.error = XML_ErrorString(XML_GetErrorCode(parser));
  XML_ParserFree(parser);
  return parsed;
}

// Every expected line, including the empty ones and the last, must end in CR LF, and the export is
// compared against that.
std::string CrLf(const std::vector<std::string>& lines) {
  std::string text;
  for (const auto& line : lines) text += line + "\r\n";
  return text;
}

class PepXMLTest : public PeakListTest {
 protected:
  // A linear result and a cross-link of the second file, with a result of score 10
  // between them that is not exported.
  void MakeRun() {
    // The scans choose their file through FileID. Scan 1 keeps the default FileID and, as the
    // expected "run1.mgf.1234.2" shows, reads MGFFiles[0]; scan 2 sets FileID to 1 and reads
    // run2.mgf. Entry 0 of Scans, Proteins and ScanResults stays unused, and the ids start at 1.
    PeakListCount = 2;
    MGFFiles.resize(3);
    MGFFiles[0].Filename = "/data/run1.mgf";
    MGFFiles[0].FragmentMode = "CID";
    MGFFiles[1].Filename = "/data/run2.mgf";
    MGFFiles[1].FragmentMode = "other";
    Scans.resize(3);
    // finnegan gives start_scan, end_scan and the middle part of spectrum. numcharge gives
    // assumed_charge and the last part.
    Scans[1].finnegan = "1234";
    Scans[1].numcharge = 2;
    Scans[1].Fretention = 123.4f;
    // As a float, 56789.12345 is stored as 56789.125, which is the value written to
    // precursor_intensity.
    Scans[1].PrecursorIntensity = 56789.12345f;
    Scans[1].precursormass = 1000.5f;
    Scans[2].finnegan = "88";
    Scans[2].numcharge = 3;
    Scans[2].precursormass = 2000.25f;
    Scans[2].FileID = 1;
    Proteins.resize(3);
    Proteins[1].Name = "sp|P1|ONE";
    Proteins[1].mass = 12345.678f;
    Proteins[1].pI = 6.5f;
    Proteins[1].Peptides.resize(2);
    Proteins[1].Peptides[1].sequence = "PEPTIDER";
    // As a float, 955.4567 comes out as "955.456726" in calc_neutral_pep_mass.
    Proteins[1].Peptides[1].mass = 955.4567f;
    Proteins[2].Name = "sp|P2|TWO";
    Proteins[2].Peptides.resize(2);
    Proteins[2].Peptides[1].sequence = "AAAK";
    Proteins[2].Peptides[1].mass = 400;
    ScanResults.resize(4);
    // A mass_error of -0.0123 is written as massdiff "-00.0123", and result 3's 1.5 as "01.5000".
    ScanResults[1] = Result(12.25f, 1, 1, 7, -0.0123f);
    ScanResults[2] = Result(10.0f, 1, 1, 7, 0);
    ScanResults[3] = Result(25.5f, 2, 2, 11, 1.5f);
    ScanResults[3].Crosslink = true;
    ScanResults[3].ProteinBID = 1;
    ScanResults[3].PeptideBID = 1;
  }

  // PeptideAID is always 1 because every protein in MakeRun keeps its peptide at index 1.
  // Frag_Total becomes num_matched_ions.
  static TScanResult Result(float score, int scan, int protein, int ions, float massError) {
    TScanResult r;
    r.resultscore = score;
    r.ScanID = scan;
    r.ProteinAID = protein;
    r.PeptideAID = 1;
    r.Frag_Total = ions;
    r.mass_error = massError;
    return r;
  }

  // EXPECT_TRUE is used because gtest allows ASSERT_ only in functions returning void. A failed
  // read returns empty text, which then fails the well-formedness check.
  static std::string Exported(const std::string& path) {
    std::string text;
    EXPECT_TRUE(ui::ReadWholeFile(path, text)) << path;
    return text;
  }
};

// base_name and summary_xml come from the first two fields passed to PepXMLText, and date from the
// third.
const std::vector<std::string> kOpening = {
    R"(<?xml version="1.0" encoding="UTF-8"?>)",
    R"(<msms_pipeline_analysis date="2026-12-12T14:05:00" xmlns="http://regis-web.systemsbiology.net/pepXML" summary_xml="run.pep.xml">)",
    R"(<msms_run_summary base_name="run" raw_data_type="raw" raw_data=".mgf">)",
    R"(<search_summary base_name="run" search_engine="Voskel" precursor_mass_type="monoisotopic" fragment_mass_type="monoisotopic" search_id="1"/>)"};

TEST_F(PepXMLTest, WritesTheDocumentLineForLine) {
  MakeRun();
  std::vector<std::string> lines = kOpening;
  lines.insert(lines.end(), {
      R"(<spectrum_query spectrum="run1.mgf.1234.2" start_scan="1234" end_scan="1234" retention_time_sec="123.4" activation_method="CID" precursor_intensity="56789.125" precursor_neutral_mass="1000.5" assumed_charge="2" index="1" >)",
      R"(<search_result>)",
      R"(<search_hit hit_rank="1" peptide="PEPTIDER" protein="sp|P1|ONE" num_tot_proteins="2" num_matched_ions="7" calc_neutral_pep_mass="955.456726" massdiff="-00.0123" protein_descr="sp|P1|ONE" protein_mw="12345.678" calc_pI="6.5">)",
      R"(<search_score name="IonScore" value="12.25" />)",
      R"( <search_score name="Exp Value" value="0" />)",
      "</search_hit>", "</search_result>", "</spectrum_query>", "", "",
      // The cross-link goes out as its peptide A; the fragment mode "other" and the zero
      // retention time, intensity, protein mass and pI have no valid form and stay out.
      R"(<spectrum_query spectrum="run2.mgf.88.3" start_scan="88" end_scan="88" precursor_neutral_mass="2000.25" assumed_charge="3" index="2" >)",
      R"(<search_result>)",
      R"(<search_hit hit_rank="1" peptide="AAAK" protein="sp|P2|TWO" num_tot_proteins="2" num_matched_ions="11" calc_neutral_pep_mass="400" massdiff="01.5000" protein_descr="sp|P2|TWO">)",
      R"(<search_score name="IonScore" value="25.5" />)",
      R"( <search_score name="Exp Value" value="0" />)",
      "</search_hit>", "</search_result>", "</spectrum_query>", "", "",
      "</msms_run_summary>", "</msms_pipeline_analysis>"});
  // queries counts the spectrum_query elements written: 2 here, since result 2 is left out. Their
  // index attribute runs 1 and 2, not the result ids 1 and 3.
  const TPepXMLDocument doc = PepXMLText({"run", "run.pep.xml", "2026-12-12T14:05:00"});
  // The comparison is exact, so attribute order, the blank before " >", the leading blank of the
  // second search_score and the number formats are all fixed.
  EXPECT_EQ(doc.text, CrLf(lines));
  EXPECT_EQ(doc.queries, 2);
}

TEST_F(PepXMLTest, NamesWithMarkupStayWellFormed) {
  MakeRun();
  Proteins[1].Name = "Tom & Jerry <b> \"q\" 'a'\x01 caf\xC3\xA9\xFF\tend";
  Proteins[1].Peptides[1].sequence = "PEP]]>TIDE";
  MGFFiles[0].Filename = "/data/a&b<c>.mgf";
  // The "&" in the base name checks escaping of the opening elements too; only the well-formedness
  // of those elements is asserted.
  const Parsed parsed = ParseXml(PepXMLText({"r&d", "r&d.pep.xml", "2026-12-12T14:05:00"}).text);
  ASSERT_TRUE(parsed.wellFormed) << parsed.error;
  // Index 0 is the root element, so 0 can mark an element as not found.
  size_t hit = 0, query = 0;
  for (size_t i = 0; i < parsed.elements.size(); ++i) {
    if (!hit && parsed.elements[i] == "search_hit") hit = i;
    if (!query && parsed.elements[i] == "spectrum_query") query = i;
  }
  ASSERT_GT(hit, 0u);
  // The control character and the stray byte are dropped; the tab survives as a reference.
  EXPECT_EQ(parsed.attributes[hit].at("protein"), "Tom & Jerry <b> \"q\" 'a' caf\xC3\xA9\tend");
  EXPECT_EQ(parsed.attributes[hit].at("peptide"), "PEP]]>TIDE");
  // spectrum keeps only the file name, without its folder, followed by scan 1234 and charge 2.
  EXPECT_EQ(parsed.attributes[query].at("spectrum"), "a&b<c>.mgf.1234.2");
}

TEST_F(PepXMLTest, ExportAppendsTheExtensionAndLogsTheCount) {
  // MakeRun has not run yet and the lists are empty from SetUp, so only the three opening elements
  // are written.
  const std::string name = (dir_ / "empty").string();
  ExportResultsToPepXML(name);
  const Parsed parsed = ParseXml(Exported(name + ".pep.xml"));
  ASSERT_TRUE(parsed.wellFormed) << parsed.error;
  EXPECT_EQ(parsed.elements,
            (std::vector<std::string>{"msms_pipeline_analysis", "msms_run_summary", "search_summary"}));
  EXPECT_EQ(Logged("Now: exporting results to PepXML"), 1);
  EXPECT_EQ(Logged("Done: exported 0results to PepXML"), 1) << LogText();

  MakeRun();
  // A name that ends in the extension already, in any case, keeps it as it is.
  for (const std::string ending : {".pep.xml", ".PEP.XML", ".Pep.Xml"}) {
    const std::string named = (dir_ / ("run" + ending)).string();
    ExportResultsToPepXML(named);
    EXPECT_TRUE(ui::FileExists(named)) << ending;
    EXPECT_FALSE(ui::FileExists(named + ".pep.xml")) << ending;
  }
  // A bare ".xml" does not count as the extension.
  EXPECT_EQ(WithPepXMLExtension("run.xml"), "run.xml.pep.xml");
  EXPECT_EQ(WithPepXMLExtension("pep.xml"), "pep.xml.pep.xml") << "no name before the extension";
  // The count of 3 is one line per loop pass. The earlier empty export logged "0results" and is
  // not among them.
  EXPECT_EQ(Logged("Done: exported 2results to PepXML"), 3) << LogText();

  // The folder "no folder" does not exist, so the write fails. The message shows the path with the
  // extension added, and no "Done" line follows, so the count stays at 4.
  ExportResultsToPepXML((dir_ / "no folder" / "run").string());
  EXPECT_TRUE(host_->Shown("Could not write the file " + (dir_ / "no folder" / "run.pep.xml").string()));
  EXPECT_EQ(Logged("Done: exported"), 4);
}

// The lines of xmllint's report on a file that are not about the search engine: the
// schema lists the engines it knows and this program is not among them, so that
// attribute is the one deviation allowed.
std::vector<std::string> SchemaErrorsBesidesTheEngine(const std::string& path) {
  // The path is single-quoted for the blank in "no folder". With stderr joined to stdout,
  // xmllint's whole report reaches the pipe.
  const std::string command = std::string(kXmllint) + " --noout --schema " + kSchema + " '" + path + "' 2>&1";
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return {"xmllint could not be started"};
  std::string output;
  char buf[4096];
  while (size_t n = std::fread(buf, 1, sizeof buf, pipe)) output.append(buf, n);
  ::pclose(pipe);
  std::vector<std::string> errors;
  int engineErrors = 0;
  size_t start = 0;
  while (start < output.size()) {
    size_t end = output.find('\n', start);
    if (end == std::string::npos) end = output.size();
    const std::string line = output.substr(start, end - start);
    start = end + 1;
    // Only lines containing "error" are kept; the rest, such as the summary line, are dropped.
    if (line.find("error") == std::string::npos) continue;
    if (line.find("attribute 'search_engine'") != std::string::npos)
      ++engineErrors;
    else
      errors.push_back(line);
  }
  // A report with no search_engine error at all cannot pass as valid, and the whole output is
  // returned so the failure shows it.
  if (engineErrors == 0) errors.push_back("no report on search_engine: " + output);
  return errors;
}

TEST_F(PepXMLTest, ExportValidatesAgainstThePepXMLSchema) {
  if (!std::filesystem::exists(kXmllint) || !std::filesystem::exists(kSchema))
    GTEST_SKIP() << "needs xmllint (Debian libxml2-utils) and " << kSchema
                 << " (Debian openms-common); scripts/deps.sh installs both";
  // The document with no queries is validated as well.
  const std::string empty = (dir_ / "empty").string();
  ExportResultsToPepXML(empty);
  EXPECT_EQ(SchemaErrorsBesidesTheEngine(empty + ".pep.xml"), std::vector<std::string>{});

  MakeRun();
  // Two results of one scan, a scan without a scan number, a negative mass difference,
  // and the fragment modes "CID" and "other".
  ScanResults.push_back(Result(30, 2, 1, 4, -2.5f));
  Scans[2].finnegan = "";
  const std::string search = (dir_ / "search").string();
  ExportResultsToPepXML(search);
  EXPECT_EQ(SchemaErrorsBesidesTheEngine(search + ".pep.xml"), std::vector<std::string>{});
}

// A carbamidomethylated and an oxidised peptide as the search builds them. A reader of
// the format adds the written masses of modified residues, standard masses of the others
// and water, and must find the written peptide mass.
TEST_F(PepXMLTest, ModifiedResiduesGiveTheWrittenPeptideMass) {
  BuildDefaultResidueSets();
  // Entry 0 stays unused; the calls below refer to modifications 1 and 2.
  Modifications.assign(3, Tmodification{});
  Modifications[1] = {"Carbamidomethyl (C)", "C", 57.021464f};
  Modifications[1].Fixed = true;
  Modifications[1].chemistry = "X";
  Modifications[2] = {"Oxidation (M)", "M", 15.994915f};
  Modifications[2].chemistry = "X";
  Modifications[1].FlagSelected = Modifications[2].FlagSelected = true;
  MGFFiles.resize(2);
  MGFFiles[0].Filename = "/data/run.mgf";
  Scans.resize(3);
  for (size_t i = 1; i < Scans.size(); ++i) Scans[i].finnegan = std::to_string(i);
  Proteins.resize(2);
  Proteins[1].Name = "ALBU";
  AddPeptideToProtein(1, "LCVLHEK");
  // Position 2 is the C of LCVLHEK, where the expected mod_aminoacid_mass is written.
  AddFixedModificationToPeptide(1, 1, 2, 1);
  AddPeptideToProtein(1, "AMVLEMK");
  LoadWorkingPeptide(1, 2);
  AddModificationToPeptide(2, 6);
  StoreWorkingPeptide(1);
  ASSERT_EQ(Proteins[1].Peptides.size(), 4u);
  ScanResults.resize(3);
  ScanResults[1] = Result(50, 1, 1, 9, 0);
  ScanResults[2] = Result(40, 2, 1, 8, 0);
  ScanResults[2].PeptideAID = 3;

  const std::string path = (dir_ / "mods").string();
  ExportResultsToPepXML(path);
  const Parsed parsed = ParseXml(Exported(path + ".pep.xml"));
  ASSERT_TRUE(parsed.wellFormed) << parsed.error;

  // Standard monoisotopic residue masses, the reader's own table.
  const std::map<char, double> standard{{'L', 113.08406}, {'C', 103.00919}, {'V', 99.06841}, {'H', 137.05891},
                                        {'E', 129.04259}, {'K', 128.09496}, {'A', 71.03711},  {'M', 131.04049}};
  struct Hit {
    std::string peptide;
    double mass = 0;
    std::map<int, double> modified;
  };
  std::vector<Hit> hits;
  std::vector<std::map<std::string, std::string>> searchMods;
  for (size_t i = 0; i < parsed.elements.size(); ++i) {
    const auto& a = parsed.attributes[i];
    if (parsed.elements[i] == "aminoacid_modification") searchMods.push_back(a);
    // Each search_hit opens a new Hit, and the mod_aminoacid_mass elements that follow it in
    // document order are credited to that hit.
    if (parsed.elements[i] == "search_hit") hits.push_back({a.at("peptide"), std::stod(a.at("calc_neutral_pep_mass"))});
    if (parsed.elements[i] == "mod_aminoacid_mass")
      hits.back().modified[std::stoi(a.at("position"))] = std::stod(a.at("mass"));
  }
  struct Expected {
    const char* peptide;
    double mass;
    std::map<int, double> modified;
  };
  // For LCVLHEK: 113.08406 + 160.03065 + 99.06841 + 113.08406 + 137.05891 + 129.04259 + 128.09496
  // + 18.010565 = 897.4742. Here 160.03065 is C's 103.00919 plus 57.021464. For AMVLEMK, the
  // oxidised M is 131.04049 + 15.994915 = 147.0354, and the sum is 836.4136.
  const std::vector<Expected> expected{{"LCVLHEK", 897.474, {{2, 160.03065}}}, {"AMVLEMK", 836.414, {{6, 147.0354}}}};
  ASSERT_EQ(hits.size(), expected.size());
  for (size_t h = 0; h < hits.size(); ++h) {
    const Hit& hit = hits[h];
    EXPECT_EQ(hit.peptide, expected[h].peptide);
    EXPECT_NEAR(hit.mass, expected[h].mass, 0.001) << hit.peptide;
    ASSERT_EQ(hit.modified.size(), expected[h].modified.size()) << hit.peptide;
    for (const auto& [position, mass] : expected[h].modified) EXPECT_NEAR(hit.modified.at(position), mass, 0.001);
    // Water is added once per peptide, and positions count from 1.
    double reader = 18.010565;
    for (size_t k = 0; k < hit.peptide.size(); ++k) {
      const auto mod = hit.modified.find(static_cast<int>(k) + 1);
      reader += mod != hit.modified.end() ? mod->second : standard.at(hit.peptide[k]);
    }
    EXPECT_NEAR(reader, hit.mass, 0.002) << hit.peptide;
  }
  ASSERT_EQ(searchMods.size(), 2u);
  struct SearchMod {
    const char* aminoacid;
    const char* massdiff;  // its leading characters
    double mass;
    const char* variable;
  };
  // Only the sign and the leading digits of massdiff are compared, so later float digits may
  // differ. A fixed modification is written with variable "N" and a variable one with "Y".
  const SearchMod mods[] = {{"C", "+57.0214", 160.0307, "N"}, {"M", "+15.9949", 147.0354, "Y"}};
  for (size_t m = 0; m < searchMods.size(); ++m) {
    EXPECT_EQ(searchMods[m].at("aminoacid"), mods[m].aminoacid);
    EXPECT_EQ(searchMods[m].at("massdiff").substr(0, 8), mods[m].massdiff);
    EXPECT_NEAR(std::stod(searchMods[m].at("mass")), mods[m].mass, 0.001);
    EXPECT_EQ(searchMods[m].at("variable"), mods[m].variable);
  }

  // A return rather than a skip keeps the checks above counted when the tools are missing.
  if (!std::filesystem::exists(kXmllint) || !std::filesystem::exists(kSchema)) return;
  EXPECT_EQ(SchemaErrorsBesidesTheEngine(path + ".pep.xml"), std::vector<std::string>{});
}

// Values that are no numbers never reach the file: optional attributes are left out,
// required ones written as 0.
TEST_F(PepXMLTest, NumbersThatAreNotFiniteAreLeftOutOrZero) {
  MakeRun();
  const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
  Scans[1].Fretention = nan;
  Scans[1].PrecursorIntensity = inf;
  Scans[1].precursormass = nan;
  Proteins[1].Peptides[1].mass = -inf;
  Proteins[1].mass = nan;
  Proteins[1].pI = inf;
  ScanResults[1].mass_error = nan;
  ScanResults[3].resultscore = inf;
  const std::string text = PepXMLText({"run", "run.pep.xml", "2026-12-12T14:05:00"}).text;
  for (const char* word : {"NAN", "INF", "nan", "inf"}) EXPECT_EQ(text.find(word), std::string::npos) << word;
  const Parsed parsed = ParseXml(text);
  ASSERT_TRUE(parsed.wellFormed) << parsed.error;
  std::vector<std::map<std::string, std::string>> queries, hits, scores;
  for (size_t i = 0; i < parsed.elements.size(); ++i) {
    if (parsed.elements[i] == "spectrum_query") queries.push_back(parsed.attributes[i]);
    if (parsed.elements[i] == "search_hit") hits.push_back(parsed.attributes[i]);
    if (parsed.elements[i] == "search_score") scores.push_back(parsed.attributes[i]);
  }
  ASSERT_EQ(queries.size(), 2u);
  EXPECT_EQ(queries[0].count("retention_time_sec"), 0u);
  EXPECT_EQ(queries[0].count("precursor_intensity"), 0u);
  // A required number that is not finite is written as 0, while an optional one is left out.
  EXPECT_EQ(queries[0].at("precursor_neutral_mass"), "0");
  EXPECT_EQ(hits[0].at("calc_neutral_pep_mass"), "0");
  EXPECT_EQ(hits[0].at("massdiff"), "0");
  EXPECT_EQ(hits[0].count("protein_mw"), 0u);
  EXPECT_EQ(hits[0].count("calc_pI"), 0u);
  // Each hit has two search_score elements, so index 2 is the IonScore of the second hit, the
  // cross-link.
  EXPECT_EQ(scores[2].at("value"), "0") << "the cross-link's infinite score";

  if (!std::filesystem::exists(kXmllint) || !std::filesystem::exists(kSchema)) return;
  const std::string path = (dir_ / "odd").string();
  ExportResultsToPepXML(path);
  EXPECT_EQ(SchemaErrorsBesidesTheEngine(path + ".pep.xml"), std::vector<std::string>{});
}

}  // namespace
