// An immutable text that copies of a peptide share: a copy costs a pointer. It reads like
// a std::string_view; writing replaces the whole text. Texts of one character (the
// residue set "A" or "B") are kept once for the whole program and cost no allocation.
#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>

class SharedText {
 public:
  using size_type = std::string::size_type;
  using const_iterator = std::string_view::const_iterator;
  static constexpr size_type npos = std::string::npos;

  SharedText() = default;
  explicit SharedText(std::string_view text) { Take(text); }
  explicit SharedText(const std::string& text) { Take(text); }
  explicit SharedText(std::string&& text) { Take(std::move(text)); }
  explicit SharedText(const char* text) { Take(std::string_view(text)); }
  SharedText(const SharedText& other) : block_(other.block_) { Acquire(block_); }
  SharedText(SharedText&& other) noexcept : block_(std::exchange(other.block_, nullptr)) {}
  SharedText& operator=(const SharedText& other) {
    if (block_ == other.block_) return *this;
    Acquire(other.block_);
    Release();
    block_ = other.block_;
    return *this;
  }
  SharedText& operator=(SharedText&& other) noexcept {
    if (this != &other) {
      Release();
      block_ = std::exchange(other.block_, nullptr);
    }
    return *this;
  }
  SharedText& operator=(std::string_view text) { return Replace(text); }
  SharedText& operator=(const std::string& text) { return Replace(text); }
  SharedText& operator=(std::string&& text) { return Replace(std::move(text)); }
  SharedText& operator=(const char* text) { return Replace(std::string_view(text)); }
  ~SharedText() { Release(); }

  std::string_view str() const { return block_ ? std::string_view(block_->text) : std::string_view(); }
  operator std::string_view() const { return str(); }

  size_type size() const { return str().size(); }
  size_type length() const { return str().size(); }
  bool empty() const { return str().empty(); }
  char operator[](size_type i) const { return str()[i]; }
  char front() const { return str().front(); }
  char back() const { return str().back(); }
  const char* data() const { return str().data(); }
  // Starts loading the text ahead of a read.
  void Prefetch() const { __builtin_prefetch(block_); }
  const_iterator begin() const { return str().begin(); }
  const_iterator end() const { return str().end(); }
  std::string substr(size_type pos = 0, size_type n = npos) const { return std::string(str().substr(pos, n)); }
  size_type find(std::string_view what, size_type pos = 0) const { return str().find(what, pos); }
  size_type find(char c, size_type pos = 0) const { return str().find(c, pos); }
  int compare(std::string_view other) const { return std::string_view(str()).compare(other); }

  void assign(std::string_view text) { Replace(text); }
  void clear() {
    Release();
    block_ = nullptr;
  }

  // Both hold the same text, not merely equal ones.
  bool SharesWith(const SharedText& other) const { return block_ && block_ == other.block_; }

  friend bool operator==(const SharedText& a, const SharedText& b) {
    return a.block_ == b.block_ || a.str() == b.str();
  }
  friend bool operator==(const SharedText& a, std::string_view b) { return a.str() == b; }
  friend bool operator==(const SharedText& a, const std::string& b) { return a.str() == b; }
  friend bool operator==(const SharedText& a, const char* b) { return a.str() == b; }
  friend auto operator<=>(const SharedText& a, const SharedText& b) { return a.str() <=> b.str(); }
  friend auto operator<=>(const SharedText& a, std::string_view b) { return std::string_view(a.str()) <=> b; }
  friend std::string operator+(const SharedText& a, std::string_view b) { return Join(a.str(), b); }
  friend std::string operator+(std::string_view a, const SharedText& b) { return Join(a, b.str()); }
  friend std::string operator+(const SharedText& a, const SharedText& b) { return Join(a.str(), b.str()); }
  friend std::string operator+(const SharedText& a, const std::string& b) { return Join(a.str(), b); }
  friend std::string operator+(const std::string& a, const SharedText& b) { return Join(a, b.str()); }
  friend std::string operator+(const SharedText& a, const char* b) { return Join(a.str(), b); }
  friend std::string operator+(const char* a, const SharedText& b) { return Join(a, b.str()); }
  friend std::string operator+(const SharedText& a, char b) { return std::string(a.str()) + b; }
  friend std::string operator+(char a, const SharedText& b) { return a + std::string(b.str()); }
  friend std::ostream& operator<<(std::ostream& out, const SharedText& t) { return out << t.str(); }

 private:
  struct Block {
    std::atomic<uint32_t> owners{1};
    bool everlasting = false;  // one of the one-character texts: never counted or freed
    std::string text;
  };

  static std::string Join(std::string_view a, std::string_view b) {
    std::string joined;
    joined.reserve(a.size() + b.size());
    joined.append(a).append(b);
    return joined;
  }
  static Block* OneCharacter(char c) {
    struct Table {
      Block blocks[256];
      Table() {
        for (int i = 0; i < 256; ++i) {
          blocks[i].everlasting = true;
          blocks[i].text.assign(1, static_cast<char>(i));
        }
      }
    };
    static Table table;
    return &table.blocks[static_cast<unsigned char>(c)];
  }
  static void Acquire(Block* block) {
    if (block && !block->everlasting) block->owners.fetch_add(1, std::memory_order_relaxed);
  }
  void Release() {
    if (block_ && !block_->everlasting && block_->owners.fetch_sub(1, std::memory_order_acq_rel) == 1) delete block_;
  }
  template <typename Text>
  void Take(Text&& text) {
    if (text.empty()) {
      block_ = nullptr;
    } else if (text.size() == 1) {
      block_ = OneCharacter(text[0]);
    } else {
      block_ = new Block;
      block_->text.assign(std::forward<Text>(text));
    }
  }
  template <typename Text>
  SharedText& Replace(Text&& text) {
    Block* old = block_;
    Take(std::forward<Text>(text));
    std::swap(old, block_);
    Release();
    block_ = old;
    return *this;
  }

  Block* block_ = nullptr;  // null while empty
};

template <>
struct std::hash<SharedText> {
  size_t operator()(const SharedText& t) const { return std::hash<std::string_view>{}(t.str()); }
};
