/*
 * Shows one macro's schedule for editing and writes it back when it passes the checks. FormShow
 * spreads the record over the controls, and a click on a kind shows the panel that belongs to it.
 * Update hands ReadSchedule three look-ups by control name, so the rules for a schedule stay out
 * of this dialog; a refusal comes back with the name of the control to focus. The caller's record
 * is held by reference, so it must outlive the dialog.
 */
#include "editor/commands/ScheduleDialog.h"

#include <algorithm>
#include <array>
#include <string>

#include "base/DateTime.h"
#include "editor/commands/DialogEngine.h"
#include "editor/commands/ScheduleCheck.h"
#include "platform/Platform.h"

namespace editor::commands {

namespace {

// Upper bound of the year's spin arrow; ReadSchedule refuses above the same number, so the two
// must agree.
constexpr int kMaxYear = 9999;

// The minute as the time edits show it: two digits.
std::string TwoDigits(int value) { return (value >= 0 && value <= 9 ? "0" : "") + std::to_string(value); }

void FillPM(forms::ComboBox& list) { list.SetItems({"AM", "PM"}); }

// A spin arrow: the edit's number one step towards `up`, never past a bound
// (a value already outside only moves back towards them).
void Step(forms::Edit& edit, int low, int high, bool up) {
  const double value = ReadInteger(edit.Text()).Value;
  // With bounds 1 and 31, a 40 typed in ignores the up arrow and goes to 39 on the down arrow; a 0
  // goes up to 1.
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
  // The row plus one is what SchedWeekday stores, so Sunday is 1 and must stay first, although the
  // daily check boxes start with Monday.
  WeeklyDayOfWeek.SetItems({"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"});
  for (forms::ComboBox* pm : {&OnceTimePM, &DailyPM, &WeeklyPM, &MonthlyPM}) FillPM(*pm);

  forms::RadioButton* kinds[] = {&Startup, &Once, &Hourly, &Daily, &Weekly, &Monthly, &Other, &Idle};
  // k is copied into each handler; its value is the SchedKind number, so the order of the buttons
  // above carries meaning.
  for (int k = 0; k < 8; ++k) kinds[k]->OnClick = [this, k] { KindClick(k); };
  WireSpin(OtherMinutesSpin, OtherMinutes, 1, 720);
  WireSpin(SpinButton1, IdleMinutes, 1, 90);
  // 31 whatever the month: ReadSchedule checks the day against the chosen month on Update.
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

// Panels start at kind 1, so kind 3 shows panels[2], the daily one. Kind 0 (Startup) has no panel,
// and 0 or -1 hides them all.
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
  // A kind beyond 7 has no button and would index past the array; then none is ticked and every
  // panel is hidden.
  if (m.SchedKind <= 7) kinds[m.SchedKind]->SetChecked(true);
  else KindClick(-1);
  forms::CheckBox* days[] = {&Monday, &Tuesday, &Wednesday, &Thursday, &Friday, &Saturday, &Sunday};
  for (std::size_t i = 0; i < 7; ++i) days[i]->SetChecked(m.SchedDays[i] != 0);
  // A stored month outside 1 to 12 selects no row, and ReadSchedule refuses that for a once
  // schedule.
  OnceMonth.SetItemIndex(m.SchedMonth >= 1 && m.SchedMonth <= 12 ? m.SchedMonth - 1 : -1);
  // Once and monthly share SchedDay, as the two minute kinds share SchedMinutes. Both edits get
  // the value, but Update reads only the one of the chosen kind.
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

// Links the names ReadSchedule uses to the controls. A name missing here gives null, which the
// look-ups turn into unticked, empty text or no row, so a name added on one side needs its match
// on the other.
forms::Control* TDoSchedule::Named(std::string_view name) {
  const std::pair<std::string_view, forms::Control*> controls[] = {
      {"Startup", &Startup},           {"Once", &Once},
      {"Hourly", &Hourly},             {"Daily", &Daily},
      {"Weekly", &Weekly},             {"Monthly", &Monthly},
      {"Other", &Other},               {"Idle", &Idle},
      {"OnceTimeHour", &OnceTimeHour}, {"OnceTimeMin", &OnceTimeMin},
      {"OnceTimePM", &OnceTimePM},     {"OnceMonth", &OnceMonth},
      {"OnceDay", &OnceDay},           {"OnceYear", &OnceYear},
      {"HourlyMinutes", &HourlyMinutes}, {"DailyHour", &DailyHour},
      {"DailyMin", &DailyMin},         {"DailyPM", &DailyPM},
      {"Monday", &Monday},             {"Tuesday", &Tuesday},
      {"Wednesday", &Wednesday},       {"Thursday", &Thursday},
      {"Friday", &Friday},             {"Saturday", &Saturday},
      {"Sunday", &Sunday},             {"WeeklyDayOfWeek", &WeeklyDayOfWeek},
      {"WeeklyHour", &WeeklyHour},     {"WeeklyMin", &WeeklyMin},
      {"WeeklyPM", &WeeklyPM},         {"MonthlyDay", &MonthlyDay},
      {"MonthlyHour", &MonthlyHour},   {"MonthlyMin", &MonthlyMin},
      {"MonthlyPM", &MonthlyPM},       {"OtherMinutes", &OtherMinutes},
      {"IdleMinutes", &IdleMinutes}};
  for (const auto& [n, control] : controls)
    if (n == name) return control;
  return nullptr;
}

void TDoSchedule::UpdateButtonClick() {
  // Everything goes into a copy: a refusal leaves the buffer untouched.
  foundation::TMacroRec rec = cur_;
  const ScheduleControls controls{
      [this](std::string_view name) {
        // dynamic_cast gives null for a null pointer as well as for a control of another type, so
        // one test covers both.
        const auto* check = dynamic_cast<const forms::CheckControl*>(Named(name));
        return check && check->Checked();
      },
      [this](std::string_view name) {
        const auto* edit = dynamic_cast<const forms::Edit*>(Named(name));
        return edit ? edit->Text() : std::string();
      },
      [this](std::string_view name) {
        const auto* list = dynamic_cast<const forms::ComboBox*>(Named(name));
        return list ? list->ItemIndex() : -1;
      }};
  if (const auto refused = ReadSchedule(controls, Ctx().Platform().Clock().Now(), rec)) {
    MessageBox(refused->Message, "Error");
    if (forms::Control* focus = Named(refused->Focus)) focus->SetFocus();
    return;
  }
  cur_ = rec;
  Updated = true;
  SetModalResult(forms::mrOk);
}

// True means curMacro has been overwritten with the new schedule; after a cancel it is as it was.
bool EditSchedule(forms::Owner owner, foundation::TMacroRec& curMacro) {
  TDoSchedule dialog(owner, curMacro);
  dialog.ShowModal();
  return dialog.Updated;
}

}  // namespace editor::commands
