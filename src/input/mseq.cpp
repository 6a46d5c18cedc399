/*
 * Reads protein text in FASTA form, with annotation lines, into the global Proteins table, and
 * writes proteins back in the same form. ImportProteinLines walks the lines once. A header starts
 * a new protein, and sequence lines collect in a pending string that is stored at the next header
 * or at the end. \MOD, \DOM, \GLY and \XLINK lines go through AddAnnotation into the current
 * protein's 1-based lists. Because annotations are checked against the sequence read so far, they
 * must follow their protein's sequence lines. AnnotatedProteinText writes the same tags,
 * tab-separated, in a layout the reader accepts.
 */
#include "input/mseq.h"

#include <algorithm>
#include <optional>
#include <string_view>

#include "input/definition_file.h"
#include "input/line_text.h"
#include "model/globals.h"
#include "model/search_memory.h"
#include "model/text_utils.h"
#include "ui/files.h"
#include "ui/log.h"
#include "ui/numbers.h"

namespace {

// Header text beyond this many characters after ">" is dropped.
constexpr size_t kNameLength = 100;
// Every written line ends in CR LF.
const std::string kCrLf = "\r\n";

using Fields = std::vector<std::string>;

// Fields at their written places: every tab separates, pieces are trimmed, trailing
// empty pieces (the tab that ends a \XLINK line) go. This keeps an empty name in place.
Fields PositionalFields(std::string_view line) {
  Fields fields;
  size_t start = 0;
  while (true) {
    size_t tab = line.find('\t', start);
    // Example: "\XLINK\t3\t7\t" gives "\XLINK", "3" and "7" once the trailing empty piece goes;
    // "\DOM\t\t1\t5" keeps the empty name at index 1.
    std::string_view piece = line.substr(start, tab == std::string_view::npos ? std::string_view::npos : tab - start);
    fields.emplace_back(TrimView(piece));
    if (tab == std::string_view::npos) break;
    start = tab + 1;
  }
  while (!fields.empty() && fields.back().empty()) fields.pop_back();
  return fields;
}

// Fields of a hand-edited line with doubled tabs: empty pieces dropped.
Fields CompactFields(std::string_view line) {
  Fields fields;
  // Example: "\XLINK\t\t3\t7" gives "\XLINK", "3" and "7" here, where the positional read fails on
  // the empty field 1.
  for (const std::string& piece : SplitAtTabs(line)) fields.emplace_back(TrimView(piece));
  return fields;
}

std::optional<int32_t> WholeNumber(const Fields& f, size_t i) {
  int64_t value = 0;
  // Values that do not fit in int32 fail rather than being truncated.
  if (i >= f.size() || !ui::TryStrToInt(f[i], value) || value < INT32_MIN || value > INT32_MAX) return std::nullopt;
  return static_cast<int32_t>(value);
}

std::optional<TDefMod> ReadMod(const Fields& f) {
  auto residue = WholeNumber(f, 1);
  if (!residue || f.size() < 4) return std::nullopt;
  auto mass = ReadMass(f[3]);  // finite: "NAN" and "INF" would spoil every peptide mass
  if (!mass) return std::nullopt;
  // A missing or different fifth field makes the modification fixed; only "Y" makes it variable.
  return TDefMod{f[2], *residue, *mass, f.size() > 4 && f[4] == "Y"};
}

std::optional<Tdomain> ReadDomain(const Fields& f) {
  auto first = WholeNumber(f, 2), last = WholeNumber(f, 3);
  if (!first || !last) return std::nullopt;
  return Tdomain{f[1], *first, *last};
}

std::optional<TDefGlycosylation> ReadGlycosylation(const Fields& f) {
  auto residue = WholeNumber(f, 1);
  if (!residue) return std::nullopt;
  // A missing link field gives an empty link.
  return TDefGlycosylation{*residue, f.size() > 2 ? f[2] : std::string()};
}

std::optional<TdefXlink> ReadXlink(const Fields& f) {
  auto a = WholeNumber(f, 1), b = WholeNumber(f, 2);
  if (!a || !b) return std::nullopt;
  return TdefXlink{*a, *b};
}

// Appends to a 1-based list: element 0 exists and carries nothing.
template <typename T>
void AppendEntry(std::vector<T>& list, T entry) {
  // An empty list first gets its placeholder element 0, so the first entry lands at index 1.
  if (list.empty()) list.resize(1);
  list.push_back(std::move(entry));
}

// Residue positions an entry names, 1-based.
std::vector<int32_t> Positions(const TDefMod& m) { return {m.residue}; }
std::vector<int32_t> Positions(const Tdomain& d) { return {d.first, d.last}; }
std::vector<int32_t> Positions(const TDefGlycosylation& g) { return {g.residue}; }
std::vector<int32_t> Positions(const TdefXlink& x) { return {x.ResA, x.ResB}; }

// Only domains have an order to check; every other entry passes.
bool OrderedRange(const Tdomain& d) { return d.first <= d.last; }
template <typename T>
bool OrderedRange(const T&) { return true; }

// Reads the line written or hand-edited; the reason when its numbers do not read or name
// a residue outside the protein's `length` residues, else empty.
template <typename T, typename Reader>
std::string AddAnnotation(std::string_view line, Reader read, size_t length, std::vector<T>& list) {
  // The positional read is tried first so that an empty name keeps its place; the compact read
  // then catches doubled tabs.
  std::optional<T> entry = read(PositionalFields(line));
  if (!entry) entry = read(CompactFields(line));
  if (!entry) return "a number does not read";
  const std::vector<int32_t> at = Positions(*entry);
  // All 0: an unused row of the protein's grid, which the writer keeps for domains.
  const bool unused = std::all_of(at.begin(), at.end(), [](int32_t p) { return p == 0; });
  // Example: with 120 residues read so far, a domain from 100 to 130 fails on residue 130. A row
  // of all zeros skips this check.
  for (int32_t at : unused ? std::vector<int32_t>() : at)
    if (at < 1 || static_cast<size_t>(at) > length)
      return "residue " + std::to_string(at) + " lies outside the sequence of " + std::to_string(length);
  // This check runs after the position check, so an out-of-range domain reports its position
  // first.
  if (!OrderedRange(*entry)) return "the domain ends before it begins";
  AppendEntry(list, std::move(*entry));
  return {};
}

void StartProtein(TProtein& p, std::string_view header) {
  // Drops the ">" and keeps up to 100 characters.
  p.Name = std::string(header.substr(1, kNameLength));
  p.IncludeProtein = true;
  p.SelectedForCrosslink = true;
  p.isdecoy = false;
  p.CanAutoDigest = false;
  // Annotation lists start empty; AppendEntry adds their placeholders.
  p.DefMod.clear();
  p.Domain.clear();
  p.DefGlycosylation.clear();
  p.DefXlink.clear();
}

bool Contains(std::string_view line, std::string_view tag) { return line.find(tag) != std::string_view::npos; }

}  // namespace

