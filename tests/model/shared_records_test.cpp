#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

#include "model/lazy_table.h"
#include "model/residue_array.h"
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

// Every way of reading gives the same values.
template <typename T>
void ExpectValues(const ResidueArray<T>& a, const std::vector<T>& want) {
  ASSERT_EQ(a.size(), want.size());
  std::vector<T> read, iterated(a.begin(), a.end()), copied(a.size());
  for (size_t i = 0; i < a.size(); ++i) read.push_back(a[i]);
  a.CopyTo(copied);
  EXPECT_EQ(read, want);
  EXPECT_EQ(iterated, want);
  EXPECT_EQ(copied, want);
  EXPECT_EQ(a.ToVector(), want);
  EXPECT_TRUE(a == want);
}

// Copies of copies written in random ways, each against a plain vector: a write shows in
// the writer alone, whatever it shares and however deep its residues are stacked. The
// second pass also makes windows of any array (patched ones, and windows past the end).
TEST(ResidueArrayTest, CopiesWrittenInAnyOrderKeepTheirOwnValues) {
  for (const bool windows : {false, true}) {
    SCOPED_TRACE(windows ? "with windows" : "copies only");
    std::mt19937 random(7);
    for (int round = 0; round < 40; ++round) {
      std::vector<ResidueArray<int32_t>> arrays;
      std::vector<std::vector<int32_t>> oracle;
      arrays.emplace_back(std::vector<int32_t>{0, 1, 2, 3, 4, 5});
      oracle.push_back({0, 1, 2, 3, 4, 5});
      for (int step = 0; step < 60; ++step) {
        const size_t k = random() % arrays.size();
        const int32_t v = static_cast<int32_t>(random() % 100);
        switch (random() % (windows ? 10 : 9)) {
          case 0:
          case 1:
          case 2:  // a copy, written at once or later
            arrays.push_back(arrays[k]);
            oracle.push_back(oracle[k]);
            break;
          case 3:
          case 4:
          case 5: {
            const size_t i = random() % (oracle[k].size() + 2);  // sometimes past the end
            arrays[k].Set(i, v);
            if (i < oracle[k].size()) oracle[k][i] = v;
            break;
          }
          case 6: {
            const size_t n = random() % 9;
            arrays[k].resize(n, v);
            oracle[k].resize(n, v);
            break;
          }
          case 7:
            if (!oracle[k].empty()) {
              const size_t i = random() % oracle[k].size();
              arrays[k].Mutable()[i] = v;
              oracle[k][i] = v;
              EXPECT_TRUE(arrays[k].Unique());
            }
            break;
          case 8: {
            const int32_t fill = v % 2 ? v : 0;  // zeros are held in the word
            arrays[k].assign(random() % 4, fill);
            oracle[k].assign(arrays[k].size(), fill);
            break;
          }
          case 9: {
            const size_t shift = random() % (oracle[k].size() + 1);
            const size_t n = random() % 8;
            const int32_t first = v % 2 ? v : 0;  // entry 0 of a digest piece's window is 0
            std::vector<int32_t> want(n);
            for (size_t i = 1; i < n; ++i) want[i] = i + shift < oracle[k].size() ? oracle[k][i + shift] : 0;
            if (n > 0) want[0] = first;
            arrays.push_back(ResidueArray<int32_t>::Window(arrays[k], shift, n, first));
            oracle.push_back(want);
            break;
          }
        }
        EXPECT_LE(arrays[k].Patches(), ResidueArray<int32_t>::kMaxPatches);
        for (size_t j = 0; j < arrays.size(); ++j) {
          SCOPED_TRACE("round " + std::to_string(round) + " step " + std::to_string(step) + " array " + std::to_string(j));
          ExpectValues(arrays[j], oracle[j]);
        }
      }
    }
  }
}

