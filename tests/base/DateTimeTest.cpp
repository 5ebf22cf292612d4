/*
 * Checks that a day-count double splits into calendar parts and joins back to the same value. The
 * whole part counts days from 30 December 1899 and the fraction is the time of day. A table goes
 * both ways, then come the last millisecond of a day, month lengths, and values outside years 1 to
 * 9999.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <tuple>

#include "base/DateTime.h"

namespace {

TEST(DateTime, SplitAndJoinTable) {
  struct Case {
    double value;
    int y, mo, d, dow, h, mi, s, ms;
  } cases[] = {
      {0.0, 1899, 12, 30, 7, 0, 0, 0, 0},
      {1.0, 1899, 12, 31, 1, 0, 0, 0, 0},
      {2.0, 1900, 1, 1, 2, 0, 0, 0, 0},
      {36526.5, 2000, 1, 1, 7, 12, 0, 0, 0},
      {36585.0, 2000, 2, 29, 3, 0, 0, 0, 0},
      {45658.75, 2025, 1, 1, 4, 18, 0, 0, 0},
      {-1.25, 1899, 12, 29, 6, 6, 0, 0, 0},
  };
  for (const auto& c : cases) {
    base::DateParts p = base::DecodeDateTime(c.value);
    EXPECT_EQ(p.Year, c.y) << c.value;
    EXPECT_EQ(p.Month, c.mo) << c.value;
    EXPECT_EQ(p.Day, c.d) << c.value;
    EXPECT_EQ(p.DayOfWeek, c.dow) << c.value;
    EXPECT_EQ(p.Hour, c.h) << c.value;
    EXPECT_EQ(p.Minute, c.mi) << c.value;
    EXPECT_EQ(p.Second, c.s) << c.value;
    EXPECT_EQ(p.Millisecond, c.ms) << c.value;
    // For -1.25 the whole part moves the day back one, to 29 December, while the quarter still
    // counts forward as 06:00, so the join has to subtract the time on negative days.
    EXPECT_DOUBLE_EQ(base::EncodeDateTime(c.y, c.mo, c.d, c.h, c.mi, c.s, c.ms), c.value);
  }
}

TEST(DateTime, MillisecondsSurviveARoundTrip) {
  double v = base::EncodeDateTime(2026, 12, 14, 23, 59, 59, 999);
  base::DateParts p = base::DecodeDateTime(v);
  EXPECT_EQ(p.Hour, 23);
  EXPECT_EQ(p.Minute, 59);
  EXPECT_EQ(p.Second, 59);
  EXPECT_EQ(p.Millisecond, 999);
  // Rounding the time up would carry into day 15.
  EXPECT_EQ(p.Day, 14);
}

TEST(DateTime, MonthLengths) {
  EXPECT_EQ(base::DaysOfMonth(2024, 2), 29);
  EXPECT_EQ(base::DaysOfMonth(1900, 2), 28);
  EXPECT_EQ(base::DaysOfMonth(2000, 2), 29);
  EXPECT_EQ(base::DaysOfMonth(2025, 4), 30);
  EXPECT_EQ(base::DaysOfMonth(2025, 13), 0);
}

// A record's date comes from its file: nothing there may crash the split.
TEST(DateTime, OutOfRangeValuesSplitAsTheZeroDate) {
  // 2958466 is one day past 31 December 9999 and -693594 one day before 1 January of year 1;
  // 9.3e18 no longer fits a signed 64-bit integer.
  const double cases[] = {std::nan(""), 1e300, -1e300, HUGE_VAL, -HUGE_VAL, 2958466.0, -693594.0, 9.3e18};
  const base::DateParts zero;
  for (double v : cases) {
    const base::DateParts p = base::DecodeDateTime(v);
    EXPECT_EQ(std::tie(p.Year, p.Month, p.Day, p.Hour, p.Millisecond), std::tie(zero.Year, zero.Month, zero.Day, zero.Hour, zero.Millisecond)) << v;
    EXPECT_EQ(base::DayNumber(v), 0) << v;
    EXPECT_EQ(base::TimeOfDayMs(v), 0) << v;
  }
  // The last and first days still split.
  EXPECT_EQ(base::DecodeDateTime(2958465.5).Year, 9999);
  EXPECT_EQ(base::DecodeDateTime(-693593.0).Year, 1);
}

}  // namespace
