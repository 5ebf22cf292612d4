#include "editor/main/ScheduleText.h"

#include <array>
#include <string_view>

#include "base/DateTime.h"

namespace editor {
namespace {

constexpr std::array<std::string_view, 12> kMonths = {"January", "February", "March",     "April",   "May",      "June",
                                                      "July",    "August",   "September", "October", "November", "December"};
constexpr std::array<std::string_view, 7> kWeekdays = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                                       "Thursday", "Friday", "Saturday"};
// The daily day flags run Monday first; the description lists them from Sunday.
constexpr std::array<std::pair<int, std::string_view>, 7> kDayMarks = {
    {{6, ",Sun"}, {0, ",Mon"}, {1, ",Tue"}, {2, ",Wed"}, {3, ",Thu"}, {4, ",Fri"}, {5, ",Sat"}}};

std::string N(int value) { return std::to_string(value); }

std::string TimeOf(const foundation::TMacroRec& m) {
  std::string minute = N(m.SchedMinute);
  if (minute.size() < 2) minute.insert(0, "0");
  return N(m.SchedHour) + ":" + minute + (m.SchedPM ? "PM" : "AM");
}

template <std::size_t K>
std::string_view NameOf(const std::array<std::string_view, K>& names, int oneBased) {
  return oneBased >= 1 && oneBased <= static_cast<int>(K) ? names[static_cast<std::size_t>(oneBased - 1)] : "";
}

}  // namespace

std::string GetSched(const foundation::TMacroRec& m) {
  using namespace foundation;
  switch (m.SchedKind) {
    case skAtStartUp:
      return "At Startup";
    case skOnce:
      return "Once at " + TimeOf(m) + " on " + N(m.SchedDay) + " " + std::string(NameOf(kMonths, m.SchedMonth)) + " " +
             N(m.SchedYear);
    case skHourly:
      return "Hourly at " + N(m.SchedPastHour) + " minutes past the hour";
    case skDaily: {
      std::string text = "Daily at " + TimeOf(m);
      for (const auto& [flag, mark] : kDayMarks)
        if (m.SchedDays[static_cast<std::size_t>(flag)]) text += mark;
      return text;
    }
    case skWeekly:
      return "Weekly at " + TimeOf(m) + " on " + std::string(NameOf(kWeekdays, m.SchedWeekday));
    case skMonthly:
      return "Monthly at " + TimeOf(m) + " on day " + N(m.SchedDay) + " of each month";
    case skEveryMinutes:
      return "every " + N(m.SchedMinutes) + " minutes";
    case skAfterIdle:
      return "after " + N(m.SchedMinutes) + " minutes of idle time";
    default:
      return {};
  }
}

void DefaultTimer(foundation::TMacroRec& m, double today) {
  const base::DateParts d = base::DecodeDateTime(today);
  m.SchedKind = foundation::skDaily;
  m.SchedDays.fill(1);
  m.SchedMonth = static_cast<std::uint8_t>(d.Month);
  m.SchedDay = static_cast<std::uint8_t>(d.Day);
  m.SchedYear = static_cast<std::uint16_t>(d.Year);
  m.SchedPastHour = 15;
  m.SchedMinutes = 15;
  m.SchedWeekday = static_cast<std::uint8_t>(d.DayOfWeek);
  m.SchedMinute = 0;
  m.SchedHour = 12;
  m.SchedPM = 1;
}

}  // namespace editor
