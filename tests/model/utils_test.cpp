#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "model/colour.h"
#include "model/sequence_utils.h"
#include "model/text_utils.h"
#include "model_fixture.h"

namespace {

using Pieces = std::vector<std::string>;

TEST(SplitAtTabs, DropsEmptyPiecesAndKeepsPiecesAsCollected) {
  struct Case {
    const char* line;
    Pieces want;
  } cases[] = {
      {"\tword\t\tq", {"word", "q"}},               // readers prepend a tab; empty columns vanish
      {"a\t b \tc", {"a", " b ", "c"}},             // a kept piece keeps its blanks
      {"a\t   \tc", {"a", "c"}},                    // blanks only: dropped
      {"a\t\x01\x1f \tc", {"a", "c"}},              // control characters only: dropped
      {"", {}},
      {"\t\t\t", {}},
      {"single", {"single"}},
      {"name\t57.02\t\tC\t", {"name", "57.02", "C"}},  // the later fields shift left
      {"a\tb\r", {"a", "b\r"}},                     // a CR is part of the last piece
      {"\xc3\xa9t\xc3\xa9\tx", {"\xc3\xa9t\xc3\xa9", "x"}},  // bytes above 127 are content
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SplitAtTabs(c.line), c.want) << "line: " << c.line;
    EXPECT_EQ(SplitTabs(c.line), c.want) << "line: " << c.line;
  }
}

TEST(SplitAtChar, SplitsAtTheGivenSeparatorOnly) {
  EXPECT_EQ(SplitAtChar("a,,b,", ','), (Pieces{"a", "b"}));
  EXPECT_EQ(SplitAtChar("a\tb,c", ','), (Pieces{"a\tb", "c"}));
  EXPECT_EQ(SplitAtChar("", ','), Pieces{});
}

TEST(TextCleaning, CountCharRemoveBlanksAndUppercaseLetters) {
  struct CountCase {
    const char* character;
    const char* text;
    int want;
  } counts[] = {
      {"K", "PEPTIDEK", 0},  // the last position is never counted
      {"K", "KAKAK", 2},
      {"K", "", 0},
      {"", "KKK", 0},
      {"KK", "KKK", 0},
      {"k", "KAK", 0},  // case-sensitive
  };
  for (const auto& c : counts) EXPECT_EQ(CountChar(c.character, c.text), c.want) << c.character << " in " << c.text;

  EXPECT_EQ(RemoveBlanks(" P E\tP "), "PE\tP");
  EXPECT_EQ(OnlyUppercaseLetters("sp|P1234|Ab-C z"), "PAC");
}

TEST(CountBasicResidues, AddsRKHToTheStart) {
  struct Case {
    const char* sequence;
    int start;
    int want;
  } cases[] = {{"", 1, 1}, {"PEPTIDER", 1, 2}, {"RKHAKR", 0, 5}, {"rkh", 0, 0}};
  for (const auto& c : cases) EXPECT_EQ(CountBasicResidues(c.sequence, c.start), c.want) << c.sequence;
}

// The scramble as it is described: take out the first letter, shift the letters up to a
// cursor one place left, park the letter at the cursor, move the cursor two left.
std::string ScrambleByRotation(std::string s) {
  const size_t h = s.size() / 2;
  size_t r = 2 * h;  // 1-based cursor
  for (size_t step = 0; step < h; ++step, r -= 2) {
    const char first = s[0];
    for (size_t i = 1; i < r; ++i) s[i - 1] = s[i];
    s[r - 1] = first;
  }
  return s;
}

TEST(ScrambleSequence, DealsLettersFromTheMiddle) {
  struct Case {
    const char* text;
    const char* want;
  } cases[] = {{"12345678", "54637281"}, {"1234567", "4352617"}, {"", ""}, {"A", "A"}, {"AB", "BA"}, {"ABC", "BAC"}};
  for (const auto& c : cases) EXPECT_EQ(ScrambleSequence(c.text), c.want) << c.text;
}

TEST(ScrambleSequence, MatchesTheRotationOnRandomSequencesEveryTime) {
  std::mt19937 rng(7);
  const std::string letters = "ACDEFGHIKLMNPQRSTVWY";
  for (int round = 0; round < 300; ++round) {
    std::string s(rng() % 60, 'A');
    for (char& c : s) c = letters[rng() % letters.size()];
    const std::string scrambled = ScrambleSequence(s);
    EXPECT_EQ(scrambled, ScrambleByRotation(s)) << s;
    EXPECT_EQ(ScrambleSequence(s), scrambled) << "not deterministic: " << s;
  }
}

using IsoelectricPointTest = ModelTest;

TEST_F(IsoelectricPointTest, StopsAtTheFirstStepWithNoPositiveNetCharge) {
  struct Case {
    const char* sequence;
    float want;
  } cases[] = {
      {"", 5.93f},
      {"GAVLIPFMWSTNQ", 5.93f},  // none of D, E, C, Y, H, K, R
      {"K", 9.37f},
      {"D", 3.78f},
  };
  for (const auto& c : cases) EXPECT_NEAR(IsoelectricPoint(c.sequence), c.want, 0.001) << c.sequence;
  EXPECT_FALSE(Logged("Error"));
}

