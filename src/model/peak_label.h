// The text label of one peak (its type, its ion) as TScan's per-peak label arrays hold it;
// also the ion and peptide labels of a fragment list (Tfragment's ion and ABC).
//
// A scan has three label arrays of one entry per peak and nearly every entry stays empty;
// as std::string (32 bytes each) they would be two thirds of a loaded scan's memory, and
// filling that memory most of the time spent reading a file. A fragment ladder, rebuilt
// for every candidate peptide, sets two labels per ion from a handful of fixed texts.
// A label is one pointer instead: empty is null, any other text is kept once, for
// the program's life, in a shared pool. Labels copy as plain values, equal texts share one
// pointer, and reading a label gives a const std::string&, so it reads like text.
// Safe to set and read from several threads.
#pragma once
#include <cstddef>
#include <iosfwd>
#include <string>
#include <string_view>

class PeakLabel {
 public:
  PeakLabel() = default;
  PeakLabel(std::string_view text);
  PeakLabel(const char* text) : PeakLabel(std::string_view(text)) {}
  PeakLabel(const std::string& text) : PeakLabel(std::string_view(text)) {}

  const std::string& str() const;
  operator const std::string&() const { return str(); }
  bool empty() const { return text_ == nullptr; }
  size_t size() const { return str().size(); }
  const char* c_str() const { return str().c_str(); }
  char operator[](size_t i) const { return str()[i]; }

  friend bool operator==(const PeakLabel& a, const PeakLabel& b) { return a.text_ == b.text_; }
  friend bool operator==(const PeakLabel& a, const char* b) { return a.str() == b; }
  friend bool operator==(const PeakLabel& a, const std::string& b) { return a.str() == b; }
  friend bool operator==(const PeakLabel& a, std::string_view b) { return a.str() == b; }
  friend std::string operator+(const PeakLabel& a, std::string_view b) { return std::string(a.str()).append(b); }
  friend std::ostream& operator<<(std::ostream& out, const PeakLabel& label);

 private:
  const std::string* text_ = nullptr;
};

// The fixed peak types the steps set and test; a label equals one of them exactly when it
// holds its text, so a test is one pointer comparison.
inline const PeakLabel kMono{"mono"};
inline const PeakLabel kIsotope{"isotope"};
inline const PeakLabel kHDX{"HDX"};
