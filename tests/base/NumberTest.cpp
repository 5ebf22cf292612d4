/*
 * Checks reading numbers from text and writing them with fixed decimals or zero padding. The
 * reading tables pin the value together with how much of the text was accepted, the writing tables
 * the exact output. The closing tests switch the C locale to a decimal comma and push exponents
 * past the range of a double.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>

#include "base/Number.h"
#include "tests/support/Locale.h"

namespace {

struct IntCase {
  const char* text;
  std::int64_t value;
  // True only when a number is found and the text ends with it: leading blanks are allowed, but
  // the trailing one in "42 " makes it false.
  bool whole;
};

TEST(ReadLenientInt, Table) {
  // A sign may stand before the hexadecimal prefix, so "-$10" is -16. Twenty nines saturate at
  // INT64_MAX and still count as whole.
  const IntCase cases[] = {
      {"42", 42, true},        {"   42", 42, true},      {"-17", -17, true},     {"+5", 5, true},
      {"$1F", 31, true},       {"0x1f", 31, true},       {"-$10", -16, true},    {"12ab", 12, false},
      {"", 0, false},          {"abc", 0, false},        {"  ", 0, false},       {"-", 0, false},
      {"42 ", 42, false},      {"007", 7, true},         {"1.5", 1, false},      {"$", 0, false},
      {"99999999999999999999", INT64_MAX, true},
  };
  for (const auto& c : cases) {
    // Starts as the opposite of the expected flag, so a reader that never writes it fails the
    // check.
    bool whole = !c.whole;
    EXPECT_EQ(base::ReadLenientInt(c.text, &whole), c.value) << c.text;
    EXPECT_EQ(whole, c.whole) << c.text;
  }
}

TEST(ReadLenientFloat, Table) {
  struct Case {
    const char* text;
    double value;
    bool whole;
  } cases[] = {
      {"02.50", 2.5, true}, {" -1.25", -1.25, true}, {"1e3", 1000, true}, {"12.3x", 12.3, false},
      {"x", 0, false},      {"1e", 1, false},        {".5", 0.5, true},   {"00.00", 0, true},
  };
  for (const auto& c : cases) {
    bool whole = !c.whole;
    EXPECT_DOUBLE_EQ(base::ReadLenientFloat(c.text, &whole), c.value) << c.text;
    EXPECT_EQ(whole, c.whole) << c.text;
  }
}

// A typed number's leading part, and whether the text goes on as a number of
// another form (then the leading part is not what the user wrote).
TEST(ReadLeadingNumber, Table) {
  struct Case {
    const char* text;
    bool decimal;
    double value;
    std::size_t length;
    // Set for "1e1", where the 1 is only part of a number, but not for "5each", whose e has no
    // exponent digits after it. "1.5" sets it only when decimals are not accepted.
    bool other;
  } cases[] = {
      {"12", false, 12, 2, false},      {"-7", false, -7, 2, false},     {"12 seconds", false, 12, 2, false},
      {"12abc", false, 12, 2, false},   {"1e1", false, 1, 1, true},      {"1E+3", true, 1, 1, true},
      {"2e-1", true, 2, 1, true},       {"5each", false, 5, 1, false},   {"1.5", false, 1, 1, true},
      {"1.5", true, 1.5, 3, false},     {"1,5", true, 1, 1, true},       {"1.5.2", true, 1.5, 3, true},
      {"0x10", false, 0, 1, true},      {"0xg", false, 0, 1, false},     {"10x2", false, 10, 2, false},
      {".5", true, 0.5, 2, false},      {"12.", true, 12, 3, false},     {"nan", true, 0, 0, false},
      {"inf", true, 0, 0, false},       {"-", false, 0, 0, false},       {"", true, 0, 0, false},
      {"$10", false, 0, 0, false},      {" 5", false, 0, 0, false},
  };
  for (const auto& c : cases) {
    const base::LeadingNumber n = base::ReadLeadingNumber(c.text, c.decimal);
    EXPECT_DOUBLE_EQ(n.Value, c.value) << c.text;
    EXPECT_EQ(n.Length, c.length) << c.text;
    EXPECT_EQ(n.Other, c.other) << c.text;
  }
}

// Halves round by the number as written: 1.005 is stored slightly below that value and must still
// give 1.01. Adding a half to 4503599627370497 in a double would land on 4503599627370498, so
// large values cannot be rounded that way.
TEST(FormatFixed, Table) {
  struct Case {
    double value;
    int width, decimals;
    const char* text;
  } cases[] = {
      {-5, 1, 0, "-5"},          {-5, 4, 0, "  -5"},    {1234567.891, 1, 2, "1234567.89"},
      {2.5, 1, 0, "3"},          {-2.5, 1, 0, "-3"},    {0.125, 1, 2, "0.13"},
      {-0.001, 1, 0, "0"},       {2.5, 1, 4, "2.5000"}, {42, 0, 0, "42"},
      {1.005, 1, 2, "1.01"},
      // Large numbers keep their last digit; halves still round away from zero.
      {1e15, 1, 0, "1000000000000000"}, {5e12, 1, 2, "5000000000000.00"},
      {123456789012345.5, 1, 0, "123456789012346"}, {-4503599627370497.0, 1, 0, "-4503599627370497"},
      {1e17, 1, 1, "100000000000000000.0"},
      // More than the kept decimals are taken as that many.
      {0.5, 1, 25, "0.500000000000000000"},
  };
  for (const auto& c : cases) EXPECT_EQ(base::FormatFixed(c.value, c.width, c.decimals), c.text) << c.value;
}

// The width includes the sign and the decimal point, and the zeros go after the sign: -5 in width
// 4 is "-005". A longer number is not cut, as 12345 in width 3 shows.
TEST(ZeroPad, Table) {
  struct Case {
    double value;
    int width, decimals;
    const char* text;
  } cases[] = {
      {-5, 4, 0, "-005"}, {5, 4, 0, "0005"},   {1.5, 5, 2, "01.50"}, {99.99, 5, 2, "99.99"},
      {0, 3, 0, "000"},   {12345, 3, 0, "12345"}, {-10, 5, 0, "-0010"}, {100, 5, 0, "00100"},
  };
  for (const auto& c : cases) EXPECT_EQ(base::ZeroPad(c.value, c.width, c.decimals), c.text) << c.value;
}

// Qt sets the C library's locale from the desktop's; numbers in tokens and
// files must not follow it.
TEST(Numbers, IgnoreACommaDecimalLocale) {
  testsupport::GermanLocale german;
  if (!german.Active()) GTEST_SKIP() << german.Why();
  // Without a comma in force the checks below would pass and prove nothing.
  ASSERT_STREQ(std::localeconv()->decimal_point, ",");
  EXPECT_EQ(base::FormatFixed(2.5, 1, 2), "2.50");
  EXPECT_EQ(base::ZeroPad(1.5, 5, 2), "01.50");
  EXPECT_DOUBLE_EQ(base::ReadLenientFloat("2.5"), 2.5);
  EXPECT_DOUBLE_EQ(base::ReadLenientFloat("-1.25e2"), -125);
}

TEST(ReadLenientFloat, OutOfRangeSaturatesOrVanishes) {
  EXPECT_EQ(base::ReadLenientFloat("1e999"), HUGE_VAL);
  // The exponent itself exceeds 64 bits, so wrapping while reading it could turn the overflow into
  // a small number.
  EXPECT_EQ(base::ReadLenientFloat("-0.001e99999999999999999999"), -HUGE_VAL);
  EXPECT_EQ(base::ReadLenientFloat("1e-999"), 0.0);
  EXPECT_EQ(base::ReadLenientFloat("123e-400"), 0.0);
}

}  // namespace
