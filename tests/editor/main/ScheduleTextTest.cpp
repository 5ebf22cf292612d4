// The schedule descriptions every timed-macro dialog shows, and the schedule
// a macro gets when it becomes timed.
#include "editor/main/ScheduleText.h"

#include <gtest/gtest.h>

#include "base/DateTime.h"

namespace editor {
namespace {

using foundation::TMacroRec;

TMacroRec Sched(std::uint16_t kind, int hour, int minute, bool pm) {
  TMacroRec m;
  m.SchedKind = kind;
  m.SchedHour = static_cast<std::uint8_t>(hour);
  m.SchedMinute = static_cast<std::uint8_t>(minute);
  m.SchedPM = pm;
  m.SchedDay = 7;
  m.SchedMonth = 3;
  m.SchedYear = 2027;
  m.SchedWeekday = 6;
  m.SchedPastHour = 45;
  m.SchedMinutes = 120;
  return m;
}

TEST(ScheduleTextTest, EveryKindIsDescribed) {
  TMacroRec daily = Sched(3, 9, 5, false);
  daily.SchedDays = {1, 0, 0, 0, 1, 0, 1};  // Monday, Friday, Sunday
  const std::vector<std::pair<TMacroRec, std::string>> cases = {
      {Sched(0, 1, 0, false), "At Startup"},
      {Sched(1, 12, 30, true), "Once at 12:30PM on 7 March 2027"},
      {Sched(2, 1, 0, false), "Hourly at 45 minutes past the hour"},
      {daily, "Daily at 9:05AM,Sun,Mon,Fri"},
      {Sched(4, 11, 59, true), "Weekly at 11:59PM on Friday"},
      {Sched(5, 3, 0, false), "Monthly at 3:00AM on day 7 of each month"},
      {Sched(6, 1, 0, false), "every 120 minutes"},
      {Sched(7, 1, 0, false), "after 120 minutes of idle time"},
      {Sched(8, 1, 0, false), ""},
  };
  for (const auto& [macro, text] : cases) EXPECT_EQ(GetSched(macro), text);
}

TEST(ScheduleTextTest, DefaultTimerIsDailyAtNoonFromToday) {
  TMacroRec m;
  m.SchedKind = 1;
  DefaultTimer(m, base::EncodeDateTime(2026, 12, 14, 18, 30));  // a Monday
  EXPECT_EQ(GetSched(m), "Daily at 12:00PM,Sun,Mon,Tue,Wed,Thu,Fri,Sat");
  EXPECT_EQ(m.SchedDay, 14);
  EXPECT_EQ(m.SchedMonth, 12);
  EXPECT_EQ(m.SchedYear, 2026);
  EXPECT_EQ(m.SchedWeekday, 2);
  EXPECT_EQ(m.SchedPastHour, 15);
  EXPECT_EQ(m.SchedMinutes, 15);
}

}  // namespace
}  // namespace editor
