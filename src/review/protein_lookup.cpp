/*
 * Turns a protein name or FASTA header into a query address on the public protein database.
 * ProteinAccession picks the accession, PercentEncoded escapes it, and ProteinLookupUrl joins the
 * result to the fixed query prefix.
 */
#include "review/protein_lookup.h"

#include <algorithm>
#include <cctype>

namespace {

constexpr const char* kProteinDatabaseQuery = "https://www.uniprot.org/uniprot/?query=";

// A header may hold blanks, '|', '&' or '#': sent raw they would cut or change the query.
std::string PercentEncoded(const std::string& text) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : text) {
    if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      // The high four bits come first, then the low four, so a blank (0x20) becomes "%20".
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

}  // namespace

std::string ProteinAccession(const std::string& name) {
  std::string lower = name;
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  const size_t at = lower.find("sp|");
  // The search runs on a lowercased copy so "SP|" also matches. Lowering keeps the length, so the
  // position is valid in the original, and the six characters are cut from the original's letter
  // case. Example: ">sp|P12345|X" gives "P12345". substr stops early when fewer than six
  // characters follow.
  return at == std::string::npos ? name : name.substr(at + 3, 6);
}

std::string ProteinLookupUrl(const std::string& name) {
  const std::string accession = ProteinAccession(name);
  // An empty name, or one ending in "sp|", gives an empty accession and so an empty address.
  return accession.empty() ? std::string() : kProteinDatabaseQuery + PercentEncoded(accession);
}
