// The schedule descriptions every timed-macro dialog shows, and the schedule
// a macro gets when it becomes timed.
#include "editor/main/ScheduleText.h"

#include <gtest/gtest.h>

#include "base/DateTime.h"

namespace editor {
namespace {

using foundation::TMacroRec;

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
