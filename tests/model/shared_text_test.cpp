#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_set>
#include <vector>

#include "model/shared_text.h"

namespace {

// Slices read their piece of the whole text, compare and hash as their characters, and
// outlive both the cutter and the text they were cut from.
TEST(SharedTextCutterTest, SlicesReadTheirPieceAfterTheCutterAndSourceAreGone) {
  std::vector<SharedText> pieces;
  std::string protein = "MKWVTFISLLLLFSSAYSRGVFRR";
  {
    SharedText::Cutter cutter(protein);
    const std::string_view s = cutter.Whole();
    EXPECT_EQ(s, protein);
    EXPECT_NE(s.data(), protein.data()) << "the cutter keeps its own copy";
    // Every piece, in every length.
    for (size_t start = 0; start < s.size(); ++start)
      for (size_t n = 1; start + n <= s.size(); ++n) pieces.push_back(cutter.Of(s.substr(start, n)));
    pieces.push_back(cutter.Of(protein.substr(2, 5)));  // not a view of Whole(): a text of its own
    pieces.push_back(cutter.Of(std::string_view()));
  }
  const std::string expected = protein;
  protein.assign(protein.size(), 'x');
  size_t k = 0;
  for (size_t start = 0; start < expected.size(); ++start) {
    for (size_t n = 1; start + n <= expected.size(); ++n, ++k) {
      const std::string want = expected.substr(start, n);
      ASSERT_EQ(pieces[k], want) << start << "+" << n;
      EXPECT_EQ(pieces[k], SharedText(want));
      EXPECT_EQ(std::hash<SharedText>{}(pieces[k]), std::hash<std::string_view>{}(want));
      EXPECT_EQ(pieces[k].size(), n);
    }
  }
  EXPECT_EQ(pieces[k], "WVTFI");
  EXPECT_TRUE(pieces[k + 1].empty());
  EXPECT_EQ(pieces[k + 1], "");
  // Dropped in an order unlike the one they were cut in: every run is freed once (the
  // leak check and the address checks see any miscount).
  for (size_t i = 0; i < pieces.size(); i += 2) pieces[i].clear();
  for (size_t i = pieces.size(); i-- > 0;) pieces[i] = SharedText();
}

// A copy shares its slice and stays when the slice it came from is rewritten; two cuts of
// the same short piece are the same word, so one text. Assigning a view of a text's own
// characters makes the new text before the old one goes.
TEST(SharedTextCutterTest, CopiesShareASliceAndRewritingOneLeavesTheOthers) {
  SharedText::Cutter cutter("PEPTIDEKR");
  const std::string_view s = cutter.Whole();
  SharedText slice = cutter.Of(s.substr(0, 7));
  const SharedText copy = slice;
  const SharedText again = cutter.Of(s.substr(0, 7));
  EXPECT_TRUE(copy.SharesWith(slice));
  EXPECT_TRUE(slice.InWord());
  EXPECT_TRUE(again.SharesWith(slice));
  EXPECT_EQ(again, slice);
  SharedText moved = std::move(slice);
  EXPECT_TRUE(slice.empty());
  EXPECT_TRUE(moved.SharesWith(copy));
  moved = moved.str().substr(2);
  EXPECT_EQ(moved, "PTIDE");
  EXPECT_EQ(copy, "PEPTIDE");
  SharedText own("ACDEFGH");
  own = own.str().substr(1, 4);
  EXPECT_EQ(own, "CDEF");
}

// Characters no run of a protein repeats at a small shift, so a slice read at the wrong
// offset or size shows.
std::string ScrambledProtein(size_t n) {
  std::string protein(n, ' ');
  uint32_t x = 12345;
  for (char& c : protein) {
    x = x * 1664525u + 1013904223u;
    c = "ACDEFGHIKLMNPQRSTVWY"[(x >> 16) % 20];
  }
  return protein;
}

// A slice of at most kInlineSize characters starting at most kInlineOffset in is held in
// the word; one character longer or one place further takes a run. Either kind reads its
// piece after the cutter and the original are gone, compares and hashes as its
// characters, is shared by its copies and can be assigned a view of itself. Two cuts of
// one piece are one text in the word, equal texts in a run.
TEST(SharedTextCutterTest, SlicesInTheWordEndAtTheirLimits) {
  constexpr size_t kOffset = SharedText::kInlineOffset;
  constexpr size_t kSize = SharedText::kInlineSize;
  struct Case {
    size_t offset;
    size_t size;
    bool inWord;
  };
  const std::vector<Case> cases = {
      {0, 4, true},
      {0, kSize, true},
      {0, kSize + 1, false},
      {kOffset - 1, kSize, true},
      {kOffset, 4, true},
      {kOffset, kSize, true},
      {kOffset, kSize + 1, false},
      {kOffset + 1, 4, false},
      {kOffset + 1, kSize + 1, false},
      {kOffset + kSize + 1, 300, false},
      {17, 3, false},  // the program's own short text
      {40, 0, false},  // empty
  };
  std::string protein = ScrambledProtein(kOffset + kSize + 400);
  std::vector<SharedText> pieces;
  std::vector<SharedText> again;
  {
    SharedText::Cutter cutter(protein);
    const std::string_view s = cutter.Whole();
    for (const Case& c : cases) pieces.push_back(cutter.Of(s.substr(c.offset, c.size)));
    for (const Case& c : cases) again.push_back(cutter.Of(s.substr(c.offset, c.size)));
  }
  const std::string expected = protein;
  protein.assign(protein.size(), 'x');
  for (size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(std::to_string(c.offset) + "+" + std::to_string(c.size));
    const std::string want = expected.substr(c.offset, c.size);
    EXPECT_EQ(pieces[i].InWord(), c.inWord);
    ASSERT_EQ(pieces[i], want);
    EXPECT_EQ(pieces[i].size(), c.size);
    EXPECT_EQ(pieces[i].empty(), c.size == 0);
    EXPECT_EQ(pieces[i], SharedText(want));
    EXPECT_EQ(std::hash<SharedText>{}(pieces[i]), std::hash<std::string_view>{}(want));
    EXPECT_EQ(again[i], pieces[i]);
    if (c.size > 3) EXPECT_EQ(again[i].SharesWith(pieces[i]), c.inWord);
    SharedText copy = pieces[i];
    EXPECT_EQ(copy.SharesWith(pieces[i]), c.size > 0);
    pieces[i].Prefetch();
    pieces[i] = pieces[i].str().substr(c.size / 2);
    EXPECT_FALSE(pieces[i].InWord());
    EXPECT_EQ(pieces[i], want.substr(c.size / 2));
    EXPECT_EQ(copy, want);
    again[i] = std::move(copy);
    EXPECT_EQ(again[i], want);
  }
}

// Texts of up to three characters are the program's own: made once, shared by every
// writer on any thread, never freed. Those with other than printable characters past the
// first are ordinary texts.
TEST(SharedTextTest, ShortTextsAreOneTextForAllThreads) {
  const std::vector<std::string> shortTexts = {"A", "B", std::string(1, '\0'), "\xff", "GK", "LGK", "-", "~~~", "  "};
  constexpr int kThreads = 8;
  std::vector<std::vector<SharedText>> made(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] {
      for (int round = 0; round < 50; ++round)
        for (const std::string& text : shortTexts) made[t].emplace_back(text);
    });
  for (std::thread& thread : threads) thread.join();
  for (int t = 0; t < kThreads; ++t) {
    for (size_t i = 0; i < made[t].size(); ++i) {
      const std::string& want = shortTexts[i % shortTexts.size()];
      ASSERT_EQ(made[t][i], want);
      EXPECT_TRUE(made[t][i].SharesWith(made[0][i % shortTexts.size()])) << want;
    }
  }
  const SharedText control("\x01" "AB");
  EXPECT_FALSE(control.SharesWith(SharedText("\x01" "AB")));
  EXPECT_EQ(control, SharedText("\x01" "AB"));
  const SharedText longer("ABCD");
  EXPECT_FALSE(longer.SharesWith(SharedText("ABCD")));
}

