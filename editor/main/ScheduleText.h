#pragma once
// The schedule services of the main window that every dialog of a timed
// macro uses: the one-line description of a schedule, and the schedule a
// macro gets when it first becomes timed.
#include <string>

#include "foundation/MacroRec.h"
#include "foundation/Schedule.h"

namespace editor {

// "Daily at 9:05AM,Mon,Fri" and the like; empty for an unknown kind.
inline std::string GetSched(const foundation::TMacroRec& macro) { return foundation::ScheduleText(macro); }

// Daily on every day at 12:00 PM, with the once and weekly fields set to
// `today` (days since 1899-12-30) and 15 minutes for the hourly and
// every-n-minutes kinds.
void DefaultTimer(foundation::TMacroRec& macro, double today);

}  // namespace editor
