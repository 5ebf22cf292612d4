/*
 * Declares four modal-style command dialogs: starting or activating a program, sending a window a
 * command, sizing or moving a window, and waiting for an event. Each dialog builds its controls
 * through member initialisers, which hand every control its parent, either the form itself or a
 * panel or box. Beside the controls stand plain members for the command's values, and nothing in
 * the declarations ties the two together. Members are constructed in the order they are declared,
 * so a panel must stay above the controls placed in it. WindowBridges supplies the rows that cover
 * these dialogs' commands.
 */
#pragma once
// The dialogs that act on a window and wait for something to happen.
#include <string>

#include "editor/commands/Bridges.h"
#include "editor/commands/DialogEngine.h"

namespace editor {
// Declared in editor, not in editor::commands, where the same words would create a different type.
// The forward declaration is enough because the header only keeps a pointer to it; code that calls
// through the pointer needs the full definition.
class MainLink;
}

namespace editor::commands {

// The three panels split the form into action, window title and program details, so a whole block
// can be handled through its parent. The letters marked with & differ within the class (A, L, U,
// W, B, S); a new caption needs a letter not yet taken.
class TDoActive : public CommandDialog {
 public:
  // The controls below already exist when the constructor body runs, since base class and member
  // initialisers come first.
  explicit TDoActive(forms::Owner owner);

  // Rectangles read left, top, width, height, relative to the parent. The last of the four rows
  // starts at 66 and is 20 high, so it ends at 86 and fits the panel's height of 100.
  forms::Panel ActionPanel{*this, {8, 8, 420, 100}};
  forms::RadioButton ActiveOnly{ActionPanel, "&Activate Window Only", {0, 0, 410, 20}};
  forms::RadioButton LaunchOnly{ActionPanel, "&Launch Program Only", {0, 22, 410, 20}};
  forms::RadioButton LaunchAct{ActionPanel, "La&unch Program and Activate Window", {0, 44, 410, 20}};
  forms::RadioButton ActiveLaunch{ActionPanel,
                                  "Activate &Window if Running Otherwise Launch Program and Activate Window",
                                  {0, 66, 410, 20}};
  forms::Panel TitlePanel{*this, {8, 112, 420, 70}};
  forms::Label TitleLabel{TitlePanel, "Window Title", {0, 0, 200, 16}};
  forms::Edit WinTitle{TitlePanel, {0, 18, 410, 21}};
  forms::Label PartialLabel{TitlePanel, "(May be partial title)", {0, 42, 200, 16}};
  forms::Panel ProgPanel{*this, {8, 188, 420, 176}};
  forms::Label PathLabel{ProgPanel, "Program Path/Name", {0, 0, 200, 16}};
  forms::Edit ProgPath{ProgPanel, {0, 18, 330, 21}};
  forms::Button BrowseButton{ProgPanel, "&Browse", {338, 16, 72, 25}};
  forms::Label ParamsLabel{ProgPanel, "Program Parameters", {0, 44, 200, 16}};
  forms::Edit Params{ProgPanel, {0, 62, 410, 21}};
  forms::Label DelayLabel{ProgPanel, "Delay (in seconds)", {0, 90, 130, 16}};
  forms::Edit DelaySecs{ProgPanel, {130, 88, 40, 21}};
  forms::Label RunLabel{ProgPanel, "Run", {200, 90, 40, 16}};
  // A DropDownList accepts only entries from its list, and none are given here, so the list has to
  // be filled before a choice is possible.
  forms::ComboBox RunStyle{ProgPanel, {240, 88, 120, 21}, forms::ComboStyle::DropDownList};
  forms::Label MaxSecsLabel{ProgPanel, "Max seconds to wait for program to activate", {0, 116, 290, 16}};
  // Captioned in seconds, whereas WaitMin in TDoWaitWin is captioned in minutes: a 2 typed here
  // means 2 seconds, there 120.
  forms::Edit MaxSecs{ProgPanel, {300, 114, 40, 21}};
  forms::CheckBox Bypass{ProgPanel, "Bypa&ss File Existence Check", {0, 140, 300, 20}};