int ImportProteinLines(const std::vector<std::string>& lines, size_t firstLine) {
  ui::Log("Status: Preparing proteins");
  // Slot 0 is the placeholder of the 1-based table.
  if (Proteins.empty()) Proteins.resize(1);
  const size_t before = Proteins.size();
  TProtein* current = nullptr;  // none until the first header of this text
  std::string pending;
  int orphanLines = 0;
  BadLineLog faults("the protein text");

  // Only a nonempty pending sequence is stored, so a header without sequence lines leaves that
  // protein's Sequence untouched.
  auto storeSequence = [&] {
    if (current && !pending.empty()) {
      ChargeLoadMemory(pending.size());
      current->Sequence = pending;
    }
    pending.clear();
  };

  for (size_t n = firstLine; n < lines.size(); ++n) {
    const std::string& line = lines[n];
    // A line that starts with ">" but contains \DOM counts as a domain line, not a header.
    const bool header = !line.empty() && line[0] == '>' && !Contains(line, "\\DOM");
    const bool isMod = Contains(line, "\\MOD"), isDom = Contains(line, "\\DOM"),
               isGly = Contains(line, "\\GLY"), isXlink = Contains(line, "\\XLINK");
    // "#" makes a comment, except inside a header or an annotation the writer put there
    // (a domain named "repeat #2").
    const bool tagged = header || isMod || isDom || isGly || isXlink;
    // Reading line[0] is safe here, because a line containing "#" is not empty.
    if (Contains(line, "#") && (line[0] == '#' || !tagged)) continue;
    if (isMod || isDom || isGly || isXlink) {
      if (!current) {
        ++orphanLines;
      } else {
        // The length is what has been read of this protein so far, so an annotation placed before
        // its sequence lines meets too short a sequence.
        const size_t length = pending.size();
        std::string fault;
        // A line is read for every tag it contains, stopping at the first fault.
        if (isMod) fault = AddAnnotation<TDefMod>(line, ReadMod, length, current->DefMod);
        if (fault.empty() && isDom) fault = AddAnnotation<Tdomain>(line, ReadDomain, length, current->Domain);
        if (fault.empty() && isGly)
          fault = AddAnnotation<TDefGlycosylation>(line, ReadGlycosylation, length, current->DefGlycosylation);
        if (fault.empty() && isXlink) fault = AddAnnotation<TdefXlink>(line, ReadXlink, length, current->DefXlink);
        // A faulty annotation line is reported with its 1-based line number and skipped; the rest
        // of the protein is kept.
        if (!fault.empty())
          faults.Report("Error: annotation line not read, skipped: " + ClipForLog(line) + " (line " +
                        std::to_string(n + 1) + " of the protein text: " + fault + ")");
      }
    }
    if (header) {
      storeSequence();
      ChargeLoadMemory(sizeof(TProtein));
      current = &Proteins.emplace_back();
      StartProtein(*current, line);
    } else if (!isMod && !isDom && !isGly && !isXlink && !line.empty()) {
      // A ">" inside a line marks neither a header nor sequence text.
      if (Contains(line, ">"))
        faults.Report("Error: line not read, skipped: " + ClipForLog(line) + " (line " + std::to_string(n + 1) +
                      " of the protein text)");
      else if (current)
        pending += OnlyUppercaseLetters(line);
      else
        ++orphanLines;
    }
  }
  // Stores the last protein's sequence, since no later header triggers it.
  storeSequence();
  faults.Finish();
  // The count excludes placeholder 0.
  ProteinCount = static_cast<int32_t>(Proteins.size()) - 1;

  if (orphanLines > 0)
    ui::Log("Hint: " + std::to_string(orphanLines) + " lines before the first FASTA header were ignored");
  ui::Log("Done: " + std::to_string(ProteinCount) + " proteins imported from FASTA.");
  ui::Log("Done: Preparing proteins");
  // Returns only the number of proteins this call added.
  return static_cast<int>(Proteins.size() - before);
}

