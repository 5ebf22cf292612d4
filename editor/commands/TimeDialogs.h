#pragma once
// The date and time typing dialog, and the one-number dialog that serves both
// the Alt keypad sequence and the scheduler's check interval.
#include <vector>

#include "editor/commands/Bridges.h"
#include "editor/commands/DialogEngine.h"
#include "foundation/Settings.h"

namespace editor {
class MainLink;
}

namespace editor::commands {

class TDateOrTime : public CommandDialog {
 public:
  explicit TDateOrTime(forms::Owner owner);

  forms::Label TitleLabel{*this, "Select Date Format", {8, 6, 300, 16}};
  forms::ListBox TheFormat{*this, {8, 24, 300, 180}};
  forms::CheckBox Suppress{*this, "&Do not show leading zeros", {8, 210, 300, 20}};
  forms::Label SetDateLabel{*this, "Set date", {8, 238, 60, 16}};
  forms::Edit Days{*this, {70, 234, 40, 21}};
  forms::Label DaysIntoLabel{*this, "days into", {116, 238, 60, 16}};
  forms::Panel DirectionPanel{*this, {178, 234, 130, 22}};
  forms::RadioButton Future{DirectionPanel, "&future", {0, 0, 64, 20}};
  forms::RadioButton Past{DirectionPanel, "&past", {66, 0, 64, 20}};
  forms::CheckBox UseVar{*this, "Place in &variable", {8, 264, 140, 20}};
  forms::Label VarLabel{*this, "Variable Name", {150, 266, 90, 16}};
  forms::ComboBox VarName{*this, {240, 262, 68, 21}, forms::ComboStyle::DropDownList};

  // Set by the opener: time formats rather than date formats.
  bool IsTime = false;
  // Format 1 … 51 (26 for times): the opener's preset without defaults, the choice after OK.
  int FormatNo = 1;
  int ShowZeros = 1;
  int InFuture = 1;
  int DayOffset = 0;
  // Text variable 1 … 99 that receives the value; 0 types it.
  int VarNo = 0;
  // The opener's preset: list position of the variable to select without defaults.
  int VarIndex = -1;
  // The settings record that keeps the last choices; null keeps none.
  foundation::TSettingsRec* Settings = nullptr;

 protected:
  void FormShow() override;

 private:
  void DrawFormat(QPainter& canvas, int index, const QRect& rect, bool selected);
};

class TDoDelay : public CommandDialog {
 public:
  explicit TDoDelay(forms::Owner owner);

  forms::Label Label1{*this, "Keypad Numbers", {8, 12, 100, 16}};
  forms::Edit Seconds{*this, {110, 8, 60, 21}};
  forms::Label SecondsLabel{*this, "Seconds", {176, 12, 60, 16}};

  // Set by the opener.
  static constexpr int kAltKeypad = 3;
  static constexpr int kSchedulerFrequency = 5;
  int Mode = kAltKeypad;
  // Where the scheduler's interval is read and kept (frequency mode).
  foundation::TSettingsRec* Settings = nullptr;

 protected:
  void FormShow() override;

 private:
  void SchedulerOk();
};

// The main window's "&Timer Interval": how often the scheduler looks for a
// macro to run, then the [Scheduler] section saved and the player told to
// read it again.
void EditTimerInterval(forms::Owner owner, MainLink& link);

// The date and time lines.
std::vector<BridgeRow> DateTimeBridges();

}  // namespace editor::commands
