/*
 * Fills the fields of every schedule kind from one date and fixed defaults, so a later change of
 * kind finds values already set; the macro's other fields stay as they were.
 */
#include "editor/main/ScheduleText.h"

#include "base/DateTime.h"

namespace editor {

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
