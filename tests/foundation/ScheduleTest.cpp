// Timed macros over weeks and months of checks: each case is a schedule, the
// moment its table was built, how often the timer ticks and for how long,
// and the moments of the checks at which it plays.
#include "foundation/Schedule.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "base/DateTime.h"

namespace foundation {
namespace {

double At(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) { return base::EncodeDateTime(y, mo, d, h, mi, s); }

std::string Text(double t) {
  const base::DateParts p = base::DecodeDateTime(t);
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", p.Year, p.Month, p.Day, p.Hour, p.Minute,
                p.Second);
  return buf;
}

TMacroRec Rec(TScheduleKind kind, int hour, int minute, bool pm) {
  TMacroRec r;
  r.Activation = acTimedMacro;
  r.SchedKind = kind;
  r.SchedHour = static_cast<std::uint8_t>(hour);
  r.SchedMinute = static_cast<std::uint8_t>(minute);
  r.SchedPM = pm ? 1 : 0;
  return r;
}

struct TCase {
  const char* Name;
  TMacroRec Schedule;
  double Start;
  int TickSeconds;
  double End;
  std::vector<std::string> Plays;
};

// Checks every tick from the table's build up to the end, on a day without
// a change of clock: the elapsed clock goes with the local one.
std::vector<std::string> Checks(const TCase& c) {
  TScheduleEntry e = ScheduleEntryOf(1, c.Schedule, 0);
  std::vector<std::string> plays;
  TScheduleCheck last = FirstCheck(c.Start, 0, 3600);
  for (std::int64_t k = 1;; ++k) {
    const double local = c.Start + static_cast<double>(k * c.TickSeconds) / 86400.0;
    if (local > c.End + 1e-9) break;
    const TScheduleCheck now = NextCheck(last, local, k * c.TickSeconds * 1000, 3600);
    if (ScheduleDue(e, last, now)) plays.push_back(Text(local));
    last = now;
  }
  return plays;
}

TEST(Schedule, PlaysAtTheFirstCheckAtOrAfterItsTime) {
  TMacroRec once = Rec(skOnce, 9, 30, false);
  once.SchedYear = 2028, once.SchedMonth = 2, once.SchedDay = 29;
  TMacroRec passed = Rec(skOnce, 9, 0, false);
  passed.SchedYear = 2028, passed.SchedMonth = 2, passed.SchedDay = 28;
  TMacroRec onTheHour = Rec(skHourly, 0, 0, false);
  TMacroRec pastHour = Rec(skHourly, 0, 0, false);
  pastHour.SchedPastHour = 15;
  TMacroRec daily = Rec(skDaily, 9, 0, false);
  daily.SchedDays = {1, 0, 1, 0, 0, 0, 0};  // Monday, Wednesday
  TMacroRec weekly = Rec(skWeekly, 12, 0, true);
  weekly.SchedWeekday = 6;  // Friday, noon
  TMacroRec monthly = Rec(skMonthly, 12, 0, false);
  monthly.SchedDay = 29;  // at midnight
  TMacroRec every5 = Rec(skEveryMinutes, 0, 0, false);
  every5.SchedMinutes = 5;
  TMacroRec lateDaily = Rec(skDaily, 11, 59, true);
  lateDaily.SchedDays = {1, 1, 0, 0, 0, 0, 0};  // Monday, Tuesday

  const TCase cases[] = {
      {"once on a leap day", once, At(2028, 2, 28, 8), 10, At(2028, 3, 1), {"2028-02-29 09:30:00"}},
      {"once at a time passed before the start", passed, At(2028, 2, 28, 10), 10, At(2028, 2, 29, 12), {}},
      {"hourly at minute 0: each new hour",
       onTheHour,
       At(2026, 12, 14, 10, 0, 5),
       10,
       At(2026, 12, 14, 13, 0, 5),
       {"2026-12-14 11:00:05", "2026-12-14 12:00:05", "2026-12-14 13:00:05"}},
      {"hourly at a quarter past",
       pastHour,
       At(2026, 12, 14, 10),
       60,
       At(2026, 12, 14, 12),
       {"2026-12-14 10:15:00", "2026-12-14 11:15:00"}},
      {"daily on two weekdays over a week",
       daily,
       At(2026, 12, 13),
       60,
       At(2026, 12, 20),
       {"2026-12-14 09:00:00", "2026-12-16 09:00:00"}},
      {"weekly on Friday at noon over two weeks",
       weekly,
       At(2026, 12, 13),
       30,
       At(2026, 12, 27),
       {"2026-12-18 12:00:00", "2026-12-25 12:00:00"}},
      {"monthly on the 29th in a leap year",
       monthly,
       At(2028, 2, 1),
       60,
       At(2028, 3, 31),
       {"2028-02-29 00:00:00", "2028-03-29 00:00:00"}},
      {"monthly on the 29th in a common year", monthly, At(2027, 2, 1), 60, At(2027, 3, 31), {"2027-03-29 00:00:00"}},
      {"daily just before midnight with the day changing between two checks",
       lateDaily,
       At(2026, 12, 14, 23, 58, 55),
       70,
       At(2026, 12, 15, 23, 59, 55),
       {"2026-12-15 00:00:05", "2026-12-15 23:59:45"}},
      {"every 5 minutes with a 10-second timer",
       every5,
       At(2026, 12, 14, 10, 0, 3),
       10,
       At(2026, 12, 14, 10, 16),
       {"2026-12-14 10:05:03", "2026-12-14 10:10:03", "2026-12-14 10:15:03"}},
      {"every 5 minutes across midnight",
       every5,
       At(2026, 12, 14, 23, 52),
       60,
       At(2026, 12, 15, 0, 8),
       {"2026-12-14 23:57:00", "2026-12-15 00:02:00", "2026-12-15 00:07:00"}},
  };
  for (const TCase& c : cases) EXPECT_EQ(Checks(c), c.Plays) << c.Name;
}

// After a gap in the checks an every-n-minutes schedule plays once and keeps
// its rhythm: no burst of the missed runs, and no stall.
TEST(Schedule, EveryNMinutesAfterAGapPlaysOnceAndGoesOn) {
  TMacroRec every5 = Rec(skEveryMinutes, 0, 0, false);
  every5.SchedMinutes = 5;
  for (const double start : {At(2026, 12, 14, 10), At(2026, 12, 14, 23, 50)}) {
    TScheduleEntry e = ScheduleEntryOf(1, every5, 0);
    std::vector<std::string> plays;
    TScheduleCheck last = FirstCheck(start, 0, 3600);
    const auto check = [&](double local) {
      const TScheduleCheck now = NextCheck(last, local, std::llround((local - start) * 86400000.0), 3600);
      if (ScheduleDue(e, last, now)) plays.push_back(Text(local).substr(11));
      last = now;
    };
    check(start + 6.0 / 1440);  // 6 minutes: the first step
    // 70 minutes without a check, then a check every 10 seconds for 6 minutes.
    const double back = start + 76.5 / 1440;
    for (int k = 0; k <= 40; ++k) check(back + k * 10.0 / 86400);
    const std::string first = Text(start + 6.0 / 1440).substr(11);
    const std::string after = Text(back).substr(11);
    const std::string next = Text(start + 80.0 / 1440).substr(11);
    EXPECT_EQ(plays, (std::vector<std::string>{first, after, next})) << Text(start);
  }
}

// Across the changes of summer time in Berlin (2026: 29 March and 25
// October, both at 1:00 UTC), checked every 10 seconds: an interval keeps
// its length, a time of day the clock comes over twice plays once, one it
// skips plays as the clock comes past it, and an hourly schedule plays once
// an hour as the clock goes by, its hour gone back too.
TEST(Schedule, AcrossAChangeOfSummerTime) {
  const double epoch = At(1970, 1, 1);
  const std::int64_t spring = std::llround((At(2026, 3, 29, 1) - epoch) * 86400) * 1000;
  const std::int64_t autumn = std::llround((At(2026, 10, 25, 1) - epoch) * 86400) * 1000;
  const auto summer = [&](std::int64_t utcMs) { return utcMs >= spring && utcMs < autumn; };
  const auto offset = [&](std::int64_t utcMs) { return summer(utcMs) ? 7200 : 3600; };
  const auto local = [&](std::int64_t utcMs) {
    return epoch + static_cast<double>(utcMs + offset(utcMs) * 1000LL) / 86400000.0;
  };
  const auto utcOf = [&](int y, int mo, int d, int h, int mi) {
    return std::llround((At(y, mo, d, h, mi) - epoch) * 86400) * 1000;
  };
  TMacroRec daily = Rec(skDaily, 2, 59, false);
  daily.SchedDays = {1, 1, 1, 1, 1, 1, 1};
  TMacroRec hourly = Rec(skHourly, 0, 0, false);
  TMacroRec every = Rec(skEveryMinutes, 0, 0, false);
  every.SchedMinutes = 1;
  struct Case {
    const char* Name;
    TMacroRec Schedule;
    std::int64_t FromUtc, ToUtc;
    std::vector<std::string> Plays;  // local, with the zone's name
    int Minutes;                     // every n minutes: how many plays, a minute apart
  };
  const Case cases[] = {
      {"autumn, daily 2:59", daily, utcOf(2026, 10, 24, 22, 0), utcOf(2026, 10, 25, 3, 0),
       {"2026-10-25 02:59:00 CEST"}, 0},
      {"autumn, hourly at :00", hourly, utcOf(2026, 10, 24, 22, 30), utcOf(2026, 10, 25, 2, 30),
       {"2026-10-25 01:00:00 CEST", "2026-10-25 02:00:00 CEST", "2026-10-25 02:00:00 CET",
        "2026-10-25 03:00:00 CET"},
       0},
      {"autumn, every minute", every, utcOf(2026, 10, 24, 23, 30), utcOf(2026, 10, 25, 2, 30), {}, 180},
      {"spring, daily 2:59", daily, utcOf(2026, 3, 28, 23, 0), utcOf(2026, 3, 29, 2, 0),
       {"2026-03-29 03:00:00 CEST"}, 0},
      {"spring, hourly at :00", hourly, utcOf(2026, 3, 28, 23, 30), utcOf(2026, 3, 29, 2, 30),
       {"2026-03-29 01:00:00 CET", "2026-03-29 03:00:00 CEST", "2026-03-29 04:00:00 CEST"}, 0},
      {"spring, every minute", every, utcOf(2026, 3, 29, 0, 30), utcOf(2026, 3, 29, 1, 30), {}, 60},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // The elapsed clock counts from some moment of its own.
    const std::int64_t elapsedAtStart = 123456789;
    TScheduleEntry e = ScheduleEntryOf(1, c.Schedule, elapsedAtStart);
    TScheduleCheck last = FirstCheck(local(c.FromUtc), elapsedAtStart, offset(c.FromUtc));
    std::vector<std::string> plays;
    std::vector<std::int64_t> playedAt;
    for (std::int64_t utc = c.FromUtc + 10000; utc <= c.ToUtc; utc += 10000) {
      const TScheduleCheck now = NextCheck(last, local(utc), elapsedAtStart + utc - c.FromUtc, offset(utc));
      if (ScheduleDue(e, last, now)) {
        plays.push_back(Text(local(utc)) + (summer(utc) ? " CEST" : " CET"));
        playedAt.push_back(utc);
      }
      last = now;
    }
    if (c.Minutes == 0) {
      EXPECT_EQ(plays, c.Plays);
      continue;
    }
    ASSERT_EQ(static_cast<int>(playedAt.size()), c.Minutes);
    for (std::size_t i = 0; i < playedAt.size(); ++i)
      EXPECT_EQ(playedAt[i] - c.FromUtc, static_cast<std::int64_t>(i + 1) * 60000) << plays[i];
  }
}

// The clock set by hand, a minute after 10:51, by as much as a change of
// summer time or more, checked every 10 seconds: its offset from UTC stays,
// so an hourly schedule whose minute the clock was set past plays at the
// next check, and one set back plays when the clock comes to its minute.
TEST(Schedule, HourlyAfterTheClockIsSetByHand) {
  TMacroRec onTheHour = Rec(skHourly, 0, 0, false);
  TMacroRec pastHour = Rec(skHourly, 0, 0, false);
  pastHour.SchedPastHour = 15;
  const struct {
    const char* Name;
    TMacroRec Schedule;
    int SetMinutes;  // how far the clock is set
    std::vector<std::string> Plays;
  } cases[] = {
      {":00, 25 minutes on", onTheHour, 25, {"11:17:10", "12:00:00"}},
      {":00, 45 minutes on", onTheHour, 45, {"11:37:10", "12:00:00"}},
      {":00, 89 minutes on", onTheHour, 89, {"12:21:10", "13:00:00"}},
      {":00, 2 hours 30 on", onTheHour, 150, {"13:22:10", "14:00:00"}},
      {":15, 45 minutes on", pastHour, 45, {"11:37:10", "12:15:00"}},
      {":00, 45 minutes back", onTheHour, -45, {"11:00:00"}},
      {":15, 45 minutes back", pastHour, -45, {"10:15:00", "11:15:00"}},
  };
  const double start = At(2026, 12, 14, 10, 51);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TScheduleEntry e = ScheduleEntryOf(1, c.Schedule, 0);
    TScheduleCheck last = FirstCheck(start, 0, 3600);
    std::vector<std::string> plays;
    for (std::int64_t elapsed = 10000; elapsed <= 70 * 60000; elapsed += 10000) {
      const std::int64_t set = elapsed > 60000 ? c.SetMinutes * 60000LL : 0;
      const double local = start + static_cast<double>(elapsed + set) / 86400000.0;
      const TScheduleCheck now = NextCheck(last, local, elapsed, 3600);
      if (ScheduleDue(e, last, now)) plays.push_back(Text(local).substr(11));
      last = now;
    }
    EXPECT_EQ(plays, c.Plays);
  }
}

