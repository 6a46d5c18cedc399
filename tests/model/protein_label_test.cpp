// Short protein names for drawings.
#include <gtest/gtest.h>

#include "model/protein_label.h"

namespace {

// The label takes the GN= gene first, then the entry name after the second bar, then the
// accession, then the first word. SIGN= is not read as GN=.
TEST(ProteinLabel, GeneThenEntryNameThenFirstWordCutToLength) {
  const struct {
    const char* name;
    const char* label;
  } cases[] = {
      {"sp|P02768|ALBU_HUMAN Serum albumin OS=Homo sapiens OX=9606 GN=ALB PE=1 SV=2", "ALB"},
      {"sp|P02768|ALBU_HUMAN Serum albumin OS=Homo sapiens", "ALBU_HUMAN"},
      {"SP|P02768|", "P02768"},
      {"tr|A0A024R161|A0A024R161_HUMAN Guanine nucleotide-binding", "A0A024R161_HUMAN"},
      {"tr|X|VERYLONGENTRYNAME_HUMAN desc", "VERYLONGENTRY..."},
      {"Serum albumin", "Serum"},
      {"  albumin", "albumin"},
      {"Protein with SIGN=X in its name", "Protein"},
      {"", ""},
      {"|||", "|||"},
  };
  for (const auto& c : cases) EXPECT_EQ(ProteinLabel(c.name), c.label) << c.name;
  // With a limit of 6, three characters are kept and three dots added; VERYLONGENTRY... shows a
  // 16-character default.
  EXPECT_EQ(ProteinLabel("ABCDEFGHIJ", 6), "ABC...");
}

}  // namespace
