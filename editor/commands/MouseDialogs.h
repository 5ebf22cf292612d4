#pragma once
// The mouse commands: clicks, presses and releases of the three buttons,
// moves, wheel turns; and the start of the mouse locator, which shows the
// pointer's coordinates for the user to type in.
#include <string>
#include <vector>

#include "editor/commands/Bridges.h"
#include "editor/commands/DialogEngine.h"

namespace editor::commands {

class TDoMouse : public CommandDialog {
 public:
  explicit TDoMouse(forms::Owner owner);

  forms::GroupBox Commands{*this, "Commands", {8, 4, 184, 340}};
  forms::RadioButton MouseMove{Commands, "Mouse Mo&ve", {8, 18, 170, 20}};
  forms::RadioButton LeftClick{Commands, "&Left Button Click", {8, 39, 170, 20}};
  forms::RadioButton LeftDblClick{Commands, "L&eft Button Double Click", {8, 60, 170, 20}};
  forms::RadioButton LeftDown{Commands, "Le&ft Button Down", {8, 81, 170, 20}};
  forms::RadioButton LeftUp{Commands, "Lef&t Button Up", {8, 102, 170, 20}};
  forms::RadioButton RightClick{Commands, "&Right Button Click", {8, 123, 170, 20}};
  forms::RadioButton RightDblClick{Commands, "R&ight Button Double Click", {8, 144, 170, 20}};
  forms::RadioButton RightDown{Commands, "Ri&ght Button Down", {8, 165, 170, 20}};
  forms::RadioButton RightUp{Commands, "Rig&ht Button Up", {8, 186, 170, 20}};
  forms::RadioButton MiddleClick{Commands, "&Middle Button Click", {8, 207, 170, 20}};
  forms::RadioButton MiddleDblClick{Commands, "Mi&ddle Button Double Click", {8, 228, 170, 20}};
  forms::RadioButton MiddleDown{Commands, "Middle B&utton Down", {8, 249, 170, 20}};
  forms::RadioButton MiddleUp{Commands, "Middle Button U&p", {8, 270, 170, 20}};
  forms::RadioButton WheelForward{Commands, "Mouse &Wheel Forward", {8, 291, 170, 20}};
  forms::RadioButton WheelBackward{Commands, "Mouse Wheel &Backward", {8, 312, 170, 20}};

  forms::GroupBox Movement{*this, "Movement", {200, 4, 185, 260}};
  forms::RadioButton ToScreen{Movement, "Relative To &Screen", {8, 18, 170, 20}};
  forms::RadioButton ToWindows{Movement, "Relative To Wi&ndow", {8, 39, 170, 20}};
  forms::RadioButton ToPosition{Movement, "Relative To L&ast Position", {8, 60, 170, 20}};
  forms::RadioButton ToCaret{Movement, "To Caret Position", {8, 81, 170, 20}};
  forms::Label XLabel{Movement, "X Position", {8, 108, 80, 16}};
  forms::Panel XKind{Movement, {8, 126, 170, 20}};
  forms::RadioButton Value1{XKind, "Value", {0, 0, 70, 20}};
  forms::RadioButton Var1{XKind, "Variable", {74, 0, 90, 20}};
  forms::Edit XPos{Movement, {8, 148, 70, 21}};
  forms::ComboBox XVar{Movement, {90, 148, 80, 21}, forms::ComboStyle::DropDownList};
  forms::Label YLabel{Movement, "Y Position", {8, 176, 80, 16}};
  forms::Panel YKind{Movement, {8, 194, 170, 20}};
  forms::RadioButton Value2{YKind, "Value", {0, 0, 70, 20}};
  forms::RadioButton Var2{YKind, "Variable", {74, 0, 90, 20}};
  forms::Edit YPos{Movement, {8, 216, 70, 21}};
  forms::ComboBox YVar{Movement, {90, 216, 80, 21}, forms::ComboStyle::DropDownList};

  forms::GroupBox Wheel{*this, "Wheel", {200, 4, 185, 60}};
  forms::Label ClicksLabel{Wheel, "Wheel Clicks", {8, 24, 90, 16}};
  forms::Edit NumClicks{Wheel, {100, 20, 60, 21}};

  forms::Button Launch{*this, "Launch Mouse Locator", {200, 272, 185, 25}};

  bool XIsVar = false;
  int XValue = 0;
  bool YIsVar = false;
  int YValue = 0;
  int WheelClicks = 1;
  int Kind = 0;
  int MoveKind = 1;
  // Set by the opener: the variables (1 … 50) to select without defaults.
  int XVarPreset = 0;
  int YVarPreset = 0;
  // The folder of the mouse locator; empty: this program's own folder.
  std::string ProgDir;

  void LaunchClick();

 private:
  // The generated mouse-move checks and field of one axis.
  void DescribeAxis(Choice& move, bool x);
};

// The mouse lines.
std::vector<BridgeRow> MouseBridges();

}  // namespace editor::commands