TEST(Schedule, IdleMacroPlaysOnceUntilTheUserIsBack) {
  TMacroRec idle = Rec(skAfterIdle, 0, 0, false);
  idle.SchedMinutes = 3;
  TScheduleEntry e = ScheduleEntryOf(1, idle, 0);
  EXPECT_FALSE(IdleDue(e, 180));
  EXPECT_TRUE(IdleDue(e, 190));
  EXPECT_FALSE(IdleDue(e, 400));
  e.Fired = false;  // the user was active
  EXPECT_TRUE(IdleDue(e, 190));
}

TEST(ScheduleText, DescribesEveryKind) {
  struct Case {
    TScheduleKind Kind;
    std::array<std::uint8_t, 7> Days;  // Monday first
    int Hour, Minute;
    bool Pm;
    std::string Want;
  };
  const std::vector<Case> cases = {
      {skAtStartUp, {}, 9, 5, false, "At Startup"},
      {skOnce, {}, 9, 5, false, "Once at 9:05AM on 30 March 2026"},
      {skHourly, {}, 9, 5, false, "Hourly at 15 minutes past the hour"},
      {skDaily, {1, 0, 0, 0, 1, 0, 1}, 12, 0, true, "Daily at 12:00PM,Sun,Mon,Fri"},
      {skDaily, {}, 11, 59, true, "Daily at 11:59PM"},
      {skWeekly, {}, 10, 30, false, "Weekly at 10:30AM on Saturday"},
      {skMonthly, {}, 1, 0, true, "Monthly at 1:00PM on day 30 of each month"},
      {skEveryMinutes, {}, 1, 0, true, "every 1440 minutes"},
      {skAfterIdle, {}, 1, 0, true, "after 1440 minutes of idle time"},
      {8, {}, 1, 0, true, ""},
  };
  for (const Case& c : cases) {
    TMacroRec r = Rec(c.Kind, c.Hour, c.Minute, c.Pm);
    r.SchedDays = c.Days;
    r.SchedDay = 30;
    r.SchedMonth = 3;
    r.SchedYear = 2026;
    r.SchedPastHour = 15;
    r.SchedMinutes = 1440;
    r.SchedWeekday = 7;
    EXPECT_EQ(ScheduleText(r), c.Want);
  }
  // Values no dialog writes still give a text.
  TMacroRec odd = Rec(skOnce, 0, 7, false);
  odd.SchedMonth = 13;
  EXPECT_EQ(ScheduleText(odd), "Once at 0:07AM on 0  0");
  odd.SchedKind = skWeekly;
  EXPECT_EQ(ScheduleText(odd), "Weekly at 0:07AM on ");
}

}  // namespace
}  // namespace foundation
