#pragma once
// The names of the date and time formats. A date or time token is "<", one of
// these names exactly (case counts: "MM" is the month, "mm" the minutes) and
// "{"; the editor's date and time dialog offers them in this order.
#include <array>
#include <string_view>

namespace foundation {

// Formats 1 … 51; each name fits a short string of 15 characters.
inline constexpr std::array<std::string_view, 51> kDateFormatNames{
    "MM/DD/YY",      "MM-DD-YY",      "MM.DD.YY",       "MM/DD/YYYY",     "MM-DD-YYYY",    "MM.DD.YYYY",
    "DD/MM/YY",      "DD-MM-YY",      "DD.MM.YY",       "DD/MM/YYYY",     "DD-MM-YYYY",    "DD.MM.YYYY",
    "YY/MM/DD",      "YY-MM-DD",      "YY.MM.DD",       "YYYY/MM/DD",     "YYYY-MM-DD",    "YYYY.MM.DD",
    "MMM YYYY",      "Mmm YYYY",      "DD MMM YY",      "DD Mmm YY",      "DD MMM YYYY",   "DD Mmm YYYY",
    "DD Mmmmm YY",   "DD Mmmmm YYYY", "Mmm DD YY",      "Mmm DD, YY",     "Mmm DD YYYY",   "Mmm DD, YYYY",
    "Mmmmm DD YY",   "Mmmmm DD, YY",  "Mmmmm DD YYYY",  "Mmmmm DD, YYYY", "MMDDYY",        "MMDDYYYY",
    "DDMMYY",        "DDMMYYYY",      "YYMMDD",         "YYYYMMDD",       "DD",            "MM",
    "Mmm",           "MMM",           "Mmmmm",          "YY",             "YYYY",          "Day of Week 1",
    "Day of Week 2", "Day of Week 3", "Day of Week 4"};

// Formats 1 … 26.
inline constexpr std::array<std::string_view, 26> kTimeFormatNames{
    "hh:mm",       "hh.mm",       "hh,mm",       "hhmm",        "hh:mm:ss",    "hh.mm.ss",    "hh,mm,ss",
    "hhmmss",      "hh",          "mm",          "ss",          "hh:mm am",    "hh.mm am",    "hh,mm am",
    "hh:mm:ss am", "hh.mm.ss am", "hh,mm,ss am", "hh:mm AM",    "hh.mm AM",    "hh,mm AM",    "hh:mm:ss AM",
    "hh.mm.ss AM", "hh,mm,ss AM", "hh:mma",      "hh.mma",      "hh,mma"};

inline constexpr std::size_t kFormatNameCapacity = 15;

// Month names, January first, and weekday names, Sunday first.
inline constexpr std::array<std::string_view, 12> kMonthNames{"January", "February", "March",     "April",
                                                              "May",     "June",     "July",      "August",
                                                              "September", "October", "November", "December"};
inline constexpr std::array<std::string_view, 7> kDayNames{"Sunday",   "Monday", "Tuesday", "Wednesday",
                                                           "Thursday", "Friday", "Saturday"};

// The name of a 1-based format; empty outside the table.
constexpr std::string_view DateFormatName(int format) {
  return format >= 1 && format <= static_cast<int>(kDateFormatNames.size()) ? kDateFormatNames[format - 1]
                                                                             : std::string_view{};
}
constexpr std::string_view TimeFormatName(int format) {
  return format >= 1 && format <= static_cast<int>(kTimeFormatNames.size()) ? kTimeFormatNames[format - 1]
                                                                             : std::string_view{};
}

}  // namespace foundation
