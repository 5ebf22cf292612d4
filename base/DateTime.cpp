/*
 * Converts between stored day-count doubles and calendar parts, with an integer count of days from
 * 1970 as the middle step; kEpoch shifts between the two counts. The functions that split a stored
 * value test it with InDateRange first, directly or through DecodeDateTime, so that only bounded
 * values are cast to integers. Encoding checks nothing, so its callers must supply valid parts.
 */
#include "base/DateTime.h"

#include <cmath>

namespace base {
namespace {

constexpr std::int64_t kMsPerDay = 86400000;

// Days from 1970-01-01 of a proleptic Gregorian date (H. Hinnant's algorithm).
constexpr std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d) {
  // Years are counted from March, which puts the leap day at the end: January and February belong
  // to the year before.
  y -= m <= 2;
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  // April is month 1 after March, and (153 * 1 + 2) / 5 = 31 days lie before it.
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

void CivilFromDays(std::int64_t z, int* year, int* month, int* day) {
  z += 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t y = static_cast<std::int64_t>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  const unsigned d = doy - (153 * mp + 2) / 5 + 1;
  const unsigned m = mp < 10 ? mp + 3 : mp - 9;
  *year = static_cast<int>(y + (m <= 2));
  *month = static_cast<int>(m);
  *day = static_cast<int>(d);
}

// Constant-initialised, so that dates encoded while other files' globals are
// set up (before any dynamic initialisation) are right too.
constexpr std::int64_t kEpoch = DaysFromCivil(1899, 12, 30);

// Values come from files, so anything may arrive; beyond the years 1 … 9999
// (and NaN) a value stands for no date at all and splits as the zero date.
constexpr double kFirstDay = static_cast<double>(DaysFromCivil(1, 1, 1) - kEpoch);
constexpr double kLastDay = static_cast<double>(DaysFromCivil(9999, 12, 31) - kEpoch);

}  // namespace

// The margin of one day, itself excluded, lets in the times of day on the first and the last date;
// NaN fails both comparisons.
bool InDateRange(double value) { return value > kFirstDay - 1 && value < kLastDay + 1; }

bool IsLeapYear(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int DaysOfMonth(int year, int month) {
  if (month < 1 || month > 12) return 0;
  return month == 2 && IsLeapYear(year) ? 29 : kDaysInMonth[static_cast<std::size_t>(month - 1)];
}

// Truncation, not floor: -1.25 is day -1 at 06:00, since the fraction counts forward from midnight
// on negative days too.
std::int64_t DayNumber(double value) { return InDateRange(value) ? static_cast<std::int64_t>(std::trunc(value)) : 0; }

std::int64_t TimeOfDayMs(double value) {
  if (!InDateRange(value)) return 0;
  double frac = std::fabs(value - std::trunc(value));
  std::int64_t ms = std::llround(frac * static_cast<double>(kMsPerDay));
  // A fraction that rounds up to a whole day is held at 86399999, the last millisecond.
  return ms >= kMsPerDay ? kMsPerDay - 1 : ms;
}

DateParts DecodeDateTime(double value) {
  DateParts p;
  if (!InDateRange(value)) return p;
  std::int64_t days = DayNumber(value);
  double frac = std::fabs(value - std::trunc(value));
  std::int64_t ms = std::llround(frac * static_cast<double>(kMsPerDay));
  if (ms >= kMsPerDay) {  // rounding reached the next midnight
    ms -= kMsPerDay;
    days += value < 0 ? -1 : 1;
  }
  CivilFromDays(days + kEpoch, &p.Year, &p.Month, &p.Day);
  // Day 0 is a Saturday: (0 + 7 + 6) % 7 + 1 = 7. The additions keep the sum positive for earlier
  // days; day -1 gives 6, Friday.
  p.DayOfWeek = static_cast<int>(((days % 7) + 7 + 6) % 7) + 1;
  p.Hour = static_cast<int>(ms / 3600000);
  p.Minute = static_cast<int>(ms / 60000 % 60);
  p.Second = static_cast<int>(ms / 1000 % 60);
  p.Millisecond = static_cast<int>(ms % 1000);
  return p;
}

double EncodeDateTime(int year, int month, int day, int hour, int minute, int second, int millisecond) {
  double date = static_cast<double>(DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) - kEpoch);
  double time = (hour * 3600000.0 + minute * 60000.0 + second * 1000.0 + millisecond) / static_cast<double>(kMsPerDay);
  // 06:00 on 29 December 1899 is day -1 and becomes -1.25; adding would give -0.75, which reads
  // back as 18:00 on day 0.
  return date < 0 ? date - time : date + time;
}

std::string ShortDateText(double value) {
  const DateParts p = DecodeDateTime(value);
  return std::to_string(p.Month) + "/" + std::to_string(p.Day) + "/" + std::to_string(p.Year);
}

std::string LongTimeText(double value) {
  const DateParts p = DecodeDateTime(value);
  // Hours 0 and 12 both show as 12, midnight with AM and noon with PM.
  const int hour12 = p.Hour % 12 == 0 ? 12 : p.Hour % 12;
  auto two = [](int n) { return std::string(1, static_cast<char>('0' + n / 10)) + static_cast<char>('0' + n % 10); };
  return std::to_string(hour12) + ":" + two(p.Minute) + ":" + two(p.Second) + (p.Hour < 12 ? " AM" : " PM");
}

}  // namespace base