// A copy that writes one residue holds that residue beside the array it shares; the
// source and other copies read their own values, and a copy of a copy stacks on both.
TEST(ResidueArrayTest, ACopyHoldsOnlyTheResiduesItWrote) {
  const ResidueArray<float> base{0, 1.5f, 2.5f, 3.5f};
  {
    ResidueArray<float> one = base;
    one.Set(2, 9);
    EXPECT_TRUE(one.SharesBaseWith(base));
    EXPECT_EQ(one.Patches(), 1);
    EXPECT_FALSE(one.Unique());
    ResidueArray<float> two = one;
    two.Set(3, 7);
    two.Set(3, 8);  // its own residue again: no second patch
    EXPECT_EQ(two.Patches(), 2);
    ResidueArray<float> again = two;
    again.Set(2, 6);  // a residue below, written over
    ExpectValues(base, {0, 1.5f, 2.5f, 3.5f});
    ExpectValues(one, {0, 1.5f, 9, 3.5f});
    ExpectValues(two, {0, 1.5f, 9, 8});
    ExpectValues(again, {0, 1.5f, 6, 8});
    EXPECT_FALSE(base.Unique()) << "the copies read it";
  }
  EXPECT_TRUE(base.Unique()) << "the copies let go of it";

  // Past the stack limit the writer takes a whole array of its own again.
  ResidueArray<float> deep = base;
  for (int i = 0; i <= ResidueArray<float>::kMaxPatches; ++i) {
    ResidueArray<float> next = deep;
    next.Set(1, static_cast<float>(i));
    deep = next;
  }
  EXPECT_EQ(deep.Patches(), 0);
  EXPECT_FALSE(deep.SharesBaseWith(base));
  ExpectValues(deep, {0, static_cast<float>(ResidueArray<float>::kMaxPatches), 2.5f, 3.5f});
}

// Pieces of one sequence read its array in place, each with its own entry 0; a piece that
// writes a residue holds it beside the window, and the sequence and the other pieces keep
// their values. Past the stack limit the writer takes a whole array of its own.
TEST(ResidueArrayTest, WindowsShareTheirBaseUntilWritten) {
  const ResidueArray<float> sequence{0, 1.5f, 2.5f, 3.5f, 4.5f, 5.5f};
  ResidueArray<float> a = ResidueArray<float>::Window(sequence, 1, 4);  // residues 2..4
  ResidueArray<float> b = ResidueArray<float>::Window(sequence, 3, 3);  // residues 4..5
  ASSERT_TRUE(a.IsWindow() && b.IsWindow());
  EXPECT_TRUE(a.SharesBaseWith(sequence) && b.SharesBaseWith(a));
  EXPECT_EQ(a.Patches(), 0);
  ExpectValues(a, {0, 2.5f, 3.5f, 4.5f});
  ExpectValues(b, {0, 4.5f, 5.5f});

  a.Set(2, 9);
  EXPECT_EQ(a.Patches(), 1);
  EXPECT_TRUE(a.SharesBaseWith(sequence));
  ResidueArray<float> copy = a;
  copy.Set(1, 8);
  ExpectValues(a, {0, 2.5f, 9, 4.5f});
  ExpectValues(copy, {0, 8, 9, 4.5f});
  ExpectValues(b, {0, 4.5f, 5.5f});
  ExpectValues(sequence, {0, 1.5f, 2.5f, 3.5f, 4.5f, 5.5f});

  b.Mutable()[0] = 7;
  EXPECT_FALSE(b.SharesBaseWith(sequence));
  EXPECT_TRUE(b.Unique());
  ExpectValues(b, {7, 4.5f, 5.5f});

  ResidueArray<float> deep = ResidueArray<float>::Window(sequence, 0, 3);
  for (int i = 0; i <= ResidueArray<float>::kMaxPatches; ++i) {
    ResidueArray<float> next = deep;
    next.Set(1 + static_cast<size_t>(i) % 2, static_cast<float>(i));
    deep = next;
  }
  EXPECT_FALSE(deep.SharesBaseWith(sequence));
  ExpectValues(deep, {0, 6, 5});
  ExpectValues(sequence, {0, 1.5f, 2.5f, 3.5f, 4.5f, 5.5f});
}