  // These are ordinary variables: assigning one does not alter what a control shows, and typing in
  // an edit does not alter them until code copies the value across.
  int Kind = 0;
  std::string TitleText;
  std::string ProgramPath;
  std::string Parameters;
  int LaunchDelay = 0;
  int MaxWait = 0;
  int RunMode = 0;

  void BrowseButtonClick();
};

// The seven commands are children of the form, while the choice between current and specific
// window lives in WindowBox. The differing parents keep them two separate radio groups, so
// choosing a window does not clear the chosen command.
class TDoSystemCommand : public CommandDialog {
 public:
  explicit TDoSystemCommand(forms::Owner owner);

  forms::RadioButton DoMaximize{*this, "&Maximize Window", {8, 8, 180, 20}};
  forms::RadioButton DoMinimize{*this, "M&inimize Window", {8, 30, 180, 20}};
  forms::RadioButton DoRestore{*this, "&Restore Window", {8, 52, 180, 20}};
  forms::RadioButton DoClose{*this, "C&lose Window", {8, 74, 180, 20}};
  forms::RadioButton DoHide{*this, "&Hide Window", {8, 96, 180, 20}};
  forms::RadioButton DoShow{*this, "&Show Window (unhide)", {8, 118, 180, 20}};
  forms::RadioButton DoShutDown{*this, "Shut Down &Program", {8, 140, 180, 20}};
  forms::GroupBox WindowBox{*this, "Window", {200, 8, 220, 70}};
  forms::RadioButton CurrentWin{WindowBox, "Current &Window", {8, 18, 200, 20}};
  forms::RadioButton SpecificWin{WindowBox, "Speci&fic Window", {8, 42, 200, 20}};
  forms::Label TitleLabel{*this, "Window Title", {200, 86, 120, 16}};
  // Placed on the form below WindowBox, unlike in TDoSizeIt, so a change made to the box as a
  // parent does not reach this edit.
  forms::Edit WinTitle{*this, {200, 104, 220, 21}};
  forms::Label PartialLabel{*this, "(May be partial title)", {200, 128, 220, 16}};

  int Kind = 0;
  int CurrentWindow = 0;
  std::string TitleText;
};

// Combines one command, one target window and up to two parameters, each either a typed number or
// a variable.
class TDoSizeIt : public CommandDialog {
 public:
  explicit TDoSizeIt(forms::Owner owner);

  // The fifteen commands are one group of radio buttons on the form; the two
  // boxes only frame them.
  forms::GroupBox ResizeBox{*this, "Resize Commands", {8, 8, 230, 92}};
  // Starts 6 below the end of ResizeBox (8 + 92 = 100). The buttons it frames use form
  // coordinates, so moving this box means moving them as well.
  forms::GroupBox PositionBox{*this, "Position Commands", {8, 106, 230, 292}};
  forms::RadioButton ResExact{*this, "Specify Exact Size", {16, 26, 215, 20}};
  forms::RadioButton ResPixels{*this, "Enlarge/Decrease In Pixels", {16, 50, 215, 20}};
  forms::RadioButton ResPerc{*this, "Enlarge/Decrease By Percentage", {16, 74, 215, 20}};
  forms::RadioButton LocExact{*this, "Specify Exact Location", {16, 124, 215, 20}};
  forms::RadioButton LocPixels{*this, "Move In Pixels", {16, 146, 215, 20}};
  forms::RadioButton LocPerc{*this, "Move By Percentage", {16, 168, 215, 20}};
  forms::RadioButton LocCenter{*this, "Center on Screen", {16, 190, 215, 20}};
  forms::RadioButton LocTopLeft{*this, "Move To Top Left", {16, 212, 215, 20}};
  forms::RadioButton LocTopCenter{*this, "Move To Top Center", {16, 234, 215, 20}};
  forms::RadioButton LocTopRight{*this, "Move To Top Right", {16, 256, 215, 20}};
  forms::RadioButton LocLeftCenter{*this, "Move To Left Center", {16, 278, 215, 20}};
  forms::RadioButton LocRightCenter{*this, "Move To Right Center", {16, 300, 215, 20}};
  forms::RadioButton LocBottomLeft{*this, "Move To Bottom Left", {16, 322, 215, 20}};
  forms::RadioButton LocBottomCenter{*this, "Move To Bottom Center", {16, 344, 215, 20}};
  forms::RadioButton LocBottomRight{*this, "Move To Bottom Right", {16, 366, 215, 20}};

