// Every date and time format against one fixed moment, with and without
// leading zeros.
#include <gtest/gtest.h>

#include "base/DateTime.h"
#include "foundation/DateTimeText.h"

namespace {

// One format number with its expected text, first with leading zeros and then without. The columns
// match the true and false passed to DateText and TimeText.
struct FormatCase {
  int Format;
  const char* Zeros;
  const char* NoZeros;
};

// Friday, 5 January 2001, 14:05:09.
const double kMoment = base::EncodeDateTime(2001, 1, 5, 14, 5, 9);

// Formats 1 to 18 put month, day or year first, six of each: three separators with a two-digit
// year, then the same with four digits. With zeros, month and short year both read 01, so the
// second column tells them apart: format 42 gives 1 and format 46 still 01. Formats 35 to 40 have
// no separators, so dropped zeros shorten the text: year 01, month 1 and day 5 make 0115 in format
// 39.
constexpr FormatCase kDates[] = {
    {1, "01/05/01", "1/5/01"},          {2, "01-05-01", "1-5-01"},
    {3, "01.05.01", "1.5.01"},          {4, "01/05/2001", "1/5/2001"},
    {5, "01-05-2001", "1-5-2001"},      {6, "01.05.2001", "1.5.2001"},
    {7, "05/01/01", "5/1/01"},          {8, "05-01-01", "5-1-01"},
    {9, "05.01.01", "5.1.01"},          {10, "05/01/2001", "5/1/2001"},
    {11, "05-01-2001", "5-1-2001"},     {12, "05.01.2001", "5.1.2001"},
    {13, "01/01/05", "01/1/5"},         {14, "01-01-05", "01-1-5"},
    {15, "01.01.05", "01.1.5"},         {16, "2001/01/05", "2001/1/5"},
    {17, "2001-01-05", "2001-1-5"},     {18, "2001.01.05", "2001.1.5"},
    {19, "JAN 2001", "JAN 2001"},       {20, "Jan 2001", "Jan 2001"},
    {21, "05 JAN 01", "5 JAN 01"},      {22, "05 Jan 01", "5 Jan 01"},
    {23, "05 JAN 2001", "5 JAN 2001"},  {24, "05 Jan 2001", "5 Jan 2001"},
    {25, "05 January 01", "5 January 01"}, {26, "05 January 2001", "5 January 2001"},
    {27, "Jan 05 01", "Jan 5 01"},      {28, "Jan 05, 01", "Jan 5, 01"},
    {29, "Jan 05 2001", "Jan 5 2001"},  {30, "Jan 05, 2001", "Jan 5, 2001"},
    {31, "January 05 01", "January 5 01"}, {32, "January 05, 01", "January 5, 01"},
    {33, "January 05 2001", "January 5 2001"}, {34, "January 05, 2001", "January 5, 2001"},
    {35, "010501", "1501"},             {36, "01052001", "152001"},
    {37, "050101", "5101"},             {38, "05012001", "512001"},
    {39, "010105", "0115"},             {40, "20010105", "200115"},
    {41, "05", "5"},                    {42, "01", "1"},
    {43, "Jan", "Jan"},                 {44, "JAN", "JAN"},
    {45, "January", "January"},         {46, "01", "01"},
    {47, "2001", "2001"},               {48, "Fri", "Fri"},
    {49, "FRI", "FRI"},                 {50, "Friday", "Friday"},
    {51, "FRIDAY", "FRIDAY"},
};

// Formats 1 to 11 use the 24-hour clock and read alike in both columns, because hour 14 has two
// digits. From 12 on the hour is 14 - 12 = 2, and only the hour loses its zero; minutes and
// seconds keep theirs, as in 2:05:09 pm.
constexpr FormatCase kTimes[] = {
    {1, "14:05", "14:05"},          {2, "14.05", "14.05"},          {3, "14,05", "14,05"},
    {4, "1405", "1405"},            {5, "14:05:09", "14:05:09"},    {6, "14.05.09", "14.05.09"},
    {7, "14,05,09", "14,05,09"},    {8, "140509", "140509"},        {9, "14", "14"},
    {10, "05", "05"},               {11, "09", "09"},               {12, "02:05 pm", "2:05 pm"},
    {13, "02.05 pm", "2.05 pm"},    {14, "02,05 pm", "2,05 pm"},    {15, "02:05:09 pm", "2:05:09 pm"},
    {16, "02.05.09 pm", "2.05.09 pm"}, {17, "02,05,09 pm", "2,05,09 pm"}, {18, "02:05 PM", "2:05 PM"},
    {19, "02.05 PM", "2.05 PM"},    {20, "02,05 PM", "2,05 PM"},    {21, "02:05:09 PM", "2:05:09 PM"},
    {22, "02.05.09 PM", "2.05.09 PM"}, {23, "02,05,09 PM", "2,05,09 PM"}, {24, "02:05p", "2:05p"},
    {25, "02.05p", "2.05p"},        {26, "02,05p", "2,05p"},
};

TEST(DateTimeText, EveryDateFormat) {
  // Stops the build when a row is added or lost, so that the table keeps the number of formats the
  // test's name promises.
  static_assert(std::size(kDates) == 51);
  for (const FormatCase& c : kDates) {
    EXPECT_EQ(foundation::DateText(c.Format, true, kMoment), c.Zeros) << "format " << c.Format;
    EXPECT_EQ(foundation::DateText(c.Format, false, kMoment), c.NoZeros) << "format " << c.Format;
  }
}

TEST(DateTimeText, EveryTimeFormat) {
  static_assert(std::size(kTimes) == 26);
  for (const FormatCase& c : kTimes) {
    EXPECT_EQ(foundation::TimeText(c.Format, true, kMoment), c.Zeros) << "format " << c.Format;
    EXPECT_EQ(foundation::TimeText(c.Format, false, kMoment), c.NoZeros) << "format " << c.Format;
  }
}

TEST(DateTimeText, HalfDaysAndShortYears) {
  // Hour 0 is shown as 12, and noon stays 12, so only am and pm tell these two moments apart.
  EXPECT_EQ(foundation::TimeText(12, false, base::EncodeDateTime(2001, 1, 5, 0, 30)), "12:30 am");
  EXPECT_EQ(foundation::TimeText(12, false, base::EncodeDateTime(2001, 1, 5, 12, 30)), "12:30 pm");
  EXPECT_EQ(foundation::TimeText(18, true, base::EncodeDateTime(2001, 1, 5, 9, 5)), "09:05 AM");
  // Format 26 shows no seconds and cuts them off: 11:59:59 stays 11,59 and is not rounded up to
  // 12,00.
  EXPECT_EQ(foundation::TimeText(26, false, base::EncodeDateTime(2001, 1, 5, 11, 59, 59)), "11,59a");
  // The four-digit year is padded only on request; the two-digit one always.
  const double early = base::EncodeDateTime(987, 5, 3);
  // A year of three digits is needed to see this padding, since 2001 reads the same either way.
  EXPECT_EQ(foundation::DateText(47, true, early), "0987");
  EXPECT_EQ(foundation::DateText(47, false, early), "987");
  // Even without leading zeros 2005 gives 05, not 5.
  EXPECT_EQ(foundation::DateText(46, false, base::EncodeDateTime(2005, 5, 3)), "05");
  EXPECT_EQ(foundation::DateText(42, true, base::EncodeDateTime(2005, 5, 3)), "05");
  EXPECT_EQ(foundation::DateText(43, true, base::EncodeDateTime(2005, 5, 3)), "May");
  // Numbers just outside the tables, 0 for dates and 27 for times, give an empty text and no
  // error.
  EXPECT_EQ(foundation::DateText(0, true, kMoment), "");
  EXPECT_EQ(foundation::TimeText(27, true, kMoment), "");
}

}  // namespace
