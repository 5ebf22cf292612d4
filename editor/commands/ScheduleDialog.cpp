#include "editor/commands/ScheduleDialog.h"

#include <algorithm>
#include <array>
#include <string>

#include "base/DateTime.h"
#include "editor/commands/DialogEngine.h"
#include "foundation/Schedule.h"
#include "platform/Platform.h"

namespace editor::commands {

namespace {

constexpr int kMaxYear = 9999;

// The minute as the time edits show it: two digits.
std::string TwoDigits(int value) { return (value >= 0 && value <= 9 ? "0" : "") + std::to_string(value); }

void FillPM(forms::ComboBox& list) { list.SetItems({"AM", "PM"}); }

// A spin arrow: the edit's number one step towards `up`, never past a bound
// (a value already outside only moves back towards them).
void Step(forms::Edit& edit, int low, int high, bool up) {
  const double value = ReadInteger(edit.Text()).Value;
  if (up && value >= high) return;
  if (!up && value <= low) return;
  edit.SetText(std::to_string(static_cast<long long>(value) + (up ? 1 : -1)));
}

void WireSpin(forms::SpinButton& spin, forms::Edit& edit, int low, int high) {
  spin.OnUpClick = [&edit, low, high] { Step(edit, low, high, true); };
  spin.OnDownClick = [&edit, low, high] { Step(edit, low, high, false); };
}

}  // namespace

TDoSchedule::TDoSchedule(forms::Owner owner, foundation::TMacroRec& curMacro) : Form(owner), cur_(curMacro) {
  SetCaption("Set Schedule");
  SetBorderStyle(forms::BorderStyle::Dialog);
  SetClientSize(394, 206);
  OnceMonth.SetItems({"January", "February", "March", "April", "May", "June", "July", "August", "September",
                      "October", "November", "December"});
  WeeklyDayOfWeek.SetItems({"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"});
  for (forms::ComboBox* pm : {&OnceTimePM, &DailyPM, &WeeklyPM, &MonthlyPM}) FillPM(*pm);

  forms::RadioButton* kinds[] = {&Startup, &Once, &Hourly, &Daily, &Weekly, &Monthly, &Other, &Idle};
  for (int k = 0; k < 8; ++k) kinds[k]->OnClick = [this, k] { KindClick(k); };
  WireSpin(OtherMinutesSpin, OtherMinutes, 1, 720);
  WireSpin(SpinButton1, IdleMinutes, 1, 90);
  WireSpin(OnceDaySpin, OnceDay, 1, 31);
  WireSpin(OnceYearSpin, OnceYear, 1, kMaxYear);
  WireSpin(MonthlyDaySpin, MonthlyDay, 1, 31);
  WireSpin(HourlyMinutesSpin, HourlyMinutes, 0, 59);

  UpdateButton.SetDefault(true);
  CancelButton.SetCancel(true);
  UpdateButton.OnClick = [this] { UpdateButtonClick(); };
  CancelButton.OnClick = [this] { CancelButtonClick(); };
  KindClick(0);
  Created();
}

void TDoSchedule::KindClick(int kind) {
  forms::Panel* panels[] = {&OncePanel, &HourlyPanel, &DailyPanel, &WeeklyPanel, &MonthlyPanel, &OtherPanel, &IdlePanel};
  for (int k = 1; k <= 7; ++k) {
    panels[k - 1]->SetVisible(k == kind);
    panels[k - 1]->SetEnabled(k == kind);
  }
}

void TDoSchedule::FormShow() {
  SetColors();
  CenterOnScreen();
  Updated = false;
  const foundation::TMacroRec& m = cur_;
  forms::RadioButton* kinds[] = {&Startup, &Once, &Hourly, &Daily, &Weekly, &Monthly, &Other, &Idle};
  for (forms::RadioButton* r : kinds) r->SetChecked(false);
  if (m.SchedKind <= 7) kinds[m.SchedKind]->SetChecked(true);
  else KindClick(-1);
  forms::CheckBox* days[] = {&Monday, &Tuesday, &Wednesday, &Thursday, &Friday, &Saturday, &Sunday};
  for (std::size_t i = 0; i < 7; ++i) days[i]->SetChecked(m.SchedDays[i] != 0);
  OnceMonth.SetItemIndex(m.SchedMonth >= 1 && m.SchedMonth <= 12 ? m.SchedMonth - 1 : -1);
  OnceDay.SetText(std::to_string(m.SchedDay));
  MonthlyDay.SetText(std::to_string(m.SchedDay));
  OnceYear.SetText(std::to_string(m.SchedYear));
  HourlyMinutes.SetText(std::to_string(m.SchedPastHour));
  WeeklyDayOfWeek.SetItemIndex(m.SchedWeekday >= 1 && m.SchedWeekday <= 7 ? m.SchedWeekday - 1 : -1);
  OtherMinutes.SetText(std::to_string(m.SchedMinutes));
  IdleMinutes.SetText(std::to_string(m.SchedMinutes));
  for (forms::Edit* e : {&OnceTimeMin, &DailyMin, &WeeklyMin, &MonthlyMin}) e->SetText(TwoDigits(m.SchedMinute));
  for (forms::Edit* e : {&OnceTimeHour, &DailyHour, &WeeklyHour, &MonthlyHour}) e->SetText(std::to_string(m.SchedHour));
  for (forms::ComboBox* pm : {&OnceTimePM, &DailyPM, &WeeklyPM, &MonthlyPM}) pm->SetItemIndex(m.SchedPM ? 1 : 0);
}

bool TDoSchedule::Refuse(std::string_view message, forms::Control& focus) {
  MessageBox(message, "Error");
  focus.SetFocus();
  return false;
}

bool TDoSchedule::ReadTime(const TimeControls& t, foundation::TMacroRec& rec) {
  // The time of day counts by its leading number: "7 am" is 7.
  const double hour = ReadInteger(t.Hour.Text()).Value;
  if (hour < 1 || hour > 12) return Refuse("Invalid hour specified.", t.Hour);
  rec.SchedHour = static_cast<std::uint8_t>(hour);
  // A minute that is no number at all ("xx", nothing) is refused, not taken as :00.
  const TypedNumber minute = ReadInteger(t.Minute.Text());
  if (!minute.Found || minute.Value < 0 || minute.Value > 59) return Refuse("Invalid minute specified.", t.Minute);
  rec.SchedMinute = static_cast<std::uint8_t>(minute.Value);
  rec.SchedPM = t.PM.ItemIndex() == 1 ? 1 : 0;
  return true;
}

void TDoSchedule::UpdateButtonClick() {
  // Everything goes into a copy: a refusal leaves the buffer untouched.
  foundation::TMacroRec rec = cur_;
  forms::RadioButton* kinds[] = {&Startup, &Once, &Hourly, &Daily, &Weekly, &Monthly, &Other, &Idle};
  for (std::uint16_t k = 0; k < 8; ++k)
    if (kinds[k]->Checked()) rec.SchedKind = k;
  const forms::CheckBox* days[] = {&Monday, &Tuesday, &Wednesday, &Thursday, &Friday, &Saturday, &Sunday};
  for (std::size_t i = 0; i < 7; ++i) rec.SchedDays[i] = days[i]->Checked() ? 1 : 0;

  // A whole number within [low, high], else the refusal.
  const auto whole = [this](forms::Edit& edit, int low, int high, std::string_view message, auto& field) {
    const TypedNumber n = ReadInteger(edit.Text());
    if (!n.Valid || n.Value < low || n.Value > high) return Refuse(message, edit);
    field = static_cast<std::remove_reference_t<decltype(field)>>(n.Value);
    return true;
  };

  switch (rec.SchedKind) {
    case foundation::skOnce: {
      if (!ReadTime({OnceTimeHour, OnceTimeMin, OnceTimePM}, rec)) return;
      const TypedNumber year = ReadInteger(OnceYear.Text());
      if (!year.Valid || year.Value < 1 || year.Value > kMaxYear) return (void)Refuse("Invalid year specified.", OnceYear);
      rec.SchedYear = static_cast<std::uint16_t>(year.Value);
      rec.SchedMonth = static_cast<std::uint8_t>(OnceMonth.ItemIndex() + 1);
      if (rec.SchedMonth < 1 || rec.SchedMonth > 12) return (void)Refuse("Invalid month specified.", OnceMonth);
      if (!whole(OnceDay, 1, base::DaysOfMonth(rec.SchedYear, rec.SchedMonth), "Invalid day of month specified.",
                 rec.SchedDay))
        return;
      const double now = Ctx().Platform().Clock().Now();
      const base::DateParts today = base::DecodeDateTime(now);
      const auto elapsed = [&](forms::Control& focus) { return Refuse("Specified date has already elapsed.", focus); };
      if (rec.SchedYear < today.Year) return (void)elapsed(OnceYear);
      if (rec.SchedYear == today.Year && rec.SchedMonth < today.Month) return (void)elapsed(OnceMonth);
      if (rec.SchedYear == today.Year && rec.SchedMonth == today.Month && rec.SchedDay < today.Day)
        return (void)elapsed(OnceDay);
      // Today, the time must still be to come: a time gone by would never play.
      const bool isToday = rec.SchedYear == today.Year && rec.SchedMonth == today.Month && rec.SchedDay == today.Day;
      if (isToday && foundation::ScheduleEntryOf(0, rec, now).TimeOfDayMs <= base::TimeOfDayMs(now))
        return (void)Refuse("Specified time has already elapsed.", OnceTimeHour);
      break;
    }
    case foundation::skHourly:
      if (!whole(HourlyMinutes, 0, 59, "Invalid minutes specified.", rec.SchedPastHour)) return;
      break;
    case foundation::skDaily:
      if (!ReadTime({DailyHour, DailyMin, DailyPM}, rec)) return;
      // Without a day ticked a daily schedule would never run.
      if (std::ranges::none_of(rec.SchedDays, [](std::uint8_t day) { return day != 0; }))
        return (void)Refuse("No day of the week selected.  Please select at least one.", Monday);
      break;
    case foundation::skWeekly:
      if (!ReadTime({WeeklyHour, WeeklyMin, WeeklyPM}, rec)) return;
      // A weekly schedule without its day would never run.
      if (WeeklyDayOfWeek.ItemIndex() < 0)
        return (void)Refuse("No day of the week selected.  Please select one.", WeeklyDayOfWeek);
      rec.SchedWeekday = static_cast<std::uint8_t>(WeeklyDayOfWeek.ItemIndex() + 1);
      break;
    case foundation::skMonthly:
      if (!ReadTime({MonthlyHour, MonthlyMin, MonthlyPM}, rec)) return;
      if (!whole(MonthlyDay, 1, 31, "Invalid day of month specified.", rec.SchedDay)) return;
      break;
    case foundation::skEveryMinutes:
      if (!whole(OtherMinutes, 1, 720, "Invalid minutes specified.  Must be between 1 and 720.", rec.SchedMinutes))
        return;
      break;
    case foundation::skAfterIdle:
      if (!whole(IdleMinutes, 1, 90, "Invalid minutes specified.  Must be between 1 and 90.", rec.SchedMinutes))
        return;
      break;
    default: break;
  }
  cur_ = rec;
  Updated = true;
  SetModalResult(forms::mrOk);
}

bool EditSchedule(forms::Owner owner, foundation::TMacroRec& curMacro) {
  TDoSchedule dialog(owner, curMacro);
  dialog.ShowModal();
  return dialog.Updated;
}

}  // namespace editor::commands