// Slices copied and dropped on many threads while the cutter goes on cutting: the whole
// text and each run are counted by all their holders and freed by the last, on whichever
// thread that is. The pieces run past the offset a word holds, so both kinds are shared.
TEST(SharedTextCutterTest, SlicesCopiedOnManyThreadsAreCountedByTheirRuns) {
  const std::string protein = ScrambledProtein(SharedText::kInlineOffset + 400);
  std::vector<SharedText> pieces;
  std::vector<size_t> starts;
  auto cutter = std::make_unique<SharedText::Cutter>(protein);
  const std::string_view s = cutter->Whole();
  for (size_t start = 0; start + 8 <= s.size(); start += start + 800 < s.size() ? 97 : 1) {
    pieces.push_back(cutter->Of(s.substr(start, 8)));
    starts.push_back(start);
  }
  ASSERT_TRUE(pieces.front().InWord());
  ASSERT_FALSE(pieces.back().InWord());
  constexpr int kThreads = 6;
  std::vector<std::thread> threads;
  std::vector<size_t> mismatches(kThreads, 0);
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] {
      for (int round = 0; round < 20; ++round) {
        std::vector<SharedText> copies(pieces.begin(), pieces.end());
        for (size_t i = 0; i < copies.size(); ++i)
          if (copies[i].str() != std::string_view(protein).substr(starts[i], 8) || !copies[i].SharesWith(pieces[i]))
            ++mismatches[static_cast<size_t>(t)];
      }
    });
  std::vector<SharedText> later;
  std::vector<size_t> laterStarts;
  for (size_t start = 0; start + 12 <= s.size(); start += start + 800 < s.size() ? 89 : 1) {
    later.push_back(cutter->Of(s.substr(start, 12)));
    laterStarts.push_back(start);
  }
  cutter.reset();
  for (std::thread& thread : threads) thread.join();
  for (int t = 0; t < kThreads; ++t) EXPECT_EQ(mismatches[static_cast<size_t>(t)], 0u);
  pieces.clear();
  for (size_t i = 0; i < later.size(); ++i) ASSERT_EQ(later[i], protein.substr(laterStarts[i], 12));
}

}  // namespace
