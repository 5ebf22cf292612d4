/*
 * Declares the dialogs with their controls as public members, so that bridge code can set a
 * control before the dialog is shown. Controls are constructed in declaration order and take their
 * parent by reference, so a group or panel has to be declared before what it holds. The plain
 * members next to them carry results: an accepted OK fills them from the built fields, while a
 * cancel leaves them alone. In TIfVariable some of them are also input, read when the form is
 * shown.
 */
#pragma once
// The dialogs that open a conditional block: a file, folder, window, program
// or clipboard condition, a variable compared with a value or another
// variable, and a question whose two buttons choose the branch.
#include <string>
#include <vector>

#include "editor/commands/Bridges.h"
#include "editor/commands/DialogEngine.h"

namespace editor {
// A forward declaration is enough, as this header holds just a pointer to it.
class MainLink;
}

namespace editor::commands {

// One text row serves the fourteen conditions; its label, picker and option row change with the
// checked radio.
class TIfOtherCondition : public CommandDialog {
 public:
  explicit TIfOtherCondition(forms::Owner owner);

  forms::GroupBox Commands{*this, "Commands", {8, 8, 424, 180}};
  // The radios are declared in the order of their condition numbers, but it is the array in the
  // constructor that assigns the numbers.
  forms::RadioButton IfFile{Commands, "If &File Exists", {8, 18, 200, 20}};
  forms::RadioButton IfFolder{Commands, "If Fol&der Exists", {8, 40, 200, 20}};
  forms::RadioButton WindowTop{Commands, "If &Window On Top", {8, 62, 200, 20}};
  forms::RadioButton WindowRun{Commands, "If W&indow Running", {8, 84, 200, 20}};
  forms::RadioButton ProgramTop{Commands, "If &Program On Top", {8, 106, 200, 20}};
  forms::RadioButton ProgramRun{Commands, "If P&rogram Running", {8, 128, 200, 20}};
  forms::RadioButton IfClip{Commands, "If Clipboard Te&xt Equals", {8, 150, 200, 20}};
  forms::RadioButton IfClipCon{Commands, "If C&lipboard Contains", {214, 18, 200, 20}};
  forms::RadioButton IfNoFile{Commands, "If File Do&es Not Exist", {214, 40, 200, 20}};
  forms::RadioButton IfNoFolder{Commands, "If Folder Does &Not Exist", {214, 62, 200, 20}};
  forms::RadioButton IfWinNoTop{Commands, "If Window Not On &Top", {214, 84, 200, 20}};
  forms::RadioButton IfWinNoRun{Commands, "If Window Not R&unning", {214, 106, 200, 20}};
  forms::RadioButton IfProgNoTop{Commands, "If Progr&am Not On Top", {214, 128, 200, 20}};
  forms::RadioButton IfProgNoRun{Commands, "If Progra&m Not Running", {214, 150, 200, 20}};
  forms::Panel FilePanel{*this, {8, 194, 424, 44}};
  forms::Label Label6{FilePanel, "File Name", {0, 0, 200, 16}};
  forms::Edit FolderName{FilePanel, {0, 18, 340, 21}};
  forms::Button Browse{FilePanel, "&Browse", {348, 16, 74, 25}};
  // Shares top 244 with MatchPanel and UpperMatch. The layout callback shows at most one of the
  // three.
  forms::CheckBox SearchPath{*this, "S&earch Path", {8, 244, 200, 20}};
  forms::Panel MatchPanel{*this, {8, 244, 300, 22}};
  forms::RadioButton Exact{MatchPanel, "&Exact Match", {0, 0, 130, 20}};
  forms::RadioButton Partial{MatchPanel, "P&artial Match", {140, 0, 130, 20}};
  forms::CheckBox UpperMatch{*this, "Mu&st match uppercase and lowercase", {8, 244, 300, 20}};

  // The condition number after OK, 1 to 16, where 15 and 16 are the clipboard conditions that
  // match case.
  int Kind = 0;
  // The option field: 2 for a partial window match or a file not searched on the path, otherwise
  // 1.
  int MatchKind = 0;
  std::string Subject;
  // The main window, for the installed programs of the program picker.
  MainLink* Link = nullptr;

  void BrowseClick();
};

// Compares the variable chosen on the left with a typed value or with a second variable of the
// same type.
class TIfVariable : public CommandDialog {
 public:
  explicit TIfVariable(forms::Owner owner);

