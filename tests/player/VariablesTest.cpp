// Text manipulation and arithmetic on the three banks, and variable numbers
// outside the banks.
#include <gtest/gtest.h>

#include <array>
#include <climits>

#include "player/Variables.h"

namespace {

// Runs the numbered text, integer and decimal operations and reads their results straight from
// three plain arrays. The banks object is built over those arrays, so a value set in an array is
// what an operation works on, and what it writes shows up there. Text entry 0 exists but is no
// valid variable. The fixture is new for each test, yet steps within one test often use values
// left by the steps before them.
class VariablesTest : public ::testing::Test {
 protected:
  std::array<std::string, 100> text{};
  std::array<std::int32_t, 51> ints{};
  std::array<double, 51> decs{};
  player::VariableBanks banks{text, ints, decs};
};

struct TextCase {
  int Operation;
  const char* Before;
  const char* Second;  // text variable 2
  const char* Text;
  // Start counts from 1, and 0 works like 1: on "abcdef", Start 2 with Count 3 picks "bcd", Start
  // 0 with Count 2 picks "ab".
  int Start, Count;
  const char* After;
};

TEST_F(VariablesTest, TextManipulation) {
  const TextCase cases[] = {
      {1, "  two words  ", "", "", 0, 0, "two words"},
      {2, "\t \r\nlead", "", "", 0, 0, "lead"},
      {3, "trail \r\n\t", "", "", 0, 0, "trail"},
      {4, "a\r\nb\nc\r", "", "", 0, 0, "abc"},
      {7, "ab", "", "cd", 0, 0, "abcd"},
      {8, "ab", "XY", "", 0, 0, "abXY"},
      {9, "ab", "XY", "", 0, 0, "XY"},
      {10, "old", "abcdef", "", 2, 3, "bcd"},
      {10, "old", "abcdef", "", 5, 9, "ef"},
      {10, "old", "abcdef", "", 7, 2, ""},  // start beyond the end
      {10, "old", "abcdef", "", 0, 2, "ab"},
      {11, "abcdef", "", "", 2, 3, "aef"},
      {11, "abcdef", "", "", 9, 3, "abcdef"},
      {11, "abcdef", "", "", 5, 99, "abcd"},
      {12, "M\xFC" "ller z", "", "", 0, 0, "M\xDCLLER Z"},
      {13, "M\xDCLLER", "", "", 0, 0, "m\xFCller"},
      {14, "abcde", "", "", 3, 0, "abcde"},
      {14, "abcde", "", "", 8, 0, "   abcde"},
      {15, "abcde", "", "", 8, 0, "abcde   "},
      {99, "same", "", "", 0, 0, "same"},
  };
  // T1 and T2 are set again for each row, so no row depends on the result of the one before.
  for (const TextCase& c : cases) {
    text[1] = c.Before;
    text[2] = c.Second;
    EXPECT_EQ(player::TextManipulation(banks, c.Operation, 1, 2, c.Text, c.Start, c.Count), std::nullopt);
    EXPECT_EQ(text[1], c.After) << "operation " << c.Operation << " on \"" << c.Before << "\"";
  }
  // Appending a variable to itself doubles it.
  text[3] = "ab";
  player::TextManipulation(banks, 8, 3, 3, "", 0, 0);
  EXPECT_EQ(text[3], "abab");
  // Conversions into the other banks.
  text[1] = " -42x";
  // Here the second number is the target in the integer bank, not a text variable. The leading
  // space is skipped and reading stops at the x.
  player::TextManipulation(banks, 5, 1, 7, "", 0, 0);
  EXPECT_EQ(ints[7], -42);
  text[1] = "2.75";
  player::TextManipulation(banks, 6, 1, 8, "", 0, 0);
  EXPECT_EQ(decs[8], 2.75);
}

TEST_F(VariablesTest, IntegerArithmetic) {
  struct Case {
    int Operation;
    std::int64_t A, B;
    std::int32_t Result;
  };
  // Results keep only 32 bits: 65536 * 65536 is 2^32 and leaves 0, and INT_MIN / -1 comes back to
  // INT_MIN. Division drops the fraction toward zero, and a zero divisor gives 0.
  const Case cases[] = {
      {1, 5, 7, 12},   {2, 5, 7, -2},         {3, -6, 7, -42},          {4, 7, -2, -3},
      {4, -7, 2, -3},  {4, 7, 0, 0},          {1, INT_MAX, 1, INT_MIN}, {4, INT_MIN, -1, INT_MIN},
      {3, 65536, 65536, 0},
  };
  for (const Case& c : cases) {
    // Each operand is a pair of kind and value; kind 0 takes the value as it stands.
    EXPECT_EQ(player::IntegerArithmetic(banks, c.Operation, 3, 0, c.A, 0, c.B), std::nullopt);
    EXPECT_EQ(ints[3], c.Result) << c.Operation << ": " << c.A << ", " << c.B;
  }
  // Kind 1 takes the operand from a variable.
  ints[10] = 100;
  ints[11] = 7;
  player::IntegerArithmetic(banks, 2, 3, 1, 10, 1, 11);
  EXPECT_EQ(ints[3], 93);
  // Copies of N3 into the other banks.
  player::IntegerArithmetic(banks, 5, 3, 0, 4, 0, 0);
  // For the copies, the first operand's value is the number of the target variable.
  EXPECT_EQ(text[4], "93");
  player::IntegerArithmetic(banks, 6, 3, 0, 5, 0, 0);
  EXPECT_EQ(decs[5], 93.0);
  player::IntegerArithmetic(banks, 7, 3, 0, 6, 0, 0);
  EXPECT_EQ(ints[6], 93);
}

TEST_F(VariablesTest, DecimalArithmetic) {
  player::DecimalArithmetic(banks, 1, 1, 0, 1.5, 0, 2.25);
  EXPECT_EQ(decs[1], 3.75);
  // Kind 1 reads D1, still 3.75 from the step above; its number travels as a double. Dividing by
  // zero gives 0, not infinity.
  player::DecimalArithmetic(banks, 4, 2, 1, 1.0, 0, 0.0);
  EXPECT_EQ(decs[2], 0.0);
  decs[3] = 3.14159;
  // The 2.9 is cut to 2; rounded up, it would give "3.142".
  player::DecimalArithmetic(banks, 5, 3, 0, 9, 0, 2.9);  // two decimals
  EXPECT_EQ(text[9], "3.14");
  decs[3] = -2.7;
  player::DecimalArithmetic(banks, 6, 3, 0, 9, 0, 0);
  EXPECT_EQ(ints[9], -2);
  decs[3] = 1e300;
  // Too large a value stops at INT_MAX here, where integer arithmetic wraps around.
  player::DecimalArithmetic(banks, 6, 3, 0, 9, 0, 0);
  EXPECT_EQ(ints[9], INT_MAX);
  player::DecimalArithmetic(banks, 7, 3, 0, 10, 0, 0);
  EXPECT_EQ(decs[10], 1e300);
}

// A command that would write outside a bank writes nothing and names the
// variable; reading outside a bank gives the empty text or 0.
TEST_F(VariablesTest, NumbersOutsideTheBanks) {
  EXPECT_EQ(player::TextManipulation(banks, 7, 100, 0, "x", 0, 0), "T100 is not a valid variable name.");
  EXPECT_EQ(player::TextManipulation(banks, 7, 0, 0, "x", 0, 0), "T0 is not a valid variable name.");
  EXPECT_EQ(player::TextManipulation(banks, 5, 1, 51, "", 0, 0), "I51 is not a valid variable name.");
  EXPECT_EQ(player::IntegerArithmetic(banks, 1, 51, 0, 1, 0, 1), "I51 is not a valid variable name.");
  EXPECT_EQ(player::IntegerArithmetic(banks, 5, 1, 0, 1000000, 0, 0), "T1000000 is not a valid variable name.");
  EXPECT_EQ(player::DecimalArithmetic(banks, 1, -1, 0, 1, 0, 1), "D-1 is not a valid variable name.");
  // The target number arrives as a double, and 1e30 fits no int, so it is limited to 1000000000
  // before the message is built.
  EXPECT_EQ(player::DecimalArithmetic(banks, 6, 1, 0, 1e30, 0, 0), "I1000000000 is not a valid variable name.");
  EXPECT_EQ(banks.TextOf(100), "");
  EXPECT_EQ(banks.IntegerOf(-5), 0);
  EXPECT_EQ(banks.DecimalOf(51), 0.0);
  // Operands read from outside the banks are 0.
  ints[1] = 9;
  // The 9 set beforehand shows that 0 + 0 was really written, not skipped.
  player::IntegerArithmetic(banks, 1, 1, 1, 999, 1, 51);
  EXPECT_EQ(ints[1], 0);
  for (const std::string& t : text) EXPECT_EQ(t, "");
}

}  // namespace
