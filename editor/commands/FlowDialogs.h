/*
 * Declares four dialogs whose controls are members, each built in place with its parent, caption
 * and bounds. Members are constructed in the order they are declared, so a panel or group box has
 * to stand before the controls that name it as parent. The constructors wire the controls to token
 * fields, and the plain members after the controls hold the results for whoever opened the dialog.
 * FlowBridges offers all four as rows.
 */
#pragma once
// The dialogs that shape a macro's flow and timing: repeat loops and counters,
// delays, pauses and playback speed.
#include <string>

#include "editor/commands/Bridges.h"
#include "editor/commands/DialogEngine.h"

namespace editor::commands {

// Seven kinds of repeat command share one window. The checked radio button decides which panels on
// the right are shown, and several result members change meaning with it, so read RepeatKind
// before the others.
class TDoRepeat : public CommandDialog {
 public:
  explicit TDoRepeat(forms::Owner owner);

  forms::RadioButton StartRepeat{*this, "&Start Repeat", {8, 8, 200, 20}};
  forms::RadioButton PromptRepeat{*this, "Start Repeat with &Prompt", {8, 30, 200, 20}};
  forms::RadioButton VarRepeat{*this, "Start Repeat with &Variable", {8, 52, 200, 20}};
  forms::RadioButton RepeatUntil{*this, "Repeat &Until", {8, 74, 200, 20}};
  forms::RadioButton RepeatFolder{*this, "Repeat With &Folder", {8, 96, 200, 20}};
  forms::RadioButton EndRepeat{*this, "&End Repeat", {8, 118, 200, 20}};
  forms::RadioButton RepeatCounter{*this, "&Incremental Counter", {8, 140, 200, 20}};

  // Four more panels start at this same spot, so no two of them can be shown at once; each choice
  // lists the ones it needs.
  forms::Panel RepPanel{*this, {216, 4, 300, 90}};
  forms::Label CountLabel{RepPanel, "Repeat Count", {4, 4, 120, 16}};
  forms::Edit Count{RepPanel, {130, 2, 80, 21}};
  forms::Label StartLabel{RepPanel, "Counter Start", {4, 32, 120, 16}};
  forms::Edit CStart{RepPanel, {130, 30, 80, 21}};
  forms::Label StepLabel{RepPanel, "Counter Step", {4, 60, 120, 16}};
  forms::Edit CStep{RepPanel, {130, 58, 80, 21}};

  // Used by three choices. Its top is only a starting value, since the layout step moves it to 96,
  // 4 or 41.
  forms::Panel CounterPanel{*this, {216, 96, 300, 34}};
  forms::CheckBox PlaceVar{CounterPanel, "Pl&ace Counter in Variable", {4, 6, 190, 20}};
  forms::ComboBox CounterVar{CounterPanel, {200, 4, 80, 21}, forms::ComboStyle::DropDownList};

  forms::Panel RepVarPanel{*this, {216, 4, 300, 34}};
  forms::Label RepVarLabel{RepVarPanel, "Repeat using Variable", {4, 6, 150, 16}};
  forms::ComboBox RepVar{RepVarPanel, {200, 4, 80, 21}, forms::ComboStyle::DropDownList};

  forms::Panel ConditionPanel{*this, {216, 4, 300, 130}};
  forms::ComboBox VarList{ConditionPanel, {4, 4, 80, 21}, forms::ComboStyle::DropDownList};
  // These six belong to ConditionPanel, while the seven choices belong to the dialog. A
  // repeat-until needs one checked in each set.
  forms::RadioButton Equal{ConditionPanel, "=", {90, 4, 50, 20}};
  forms::RadioButton NotEqual{ConditionPanel, "<>", {140, 4, 50, 20}};
  forms::RadioButton LessThan{ConditionPanel, "<", {190, 4, 50, 20}};
  forms::RadioButton GreaterThan{ConditionPanel, ">", {90, 28, 50, 20}};
  forms::RadioButton GreaterEqual{ConditionPanel, ">=", {140, 28, 50, 20}};
  forms::RadioButton LessEqual{ConditionPanel, "<=", {190, 28, 50, 20}};
  forms::Edit CondValue{ConditionPanel, {4, 60, 280, 21}};

  forms::Panel WidthPanel{*this, {216, 4, 300, 34}};
  forms::Label WidthLabel{WidthPanel, "Counter Width", {4, 6, 120, 16}};
  forms::Edit CounterWidth{WidthPanel, {130, 4, 40, 21}};

