#pragma once
// "Set Schedule": when a timed macro runs. The dialog builds no token; it
// edits the schedule block of the main window's current-macro buffer. It
// works on a copy of that block and writes the buffer only when "&Update"
// passes every check, so a refused Update followed by Cancel leaves the
// buffer exactly as the opener gave it.
//
// Openers (script editor, direct editor, copy or move) call EditSchedule and
// then refresh whatever shows the schedule (GetSched).
#include <cstdint>
#include <string>
#include <string_view>

#include "forms/Forms.h"
#include "foundation/MacroRec.h"

namespace editor::commands {

class TDoSchedule : public forms::Form {
 public:
  // `curMacro` is written only by a successful Update.
  TDoSchedule(forms::Owner owner, foundation::TMacroRec& curMacro);

  // One click handler per kind: its panel shown and enabled, the others hidden and disabled.
  void KindClick(int kind);
  void UpdateButtonClick();
  void CancelButtonClick() { SetModalResult(forms::mrCancel); }

  // Whether the last show ended with an Update that stored the schedule.
  bool Updated = false;

  forms::GroupBox RunPanel{*this, "Run Macro", {8, 4, 120, 196}};
  forms::RadioButton Startup{RunPanel, "&At Startup", {8, 18, 108, 20}};
  forms::RadioButton Once{RunPanel, "&Once", {8, 40, 108, 20}};
  forms::RadioButton Hourly{RunPanel, "&Hourly", {8, 62, 108, 20}};
  forms::RadioButton Daily{RunPanel, "&Daily", {8, 84, 108, 20}};
  forms::RadioButton Weekly{RunPanel, "&Weekly", {8, 106, 108, 20}};
  forms::RadioButton Monthly{RunPanel, "&Monthly", {8, 128, 108, 20}};
  forms::RadioButton Other{RunPanel, "Oth&er", {8, 150, 108, 20}};
  forms::RadioButton Idle{RunPanel, "&Time Out", {8, 172, 108, 20}};

  forms::Panel OncePanel{*this, {136, 8, 250, 150}};
  forms::Label OnceTimeLabel{OncePanel, "Time", {0, 4, 60, 16}};
  forms::Edit OnceTimeHour{OncePanel, {64, 0, 30, 21}};
  forms::Label OnceColon{OncePanel, ":", {96, 4, 6, 16}};
  forms::Edit OnceTimeMin{OncePanel, {104, 0, 30, 21}};
  forms::ComboBox OnceTimePM{OncePanel, {140, 0, 50, 21}, forms::ComboStyle::DropDownList};
  forms::Label OnceMonthLabel{OncePanel, "Month", {0, 32, 60, 16}};
  forms::ComboBox OnceMonth{OncePanel, {64, 28, 126, 21}, forms::ComboStyle::DropDownList};
  forms::Label OnceDayLabel{OncePanel, "Day", {0, 60, 60, 16}};
  forms::Edit OnceDay{OncePanel, {64, 56, 40, 21}};
  forms::SpinButton OnceDaySpin{OncePanel, {106, 56, 16, 21}};
  forms::Label OnceYearLabel{OncePanel, "Year", {0, 88, 60, 16}};
  forms::Edit OnceYear{OncePanel, {64, 84, 50, 21}};
  forms::SpinButton OnceYearSpin{OncePanel, {116, 84, 16, 21}};

  forms::Panel HourlyPanel{*this, {136, 8, 250, 150}};
  forms::Label HourlyLabel{HourlyPanel, "Minutes past the hour", {0, 4, 150, 16}};
  forms::Edit HourlyMinutes{HourlyPanel, {154, 0, 40, 21}};
  forms::SpinButton HourlyMinutesSpin{HourlyPanel, {196, 0, 16, 21}};