TEST_F(IsoelectricPointTest, GivesUpAtPh14) {
  const std::string arginines(200, 'R');
  EXPECT_FALSE(IsoelectricPointQuiet(arginines).has_value());
  EXPECT_FALSE(Logged("Error"));
  EXPECT_NEAR(IsoelectricPoint(arginines), 14.0, 0.01);
  EXPECT_TRUE(Logged("Error: pH is higher than 14"));
}

// Random mixes, and long runs weighted to one side or one residue, so the answers lie at
// both ends of the pH range, next to the first and last steps, and nowhere.
TEST_F(IsoelectricPointTest, GivesWhatThePlainStepLoopGives) {
  std::mt19937 random(3);
  const char* const alphabets[] = {"DECYHKRGA", "DDDDEK", "KKKKRD", "RRRRRRRE", "HHHG", "CY", "D", "K", "R", "G"};
  for (int i = 0; i < 600; ++i) {
    const std::string letters = alphabets[i % std::size(alphabets)];
    std::string sequence;
    for (int n = static_cast<int>(random() % (i % 3 == 0 ? 5000 : 400)); n > 0; --n)
      sequence += letters[random() % letters.size()];
    EXPECT_EQ(IsoelectricPoint(sequence), IsoelectricPointPlain(sequence)) << sequence;
    const std::optional<float> quiet = IsoelectricPointQuiet(sequence);
    if (quiet) EXPECT_EQ(*quiet, IsoelectricPointPlain(sequence)) << sequence;
  }
  const std::string arginines(200, 'R');
  EXPECT_EQ(IsoelectricPoint(arginines), IsoelectricPointPlain(arginines));
}

TEST_F(IsoelectricPointTest, CalculatePISetsTheProteinsField) {
  Proteins.push_back(TProtein{});
  Proteins[1].Sequence = "K";
  CalculatePI(1);
  EXPECT_NEAR(Proteins[1].pI, 9.37, 0.001);
  CalculatePI(0);  // "none"
  CalculatePI(2);  // past the end
  CalculatePI(-1);
  EXPECT_EQ(Proteins[0].pI, 0);
}

// The full table, as the distance is defined.
int DistanceByFullMatrix(const std::string& a, const std::string& b) {
  const size_t m = a.size(), n = b.size();
  if (m == 0 || n == 0) return static_cast<int>(m + n);
  std::vector<std::vector<int>> d(m + 1, std::vector<int>(n + 1));
  for (size_t i = 0; i <= m; ++i) d[i][0] = static_cast<int>(i);
  for (size_t j = 0; j <= n; ++j) d[0][j] = static_cast<int>(j);
  for (size_t i = 1; i <= m; ++i)
    for (size_t j = 1; j <= n; ++j)
      d[i][j] = std::min({d[i - 1][j] + 2, d[i][j - 1] + 2, d[i - 1][j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1)});
  return d[m][n];
}

TEST(NeedlemanWunschDistance, WorkedCases) {
  struct Case {
    const char* a;
    const char* b;
    int want;
  } cases[] = {
      {"PEPTIDE", "PEPTIDE", 0}, {"A", "B", 1},     {"PEPTIDE", "PEPTIDEK", 2},  // appended: 2
      {"PEPTIDE", "KPEPTIDE", 1},                                               // in front: 1
      {"", "", 0},               {"", "ABC", 3},    {"ABCD", "", 4},
      {"abc", "ABC", 3},  // case-sensitive
  };
  for (const auto& c : cases) {
    EXPECT_EQ(NeedlemanWunschDistance(c.a, c.b), c.want) << c.a << " / " << c.b;
    EXPECT_EQ(NeedlemanWunschDistance(c.b, c.a), c.want) << c.b << " / " << c.a;
  }
}

TEST(NeedlemanWunschDistance, TwoRowsGiveTheFullTablesResult) {
  std::mt19937 rng(11);
  const std::string letters = "ACDEK";
  auto randomText = [&] {
    std::string s(rng() % 40, 'A');
    for (char& c : s) c = letters[rng() % letters.size()];
    return s;
  };
  for (int round = 0; round < 300; ++round) {
    const std::string a = randomText(), b = randomText();
    EXPECT_EQ(NeedlemanWunschDistance(a, b), DistanceByFullMatrix(a, b)) << a << " / " << b;
  }
}

TEST(BlendColors, LaysColourOneOverColourTwo) {
  struct Case {
    ui::Color one, two;
    int percent;
    ui::Color want;
  } cases[] = {
      {ui::clRed, ui::clBlue, 0, ui::clBlue},
      {ui::clWhite, ui::clBlack, 100, 0xFEFEFE},  // colour 1 up to one unit
      {ui::clBlack, ui::clWhite, 100, ui::clBlack},
      {ui::clWhite, ui::clBlack, 50, 0x7E7E7E},  // 50 * 2.55 rounds to 127
      {0x102030, 0x302010, 0, 0x302010},
      {ui::clWhite, ui::clBlack, 356, 0xFEFEFE},  // only the low byte of percent counts
      {ui::clWhite, ui::clBlack, 150, 0xFEFEFE},  // beyond 100 percent: full opacity, no wrap
      {ui::clWhite, ui::clBlack, 101, 0xFEFEFE},
  };
  for (const auto& c : cases)
    EXPECT_EQ(BlendColors(c.one, c.two, c.percent), c.want) << std::hex << c.one << " over " << c.two << " at "
                                                            << std::dec << c.percent;
}

}  // namespace
