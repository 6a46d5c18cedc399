/*
 * Tests the ui number helpers, the event dispatch and the log sink. FormatFloat is checked against
 * fixed cases and then against FormatFloatPlain on random and edge values, and
 * AppendDecimalsOrZero is checked against FormatFloatOrZero in the same way. The reading tests
 * cover strict and lenient parsing, and ReadWhole with WholeNumber ranges, including texts too
 * long for 64 bits. The dispatch and log tests attach a log sink and detach it again before the
 * captured locals go out of scope.
 */
#include "ui/controls.h"
#include "ui/dispatch.h"
#include "ui/host.h"
#include "ui/log.h"
#include "ui/numbers.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <functional>
#include <new>
#include <random>
#include <string>
#include <vector>

namespace {

// With '#' before the point the leading zero is dropped (0.984 gives ".984"), and a value that
// rounds to zero gives an empty text, with no minus sign even for -0.0001. A '0' forces its digit,
// a comma groups thousands, and a ';' section gives negatives their own form. 0.005 gives "0.01"
// because the double nearest 0.005 lies just above it.
TEST(FormatFloat, PatternsOfTheProgram) {
  struct Case {
    const char* pattern;
    double x;
    const char* want;
  } cases[] = {
      {"#.###", 0.984, ".984"},      {"#.###", 2.5, "2.5"},         {"#.###", 0, ""},
      {"#.###", 1234.56789, "1234.568"}, {"#.###", -0.5, "-.5"},   {"#.###", -0.0001, ""},
      {"#.####", 18.0105646, "18.0106"}, {"0.00", 3, "3.00"},       {"0.00", 0.005, "0.01"},
      {"0.00", -1.5, "-1.50"},        {"#,##0", 1234567, "1,234,567"}, {"#,##0", 0, "0"},
      {"#,##0", 999, "999"},          {"0", 2.5, "2"},               {"0", 3.5, "4"},
      {"#.##", 12.3456, "12.35"},     {"0.0", 57.021464, "57.0"},    {"#;(#)", -4, "(4)"},
  };
  // Streaming the pattern and value names the failing case.
  for (const auto& c : cases) EXPECT_EQ(ui::FormatFloat(c.pattern, c.x), c.want) << c.pattern << " " << c.x;
  // Files read back need a number in every field.
  EXPECT_EQ(ui::FormatFloatOrZero("#.###", 0), "0");
  EXPECT_EQ(ui::FormatFloatOrZero("#.###", 0.25), ".25");
}

// The fast form against the printf form on the program's patterns and on values at their
// rounding edges, far out of range, and with more decimals than the digit buffer holds.
TEST(FormatFloat, AgreesWithThePrintfForm) {
  // A fixed seed makes every run test the same values.
  std::mt19937 random(11);
  std::uniform_real_distribution<double> wide(-2e6, 2e6);
  std::vector<double> values = {0, -0.0, 0.0005, 0.0015, -0.0005, 0.5, 1.5, 2.5, -2.5, 999.9995, 999.5, 1e15, -1e15,
                                1e300, -1e300, 5e-324, 1234.56785, 18.0105646, NAN, INFINITY, -INFINITY};
  for (int i = 0; i < 5000; ++i) {
    const double x = wide(random);
    values.push_back(x);
    // Values that went through float have long decimal expansions when held as doubles.
    values.push_back(static_cast<float>(x / 1000));
    // For example, 3/8 = 0.375 is an exact tie at two decimals.
    values.push_back(std::round(x) / 8);  // exact ties at every precision up to three
  }
  values.push_back(std::ldexp(1.0, -1000));  // digits far past the point: the buffer's length decides
  // Texts of 399 and 400 characters: printf keeps 399 of its 400 places.
  const std::string decimals397 = "0." + std::string(397, '#'), decimals398 = "0." + std::string(398, '#');
  // Among the patterns are an empty one, literal text around the digits, a third section used for
  // zero, and the two long patterns.
  for (const char* pattern : {"#.#", "#.##", "#.###", "#.####", "0", "0.0", "0.00", "#,##0", "#,##0.00", "000.#",
                              "#;(#)", "#.#;-#.#;zero", "x#.##y", "", decimals397.c_str(), decimals398.c_str()})
    for (double x : values) ASSERT_EQ(ui::FormatFloat(pattern, x), ui::FormatFloatPlain(pattern, x)) << pattern << " " << x;
}

// 2.4999 and 2.5001 show that only exact halves go to the even neighbour.
TEST(Round, TiesGoToTheEvenNeighbour) {
  struct Case {
    double x;
    int64_t want;
  } cases[] = {{2.5, 2}, {3.5, 4}, {-2.5, -2}, {0.5, 0}, {1.5, 2}, {2.4999, 2}, {2.5001, 3}, {-3.5, -4}};
  for (const auto& c : cases) EXPECT_EQ(ui::Round(c.x), c.want) << c.x;
}

// TryStrToFloat trims spaces, takes a leading '.', and refuses a comma, letters and an empty text.
// ValFloat and ValInt read the leading number and give 0 when there is none. StrToIntDef gives its
// default instead.
TEST(NumberReading, StrictAndLenient) {
  double v = 0;
  EXPECT_TRUE(ui::TryStrToFloat(" 10.5 ", v));
  EXPECT_DOUBLE_EQ(v, 10.5);
  EXPECT_TRUE(ui::TryStrToFloat("-.25", v));
  EXPECT_DOUBLE_EQ(v, -0.25);
  EXPECT_FALSE(ui::TryStrToFloat("1,5", v));
  EXPECT_FALSE(ui::TryStrToFloat("abc", v));
  EXPECT_FALSE(ui::TryStrToFloat("", v));
  EXPECT_DOUBLE_EQ(ui::ValFloat("12abc"), 12);
  EXPECT_DOUBLE_EQ(ui::ValFloat("abc"), 0);
  EXPECT_EQ(ui::ValInt("7 missed"), 7);
  EXPECT_EQ(ui::StrToIntDef("x", -1), -1);
}

// ReadFloat throws InputError, and its message carries both the edit's caption and the refused
// text.
TEST(NumberReading, StrictReadOfAnEditNamesTheControl) {
  ui::Form form("FormT", "T", 100, 100);
  ui::Edit tol(&form, "EMSTolerancePPM", "Precursor tolerance (ppm)", "10");
  EXPECT_DOUBLE_EQ(ui::ReadFloat(tol), 10);
  for (const char* bad : {"1,5", "abc"}) {
    tol.SetText(bad);
    try {
      ui::ReadFloat(tol);
      FAIL() << bad;
    } catch (const ui::InputError& e) {
      EXPECT_NE(std::string(e.what()).find("Precursor tolerance (ppm)"), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find(bad), std::string::npos);
    }
  }
}

// A whole-number setting read from each extreme a user can type: a strict read refuses
// what lies outside its range by the edit's caption, the lenient reads bring it to the
// nearer end; digits beyond 64 bits never wrap into a small number.
TEST(NumberReading, AWholeNumberSettingStaysInItsRangeWhateverIsTyped) {
  using Text = ui::WholeNumber::Text;
  ui::Form form("FormT", "T", 100, 100);
  ui::Edit edit(&form, "Eoffset", "PDB residue offset", "0");
  const ui::WholeNumber strict{-100000, 100000, Text::Strict};
  const ui::WholeNumber leading{0, 1000, Text::Leading};
  const ui::WholeNumber orDefault{1, 60, Text::OrDefault, 45};
  // INT64_MIN marks the rows where the strict read must throw; it can never be a real result,
  // because the strict range is ±100000.
  constexpr int64_t kRefused = INT64_MIN;
  struct Case {
    const char* text;
    int64_t strict, leading, orDefault;
  };
  // Leading reads the leading digits (so "1e19" gives 1) and clamps to 0..1000. OrDefault clamps
  // numbers to 1..60 and gives 45 for any text that is not a whole number.
  const Case cases[] = {
      {"0", 0, 0, 1},
      {"-1", -1, 0, 1},
      {"12", 12, 12, 12},
      {" 7 ", 7, 7, 7},
      {"2147483647", kRefused, 1000, 60},
      {"2147483648", kRefused, 1000, 60},
      {"4294967341", kRefused, 1000, 60},  // 45 when cut to 32 bits
      {"-4294967266", kRefused, 0, 1},     // 30 when cut to 32 bits
      {"10000000000000000000", kRefused, 1000, 60},
      {"-10000000000000000000", kRefused, 0, 1},
      {"1e19", kRefused, 1, 45},
      {"12abc", kRefused, 12, 45},
      {"abc", kRefused, 0, 45},
      {"", kRefused, 0, 45},
      {"-", kRefused, 0, 45},
  };
  for (const Case& c : cases) {
    edit.SetText(c.text);
    EXPECT_EQ(ui::ReadWhole(edit, leading), c.leading) << c.text;
    EXPECT_EQ(ui::ReadWhole(edit, orDefault), c.orDefault) << c.text;
    if (c.strict != kRefused) {
      EXPECT_EQ(ui::ReadWhole(edit, strict), c.strict) << c.text;
      continue;
    }
    // The refusal message quotes the caption in double quotes.
    try {
      ui::ReadWhole(edit, strict);
      ADD_FAILURE() << c.text << " was not refused";
    } catch (const ui::InputError& e) {
      EXPECT_NE(std::string(e.what()).find("\"PDB residue offset\""), std::string::npos) << e.what();
    }
  }
}

// Each case gets a fresh host and sink, so the messages and log lines seen belong to that case
// alone.
TEST(Dispatch, AThrowingHandlerBecomesAMessageAndALogLine) {
  struct Case {
    std::function<void()> handler;
    std::string message, logLine;
  } const cases[] = {
      {[] { throw std::runtime_error("disk full"); }, "disk full", "Error: disk full"},
      {[] { throw std::bad_alloc(); },
       "Oops! There is not enough memory for this, so it was stopped. Please close what you do not need and try again",
       "Error: out of memory"},
  };
  for (const Case& c : cases) {
    ui::ScopedTestHost host;
    std::vector<std::string> log;
    ui::AttachLogSink([&](const std::string& l) { log.push_back(l); });
    bool after = false;
    // Dispatch returns false when the handler threw. The next dispatch shows that handling goes on
    // afterwards.
    EXPECT_FALSE(ui::Dispatch(c.handler));
    EXPECT_TRUE(ui::Dispatch([&] { after = true; }));
    // Detached before the iteration ends, because the sink holds log by reference.
    ui::DetachLogSink();
    EXPECT_TRUE(after);
    EXPECT_EQ(host->messages, std::vector<std::string>{c.message});
    EXPECT_EQ(log, std::vector<std::string>{c.logLine});
  }
  // Memory gone even for the report: the program goes on without it.
  ui::ScopedTestHost host;
  // The sink itself throws bad_alloc. The test passes only if Dispatch still returns false and no
  // exception escapes.
  ui::AttachLogSink([](const std::string&) { throw std::bad_alloc(); });
  EXPECT_FALSE(ui::Dispatch([] { throw std::bad_alloc(); }));
  ui::DetachLogSink();
}

// Lines logged with no sink attached are handed to the sink when it attaches, in order and before
// later lines.
TEST(Log, LinesBeforeTheWindowExistsAreKept) {
  ui::Log("early one");
  ui::Log("early two");
  std::vector<std::string> log;
  ui::AttachLogSink([&](const std::string& l) { log.push_back(l); });
  ui::Log("late");
  ui::DetachLogSink();
  EXPECT_EQ(log, (std::vector<std::string>{"early one", "early two", "late"}));
}

// The writers' fast form gives what the pattern gives, a zero written "0".
TEST(Numbers, AppendDecimalsMatchesThePattern) {
  // A fixed seed, as above.
  std::mt19937 random(3);
  std::uniform_real_distribution<double> wide(-5000, 5000);
  std::vector<double> values = {0, -0.0, 0.00004, -0.00004, 0.00005, 0.5, -0.5, 998.99217529296875, 1e15, 1234.56785,
                                2.5, NAN, INFINITY, 500.1234741};
  for (int i = 0; i < 20000; ++i) {
    const double x = wide(random);
    values.push_back(x);
    values.push_back(static_cast<float>(x / 1000));
    // Adding 0.5 to a whole number gives exact ties at zero decimals.
    values.push_back(std::round(x) + 0.5);
  }
  for (int decimals : {0, 1, 3, 4, 5}) {
    // With zero decimals the pattern is "#.", which shows no fraction digits.
    const std::string pattern = "#." + std::string(static_cast<size_t>(decimals), '#');
    for (double x : values) {
      // The "|" prefix checks that AppendDecimalsOrZero appends to the string rather than
      // replacing it.
      std::string fast = "|";
      ui::AppendDecimalsOrZero(fast, decimals, x);
      ASSERT_EQ(fast, "|" + ui::FormatFloatOrZero(pattern, x)) << x << " " << decimals;
    }
  }
}

}  // namespace