  forms::Panel FilePanel{*this, {216, 4, 300, 130}};
  forms::ComboBox FileVar{FilePanel, {4, 4, 80, 21}, forms::ComboStyle::DropDownList};
  forms::RadioButton FileOnly{FilePanel, "File &Name Only", {4, 32, 130, 20}};
  forms::RadioButton FullPath{FilePanel, "Fu&ll Path", {140, 32, 130, 20}};
  forms::Edit FolderName{FilePanel, {4, 60, 280, 21}};
  forms::Button Browse{FilePanel, "&Browse For Folder", {4, 88, 140, 25}};

  // 1 to 7, the number given to the checked choice in the constructor, which is not the order of
  // the buttons above: EndRepeat is 3 and RepeatUntil is 6.
  int RepeatKind = 0;
  // The count for a plain repeat, 0 for a prompt, a variable's number for the variable, until and
  // folder choices, and the width for a counter.
  int RepeatNumber = 0;
  // The counter's first value, except that a repeat-until keeps its comparison (1 to 6) here and a
  // folder keeps 2 for full path or 1 for name only.
  int RepeatStart = 1;
  // The counter's step, or for a repeat-until the type of the compared variable: 1 to 5 for T, N,
  // D, F, L.
  int RepeatStep = 1;
  int PlaceCounter = 0;
  int CounterVarNumber = 1;  // the counter variable's number ("CounterVar" names its list)
  // The value compared with, or the trimmed folder name; End Repeat and the counter clear it.
  std::string RepeatText;
  // Holds a list index for the counter's variable, where 0 is the first entry, but the variable's
  // own number for a repeat-until.
  int VarIndex = 0;
  // Kept apart from VarIndex because a repeat by variable needs two variables at once.
  int RepVarIndex = 0;

  void BrowseClick();

 private:
  // The place-counter flag and variable of the three start choices.
  Binding CounterBinding();
  void OutputsFrom(const TokenFields& f);
};

class TDoDelay2 : public CommandDialog {
 public:
  explicit TDoDelay2(forms::Owner owner);

  forms::RadioButton DelSecs{*this, "Delay in Seconds", {8, 8, 200, 20}};
  forms::RadioButton DelMilli{*this, "Delay in Milliseconds", {8, 30, 200, 20}};
  forms::RadioButton TimedDel{*this, "Timed Delay in Seconds", {8, 52, 200, 20}};
  // Shared by all three choices; its permitted length and range change with the checked one.
  forms::Edit Seconds{*this, {220, 28, 80, 21}};

  // In seconds or milliseconds, depending on DelayKind: 1 and 3 are seconds, 2 is milliseconds.
  double DelayValue = 0;
  int DelayKind = 0;
};

class TDoPausePos : public CommandDialog {
 public:
  explicit TDoPausePos(forms::Owner owner);

  forms::RadioButton BasicPause{*this, "&Basic Pause", {8, 8, 150, 20}};
  forms::RadioButton ComplexPause{*this, "Complex &Pause", {8, 32, 150, 20}};
  forms::GroupBox LocationGroup{*this, "Location", {8, 60, 300, 80}};
  forms::Label TopLabel{LocationGroup, "Top Coordinate", {8, 20, 120, 16}};
  forms::Edit TopCoord{LocationGroup, {140, 18, 50, 21}};
  forms::Label LeftLabel{LocationGroup, "Left Coordinate", {8, 48, 120, 16}};
  forms::Edit LeftCoord{LocationGroup, {140, 46, 50, 21}};
  forms::GroupBox MessageGroup{*this, "Message", {8, 146, 300, 60}};
  forms::Edit PauseMessage{MessageGroup, {8, 22, 284, 21}};

  // 1 for a basic pause, 2 for a complex one. The position and message below are set only for 2.
  int PauseKind = 0;
  int PauseLeft = 0;
  int PauseTop = 0;
  std::string PauseMessage_;  // the trimmed message ("PauseMessage" names its edit)
};

class TDoSpeed : public CommandDialog {
 public:
  explicit TDoSpeed(forms::Owner owner);

  forms::RadioButton KeyboardSpeed{*this, "&Keyboard Speed", {8, 8, 150, 20}};
  forms::RadioButton MouseSpeed{*this, "&Mouse Speed", {8, 30, 150, 20}};
  forms::RadioButton MacroSpeed{*this, "M&acro Speed", {8, 52, 150, 20}};
  forms::Label CountLabel{*this, "Delay in Milliseconds", {170, 10, 140, 16}};
  forms::Edit Count{*this, {170, 30, 80, 21}};

  int SpeedKind = 0;
  // Milliseconds for keyboard (1) and mouse (2) speed, and 0 for macro speed (3).
  int SpeedDelay = 0;
  // Set by macro speed alone; the other two put it back to 1.0.
  double SpeedFactor = 1.0;
};

// The rows of repeats, delays, pauses and speeds.
std::vector<BridgeRow> FlowBridges();

}  // namespace editor::commands
