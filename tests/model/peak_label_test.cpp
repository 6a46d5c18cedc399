/*
 * Checks that PeakLabel behaves like the std::string it holds when read, compared, joined,
 * indexed, printed and bound to a const std::string reference. It also checks that labels in a
 * TScan's Iontype list are copied with the scan, and that labels built on several threads match
 * those built on one. Each test keeps the source text beside the label and expects every
 * observation to match the text's.
 */
#include "model/peak_label.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "model/scan.h"

namespace {

// The texts run from empty to 300 characters, so both ends of the length range are compared with
// plain std::string results.
TEST(PeakLabel, ReadsAndComparesLikeItsText) {
  const std::vector<std::string> texts = {"", "mono", "isotope", "HDX", "y12++", std::string(300, 'b')};
  for (const std::string& text : texts) {
    SCOPED_TRACE(text);
    const PeakLabel label = text;
    EXPECT_EQ(label.empty(), text.empty());
    EXPECT_EQ(label.str(), text);
    EXPECT_EQ(label.size(), text.size());
    EXPECT_STREQ(label.c_str(), text.c_str());
    EXPECT_TRUE(label == text);
    EXPECT_TRUE(label == text.c_str());
    EXPECT_TRUE(label == PeakLabel(std::string_view(text)));
    EXPECT_FALSE(label == "mono2");
    // The label must convert implicitly to a const std::string reference that reads equal to the
    // source text.
    const std::string& read = label;
    EXPECT_EQ(read, text);
  }
  EXPECT_TRUE(PeakLabel() == PeakLabel(""));
  EXPECT_FALSE(PeakLabel("mono") == PeakLabel("isotope"));
}

// Fragment lists build texts from ion labels ("b" + "12") and read their first letter.
TEST(PeakLabel, JoinsIndexesAndPrintsLikeItsText) {
  for (const std::string text : {"", "b", "c''", "EX: loss of O from y"}) {
    SCOPED_TRACE(text);
    const PeakLabel label = text;
    EXPECT_EQ(label + "12", text + "12");
    EXPECT_EQ(label + std::string(), text);
    if (!text.empty()) {
      EXPECT_EQ(label[0], text[0]);
    }
    std::ostringstream printed;
    printed << label << '|';
    EXPECT_EQ(printed.str(), text + "|");
  }
}

TEST(PeakLabel, AScanCopyKeepsItsOwnLabels) {
  TScan a;
  a.Iontype.assign(3, "");
  a.Iontype[1] = "b2";
  // b starts as a copy of a, so writes to b's entries must leave a's entries as they were,
  // including the empty third one.
  TScan b = a;
  b.Iontype[1] = "y7";
  b.Iontype[2] = std::string("a1");
  EXPECT_EQ(a.Iontype[1], "b2");
  EXPECT_TRUE(a.Iontype[2].empty());
  EXPECT_EQ(b.Iontype[1], "y7");
}

// Labels set on several threads at once give the same labels as on one.
TEST(PeakLabel, ThreadsSettingLabelsAgree) {
  auto texts = [] {
    std::vector<PeakLabel> out;
    for (int i = 0; i < 500; ++i) out.emplace_back("thread-label-" + std::to_string(i % 97));
    return out;
  };
  std::vector<std::vector<PeakLabel>> made(4);
  std::vector<std::thread> threads;
  // Four threads build their 500 labels at the same time; each writes only its own vector, so no
  // lock is needed.
  for (auto& m : made) threads.emplace_back([&m, &texts] { m = texts(); });
  for (auto& t : threads) t.join();
  const std::vector<PeakLabel> alone = texts();
  // Each thread's list must equal the list built alone, entry by entry.
  for (const auto& m : made) EXPECT_EQ(m, alone);
}

}  // namespace
