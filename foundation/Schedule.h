#pragma once
// When timed macros play. The tray program checks its table of timed macros
// at every tick of its schedule timer; each check compares the moment of the
// last check with now, so what matters is whether a schedule's time fell
// between the two. Pure routines over date-times (days since 1899-12-30) and
// an elapsed clock, so that weeks of checks can be tried in a moment.
//
// Local time jumps at a change of summer time, and when the clock is set by
// hand; the elapsed clock never does. The two jumps are told apart by the
// local clock's offset from UTC, which only a change of summer time moves.
// An interval ("every n minutes") is counted on elapsed time; an hour goes by
// the local clock less what its offset moved (the minutes past it as the
// clock shows them); a time of day goes by the local clock, and plays once
// though the clock comes over it twice (the hour the clock goes back).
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
  std::uint64_t Script = 0;            // a print of the macro's script: a renamed macro is known by it
  std::string File;                    // the macro file the entry was built from
  TScheduleKind Kind = skOnce;
  std::array<std::uint8_t, 7> Days{};  // daily: Monday … Sunday
  std::uint8_t Month = 0, Day = 0;     // once (both), monthly (Day)
  std::uint8_t PastHour = 0;           // hourly: minutes past the hour
  std::uint16_t Minutes = 0;           // every n minutes, idle minutes
  std::uint8_t Weekday = 0;            // weekly: 1 Sunday … 7 Saturday
  std::uint16_t Year = 0;              // once
  std::int64_t TimeOfDayMs = 0;        // the schedule's hour and minute
  std::int64_t NextBase = 0;           // every n minutes: the last step, on the elapsed clock
  bool Fired = false;                  // idle: played since the user was last active
};

// One check of the table: the local date-time, the elapsed clock in
// milliseconds, the local clock's offset from UTC in seconds, and the latest
// local date-time any check has reached (a time of day up to it has had its
// turn).
struct TScheduleCheck {
  double Local = 0;
  std::int64_t ElapsedMs = 0;
  std::int32_t UtcOffsetSeconds = 0;
  double Reached = 0;
};

// The first check of a table (nothing went by before it) and the one after
// `last`.
TScheduleCheck FirstCheck(double local, std::int64_t elapsedMs, std::int32_t utcOffsetSeconds);
TScheduleCheck NextCheck(const TScheduleCheck& last, double local, std::int64_t elapsedMs,
                         std::int32_t utcOffsetSeconds);

// The entry of a timed macro's record, its interval counting from the
// elapsed clock's `elapsedMs`. The record keeps a 12-hour clock: with PM 12
// stays 12 and the others gain 12; without, 12 is midnight.
TScheduleEntry ScheduleEntryOf(int macro, const TMacroRec& rec, std::int64_t elapsedMs);

// Whether two entries hold the same schedule: the same kind and the fields
// that kind runs by (a daily schedule's weekday flags, an every-n-minutes
// schedule's n; not the fields the record keeps for other kinds).
bool SameSchedule(const TScheduleEntry& a, const TScheduleEntry& b);

// A rebuilt table keeps the time of every schedule that did not change: an
// entry of `rebuilt` takes the step (`NextBase`) and the idle flag (`Fired`)
// of the entry of `before` of the same file with the same name and schedule,
// or, failing that, of the one with the same macro number, script and
// schedule (a macro renamed). Another macro in the same place keeps nothing,
// and a table of another file starts every schedule over. Each old entry
// serves one new entry, in table order, so of two equal macros (a copy) the
// first keeps the time and the other counts from the rebuild.
void KeepScheduleTimes(std::vector<TScheduleEntry>& rebuilt, const std::vector<TScheduleEntry>& before);

// Whether a schedule of kinds 1 … 6 plays at the check `now`, the check
// before having been `last`. An every-n-minutes schedule that plays moves
// its step on to the last step at or before now: after a gap (the machine
// slept, the program was busy) it plays once and then keeps its rhythm,
// neither catching up on the missed runs nor stalling. An hourly schedule
// plays once its minute past the hour came on the local clock, what a change
// of summer time moved it aside; a clock set forward by hand past that minute
// plays it at once.
bool ScheduleDue(TScheduleEntry& entry, const TScheduleCheck& last, const TScheduleCheck& now);

// An idle schedule: plays once the user has been idle longer than its
// minutes, then not again until the user was active (its Fired flag goes).
bool IdleDue(TScheduleEntry& entry, std::int32_t idleSeconds);

// The one-line description of a record's schedule, as the macro dialogs, the
// report and quick info show it ("Daily at 9:05AM,Mon,Fri"); empty for an
// unknown kind. A month or weekday outside its range has no name.
std::string ScheduleText(const TMacroRec& rec);

}  // namespace foundation