  forms::Label VarLabel{*this, "Variable", {8, 8, 90, 16}};
  forms::ListBox VarList{*this, {8, 26, 90, 170}};
  forms::GroupBox CompareBox{*this, "Condition", {106, 8, 110, 188}};
  forms::RadioButton Equal{CompareBox, "=", {10, 18, 90, 20}};
  forms::RadioButton NotEqual{CompareBox, "<>", {10, 42, 90, 20}};
  forms::RadioButton LessThan{CompareBox, "<", {10, 66, 90, 20}};
  forms::RadioButton GreaterThan{CompareBox, ">", {10, 90, 90, 20}};
  forms::RadioButton GreaterEqual{CompareBox, ">=", {10, 114, 90, 20}};
  forms::RadioButton LessEqual{CompareBox, "<=", {10, 138, 90, 20}};
  forms::RadioButton ItContains{CompareBox, "Contains", {10, 162, 90, 20}};
  forms::GroupBox ValueBox{*this, "Compare To", {224, 8, 200, 188}};
  forms::RadioButton DoValue{ValueBox, "V&alue", {10, 18, 80, 20}};
  forms::Edit CondValue{ValueBox, {10, 40, 180, 21}};
  forms::RadioButton DoVariable{ValueBox, "&Variable", {10, 68, 80, 20}};
  forms::ListBox Var2List{ValueBox, {10, 90, 90, 90}};

  // 1 to 3 for T, N or D against a value, 4 to 6 for the same letters against a variable. Set
  // before showing, it chooses what ApplyPresets selects.
  int VarKind = 0;
  // 1 to 3 after comparing with a variable, 0 after comparing with a value; it does not get the 3
  // added to VarKind.
  int Var2Kind = 0;
  int VarNumber = 0;
  int Var2Number = 0;
  // 1 to 7 in the order of the radios above.
  int Comparison = 0;
  // The typed value, or the name of the second variable, such as "N7", when VarKind is 4 or more.
  std::string CompareText;
  // The number of the first variable as input. The result goes to VarNumber instead, so the two
  // can differ after OK.
  int PresetVar = 0;

 private:
  // The comparison radios, "=" first.
  std::vector<forms::RadioButton*> Comparisons();
  // Copies VarKind, PresetVar, Comparison and CompareText into the controls.
  void ApplyPresets();
};

// The four radios choose the pair of buttons; the names are asked for with the last one.
class TIfMessage : public CommandDialog {
 public:
  explicit TIfMessage(forms::Owner owner);

  forms::Label CapLabel{*this, "Caption", {8, 8, 200, 16}};
  forms::Edit CapTitle{*this, {8, 26, 400, 21}};
  forms::Label MsgLabel{*this, "Message", {8, 52, 200, 16}};
  forms::Memo MyMemo{*this, {8, 70, 400, 100}};
  forms::GroupBox ButtonBox{*this, "Buttons To Use", {8, 176, 400, 70}};
  forms::RadioButton YesNo{ButtonBox, "&Yes and No", {10, 18, 180, 20}};
  forms::RadioButton OkCan{ButtonBox, "O&k and Cancel", {200, 18, 180, 20}};
  forms::RadioButton TrueFalse{ButtonBox, "&True and False", {10, 42, 180, 20}};
  forms::RadioButton UserDef{ButtonBox, "&User Defined", {200, 42, 180, 20}};
  // Visible and enabled while UserDef is checked, and the button row moves down to make room.
  forms::Panel ButtonPanel{*this, {8, 252, 400, 44}};
  forms::Label TrueLabel{ButtonPanel, "True Button Name", {0, 0, 190, 16}};
  forms::Edit TrueButton{ButtonPanel, {0, 18, 190, 21}};
  forms::Label FalseLabel{ButtonPanel, "False Button Name", {200, 0, 190, 16}};
  forms::Edit FalseButton{ButtonPanel, {200, 18, 190, 21}};

  std::string MessageText;
  std::string CaptionText;
  // Taken from the token fields, which no binding fills unless UserDef is chosen.
  std::string TrueName;
  std::string FalseName;
  // 1 to 4 in the order YesNo, OkCan, TrueFalse, UserDef.
  int Kind = 0;
};

// Kinds 140 … 150.
std::vector<BridgeRow> ConditionBridges();

}  // namespace editor::commands
