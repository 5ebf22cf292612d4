#pragma once
// When timed macros play. The tray program checks its table of timed macros
// at every tick of its schedule timer; each check compares the moment of the
// last check with now, so what matters is whether a schedule's time fell
// between the two. Pure routines over date-times (days since 1899-12-30), so
// that weeks of checks can be tried in a moment.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/MacroRec.h"

namespace foundation {

inline constexpr int kMaxSchedules = 500;

struct TScheduleEntry {
  int Macro = 0;
  std::string Name;                    // the macro's nickname: with the schedule, what a rebuild knows it by
  TScheduleKind Kind = skOnce;
  std::array<std::uint8_t, 7> Days{};  // daily: Monday … Sunday
  std::uint8_t Month = 0, Day = 0;     // once (both), monthly (Day)
  std::uint8_t PastHour = 0;           // hourly: minutes past the hour
  std::uint16_t Minutes = 0;           // every n minutes, idle minutes
  std::uint8_t Weekday = 0;            // weekly: 1 Sunday … 7 Saturday
  std::uint16_t Year = 0;              // once
  std::int64_t TimeOfDayMs = 0;        // the schedule's hour and minute
  double NextBase = 0;                 // every n minutes: the last step
  bool Fired = false;                  // idle: played since the user was last active
};

// The entry of a timed macro's record, its interval counting from `now`.
// The record keeps a 12-hour clock: with PM 12 stays 12 and the others gain
// 12; without, 12 is midnight.
TScheduleEntry ScheduleEntryOf(int macro, const TMacroRec& rec, double now);

// Whether two entries hold the same schedule: the same kind and the fields
// that kind runs by (a daily schedule's weekday flags, an every-n-minutes
// schedule's n; not the fields the record keeps for other kinds).
bool SameSchedule(const TScheduleEntry& a, const TScheduleEntry& b);

// A rebuilt table keeps the time of every schedule that did not change: an
// entry of `rebuilt` takes the step (`NextBase`) and the idle flag (`Fired`)
// of the entry of `before` with the same name and schedule, or, failing that,
// of the one with the same macro number and schedule (a macro renamed). Each
// old entry serves one new entry, in table order, so of two equal macros (a
// copy) the first keeps the time and the other counts from the rebuild.
void KeepScheduleTimes(std::vector<TScheduleEntry>& rebuilt, const std::vector<TScheduleEntry>& before);

// Whether a schedule of kinds 1 … 6 plays at the check at `now`, the check
// before having been at `last`. An every-n-minutes schedule that plays moves
// its step on to the last step at or before now: after a gap (the machine
// slept, the program was busy) it plays once and then keeps its rhythm,
// neither catching up on the missed runs nor stalling.
bool ScheduleDue(TScheduleEntry& entry, double last, double now);

// An idle schedule: plays once the user has been idle longer than its
// minutes, then not again until the user was active (its Fired flag goes).
bool IdleDue(TScheduleEntry& entry, std::int32_t idleSeconds);

// The one-line description of a record's schedule, as the macro dialogs, the
// report and quick info show it ("Daily at 9:05AM,Mon,Fri"); empty for an
// unknown kind. A month or weekday outside its range has no name.
std::string ScheduleText(const TMacroRec& rec);

}  // namespace foundation
