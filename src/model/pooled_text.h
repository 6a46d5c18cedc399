// A text that millions of records hold one of a few distinct values of (a candidate's
// search tag, its peptides' modification texts, domain names): four bytes, the number of
// its value in one program-wide pool. Each distinct text is kept once and never freed, so
// it reads as a const std::string& that stays valid for the program's life.
//
// Threads: any thread may read; writing a new value takes the pool's lock. Up to
// kPooledTextMax distinct texts; one more is a bug and throws std::length_error.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <string_view>

class PooledText {
 public:
  static constexpr size_t kChunk = 4096;
  static constexpr size_t kChunks = 16384;

  PooledText() = default;
  PooledText(std::string_view text) : id_(Intern(text)) {}
  PooledText(const std::string& text) : id_(Intern(text)) {}
  PooledText(const char* text) : id_(Intern(text)) {}
  PooledText& operator=(std::string_view text) { return id_ = Intern(text), *this; }
  PooledText& operator=(const std::string& text) { return id_ = Intern(text), *this; }
  PooledText& operator=(const char* text) { return id_ = Intern(text), *this; }

  const std::string& str() const { return Text(id_); }
  operator const std::string&() const { return str(); }
  operator std::string_view() const { return str(); }

  bool empty() const { return id_ == 0; }
  size_t size() const { return str().size(); }
  size_t length() const { return str().size(); }
  char operator[](size_t i) const { return str()[i]; }
  const char* c_str() const { return str().c_str(); }
  const char* data() const { return str().data(); }
  std::string::const_iterator begin() const { return str().begin(); }
  std::string::const_iterator end() const { return str().end(); }
  void clear() { id_ = 0; }
  // The value's number in the pool: equal texts have equal numbers.
  uint32_t Id() const { return id_; }

  friend bool operator==(const PooledText& a, const PooledText& b) { return a.id_ == b.id_; }
  friend bool operator==(const PooledText& a, std::string_view b) { return a.str() == b; }
  friend bool operator==(const PooledText& a, const std::string& b) { return a.str() == b; }
  friend bool operator==(const PooledText& a, const char* b) { return a.str() == b; }
  friend auto operator<=>(const PooledText& a, const PooledText& b) { return a.str() <=> b.str(); }
  friend std::string operator+(const PooledText& a, const PooledText& b) { return a.str() + b.str(); }
  friend std::string operator+(const PooledText& a, const std::string& b) { return a.str() + b; }
  friend std::string operator+(const std::string& a, const PooledText& b) { return a + b.str(); }
  friend std::string operator+(const PooledText& a, const char* b) { return a.str() + b; }
  friend std::string operator+(const char* a, const PooledText& b) { return a + b.str(); }
  friend std::string operator+(const PooledText& a, char b) { return a.str() + b; }
  friend std::string operator+(std::string&& a, const PooledText& b) { return std::move(a.append(b.str())); }
  friend std::ostream& operator<<(std::ostream& out, const PooledText& t) { return out << t.str(); }

  // Distinct texts in the pool, the empty one included.
  static size_t PoolSize();

 private:
  static uint32_t Intern(std::string_view text);
  static const std::string& Text(uint32_t id);
  uint32_t id_ = 0;  // 0: the empty text
};

template <>
struct std::hash<PooledText> {
  size_t operator()(const PooledText& t) const { return std::hash<uint32_t>{}(t.Id()); }
};
