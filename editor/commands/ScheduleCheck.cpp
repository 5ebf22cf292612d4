/*
 * Turns the controls of a schedule form into the schedule fields of a macro record, or stops at
 * the first one that will not do and names it. The kind and the weekday ticks are stored first;
 * the kind then decides which other fields are read, so leftovers typed for another kind do no
 * harm. Whether a once schedule is past is judged last, from the finished date and time.
 */
#include "editor/commands/ScheduleCheck.h"

#include <algorithm>
#include <array>
#include <string>

#include "base/DateTime.h"
#include "editor/commands/DialogEngine.h"
#include "foundation/Schedule.h"

namespace editor::commands {

namespace {

constexpr int kMaxYear = 9999;

// The controls of the kinds that play at a time of day.
struct TimeNames {
  std::string_view Hour, Minute, PM;
};

}  // namespace

std::optional<ScheduleRefusal> ReadSchedule(const ScheduleControls& c, double now, foundation::TMacroRec& rec) {
  // The position is cast to TScheduleKind, so this order must match the enum's values.
  static constexpr std::array<std::string_view, 8> kKinds = {"Startup", "Once",    "Hourly", "Daily",
                                                             "Weekly",  "Monthly", "Other",  "Idle"};
  // With no button ticked, rec keeps the kind it came with.
  for (std::size_t k = 0; k < kKinds.size(); ++k)
    if (c.Checked(kKinds[k])) rec.SchedKind = static_cast<foundation::TScheduleKind>(k);
  // Monday is element 0 here, whereas SchedWeekday below counts from 1 by the drop-down's rows.
  static constexpr std::array<std::string_view, 7> kDays = {"Monday", "Tuesday",  "Wednesday", "Thursday",
                                                            "Friday", "Saturday", "Sunday"};
  for (std::size_t i = 0; i < kDays.size(); ++i) rec.SchedDays[i] = c.Checked(kDays[i]) ? 1 : 0;

  const auto refuse = [](std::string_view message, std::string_view focus) {
    return std::optional<ScheduleRefusal>(ScheduleRefusal{std::string(message), std::string(focus)});
  };
  // A whole number within [low, high] into `field`, else the refusal.
  const auto whole = [&](std::string_view name, int low, int high, std::string_view message,
                         auto& field) -> std::optional<ScheduleRefusal> {
    const TypedNumber n = ReadInteger(c.Text(name));
    if (!n.Valid || n.Value < low || n.Value > high) return refuse(message, name);
    field = static_cast<std::remove_reference_t<decltype(field)>>(n.Value);
    return std::nullopt;
  };
  const auto time = [&](const TimeNames& t) -> std::optional<ScheduleRefusal> {
    // The hour counts by its leading number: "7 am" is 7.
    const double hour = ReadInteger(c.Text(t.Hour)).Value;
    if (hour < 1 || hour > 12) return refuse("Invalid hour specified.", t.Hour);
    rec.SchedHour = static_cast<std::uint8_t>(hour);
    // A minute that is no number at all ("xx", nothing) is refused, not taken as :00.
    const TypedNumber minute = ReadInteger(c.Text(t.Minute));
    if (!minute.Found || minute.Value < 0 || minute.Value > 59) return refuse("Invalid minute specified.", t.Minute);
    rec.SchedMinute = static_cast<std::uint8_t>(minute.Value);
    // Row 1 is PM; row 0 and no row at all (-1) both count as AM. The hour stays as typed, 1 to
    // 12, and is not turned into a 24-hour one.
    rec.SchedPM = c.Index(t.PM) == 1 ? 1 : 0;
    return std::nullopt;
  };

  switch (rec.SchedKind) {
    case foundation::skOnce: {
      if (auto refused = time({"OnceTimeHour", "OnceTimeMin", "OnceTimePM"})) return refused;
      const TypedNumber year = ReadInteger(c.Text("OnceYear"));
      if (!year.Valid || year.Value < 1 || year.Value > kMaxYear) return refuse("Invalid year specified.", "OnceYear");
      rec.SchedYear = static_cast<std::uint16_t>(year.Value);
      // Rows 0 to 11 become months 1 to 12. No row gives -1 + 1 = 0, which the next test refuses.
      rec.SchedMonth = static_cast<std::uint8_t>(c.Index("OnceMonth") + 1);
      if (rec.SchedMonth < 1 || rec.SchedMonth > 12) return refuse("Invalid month specified.", "OnceMonth");
      // Year and month must be stored by now, as they set the upper bound: 29 February passes for
      // 2024 and is refused for 2023.
      if (auto refused = whole("OnceDay", 1, base::DaysOfMonth(rec.SchedYear, rec.SchedMonth),
                               "Invalid day of month specified.", rec.SchedDay))
        return refused;
      const base::DateParts today = base::DecodeDateTime(now);
      constexpr std::string_view kDateGone = "Specified date has already elapsed.";
      // Each smaller unit is compared only when the larger ones equal today's. On 15 June 2024,
      // May 2024 is refused at the month and 14 June at the day, while January 2025 passes.
      if (rec.SchedYear < today.Year) return refuse(kDateGone, "OnceYear");
      if (rec.SchedYear == today.Year && rec.SchedMonth < today.Month) return refuse(kDateGone, "OnceMonth");
      if (rec.SchedYear == today.Year && rec.SchedMonth == today.Month && rec.SchedDay < today.Day)
        return refuse(kDateGone, "OnceDay");
      // Today, the time must still be to come: a time gone by would never play.
      const bool isToday = rec.SchedYear == today.Year && rec.SchedMonth == today.Month && rec.SchedDay == today.Day;
      // Equality counts as elapsed: a time that is exactly now is refused too.
      if (isToday && foundation::ScheduleEntryOf(0, rec, 0).TimeOfDayMs <= base::TimeOfDayMs(now))
        return refuse("Specified time has already elapsed.", "OnceTimeHour");
      return std::nullopt;
    }
    case foundation::skHourly: return whole("HourlyMinutes", 0, 59, "Invalid minutes specified.", rec.SchedPastHour);
    case foundation::skDaily:
      if (auto refused = time({"DailyHour", "DailyMin", "DailyPM"})) return refused;
      // Without a day ticked a daily schedule would never run.
      if (std::ranges::none_of(rec.SchedDays, [](std::uint8_t day) { return day != 0; }))
        return refuse("No day of the week selected.  Please select at least one.", "Monday");
      return std::nullopt;
    case foundation::skWeekly: {
      if (auto refused = time({"WeeklyHour", "WeeklyMin", "WeeklyPM"})) return refused;
      // A weekly schedule without its day would never run.
      const int weekday = c.Index("WeeklyDayOfWeek");
      if (weekday < 0) return refuse("No day of the week selected.  Please select one.", "WeeklyDayOfWeek");
      // Row 0 is stored as 1, leaving 0 outside the weekdays; TDoSchedule subtracts the 1 again
      // when it shows the value.
      rec.SchedWeekday = static_cast<std::uint8_t>(weekday + 1);
      return std::nullopt;
    }
    case foundation::skMonthly:
      if (auto refused = time({"MonthlyHour", "MonthlyMin", "MonthlyPM"})) return refused;
      // No month belongs to this kind, so the bound is 31 throughout.
      return whole("MonthlyDay", 1, 31, "Invalid day of month specified.", rec.SchedDay);
    case foundation::skEveryMinutes:
      return whole("OtherMinutes", 1, 720, "Invalid minutes specified.  Must be between 1 and 720.", rec.SchedMinutes);
    case foundation::skAfterIdle:
      // Shares SchedMinutes with the kind above, but under its own upper bound.
      return whole("IdleMinutes", 1, 90, "Invalid minutes specified.  Must be between 1 and 90.", rec.SchedMinutes);
    default: return std::nullopt;
  }
}

}  // namespace editor::commands
