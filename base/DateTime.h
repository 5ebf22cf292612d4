#pragma once
// Date and time as the files store it: days since 30 December 1899 as an
// 8-byte float, the fraction being the time of day.
#include <array>
#include <cstdint>
#include <string>

namespace base {

struct DateParts {
  int Year = 1899, Month = 12, Day = 30;
  int DayOfWeek = 7;  // 1 = Sunday … 7 = Saturday
  int Hour = 0, Minute = 0, Second = 0, Millisecond = 0;
};

// Days of each month in a common year, January first.
inline constexpr std::array<std::uint8_t, 12> kDaysInMonth{31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

bool IsLeapYear(int year);
int DaysOfMonth(int year, int month);  // 1 … 12; 0 for an invalid month

// Whether the value lies in the years 1 … 9999; a value outside (or NaN)
// splits as the zero date, with day number and time of day 0.
bool InDateRange(double value);
// Splits a date-time value; the milliseconds are rounded to the nearest one.
DateParts DecodeDateTime(double value);
// Joins the parts (the weekday is ignored); dates before 1899-12-30 are
// negative, with the time of day subtracted, as the stored values have it.
double EncodeDateTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
                      int millisecond = 0);
inline double EncodeDateTime(const DateParts& p) {
  return EncodeDateTime(p.Year, p.Month, p.Day, p.Hour, p.Minute, p.Second, p.Millisecond);
}

// The date and time as the programs' log lines write them: the short date
// "12/14/2026" (month/day/year) and the long time "9:05:07 AM".
std::string ShortDateText(double value);
std::string LongTimeText(double value);

// Whole milliseconds since midnight, and the value's day number.
std::int64_t TimeOfDayMs(double value);
std::int64_t DayNumber(double value);

}  // namespace base
