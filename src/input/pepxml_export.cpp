#include "input/pepxml_export.h"

#include <array>
#include <cctype>
#include <cmath>
#include <charconv>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <string_view>
#include <utility>
#include <vector>

#include "model/globals.h"
#include "model/residues.h"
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

// A number in a pattern, or nothing when the value is no number at all: the schema's
// numbers have no spelling for them that a reader of the format expects.
std::string Finite(std::string_view pattern, double x) {
  return std::isfinite(x) ? ui::FormatFloat(pattern, x) : std::string();
}

// For attributes the schema requires: 0 in place of a value that has no written form.
std::string FiniteOrZero(std::string_view pattern, double x) {
  return std::isfinite(x) ? ui::FormatFloatOrZero(pattern, x) : "0";
}

// A mass difference with the sign the schema asks of aminoacid_modification.
std::string SignedMass(double x) {
  if (!std::isfinite(x)) return "+0";
  return (x < 0 ? "-" : "+") + ui::FormatFloatOrZero("0.######", std::fabs(x));
}

// Mass differences below this are the float noise of a sum, not a modification.
constexpr double kModifiedMassDa = 0.0005;

// The residues of a peptide whose mass differs from the residue's unmodified mass (set
// A): each with its 1-based position and its mass as the search used it. A reader that
// adds these masses, the standard masses of the other residues and water gets the
// peptide mass written beside them. Modifications of a terminus lie on its residue.
std::vector<std::pair<size_t, float>> ModifiedResidues(const TPeptide& peptide) {
  std::vector<std::pair<size_t, float>> modified;
  const std::string_view seq = peptide.sequence.str();
  if (peptide.ResMass.size() < seq.size() + 1) return modified;
  for (size_t i = 1; i <= seq.size(); ++i) {
    const float mass = peptide.ResMass[i];
    if (!std::isfinite(mass) || mass <= 0) continue;
    const float base = ResidueMass(static_cast<unsigned char>(seq[i - 1]), 0);
    if (std::fabs(double(mass) - base) > kModifiedMassDa) modified.emplace_back(i, mass);
  }
  return modified;
}

void AddModificationInfo(std::string& out, const TPeptide& peptide) {
  const auto modified = ModifiedResidues(peptide);
  if (modified.empty()) return;
  out += "<modification_info>\r\n";
  for (const auto& [position, mass] : modified) {
    out += "<mod_aminoacid_mass";
    Attr(out, "position", Int(static_cast<int64_t>(position)));
    Attr(out, "mass", ui::FormatFloatOrZero("0.######", mass));
    out += "/>\r\n";
  }
  out += "</modification_info>\r\n";
}

// The modifications the search applied, fixed (variable="N") and variable: one element
// per residue letter, a terminal one for a modification of any residue at a terminus.
void AddSearchModifications(std::string& out) {
  for (size_t i = 1; i < Modifications.size(); ++i) {
    const Tmodification& m = Modifications[i];
    if (!m.FlagSelected || !std::isfinite(m.mass)) continue;
    const std::string variable = m.Fixed ? "N" : "Y";
    const char letter = m.residue.size() == 1 ? m.residue[0] : '\0';
    const float base = letter ? ResidueMass(static_cast<unsigned char>(letter), 0) : 0.0f;
    if (base > 0) {
      out += "<aminoacid_modification";
      Attr(out, "aminoacid", std::string(1, letter));
      Attr(out, "massdiff", SignedMass(m.mass));
      Attr(out, "mass", FiniteOrZero("0.######", double(base) + m.mass));
      Attr(out, "variable", variable);
      std::string terminus;
      if (m.chemistry == "N" || m.terminal == "N") terminus += 'n';
      if (m.chemistry == "C" || m.terminal == "C") terminus += 'c';
      OptionalAttr(out, "peptide_terminus", terminus);
      Attr(out, "description", m.Name);
      out += "/>\r\n";
    } else if (m.residue == "*" && (m.chemistry == "N" || m.chemistry == "C")) {
      const bool n = m.chemistry == "N";
      // The unmodified termini: a hydrogen at N, a hydroxyl at C.
      const double terminus = n ? 1.007825 : 17.00274;
      out += "<terminal_modification";
      Attr(out, "terminus", n ? "n" : "c");
      Attr(out, "massdiff", SignedMass(m.mass));
      Attr(out, "mass", FiniteOrZero("0.######", terminus + m.mass));
      Attr(out, "variable", variable);
      Attr(out, "protein_terminus", "N");
      Attr(out, "description", m.Name);
      out += "/>\r\n";
    }
  }
}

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
  OptionalAttr(out, "retention_time_sec", Finite("#.###", s.Fretention));
  if (IsActivationMethod(file.FragmentMode)) Attr(out, "activation_method", file.FragmentMode);
  OptionalAttr(out, "precursor_intensity", Finite("#.####", s.PrecursorIntensity));
  Attr(out, "precursor_neutral_mass", FiniteOrZero("#.###", s.precursormass));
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
  Attr(out, "calc_neutral_pep_mass", FiniteOrZero("#.######", peptide.mass));
  Attr(out, "massdiff", FiniteOrZero("0#.###0", r.mass_error));
  Attr(out, "protein_descr", protein.Name);
  OptionalAttr(out, "protein_mw", Finite("#.###", protein.mass));
  OptionalAttr(out, "calc_pI", Finite("#.###", protein.pI));
  out += ">\r\n";
  AddModificationInfo(out, peptide);

  out += "<search_score";
  Attr(out, "name", "IonScore");
  Attr(out, "value", FiniteOrZero("#.###", r.resultscore));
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
  std::string modifications;
  AddSearchModifications(modifications);
  if (modifications.empty()) {
    out += "/>\r\n";
  } else {
    out += ">\r\n" + modifications + "</search_summary>\r\n";
  }

  for (size_t r = 1; r < ScanResults.size(); ++r) {
    if (!(ScanResults[r].resultscore > 10.0f)) continue;
    AddQuery(out, ScanResults[r], ++doc.queries);
  }
  out += "</msms_run_summary>\r\n</msms_pipeline_analysis>\r\n";
  return doc;
}

std::string WithPepXMLExtension(const std::string& fileName) {
  constexpr std::string_view ext = ".pep.xml";
  if (fileName.size() >= ext.size()) {
    bool same = true;
    for (size_t i = 0; i < ext.size(); ++i)
      same = same && std::tolower(static_cast<unsigned char>(fileName[fileName.size() - ext.size() + i])) == ext[i];
    if (same) return fileName;
  }
  return fileName + std::string(ext);
}

void ExportResultsToPepXML(const std::string& fileName) {
  ui::Log("Now: exporting results to PepXML");
  const std::string path = WithPepXMLExtension(fileName);
  const TPepXMLDocument doc = PepXMLText({fileName, path, Now()});
  if (!ui::WriteFileAtomic(path, doc.text)) {
    ui::ReportUnwritableFile(path);
    return;
  }
  ui::Log("Done: exported " + Int(doc.queries) + "results to PepXML");
}
