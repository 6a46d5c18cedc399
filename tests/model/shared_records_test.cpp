#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "model/shared_array.h"
#include "model/shared_text.h"

namespace {

// Each way of writing gives the writer its own values and leaves the copy it shared with.
TEST(SharedArrayTest, WritingOneCopyLeavesTheOthers) {
  struct Case {
    const char* name;
    void (*write)(SharedArray<int32_t>&);
    std::vector<int32_t> want;
  };
  const Case cases[] = {
      {"Set", [](SharedArray<int32_t>& a) { a.Set(1, 9); }, {0, 9, 2, 3}},
      {"Mutable", [](SharedArray<int32_t>& a) { a.Mutable()[3] = 7; }, {0, 1, 2, 7}},
      {"push_back", [](SharedArray<int32_t>& a) { a.push_back(4); }, {0, 1, 2, 3, 4}},
      {"shrink", [](SharedArray<int32_t>& a) { a.resize(2); }, {0, 1}},
      {"grow", [](SharedArray<int32_t>& a) { a.resize(6, 5); }, {0, 1, 2, 3, 5, 5}},
      {"assign", [](SharedArray<int32_t>& a) { a.assign(2, 8); }, {8, 8}},
      {"vector", [](SharedArray<int32_t>& a) { a = std::vector<int32_t>{6}; }, {6}},
      {"clear", [](SharedArray<int32_t>& a) { a.clear(); }, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const SharedArray<int32_t> base{0, 1, 2, 3};
    SharedArray<int32_t> copy = base;
    ASSERT_TRUE(copy.SharesWith(base));
    c.write(copy);
    EXPECT_EQ(copy, c.want);
    EXPECT_EQ(base, (std::vector<int32_t>{0, 1, 2, 3}));
    EXPECT_FALSE(copy.SharesWith(base));
    EXPECT_TRUE(base.Unique()) << "the writer let go of the shared array";
  }
}

TEST(SharedArrayTest, GrowingKeepsEveryValueAndReusesAnUnsharedArray) {
  SharedArray<float> a;
  std::vector<float> want;
  for (int i = 0; i < 1000; ++i) {
    a.push_back(static_cast<float>(i) / 3);
    want.push_back(static_cast<float>(i) / 3);
  }
  EXPECT_EQ(a, want);
  const float* before = a.begin();
  a.assign(10, 1.5f);  // unshared and large enough: kept
  EXPECT_EQ(a.begin(), before);
  EXPECT_EQ(a, std::vector<float>(10, 1.5f));
  const SharedArray<float> holder = a;
  a.assign(10, 2.5f);  // shared: the holder keeps its values
  EXPECT_EQ(holder, std::vector<float>(10, 1.5f));
  EXPECT_EQ(a, std::vector<float>(10, 2.5f));
}

// Copies made and dropped on several threads at once: the count of owners stays right,
// so the base ends alone with its array (the sanitizers see any double free or leak).
TEST(SharedArrayTest, CopiesOnManyThreadsCountTheirOwners) {
  SharedArray<bool> base(std::vector<bool>{false, true, true});
  SharedText text(std::string("PEPTIDEK"));
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([&] {
      for (int i = 0; i < 2000; ++i) {
        std::vector<SharedArray<bool>> copies(3, base);
        std::vector<SharedText> texts(3, text);
        copies[1].Set(0, true);
      }
    });
  }
  for (std::thread& t : threads) t.join();
  EXPECT_TRUE(base.Unique());
  EXPECT_EQ(base, (std::vector<bool>{false, true, true}));
  EXPECT_EQ(text, "PEPTIDEK");
}

TEST(SharedTextTest, ReadsLikeATextAndWritingReplacesOnlyThisCopy) {
  SharedText sequence(std::string("ACDMK"));
  SharedText copy = sequence;
  EXPECT_TRUE(copy.SharesWith(sequence));
  copy = "ACDM";
  EXPECT_EQ(sequence, "ACDMK");
  EXPECT_EQ(copy, "ACDM");
  copy = copy.str() + "R";  // from its own text
  EXPECT_EQ(copy, "ACDMR");
  EXPECT_EQ("[" + sequence + "]", "[ACDMK]");
  EXPECT_EQ(sequence.substr(1, 2), "CD");
  EXPECT_EQ(sequence.find('M'), 3u);
  EXPECT_TRUE(SharedText() == "");
  EXPECT_TRUE(SharedText().empty());
  EXPECT_LT(sequence, copy);

  // The residue sets are one text each, whoever wrote them.
  SharedText a, b;
  a = std::string("A");
  b = "A";
  EXPECT_TRUE(a.SharesWith(b));
  b = "B";
  EXPECT_EQ(a, "A");
  EXPECT_EQ(b, "B");
}

}  // namespace
