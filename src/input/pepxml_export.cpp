#include "input/pepxml_export.h"

#include <array>
#include <charconv>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <string_view>

#include "model/globals.h"
#include "ui/files.h"
#include "ui/log.h"
#include "ui/numbers.h"
#include "ui/xml_text.h"

namespace {

constexpr std::string_view kNamespace = "http://regis-web.systemsbiology.net/pepXML";
constexpr std::string_view kSearchEngine = "Voskel";
// The activation methods the pepXML schema knows.
constexpr std::array<std::string_view, 7> kActivationMethods{"ETD", "ECD", "CID", "ETD/CID", "HCD", "PQD", "IRMPD"};

void Attr(std::string& out, std::string_view name, std::string_view value) {
  out += ' ';
  out += name;
  out += "=\"";
  out += ui::XmlEscape(value);
  out += '"';
}

// For attributes the document may go without: a number pattern that writes nothing for
// a zero leaves the attribute out rather than give it an empty value.
void OptionalAttr(std::string& out, std::string_view name, const std::string& value) {
  if (!value.empty()) Attr(out, name, value);
}

std::string Int(int64_t n) { return ui::IntToStr(n); }

// The leading digits of a scan number text as an unsigned 32-bit number; "0" without.
std::string ScanNumber(std::string_view finnegan) {
  while (!finnegan.empty() && finnegan.front() == ' ') finnegan.remove_prefix(1);
  uint32_t n = 0;
  auto [ptr, ec] = std::from_chars(finnegan.data(), finnegan.data() + finnegan.size(), n);
  return ec == std::errc() ? Int(n) : "0";
}

bool IsActivationMethod(std::string_view mode) {
  for (std::string_view m : kActivationMethods)
    if (m == mode) return true;
  return false;
}

template <class T>
const T& At(const std::vector<T>& list, int index) {
  static const T blank{};
  return index >= 0 && static_cast<size_t>(index) < list.size() ? list[static_cast<size_t>(index)] : blank;
}

void AddQuery(std::string& out, const TScanResult& r, int query) {
  const TScan& s = At(Scans, r.ScanID);
  const TMGFfile& file = At(MGFFiles, s.FileID);
  const TProtein& protein = At(Proteins, r.ProteinAID);
  const TPeptide& peptide = At(protein.Peptides, r.PeptideAID);
  const std::string fileName = std::filesystem::path(file.Filename).filename().string();
  const std::string scanNumber = ScanNumber(s.finnegan);

  out += "<spectrum_query";
  Attr(out, "spectrum", fileName + "." + s.finnegan + "." + Int(s.numcharge));
  Attr(out, "start_scan", scanNumber);
  Attr(out, "end_scan", scanNumber);
  OptionalAttr(out, "retention_time_sec", ui::FormatFloat("#.###", s.Fretention));
  if (IsActivationMethod(file.FragmentMode)) Attr(out, "activation_method", file.FragmentMode);
  OptionalAttr(out, "precursor_intensity", ui::FormatFloat("#.####", s.PrecursorIntensity));
  Attr(out, "precursor_neutral_mass", ui::FormatFloatOrZero("#.###", s.precursormass));
  Attr(out, "assumed_charge", Int(std::max(s.numcharge, 0)));
  Attr(out, "index", Int(query));
  out += " >\r\n";

  out += "<search_result>\r\n";

  out += "<search_hit";
  Attr(out, "hit_rank", "1");
  Attr(out, "peptide", peptide.sequence);
  Attr(out, "protein", protein.Name);
  Attr(out, "num_tot_proteins", Int(Proteins.empty() ? 0 : static_cast<int64_t>(Proteins.size()) - 1));
  Attr(out, "num_matched_ions", Int(std::max(r.Frag_Total, 0)));
  Attr(out, "calc_neutral_pep_mass", ui::FormatFloatOrZero("#.######", peptide.mass));
  Attr(out, "massdiff", ui::FormatFloat("0#.###0", r.mass_error));
  Attr(out, "protein_descr", protein.Name);
  OptionalAttr(out, "protein_mw", ui::FormatFloat("#.###", protein.mass));
  OptionalAttr(out, "calc_pI", ui::FormatFloat("#.###", protein.pI));
  out += ">\r\n";

  out += "<search_score";
  Attr(out, "name", "IonScore");
  Attr(out, "value", ui::FormatFloat("#.###", r.resultscore));
  out += " />\r\n";
  out += " <search_score";
  Attr(out, "name", "Exp Value");
  Attr(out, "value", "0");
  out += " />\r\n";
  out += "</search_hit>\r\n</search_result>\r\n</spectrum_query>\r\n\r\n\r\n";
}

std::string Now() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%S", &local);
  return buf;
}

}  // namespace

TPepXMLDocument PepXMLText(const TPepXMLRun& run) {
  TPepXMLDocument doc;
  std::string& out = doc.text;
  const std::string rawData =
      MGFFiles.empty() ? std::string() : std::filesystem::path(MGFFiles.front().Filename).extension().string();

  out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n";
  out += "<msms_pipeline_analysis";
  Attr(out, "date", run.date);
  Attr(out, "xmlns", kNamespace);
  Attr(out, "summary_xml", run.summaryXml);
  out += ">\r\n<msms_run_summary";
  Attr(out, "base_name", run.baseName);
  Attr(out, "raw_data_type", "raw");
  Attr(out, "raw_data", rawData);
  out += ">\r\n<search_summary";
  Attr(out, "base_name", run.baseName);
  Attr(out, "search_engine", kSearchEngine);
  Attr(out, "precursor_mass_type", "monoisotopic");
  Attr(out, "fragment_mass_type", "monoisotopic");
  Attr(out, "search_id", "1");
  out += "/>\r\n";

  for (size_t r = 1; r < ScanResults.size(); ++r) {
    if (!(ScanResults[r].resultscore > 10.0f)) continue;
    AddQuery(out, ScanResults[r], ++doc.queries);
  }
  out += "</msms_run_summary>\r\n</msms_pipeline_analysis>\r\n";
  return doc;
}

void ExportResultsToPepXML(const std::string& fileName) {
  ui::Log("Now: exporting results to PepXML");
  const std::string path = fileName + ".pep.xml";
  const TPepXMLDocument doc = PepXMLText({fileName, path, Now()});
  if (!ui::WriteFileAtomic(path, doc.text)) {
    ui::ReportUnwritableFile(path);
    return;
  }
  ui::Log("Done: exported " + Int(doc.queries) + "results to PepXML");
}
