#include "foundation/Schedule.h"

#include <algorithm>
#include <functional>

#include "base/DateTime.h"
#include "foundation/DateTimeFormats.h"

namespace foundation {
namespace {

constexpr std::int64_t kMinuteMs = 60 * 1000;
constexpr std::int64_t kHourMs = 60 * kMinuteMs;
constexpr std::int64_t kDayMs = 24 * kHourMs;

std::int64_t MomentMs(double value) { return base::DayNumber(value) * kDayMs + base::TimeOfDayMs(value); }

// The Days flags start with Monday; weekdays count from Sunday.
bool DayFlag(const TScheduleEntry& e, int dayOfWeek) { return e.Days[(dayOfWeek + 5) % 7] != 0; }

}  // namespace

TScheduleCheck FirstCheck(double local, std::int64_t elapsedMs, std::int32_t utcOffsetSeconds) {
  return {local, elapsedMs, utcOffsetSeconds, local};
}

TScheduleCheck NextCheck(const TScheduleCheck& last, double local, std::int64_t elapsedMs,
                         std::int32_t utcOffsetSeconds) {
  return {local, elapsedMs, utcOffsetSeconds, std::max(last.Reached, local)};
}

TScheduleEntry ScheduleEntryOf(int macro, const TMacroRec& rec, std::int64_t elapsedMs) {
  TScheduleEntry e;
  e.Macro = macro;
  e.Name = rec.Nickname.Str();
  e.Script = std::hash<std::string>{}(rec.Script);
  e.Kind = rec.SchedKind;
  e.Days = rec.SchedDays;
  e.Month = rec.SchedMonth;
  e.Day = rec.SchedDay;
  e.PastHour = rec.SchedPastHour;
  e.Minutes = rec.SchedMinutes;
  e.Weekday = rec.SchedWeekday;
  e.Year = rec.SchedYear;
  int hour = rec.SchedHour;
  if (rec.SchedPM != 0)
    hour = hour == 12 ? 12 : hour + 12;
  else if (hour == 12)
    hour = 0;
  e.TimeOfDayMs = hour * kHourMs + rec.SchedMinute * kMinuteMs;
  e.NextBase = elapsedMs;
  return e;
}

bool SameSchedule(const TScheduleEntry& a, const TScheduleEntry& b) {
  if (a.Kind != b.Kind) return false;
  switch (a.Kind) {
    case skOnce:
      return a.Year == b.Year && a.Month == b.Month && a.Day == b.Day && a.TimeOfDayMs == b.TimeOfDayMs;
    case skHourly: return a.PastHour == b.PastHour;
    case skDaily: return a.Days == b.Days && a.TimeOfDayMs == b.TimeOfDayMs;
    case skWeekly: return a.Weekday == b.Weekday && a.TimeOfDayMs == b.TimeOfDayMs;
    case skMonthly: return a.Day == b.Day && a.TimeOfDayMs == b.TimeOfDayMs;
    case skEveryMinutes:
    case skAfterIdle: return a.Minutes == b.Minutes;
    default: return true;
  }
}

void KeepScheduleTimes(std::vector<TScheduleEntry>& rebuilt, const std::vector<TScheduleEntry>& before) {
  std::vector<bool> taken(before.size(), false);
  std::vector<bool> kept(rebuilt.size(), false);
  const auto match = [&](auto sameMacro) {
    for (std::size_t i = 0; i < rebuilt.size(); ++i) {
      if (kept[i]) continue;
      for (std::size_t j = 0; j < before.size(); ++j) {
        if (taken[j] || rebuilt[i].File != before[j].File || !sameMacro(rebuilt[i], before[j]) ||
            !SameSchedule(rebuilt[i], before[j]))
          continue;
        rebuilt[i].NextBase = before[j].NextBase;
        rebuilt[i].Fired = before[j].Fired;
        kept[i] = taken[j] = true;
        break;
      }
    }
  };
  match([](const TScheduleEntry& a, const TScheduleEntry& b) { return a.Name == b.Name; });
  match([](const TScheduleEntry& a, const TScheduleEntry& b) { return a.Macro == b.Macro && a.Script == b.Script; });
}

bool ScheduleDue(TScheduleEntry& e, const TScheduleCheck& lastCheck, const TScheduleCheck& nowCheck) {
  // A time of day goes by the latest local times reached: when the clock
  // goes back, the times it comes over again have had their turn.
  const double last = lastCheck.Reached;
  const double now = nowCheck.Reached;
  const base::DateParts l = base::DecodeDateTime(last);
  const base::DateParts n = base::DecodeDateTime(now);
  const std::int64_t lastTime = base::TimeOfDayMs(last);
  const std::int64_t nowTime = base::TimeOfDayMs(now);
  const bool sameDay = base::DayNumber(last) == base::DayNumber(now);
  // The schedule's time fell between the two checks: on the day of the last
  // check after it, or on today's up to now. A day matches by its date,
  // weekday flag or day of month, as the kind asks.
  const auto fell = [&](bool lastDayMatches, bool todayMatches) {
    if (sameDay) return todayMatches && lastTime < e.TimeOfDayMs && e.TimeOfDayMs <= nowTime;
    return (lastDayMatches && e.TimeOfDayMs > lastTime) || (todayMatches && e.TimeOfDayMs <= nowTime);
  };
  const auto isDate = [&](const base::DateParts& p) {
    return p.Year == e.Year && p.Month == e.Month && p.Day == e.Day;
  };
  switch (e.Kind) {
    case skOnce:
      return fell(isDate(l), isDate(n));
    case skHourly: {
      // The minutes past the hour move on with the local clock, less what
      // its offset from UTC moved (a change of summer time): the hour the
      // clock goes back has its turn like any other, the hour it skips none.
      // A clock set by hand keeps its offset, so the minute it was set past
      // has come, however far it went.
      const std::int64_t offsetMoved =
          (static_cast<std::int64_t>(nowCheck.UtcOffsetSeconds) - lastCheck.UtcOffsetSeconds) * 1000;
      const std::int64_t advance = MomentMs(nowCheck.Local) - MomentMs(lastCheck.Local) - offsetMoved;
      const std::int64_t mark = e.PastHour * kMinuteMs;
      std::int64_t toMark = ((mark - base::TimeOfDayMs(lastCheck.Local) % kHourMs) % kHourMs + kHourMs) % kHourMs;
      if (toMark == 0) toMark = kHourMs;
      return advance >= toMark;
    }
    case skDaily:
      return fell(DayFlag(e, l.DayOfWeek), DayFlag(e, n.DayOfWeek));
    case skWeekly:
      return fell(e.Weekday == l.DayOfWeek, e.Weekday == n.DayOfWeek);
    case skMonthly:
      return fell(e.Day == l.Day, e.Day == n.Day);
    case skEveryMinutes: {
      const std::int64_t interval = e.Minutes * kMinuteMs;
      if (interval <= 0) return false;
      const std::int64_t since = nowCheck.ElapsedMs - e.NextBase;
      if (since < interval) return false;
      e.NextBase += since / interval * interval;
      return true;
    }
    default:
      return false;
  }
}

bool IdleDue(TScheduleEntry& e, std::int32_t idleSeconds) {
  if (e.Fired || static_cast<std::int64_t>(e.Minutes) * 60 >= idleSeconds) return false;
  e.Fired = true;
  return true;
}

namespace {

template <std::size_t N>
std::string_view NameOf(const std::array<std::string_view, N>& names, int oneBased) {
  return oneBased >= 1 && oneBased <= static_cast<int>(N) ? names[static_cast<std::size_t>(oneBased - 1)]
                                                          : std::string_view{};
}

}  // namespace

std::string ScheduleText(const TMacroRec& rec) {
  using std::to_string;
  std::string minute = to_string(rec.SchedMinute);
  if (minute.size() < 2) minute.insert(0, 1, '0');
  const std::string time = to_string(rec.SchedHour) + ":" + minute + (rec.SchedPM ? "PM" : "AM");
  switch (rec.SchedKind) {
    case skAtStartUp:
      return "At Startup";
    case skOnce:
      return "Once at " + time + " on " + to_string(rec.SchedDay) + " " +
             std::string(NameOf(kMonthNames, rec.SchedMonth)) + " " + to_string(rec.SchedYear);
    case skHourly:
      return "Hourly at " + to_string(rec.SchedPastHour) + " minutes past the hour";
    case skDaily: {
      std::string text = "Daily at " + time;
      // The record keeps Monday first; the text goes from Sunday.
      for (int day = 1; day <= 7; ++day)
        if (rec.SchedDays[static_cast<std::size_t>((day + 5) % 7)])
          text += "," + std::string(kDayNames[static_cast<std::size_t>(day - 1)].substr(0, 3));
      return text;
    }
    case skWeekly:
      return "Weekly at " + time + " on " + std::string(NameOf(kDayNames, rec.SchedWeekday));
    case skMonthly:
      return "Monthly at " + time + " on day " + to_string(rec.SchedDay) + " of each month";
    case skEveryMinutes:
      return "every " + to_string(rec.SchedMinutes) + " minutes";
    case skAfterIdle:
      return "after " + to_string(rec.SchedMinutes) + " minutes of idle time";
    default:
      return {};
  }
}

}  // namespace foundation
