// Block scans, comparisons and counters.
#include <gtest/gtest.h>

#include <array>

#include "player/Blocks.h"

namespace {

TEST(Blocks, RepeatEndSkipsInnerBlocks) {
  const std::string_view text = "<REPEAT:0002>a<REP3:01:000001:000001:0002:0:00:>b<ENDREP>c<ENDREP>d";
  const std::size_t open = text.find('>');
  // REPEAT and REP3 share the end mark, so the scan has to count the inner block and pass over its
  // ENDREP; the outer block gets the last one.
  ASSERT_EQ(player::FindRepeatEnd(text, open), text.rfind("<ENDREP>"));
  const std::size_t inner = text.find(">", text.find("<REP3:"));
  EXPECT_EQ(player::FindRepeatEnd(text, inner), text.find("<ENDREP>"));
  // Index 10 is the end of the PROMPTREP header. The only ENDREP closes the inner REPEAT, which
  // leaves the outer block without an end.
  EXPECT_EQ(player::FindRepeatEnd("<PROMPTREP>x<REPEAT:0001>y<ENDREP>", 10), std::nullopt);
}

TEST(Blocks, ConditionPartsTakeTheElseOfTheirOwnDepth) {
  struct Case {
    std::string_view Text;
    const char* Then;
    const char* Else;
  };
  const Case cases[] = {
      {"<IFVAR:1:01:1:x>A<ELSE>B<ENDIF>", "A", "B"},
      {"<IFVAR:1:01:1:x><ENDIF>", "", ""},
      {"<IFVAR:1:01:1:x>A<IFOTH:01:0:f>i<ELSE>e<ENDIF>B<ELSE>C<ENDIF>", "A<IFOTH:01:0:f>i<ELSE>e<ENDIF>B", "C"},
      {"<IFVAR:1:01:1:x>A<ELSE>B<ELSE>C<ENDIF>", "A<ELSE>B", "C"},  // the last one divides
  };
  for (const Case& c : cases) {
    const std::size_t close = c.Text.find('>');
    const auto parts = player::FindConditionParts(c.Text, close);
    ASSERT_TRUE(parts) << c.Text;
    EXPECT_EQ(player::ConditionPart(c.Text, close + 1, *parts, true), c.Then) << c.Text;
    EXPECT_EQ(player::ConditionPart(c.Text, close + 1, *parts, false), c.Else) << c.Text;
  }
  // The single ENDIF belongs to the inner IFVAR, so IFMESS stays open.
  EXPECT_EQ(player::FindConditionParts("<IFMESS:1:a\x01q\x01\x01\x01>x<IFVAR:1:01:1:x><ENDIF>", 15), std::nullopt);
}

TEST(Blocks, VariableConditions) {
  std::array<std::string, 100> text{};
  std::array<std::int32_t, 51> ints{};
  std::array<double, 51> decs{};
  // Built before the values are set, so the banks must refer to the arrays, not copy them, for the
  // cases to see those values.
  const player::VariableBanks banks{text, ints, decs};
  text[1] = "abc";
  text[2] = "ABC";
  text[12] = "abc";
  ints[3] = -7;
  ints[4] = 10;
  decs[5] = 2.5;
  struct Case {
    int Kind, Variable, Comparison;
    const char* Value;
    bool Holds;
  };
  // Kinds 1 to 3 compare a text, integer or decimal variable with Value; 4 to 6 compare it with
  // the variable that Value names, so 5, 4, 4, N03 asks whether 10 > -7. An index past the end of
  // its bank reads as empty or 0 (150 of 100 texts, 51 of 51 integers), and an unknown kind or
  // comparison gives false.
  const Case cases[] = {
      {1, 1, 1, "abc", true},    {1, 2, 1, "abc", false},   {1, 2, 7, "abc", true},  {1, 1, 3, "abd", true},
      {1, 1, 4, "ab", true},     {1, 2, 3, "abc", true},    {1, 1, 2, "abc", false}, {1, 1, 7, "", true},
      {2, 3, 3, "-6", true},     {2, 3, 1, "-7xyz", true},  {2, 3, 7, "-7", false},  {2, 3, 5, "-7", true},
      {3, 5, 6, "2.5", true},    {3, 5, 4, "2.49", true},   {3, 5, 7, "2.5", false}, {4, 1, 1, "T12", true},
      {4, 2, 1, "T12", false},   {5, 4, 4, "N03", true},    {6, 5, 1, "D05", true},  {6, 5, 1, "D06", false},
      {1, 150, 1, "", true},     {2, 51, 1, "0", true},     {9, 1, 1, "abc", false}, {1, 1, 8, "abc", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(player::VariableConditionHolds(banks, c.Kind, c.Variable, c.Comparison, c.Value), c.Holds)
        << c.Kind << " " << c.Variable << " " << c.Comparison << " " << c.Value;
}

TEST(Blocks, TitlesAndCounters) {
  // The last argument asks for the whole title instead of a part of it; case is ignored either
  // way. Two empty strings still do not match.
  EXPECT_TRUE(player::TitleMatches("Untitled - Notepad", "notepad", false));
  EXPECT_FALSE(player::TitleMatches("Untitled - Notepad", "notepad", true));
  EXPECT_TRUE(player::TitleMatches("Untitled - Notepad", "UNTITLED - NOTEPAD", true));
  EXPECT_FALSE(player::TitleMatches("", "", false));
  EXPECT_EQ(player::CounterText(7, 1), "7");
  EXPECT_EQ(player::CounterText(7, 3), "007");
  EXPECT_EQ(player::CounterText(12345, 4), "12345");
  // The minus sign counts towards the width of 3, leaving room for one zero. The width is a
  // minimum: 12345 is not cut to 4.
  EXPECT_EQ(player::CounterText(-5, 3), "-05");
}

}  // namespace
