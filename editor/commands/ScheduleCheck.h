#pragma once
// What a schedule is read from, and the checks it must pass, shared by "Set
// Schedule" and the Quick Wizard's page of a timed macro. Both name their
// controls alike ("Once" … "Idle" for the kind, "OnceTimeHour", "DailyMin",
// "Monday", "WeeklyDayOfWeek", …), so one routine reads either through three
// look-ups by name and says which control is at fault. No widgets: the
// wizard's checks run it on their answers.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "foundation/MacroRec.h"

namespace editor::commands {

struct ScheduleControls {
  // A kind's radio button or a day's check box.
  std::function<bool(std::string_view name)> Checked;
  // An edit as typed.
  std::function<std::string(std::string_view name)> Text;
  // The row chosen in a drop-down list (month, AM/PM, weekday); -1 for none.
  std::function<int(std::string_view name)> Index;
};

struct ScheduleRefusal {
  std::string Message;  // shown in an "Error" box
  std::string Focus;    // the control at fault, by name
};

// Reads the kind chosen and its fields into the schedule of `rec`. Refused:
// what could never play (a once time of today that has gone by, a date gone
// by, a daily schedule without a day, a weekly one without its day) or that
// nobody typed (a minute that is no number, numbers out of range), the first
// refusal in the order of the fields; `rec` may then be half written, so a
// caller reads into a copy. `now` is the clock's date and time.
std::optional<ScheduleRefusal> ReadSchedule(const ScheduleControls& controls, double now, foundation::TMacroRec& rec);

}  // namespace editor::commands