  forms::GroupBox WindowBox{*this, "Window", {248, 8, 260, 120}};
  forms::RadioButton CurrentWin{WindowBox, "Current &Window", {8, 18, 200, 20}};
  forms::RadioButton SpecificWin{WindowBox, "Speci&fic Window", {8, 40, 200, 20}};
  forms::Label TitleLabel{WindowBox, "Window Title", {8, 64, 200, 16}};
  forms::Edit WinTitle{WindowBox, {8, 82, 244, 21}};

  forms::GroupBox ParamPanel{*this, "Resize Dimensions", {248, 136, 260, 110}};
  forms::Label FirstLabel{ParamPanel, "Width", {8, 20, 90, 16}};
  // A panel of its own for each Value/Var pair keeps the two pairs independent; with one shared
  // parent, picking Var for the height would clear the choice for the width.
  forms::Panel FirstChoice{ParamPanel, {100, 16, 64, 40}};
  forms::RadioButton Value1{FirstChoice, "Value", {0, 0, 60, 20}};
  forms::RadioButton Var1{FirstChoice, "Var", {0, 20, 60, 20}};
  forms::Edit TheWidth{ParamPanel, {170, 16, 60, 21}};
  forms::ComboBox WVar{ParamPanel, {170, 38, 70, 21}, forms::ComboStyle::DropDownList};
  forms::Label SecondLabel{ParamPanel, "Height", {8, 66, 90, 16}};
  // The second parameter repeats the first one's layout 46 lower: 16 becomes 62 for the panel and
  // edit, 38 becomes 84 for the list. Keep that offset when moving either row.
  forms::Panel SecondChoice{ParamPanel, {100, 62, 64, 40}};
  forms::RadioButton Value2{SecondChoice, "Value", {0, 0, 60, 20}};
  forms::RadioButton Var2{SecondChoice, "Var", {0, 20, 60, 20}};
  forms::Edit TheHeight{ParamPanel, {170, 62, 60, 21}};
  forms::ComboBox HVar{ParamPanel, {170, 84, 70, 21}, forms::ComboStyle::DropDownList};

  int Kind = 0;
  int CurrentWindow = 0;
  std::string TitleText;
  // Decides how WidthValue is to be read, as a size or as a variable, so the two must be set
  // together; the height pair works the same way.
  bool WidthIsVar = false;
  int WidthValue = 0;
  bool HeightIsVar = false;
  int HeightValue = 0;
  // Set by the opener: the variables (1 … 50) the lists show when UseDefaults is false.
  int WidthVarPreset = 1;
  // Starts at 1 because the variables count from 1; 0 would name none of them.
  int HeightVarPreset = 1;
};

// Ten kinds of wait share one form. Their details go into panels stacked on the same spot, with
// the time limit in a separate panel beneath.
class TDoWaitWin : public CommandDialog {
 public:
  explicit TDoWaitWin(forms::Owner owner);