  forms::Panel DailyPanel{*this, {136, 8, 250, 150}};
  forms::Label DailyTimeLabel{DailyPanel, "Time", {0, 4, 60, 16}};
  forms::Edit DailyHour{DailyPanel, {64, 0, 30, 21}};
  forms::Label DailyColon{DailyPanel, ":", {96, 4, 6, 16}};
  forms::Edit DailyMin{DailyPanel, {104, 0, 30, 21}};
  forms::ComboBox DailyPM{DailyPanel, {140, 0, 50, 21}, forms::ComboStyle::DropDownList};
  forms::CheckBox Monday{DailyPanel, "&Mon", {0, 32, 56, 20}};
  forms::CheckBox Tuesday{DailyPanel, "&Tue", {60, 32, 56, 20}};
  forms::CheckBox Wednesday{DailyPanel, "&Wed", {120, 32, 56, 20}};
  forms::CheckBox Thursday{DailyPanel, "Th&u", {180, 32, 56, 20}};
  forms::CheckBox Friday{DailyPanel, "&Fri", {0, 56, 56, 20}};
  forms::CheckBox Saturday{DailyPanel, "&Sat", {60, 56, 56, 20}};
  forms::CheckBox Sunday{DailyPanel, "Su&n", {120, 56, 56, 20}};

  forms::Panel WeeklyPanel{*this, {136, 8, 250, 150}};
  forms::Label WeeklyDayLabel{WeeklyPanel, "Day", {0, 4, 60, 16}};
  forms::ComboBox WeeklyDayOfWeek{WeeklyPanel, {64, 0, 126, 21}, forms::ComboStyle::DropDownList};
  forms::Label WeeklyTimeLabel{WeeklyPanel, "Time", {0, 32, 60, 16}};
  forms::Edit WeeklyHour{WeeklyPanel, {64, 28, 30, 21}};
  forms::Label WeeklyColon{WeeklyPanel, ":", {96, 32, 6, 16}};
  forms::Edit WeeklyMin{WeeklyPanel, {104, 28, 30, 21}};
  forms::ComboBox WeeklyPM{WeeklyPanel, {140, 28, 50, 21}, forms::ComboStyle::DropDownList};

  forms::Panel MonthlyPanel{*this, {136, 8, 250, 150}};
  forms::Label MonthlyDayLabel{MonthlyPanel, "Day of the month", {0, 4, 110, 16}};
  forms::Edit MonthlyDay{MonthlyPanel, {114, 0, 40, 21}};
  forms::SpinButton MonthlyDaySpin{MonthlyPanel, {156, 0, 16, 21}};
  forms::Label MonthlyTimeLabel{MonthlyPanel, "Time", {0, 32, 60, 16}};
  forms::Edit MonthlyHour{MonthlyPanel, {64, 28, 30, 21}};
  forms::Label MonthlyColon{MonthlyPanel, ":", {96, 32, 6, 16}};
  forms::Edit MonthlyMin{MonthlyPanel, {104, 28, 30, 21}};
  forms::ComboBox MonthlyPM{MonthlyPanel, {140, 28, 50, 21}, forms::ComboStyle::DropDownList};

  forms::Panel OtherPanel{*this, {136, 8, 250, 150}};
  forms::Label OtherStart{OtherPanel, "Start Macro", {0, 4, 80, 16}};
  forms::Label OtherEvery{OtherPanel, "every", {84, 4, 40, 16}};
  forms::Edit OtherMinutes{OtherPanel, {126, 0, 44, 21}};
  forms::SpinButton OtherMinutesSpin{OtherPanel, {172, 0, 16, 21}};
  forms::Label OtherUnit{OtherPanel, "minutes", {192, 4, 56, 16}};

  forms::Panel IdlePanel{*this, {136, 8, 250, 150}};
  forms::Label IdleStart{IdlePanel, "Start Macro", {0, 4, 80, 16}};
  forms::Label IdleAfter{IdlePanel, "after", {84, 4, 40, 16}};
  forms::Edit IdleMinutes{IdlePanel, {126, 0, 44, 21}};
  forms::SpinButton SpinButton1{IdlePanel, {172, 0, 16, 21}};
  forms::Label IdleUnit{IdlePanel, "minutes of idle time", {0, 28, 200, 16}};

  forms::Button UpdateButton{*this, "&Update", {136, 172, 80, 25}};
  forms::Button CancelButton{*this, "&Cancel", {226, 172, 80, 25}};

 protected:
  void FormShow() override;

 private:
  // The control of a name the schedule's checks use (ScheduleCheck.h).
  forms::Control* Named(std::string_view name);

  foundation::TMacroRec& cur_;
};

// Opens "Set Schedule" over `owner` on `curMacro`'s schedule; true when the
// user pressed "&Update" and the schedule was stored.
bool EditSchedule(forms::Owner owner, foundation::TMacroRec& curMacro);

}  // namespace editor::commands