std::string AnnotatedProteinText(const TProtein& p) {
  // The name and the sequence each go on one line.
  std::string out = ">" + OneLineText(p.Name) + kCrLf + OneLineText(p.Sequence) + kCrLf;
  if (!p.DefMod.empty()) {
    out += kCrLf;
    for (size_t k = 1; k < p.DefMod.size(); ++k) {
      const TDefMod& m = p.DefMod[k];
      // Entries without a residue are not written. Domains below are written even when all zero,
      // which the reader accepts as unused rows.
      if (m.residue <= 0) continue;
      out += "\\MOD\t" + std::to_string(m.residue) + "\t" + m.name + "\t" + ui::FormatFloatOrZero("#.####", m.mass) + "\t" +
             (m.isvariable ? "Y" : "N") + kCrLf;
    }
  }
  if (!p.Domain.empty()) {
    out += kCrLf;
    for (size_t k = 1; k < p.Domain.size(); ++k) {
      const Tdomain& d = p.Domain[k];
      out += "\\DOM\t" + d.name + "\t" + std::to_string(d.first) + "\t" + std::to_string(d.last) + kCrLf;
    }
  }
  if (!p.DefGlycosylation.empty()) {
    out += kCrLf;
    for (size_t k = 1; k < p.DefGlycosylation.size(); ++k) {
      const TDefGlycosylation& g = p.DefGlycosylation[k];
      if (g.residue <= 0) continue;
      out += "\\GLY\t" + std::to_string(g.residue) + "\t" + g.link + kCrLf;
    }
  }
  if (!p.DefXlink.empty()) {
    out += kCrLf;
    for (size_t k = 1; k < p.DefXlink.size(); ++k)
      out += "\\XLINK\t" + std::to_string(p.DefXlink[k].ResA) + "\t" + std::to_string(p.DefXlink[k].ResB) + "\t" + kCrLf;
  }
  // A blank line closes each protein.
  return out + kCrLf;
}

bool WriteAnnotatedProteins(const std::string& path, const std::vector<int>& proteins) {
  std::string text;
  for (int i : proteins)
    if (i >= 0 && static_cast<size_t>(i) < Proteins.size()) text += AnnotatedProteinText(Proteins[static_cast<size_t>(i)]);
  return ui::WriteFileAtomic(path, text);
}
