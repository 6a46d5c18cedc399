#include "input/mseq.h"

#include <optional>
#include <string_view>

#include "input/line_text.h"
#include "model/globals.h"
#include "model/text_utils.h"
#include "ui/files.h"
#include "ui/log.h"
#include "ui/numbers.h"

namespace {

constexpr size_t kNameLength = 100;
const std::string kCrLf = "\r\n";

using Fields = std::vector<std::string>;

// Fields at their written places: every tab separates, pieces are trimmed, trailing
// empty pieces (the tab that ends a \XLINK line) go. This keeps an empty name in place.
Fields PositionalFields(std::string_view line) {
  Fields fields;
  size_t start = 0;
  while (true) {
    size_t tab = line.find('\t', start);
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
  for (const std::string& piece : SplitAtTabs(line)) fields.emplace_back(TrimView(piece));
  return fields;
}

std::optional<int32_t> WholeNumber(const Fields& f, size_t i) {
  int64_t value = 0;
  if (i >= f.size() || !ui::TryStrToInt(f[i], value) || value < INT32_MIN || value > INT32_MAX) return std::nullopt;
  return static_cast<int32_t>(value);
}

std::optional<TDefMod> ReadMod(const Fields& f) {
  auto residue = WholeNumber(f, 1);
  double mass = 0;
  if (!residue || f.size() < 4 || !ui::TryStrToFloat(f[3], mass)) return std::nullopt;
  return TDefMod{f[2], *residue, static_cast<float>(mass), f.size() > 4 && f[4] == "Y"};
}

std::optional<Tdomain> ReadDomain(const Fields& f) {
  auto first = WholeNumber(f, 2), last = WholeNumber(f, 3);
  if (!first || !last) return std::nullopt;
  return Tdomain{f[1], *first, *last};
}

std::optional<TDefGlycosylation> ReadGlycosylation(const Fields& f) {
  auto residue = WholeNumber(f, 1);
  if (!residue) return std::nullopt;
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
  if (list.empty()) list.resize(1);
  list.push_back(std::move(entry));
}

// Reads the line written or hand-edited; false when its numbers do not read.
template <typename T, typename Reader>
bool AddAnnotation(std::string_view line, Reader read, std::vector<T>& list) {
  std::optional<T> entry = read(PositionalFields(line));
  if (!entry) entry = read(CompactFields(line));
  if (!entry) return false;
  AppendEntry(list, std::move(*entry));
  return true;
}

void StartProtein(TProtein& p, std::string_view header) {
  p.Name = std::string(header.substr(1, kNameLength));
  p.IncludeProtein = true;
  p.SelectedForCrosslink = true;
  p.isdecoy = false;
  p.CanAutoDigest = false;
  p.DefMod.clear();
  p.Domain.clear();
  p.DefGlycosylation.clear();
  p.DefXlink.clear();
}

bool Contains(std::string_view line, std::string_view tag) { return line.find(tag) != std::string_view::npos; }

}  // namespace

int ImportProteinLines(const std::vector<std::string>& lines, size_t firstLine) {
  ui::Log("Status: Preparing proteins");
  if (Proteins.empty()) Proteins.resize(1);
  const size_t before = Proteins.size();
  TProtein* current = nullptr;  // none until the first header of this text
  std::string pending;
  int orphanLines = 0;

  auto storeSequence = [&] {
    if (current && !pending.empty()) current->Sequence = pending;
    pending.clear();
  };

  for (size_t n = firstLine; n < lines.size(); ++n) {
    const std::string& line = lines[n];
    const bool header = !line.empty() && line[0] == '>' && !Contains(line, "\\DOM");
    const bool isMod = Contains(line, "\\MOD"), isDom = Contains(line, "\\DOM"),
               isGly = Contains(line, "\\GLY"), isXlink = Contains(line, "\\XLINK");
    // "#" makes a comment, except inside a header or an annotation the writer put there
    // (a domain named "repeat #2").
    const bool tagged = header || isMod || isDom || isGly || isXlink;
    if (Contains(line, "#") && (line[0] == '#' || !tagged)) continue;
    if (isMod || isDom || isGly || isXlink) {
      if (!current) {
        ++orphanLines;
      } else if (!((!isMod || AddAnnotation<TDefMod>(line, ReadMod, current->DefMod)) &&
                   (!isDom || AddAnnotation<Tdomain>(line, ReadDomain, current->Domain)) &&
                   (!isGly || AddAnnotation<TDefGlycosylation>(line, ReadGlycosylation, current->DefGlycosylation)) &&
                   (!isXlink || AddAnnotation<TdefXlink>(line, ReadXlink, current->DefXlink)))) {
        ui::Log("Error: annotation line not read, skipped: " + line);
      }
    }
    if (header) {
      storeSequence();
      current = &Proteins.emplace_back();
      StartProtein(*current, line);
    } else if (!isMod && !isDom && !isGly && !isXlink && !line.empty()) {
      // A ">" inside a line marks neither a header nor sequence text.
      if (Contains(line, ">"))
        ui::Log("Error: line not read, skipped: " + line);
      else if (current)
        pending += OnlyUppercaseLetters(line);
      else
        ++orphanLines;
    }
  }
  storeSequence();
  ProteinCount = static_cast<int32_t>(Proteins.size()) - 1;

  if (orphanLines > 0)
    ui::Log("Hint: " + std::to_string(orphanLines) + " lines before the first FASTA header were ignored");
  ui::Log("Done: " + std::to_string(ProteinCount) + " proteins imported from FASTA.");
  ui::Log("Done: Preparing proteins");
  return static_cast<int>(Proteins.size() - before);
}

std::string AnnotatedProteinText(const TProtein& p) {
  std::string out = ">" + p.Name + kCrLf + p.Sequence + kCrLf;
  if (!p.DefMod.empty()) {
    out += kCrLf;
    for (size_t k = 1; k < p.DefMod.size(); ++k) {
      const TDefMod& m = p.DefMod[k];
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
  return out + kCrLf;
}

bool WriteAnnotatedProteins(const std::string& path, const std::vector<int>& proteins) {
  std::string text;
  for (int i : proteins)
    if (i >= 0 && static_cast<size_t>(i) < Proteins.size()) text += AnnotatedProteinText(Proteins[static_cast<size_t>(i)]);
  return ui::WriteFileAtomic(path, text);
}