  forms::RadioButton WaitTitle{*this, "Wait For &Window Title To Appear", {8, 8, 250, 20}};
  forms::RadioButton WaitLose{*this, "Wait For W&indow Title To Lose Focus", {8, 28, 250, 20}};
  forms::RadioButton WaitProg{*this, "Wait For &Program To Terminate", {8, 48, 250, 20}};
  forms::RadioButton WaitKey{*this, "Wait For &Key Press", {8, 68, 250, 20}};
  forms::RadioButton WaitText{*this, "Wait For &Text", {8, 88, 250, 20}};
  forms::RadioButton WaitLeft{*this, "Wait For &Left Mouse Click", {8, 108, 250, 20}};
  forms::RadioButton WaitRight{*this, "Wait For &Right Mouse Click", {8, 128, 250, 20}};
  forms::RadioButton WaitMiddle{*this, "Wait For &Middle Mouse Click", {8, 148, 250, 20}};
  forms::RadioButton WaitPlayBack{*this, "Wait For Text To Play &Back", {8, 168, 250, 20}};
  forms::RadioButton WaitTime{*this, "Wait For Time To &Elapse", {8, 188, 250, 20}};

  // This rectangle is shared by the title, program, text, key and elapse panels, so only one of
  // them can usefully be visible at a time. A change of position or size has to be made in all
  // five.
  forms::Panel TitlePanel{*this, {8, 210, 400, 36}};
  forms::Label TitleLabel{TitlePanel, "Window Title", {0, 0, 100, 16}};
  forms::Edit WinTitle{TitlePanel, {100, 0, 200, 21}};
  forms::Label PartialTitle{TitlePanel, "(may be partial title)", {100, 22, 200, 14}};
  forms::Panel ProgPanel{*this, {8, 210, 400, 36}};
  forms::Label ProgLabel{ProgPanel, "Program Name", {0, 0, 100, 16}};
  forms::Edit ProgName{ProgPanel, {100, 0, 200, 21}};
  forms::Label PartialName{ProgPanel, "(may be partial name)", {100, 22, 200, 14}};
  forms::Button Button1{ProgPanel, "Li&st Programs", {305, 0, 95, 23}};
  forms::Panel TextPanel{*this, {8, 210, 400, 36}};
  forms::Label TextLabel{TextPanel, "Text To Wait For", {0, 0, 100, 16}};
  forms::Edit TheText{TextPanel, {100, 0, 200, 21}};
  forms::RadioButton CaseSense{TextPanel, "Case Sensiti&ve", {305, 0, 95, 20}};
  forms::Panel KeyPanel{*this, {8, 210, 400, 36}};
  forms::Label KeyLabel{KeyPanel, "Key To Wait For", {0, 0, 100, 16}};
  forms::ComboBox TheKey{KeyPanel, {100, 0, 100, 21}, forms::ComboStyle::DropDownList};
  forms::Panel ElapsePanel{*this, {8, 210, 400, 36}};
  forms::Label MinutesLabel{ElapsePanel, "Minutes To Wait", {0, 0, 100, 16}};
  forms::Edit Minutes{ElapsePanel, {100, 0, 60, 21}};
  forms::Label SecondsLabel{ElapsePanel, "Seconds", {170, 0, 60, 16}};
  forms::Edit Seconds{ElapsePanel, {230, 0, 40, 21}};
  // Begins at 248, just under the stacked panels, which end at 210 + 36 = 246. As the parent of
  // WaitIndef and WaitMax it keeps that choice apart from the ten kinds of wait on the form.
  forms::Panel TimePanel{*this, {8, 248, 400, 48}};
  forms::RadioButton WaitIndef{TimePanel, "Wait Indefinitely", {0, 0, 150, 20}};
  forms::RadioButton WaitMax{TimePanel, "Wait a maximum of", {0, 24, 150, 20}};
  forms::Edit WaitMin{TimePanel, {155, 22, 50, 21}};
  forms::Label MinutesNote{TimePanel, "minutes", {210, 24, 60, 16}};

  int WaitValue = 0;
  // The class has a single string but three edits for a title, a program and a text, so its
  // meaning depends on Kind.
  std::string Subject;
  int Kind = 0;
  int CaseSensitive = 0;
  // The main window, for the installed programs; without it "Li&st Programs" is disabled.
  MainLink* Link = nullptr;

  void Button1Click();
};

// The rows of activation and launch, window controls, size and position, and waits.
std::vector<BridgeRow> WindowBridges();

}  // namespace editor::commands
