#include "model/pooled_text.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <thread>
#include <vector>

#include "model/analysis_results.h"

namespace {

// Equal texts are one value of the pool however they are written; the empty text is no
// value at all; reading gives the characters back, in comparisons and joins alike.
TEST(PooledTextTest, EqualTextsShareOneValueAndReadBackTheirCharacters) {
  const PooledText tag("(XODYS) ");
  const std::string built = std::string("(XOD") + "YS) ";
  PooledText same;
  same = built;
  EXPECT_EQ(same.Id(), tag.Id());
  EXPECT_EQ(same, tag);
  EXPECT_NE(PooledText("(XODYS)"), tag) << "a prefix is another text";

  const size_t before = PooledText::PoolSize();
  const PooledText empty(""), blank;
  PooledText cleared = tag;
  cleared.clear();
  EXPECT_EQ(PooledText::PoolSize(), before) << "the empty text takes no place in the pool";
  for (const PooledText* t : std::initializer_list<const PooledText*>{&empty, &blank, &cleared}) {
    EXPECT_TRUE(t->empty());
    EXPECT_EQ(t->Id(), 0u);
    EXPECT_EQ(*t, "");
    EXPECT_EQ(t->str(), std::string());
  }

  EXPECT_EQ(tag + "X-link ( K7 X K3 )", "(XODYS) X-link ( K7 X K3 )");
  EXPECT_EQ(" mod.A: " + PooledText("Oxidation (M)"), " mod.A: Oxidation (M)");
  EXPECT_EQ(tag + PooledText("a|") + std::string("b"), "(XODYS) a|b");
  EXPECT_EQ(tag.size(), 8u);
  EXPECT_EQ(tag[2], 'O');
  const std::string& read = tag;
  EXPECT_EQ(read, "(XODYS) ");
  EXPECT_LT(PooledText("A"), PooledText("B"));
}

// Texts interned from several threads at once, more than one chunk of them, each read
// back as written; a reference taken early stays valid as the pool grows.
TEST(PooledTextTest, ThreadsInterningAtOnceReadTheirOwnTexts) {
  const std::string& early = PooledText("early text").str();
  const char* earlyChars = early.data();
  constexpr int kThreads = 4, kEach = static_cast<int>(PooledText::kChunk) + 500;
  std::vector<std::vector<PooledText>> made(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([t, &made] {
      for (int k = 0; k < kEach; ++k) made[static_cast<size_t>(t)].emplace_back("text " + std::to_string(k % (kEach / 2 + t)));
    });
  for (std::thread& t : threads) t.join();
  for (int t = 0; t < kThreads; ++t)
    for (int k = 0; k < kEach; ++k) {
      const PooledText& p = made[static_cast<size_t>(t)][static_cast<size_t>(k)];
      ASSERT_EQ(p, "text " + std::to_string(k % (kEach / 2 + t))) << t << " " << k;
      ASSERT_EQ(p.Id(), PooledText(p.str()).Id());
    }
  EXPECT_EQ(early, "early text");
  EXPECT_EQ(early.data(), earlyChars);
}

// A pair candidate of a search at scale holds no text of its own and no extra record;
// a copy of a candidate with a third peptide owns its own copy of it.
TEST(PooledTextTest, CandidatesAreSmallAndCopiesKeepTheirOwnExtra) {
  static_assert(sizeof(Tcrosslink) <= 80, "tens of millions of candidates must fit in memory");
  Tcrosslink pair;
  pair.Description = "(XODYS) ";
  pair.ModificationA = "Oxidation (M)";
  EXPECT_FALSE(pair.Extra.Allocated());
  EXPECT_EQ(pair.Extra.Get().ProteinC, 0);
  EXPECT_EQ(pair.Extra.Get().DomainA, "");

  Tcrosslink triple = pair;
  triple.Extra.Edit().ProteinC = 3;
  triple.Extra.Edit().DomainC = "Helix";
  Tcrosslink copy = triple;
  copy.Extra.Edit().ProteinC = 4;
  EXPECT_EQ(triple.Extra.Get().ProteinC, 3);
  EXPECT_EQ(copy.Extra.Get().ProteinC, 4);
  EXPECT_EQ(copy.Extra.Get().DomainC, "Helix");
  EXPECT_EQ(copy.ModificationA, "Oxidation (M)");
  EXPECT_FALSE(pair.Extra.Allocated());
}

}  // namespace