// A window with entry 0 zero and a shift and size within the word's limits takes no
// block of its own; one past a limit, or with any other entry 0, gets a block. Both
// kinds read alike and take copies, patches, Mutable and resizing alike, and the base
// ends alone once they are gone.
TEST(ResidueArrayTest, WindowsInTheWordOrInABlockReadAndWriteAlike) {
  using Array = ResidueArray<float>;
  const size_t maxShift = Array::kWordWindowShift, maxSize = Array::kWordWindowSize;
  std::vector<float> values(maxShift + maxSize + 2);
  for (size_t i = 1; i < values.size(); ++i) values[i] = static_cast<float>(i) + 0.25f;
  const Array base(values);
  struct Case {
    const char* name;
    size_t shift, n;
    float first;
    bool inWord;
  };
  const Case cases[] = {
      {"small", 3, 5, 0.0f, true},
      {"one entry", 0, 1, 0.0f, true},
      {"shift at the limit", maxShift, 4, 0.0f, true},
      {"shift past the limit", maxShift + 1, 4, 0.0f, false},
      {"size at the limit", 10, maxSize, 0.0f, true},
      {"size past the limit", 10, maxSize + 1, 0.0f, false},
      {"both at the limit, to the end of base", maxShift, maxSize, 0.0f, true},
      {"entry 0 set", 3, 5, 2.0f, false},
      {"entry 0 a negative zero", 3, 5, -0.0f, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<float> want(c.n);
    for (size_t i = 1; i < c.n; ++i) want[i] = values[i + c.shift];
    want[0] = c.first;
    Array window = Array::Window(base, c.shift, c.n, c.first);
    EXPECT_EQ(window.InWord(), c.inWord);
    EXPECT_TRUE(window.IsWindow());
    EXPECT_TRUE(window.SharesBaseWith(base));
    EXPECT_EQ(window.Patches(), 0);
    EXPECT_FALSE(window.Unique());
    ExpectValues(window, want);
    EXPECT_EQ(std::signbit(window[0]), std::signbit(c.first));

    Array copy = window;
    EXPECT_TRUE(copy.SharesWith(window));
    std::vector<float> patched = want;
    copy.Set(c.n - 1, 99);
    patched[c.n - 1] = 99;
    copy.Set(c.n, 98);  // past the end: nothing
    EXPECT_EQ(copy.Patches(), 1);
    EXPECT_TRUE(copy.SharesBaseWith(base));
    ExpectValues(copy, patched);

    // Past the stack limit the writer reads an array of its own.
    Array deep = window;
    std::vector<float> deepWant = want;
    for (int i = 0; i <= Array::kMaxPatches; ++i) {
      Array next = deep;
      next.Set(static_cast<size_t>(i) % c.n, static_cast<float>(i));
      deepWant[static_cast<size_t>(i) % c.n] = static_cast<float>(i);
      deep = next;
      ExpectValues(deep, deepWant);
    }
    EXPECT_FALSE(deep.SharesBaseWith(base));

    Array own = window;
    own.Mutable()[0] = 7;
    EXPECT_TRUE(own.Unique());
    EXPECT_FALSE(own.SharesBaseWith(base));
    std::vector<float> ownWant = want;
    ownWant[0] = 7;
    ExpectValues(own, ownWant);

    Array grown = window, shrunk = window;
    grown.resize(c.n + 2, 5);
    std::vector<float> grownWant = want;
    grownWant.resize(c.n + 2, 5);
    ExpectValues(grown, grownWant);
    shrunk.resize(1);
    ExpectValues(shrunk, {c.first});

    // A window of a window reads through both shifts.
    if (c.n > 2) {
      const Array inner = Array::Window(window, 1, c.n - 1);
      std::vector<float> innerWant(want.begin() + 1, want.end());
      innerWant[0] = 0;
      ExpectValues(inner, innerWant);
    }
    ExpectValues(window, want);
  }
  EXPECT_TRUE(base.Unique()) << "every window let go of the base";

  // Windows outlive the array they read: they hold it until the last is gone.
  Array kept, patchedKept;
  {
    const Array gone{0, 1.5f, 2.5f, 3.5f};
    kept = Array::Window(gone, 1, 3);
    ASSERT_TRUE(kept.InWord());
    patchedKept = kept;
    patchedKept.Set(1, 9);
  }
  kept = Array();
  ExpectValues(patchedKept, {0, 9, 3.5f});
}

// An array of zeros is held in the word with at most one other value: a second value,
// a size or position past the word's limits, or a non-zero fill takes a block. Either
// way the array reads as a vector does, its copies keep their values, and it reads the
// same array of zeros as the copy it was written over.
TEST(ResidueArrayTest, ZerosInTheWordReadAndWriteAsAVector) {
  using Array = ResidueArray<int32_t>;
  const size_t maxSize = Array::kWordZerosSize, maxPosition = Array::kWordZerosPosition;
  struct Case {
    const char* name;
    size_t n;
    std::vector<std::pair<size_t, int32_t>> writes;
    bool inWord;
    int patches;
  };
  const Case cases[] = {
      {"zeros", 6, {}, true, 0},
      {"one value", 6, {{2, 9}}, true, 1},
      {"the same residue again", 6, {{2, 9}, {2, -4}}, true, 1},
      {"a value written back to 0", 6, {{2, 9}, {2, 0}}, true, 0},
      {"past the end", 6, {{6, 9}}, true, 0},
      {"a second residue", 6, {{2, 9}, {4, 7}}, false, 2},
      {"size and position at the limits", maxSize, {{maxPosition, 3}}, true, 1},
      {"position past the limit", maxPosition + 2, {{maxPosition + 1, 3}}, false, 1},
      {"size past the limit", maxSize + 1, {{1, 3}}, false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Array a;
    a.assign(c.n, 0);
    const Array zeros = a;
    std::vector<int32_t> want(c.n);
    for (const auto& [position, value] : c.writes) {
      a.Set(position, value);
      if (position < want.size()) want[position] = value;
    }
    EXPECT_EQ(a.InWord(), c.inWord);
    EXPECT_EQ(a.Patches(), c.patches);
    EXPECT_FALSE(a.IsWindow());
    EXPECT_TRUE(a.SharesBaseWith(zeros));
    ExpectValues(a, want);
    ExpectValues(zeros, std::vector<int32_t>(c.n));

    Array copy = a;
    EXPECT_TRUE(copy.SharesWith(a));
    copy.Set(c.n - 1, 5);
    std::vector<int32_t> copyWant = want;
    copyWant[c.n - 1] = 5;
    ExpectValues(copy, copyWant);
    ExpectValues(a, want);

    Array own = a;
    own.Mutable()[0] = 8;
    EXPECT_TRUE(own.Unique());
    std::vector<int32_t> ownWant = want;
    ownWant[0] = 8;
    ExpectValues(own, ownWant);

    Array grown = a, shrunk = a;
    grown.push_back(4);
    std::vector<int32_t> grownWant = want;
    grownWant.push_back(4);
    ExpectValues(grown, grownWant);
    shrunk.resize(3);
    ExpectValues(shrunk, std::vector<int32_t>(want.begin(), want.begin() + 3));

    const Array window = Array::Window(a, 1, 3);
    ExpectValues(window, {0, want[2], want[3]});
    ExpectValues(a, want);
  }

  // Only a fill whose bytes are all zero is held in the word: -0.0 keeps its sign.
  ResidueArray<float> zero, negative;
  zero.assign(4, 0.0f);
  negative.assign(4, -0.0f);
  EXPECT_TRUE(zero.InWord());
  EXPECT_FALSE(negative.InWord());
  EXPECT_TRUE(std::signbit(negative[2]));
  EXPECT_FALSE(std::signbit(zero[2]));
}

// Stacks of copies made and dropped on several threads, in either order: the counts hold,
// so the base ends alone with its values (the sanitizers see a double free or leak).
TEST(ResidueArrayTest, StackedCopiesOnManyThreadsCountTheirOwners) {
  const ResidueArray<int32_t> base{0, 0, 0, 0, 0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([&base, t] {
      for (int i = 0; i < 500; ++i) {
        // Half the chains rest on a window of base that reads the same values.
        std::vector<ResidueArray<int32_t>> chain{i % 2 ? base : ResidueArray<int32_t>::Window(base, 0, 5)};
        for (size_t d = 1; d < 5; ++d) {
          chain.push_back(chain.back());
          chain.back().Set(d, t + 1);
        }
        if (i % 2) chain.erase(chain.begin(), chain.begin() + 2);  // the lower ones first
        EXPECT_EQ(chain.back()[4], t + 1);
      }
    });
  }
  for (std::thread& t : threads) t.join();
  EXPECT_TRUE(base.Unique());
  ExpectValues(base, {0, 0, 0, 0, 0});
}

// Loading a peptide over a copy of itself assigns handles that already hold the same
// array or text: the count of owners must come out as if each had been let go and taken
// again, so the source is alone with its values once the copies are gone.
TEST(SharedRecordsTest, AssigningTheHeldArrayOrTextKeepsTheCountOfOwners) {
  auto exercise = [](const auto& base) {
    using Handle = std::decay_t<decltype(base)>;
    {
      Handle a = base, b = base;
      a = b;  // the same block
      Handle& self = a;
      a = self;
      EXPECT_TRUE(a.SharesWith(base));
      EXPECT_TRUE(b.SharesWith(base));
      Handle none;
      a = none;
      none = Handle();
      b = none;
      EXPECT_FALSE(a.SharesWith(base) || b.SharesWith(base));
      a = base;
      a = base;
      EXPECT_TRUE(a.SharesWith(base));
    }
  };
  const SharedArray<int32_t> array{0, 1, 2};
  exercise(array);
  EXPECT_TRUE(array.Unique());
  const ResidueArray<float> residues{0, 1.5f, 2.5f};
  exercise(residues);
  EXPECT_TRUE(residues.Unique());
  const SharedText text(std::string("PEPTIDE"));
  exercise(text);  // a count left over would show as a leak
  EXPECT_EQ(text, "PEPTIDE");
  SharedRecord<std::string> record;
  record.Edit() = "a text too long to be held in the string itself";
  exercise(record);
  EXPECT_EQ(record.Get(), "a text too long to be held in the string itself");
}

struct Marks {
  std::string text;
  int32_t count = 0;
};

// Reading, or writing only where the record is made, makes none; each way of writing a
// shared record gives the writer its own and leaves the others; a record held alone is
// written in place.
TEST(SharedRecordTest, MadeOnTheFirstWriteAndCopiedOnlyWhenShared) {
  SharedRecord<Marks> none;
  EXPECT_EQ(none.Get().count, 0);
  EXPECT_EQ(none.EditIfMade(), nullptr);
  SharedRecord<Marks> copyOfNone = none;
  EXPECT_FALSE(none.Allocated() || copyOfNone.Allocated() || copyOfNone.SharesWith(none));

  struct Case {
    const char* name;
    void (*write)(SharedRecord<Marks>&);
    const char* text;
    int32_t count;
  };
  const Case cases[] = {
      {"Edit", [](SharedRecord<Marks>& r) { r.Edit().text += " more"; }, "base more", 1},
      {"EditIfMade", [](SharedRecord<Marks>& r) { ++r.EditIfMade()->count; }, "base", 2},
      {"Clear", [](SharedRecord<Marks>& r) { r.Clear(); }, "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SharedRecord<Marks> base;
    base.Edit() = {"base", 1};
    SharedRecord<Marks> copy = base, sibling = base;
    ASSERT_TRUE(copy.SharesWith(base));
    c.write(copy);
    EXPECT_EQ(copy.Get().text, c.text);
    EXPECT_EQ(copy.Get().count, c.count);
    EXPECT_FALSE(copy.SharesWith(base));
    EXPECT_TRUE(sibling.SharesWith(base));
    EXPECT_EQ(base.Get().text, "base");
    EXPECT_EQ(base.Get().count, 1);
  }
  SharedRecord<Marks> alone;
  const Marks* made = &alone.Edit();
  alone.Edit().count = 3;
  EXPECT_EQ(&alone.Get(), made) << "no other copy: written in place";
  SharedRecord<Marks> moved = std::move(alone);
  EXPECT_EQ(&moved.Get(), made);
  EXPECT_FALSE(alone.Allocated());
}

// Copies made, written and dropped on several threads at once: each writer gets its own
// record and the base ends alone with its own (the sanitizers see a double free or leak).
TEST(SharedRecordTest, CopiesOnManyThreadsCountTheirOwners) {
  SharedRecord<Marks> base;
  base.Edit() = {"a base text longer than a short string", 7};
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([&base, t] {
      for (int i = 0; i < 2000; ++i) {
        std::vector<SharedRecord<Marks>> copies(3, base);
        copies[1].Edit().count = t;
        EXPECT_EQ(copies[1].Get().count, t);
      }
    });
  }
  for (std::thread& t : threads) t.join();
  SharedRecord<Marks> last = base;
  last.Edit().count = 8;
  EXPECT_EQ(base.Get().count, 7);
  EXPECT_EQ(base.Get().text, "a base text longer than a short string");
}

TEST(SharedTextTest, ReadsLikeATextAndWritingReplacesOnlyThisCopy) {
  SharedText sequence(std::string("ACDMK"));
  SharedText copy = sequence;
  EXPECT_TRUE(copy.SharesWith(sequence));
  copy = "ACDM";
  EXPECT_EQ(sequence, "ACDMK");
  EXPECT_EQ(copy, "ACDM");
  copy = std::string(copy.str()) + "R";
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
