#pragma once
// The texts of the date and time tokens: a date or time in one of the named
// formats (foundation/DateTimeFormats.h), built from the format's own name,
// whose letter groups are replaced by the parts of the date or time.
#include <string>

namespace foundation {

// Date format 1 … 51 of `when` (days since 1899-12-30). Day and month
// numbers and the four-digit year get leading zeros only with
// `leadingZeros`; the two-digit year always has two digits. Empty for a
// format outside the table.
std::string DateText(int format, bool leadingZeros, double when);
// Time format 1 … 26; the 24-hour or 12-hour hour gets its leading zero only
// with `leadingZeros`, minutes and seconds always have two digits.
std::string TimeText(int format, bool leadingZeros, double when);

}  // namespace foundation
