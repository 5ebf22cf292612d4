#include "foundation/Schedule.h"

#include "base/DateTime.h"

namespace foundation {
namespace {

constexpr std::int64_t kMinuteMs = 60 * 1000;
constexpr std::int64_t kHourMs = 60 * kMinuteMs;
constexpr std::int64_t kDayMs = 24 * kHourMs;

std::int64_t MomentMs(double value) { return base::DayNumber(value) * kDayMs + base::TimeOfDayMs(value); }

// The Days flags start with Monday; weekdays count from Sunday.
bool DayFlag(const TScheduleEntry& e, int dayOfWeek) { return e.Days[(dayOfWeek + 5) % 7] != 0; }

}  // namespace

TScheduleEntry ScheduleEntryOf(int macro, const TMacroRec& rec, double now) {
  TScheduleEntry e;
  e.Macro = macro;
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
  e.NextBase = now;
  return e;
}

bool ScheduleDue(TScheduleEntry& e, double last, double now) {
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
      if (e.PastHour == 0) return !sameDay || l.Hour != n.Hour;
      const std::int64_t mark = e.PastHour * kMinuteMs;
      return lastTime % kHourMs < mark && nowTime % kHourMs >= mark;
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
      const std::int64_t base = MomentMs(e.NextBase);
      const std::int64_t since = MomentMs(now) - base;
      if (since < interval) return false;
      const std::int64_t steps = since / interval;
      e.NextBase += static_cast<double>(steps * interval) / static_cast<double>(kDayMs);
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

}  // namespace foundation
