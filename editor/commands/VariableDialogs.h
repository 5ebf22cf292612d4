/*
 * Declares forms whose controls are data members, built in declaration order with their parent,
 * caption and bounds, so a group box or panel has to stand before the controls placed in it.
 * SetVariableDialog and the template ManNumberDialog hold what related dialogs share. Their
 * constructors are protected, and a second step (Finish or Build) is there for the derived class,
 * whose own radios exist only after the base is built. The outcome is left in plain public fields
 * such as Kind and VarNumber, while preset fields carry values the other way. VariableBridges
 * connects the dialogs to the script editor.
 */
#pragma once
// The dialogs that give a text, integer or decimal variable its value and
// that change a variable holding one: where the player takes the value from
// ("<TVAR:", "<IVAR:", "<DVAR:") and the operation it carries out on it
// ("<TMVAR:", "<NMVAR:", "<DMVAR:").
#include <string>
#include <type_traits>
#include <vector>

#include "editor/commands/Bridges.h"
#include "editor/commands/DialogEngine.h"

namespace editor::commands {

// What the three set-variable dialogs share: the variable list, the prompt
// memo and the value edit, and the result fields.
class SetVariableDialog : public CommandDialog {
 public:
  // The results start as not accepted, kind 0 and variable 0, so an opener that finds Accepted
  // false has nothing to take from the rest.
  bool Accepted = false;
  int Kind = 0;
  int VarNumber = 0;
  std::string ValueText;
  int PresetIndex = 0;

  // Bounds read left, top, width, height and are relative to the parent: a derived dialog's radio
  // at {8, 18, ...} lies inside Options, not at the form's corner.
  forms::Label VarLabel{*this, "Choose Variable Name", {8, 8, 160, 16}};
  forms::ComboBox VarName{*this, {8, 26, 100, 21}, forms::ComboStyle::DropDownList};
  // The derived dialogs put their radios in this box, so its height of 264 must cover the longest
  // list: the eleventh radio of TSetIntegerVars ends at 238 + 20 = 258, which leaves no room for
  // another row.
  forms::GroupBox Options{*this, "Command Options", {8, 56, 270, 264}};

  // PromptPanel and InitPanel share the corner (286, 56) and overlap, so a source can show one of
  // them but not both. The `shown` list given to Source is where a source names its controls.
  forms::Panel PromptPanel{*this, {286, 56, 230, 150}};
  forms::Label PromptLabel{PromptPanel, "Prompt Text", {4, 4, 200, 16}};
  forms::Memo MyMemo{PromptPanel, {4, 22, 220, 120}};
  forms::Panel InitPanel{*this, {286, 56, 230, 52}};
  forms::Label Label5{InitPanel, "Initial Value", {4, 4, 200, 16}};
  forms::Edit InitValue{InitPanel, {4, 22, 220, 21}};

 protected:
  // Protected, as this class is a base and not a dialog to open by itself. The derived radios do
  // not exist yet while this constructor runs, so it cannot describe the sources; that is left to
  // Source and Finish.
  SetVariableDialog(forms::Owner owner, std::string_view caption, int clientHeight);
  void FormShow() override;
  // A source: its radio, number and the value text's binding (none for the
  // sources without text); `label` is the caption of the value edit.
  Choice Source(forms::RadioButton& radio, int kind, std::vector<Binding> text,
                std::vector<forms::Control*> shown = {}, std::string label = {});
  // The description every set dialog ends with: the variable list, the
  // checks each source begins with, the defaults and the labels.
  void Finish(TokenId id, VarList list, std::vector<Choice> choices, std::vector<forms::Control*> panels);

 private:
  // The pointers do not own their controls. A radio of the derived dialog is destroyed before this
  // vector, so nothing may follow these pointers during destruction.
  std::vector<std::pair<forms::CheckControl*, std::string>> labels_;
};

// Adds ten sources for a text value to the shared controls. The base is complete before the radios
// below are built, so calls that take them, such as Source, belong in this class's constructor
// body and not in the base's.
class TSetStringVars : public SetVariableDialog {
 public:
  explicit TSetStringVars(forms::Owner owner);

  forms::RadioButton SetNow{Options, "&Set Value Now", {8, 18, 250, 20}};
  forms::RadioButton PromptFor{Options, "&Prompt For Value", {8, 42, 250, 20}};
  forms::RadioButton FromClip{Options, "Set Value From Clipbo&ard", {8, 66, 250, 20}};
  forms::RadioButton FromFile{Options, "Set Value From &File", {8, 90, 250, 20}};
  forms::RadioButton FromProg{Options, "Set &Value To Top Most Program Name", {8, 114, 250, 20}};
  forms::RadioButton FromTitle{Options, "Set Value To Top Most &Window Title", {8, 138, 250, 20}};
  forms::RadioButton CurFolder{Options, "Set Value To Current Fol&der Name", {8, 162, 250, 20}};
  forms::RadioButton INIFile{Options, "Set Value From &INI File", {8, 186, 250, 20}};
  forms::RadioButton FileName{Options, "Set Value To File Name (Prompt)", {8, 210, 250, 20}};
  forms::RadioButton FolderName{Options, "Set Value To Folder Name (Prompt)", {8, 234, 250, 20}};

  // Takes the same corner as the base's prompt and value panels and ends at 56 + 80 = 136.
  // INIPanel starts at 140, so the file name and the section and key can stand on the form
  // together.
  forms::Panel FilePanel{*this, {286, 56, 230, 80}};
  forms::Label FileLabel{FilePanel, "File Name", {4, 4, 200, 16}};
  forms::Edit FName{FilePanel, {4, 22, 220, 21}};
  forms::Button BrowseButton{FilePanel, "&Browse", {4, 48, 80, 25}};
  forms::Panel INIPanel{*this, {286, 140, 230, 100}};
  forms::Label SectionLabel{INIPanel, "Section Name", {4, 4, 200, 16}};
  forms::Edit SectionName{INIPanel, {4, 22, 220, 21}};
  forms::Label KeyLabel{INIPanel, "Key Name", {4, 50, 200, 16}};
  forms::Edit KeyName{INIPanel, {4, 68, 220, 21}};

  void BrowseButtonClick();
};

// Adds eleven sources for an integer. Its rows are 22 apart, not 24 as in the text dialog: at 24
// the last would end at 18 + 10 * 24 + 20 = 278, outside the 264 of Options.
class TSetIntegerVars : public SetVariableDialog {
 public:
  explicit TSetIntegerVars(forms::Owner owner);

  forms::RadioButton SetNow{Options, "&Set Value Now", {8, 18, 250, 20}};
  forms::RadioButton PromptFor{Options, "&Prompt For Value", {8, 40, 250, 20}};
  forms::RadioButton MouseX{Options, "Set Value From Mouse &X Position", {8, 62, 250, 20}};
  forms::RadioButton MouseY{Options, "Set Value From Mouse &Y Position", {8, 84, 250, 20}};
  forms::RadioButton FromFile{Options, "Set Value From The Size Of A &File", {8, 106, 250, 20}};
  forms::RadioButton SetRandom{Options, "Set A &Random Value", {8, 128, 250, 20}};
  forms::RadioButton WinTop{Options, "Set Value From Current Window &Top", {8, 150, 250, 20}};
  forms::RadioButton WinLeft{Options, "Set Value From Current Window &Left", {8, 172, 250, 20}};
  forms::RadioButton WinWidth{Options, "Set Value From Current Window &Width", {8, 194, 250, 20}};
  forms::RadioButton WinHeight{Options, "Set Value From Current Window &Height", {8, 216, 250, 20}};
  forms::RadioButton SetClip{Options, "Set Value From Clipboard", {8, 238, 250, 20}};

  // Overlaps PromptPanel and InitPanel of the base, so a source that asks for a file name cannot
  // show either of those as well.
  forms::Panel FilePanel{*this, {286, 56, 230, 80}};
  forms::Label FileLabel{FilePanel, "File Name", {4, 4, 200, 16}};
  forms::Edit FName{FilePanel, {4, 22, 220, 21}};
  forms::Button BrowseButton{FilePanel, "&Browse", {4, 48, 80, 25}};

  void BrowseButtonClick();
};

// Adds three radios and no panel of its own; a value typed now or a prompt text has its place in
// the panels the base provides.
class TSetdecimalVars : public SetVariableDialog {
 public:
  explicit TSetdecimalVars(forms::Owner owner);

  forms::RadioButton SetNow{Options, "&Set Value Now", {8, 18, 250, 20}};
  forms::RadioButton PromptFor{Options, "&Prompt For Value", {8, 42, 250, 20}};
  forms::RadioButton SetClip{Options, "Set From Clip&board", {8, 66, 250, 20}};
};

// Derives straight from CommandDialog, so it carries its own result and preset fields. Its fifteen
// operations share a few panels at the right, some of them on the same spot, and FillNewVar
// refills the second variable list to suit the checked operation.
class TManStringVars : public CommandDialog {
 public:
  explicit TManStringVars(forms::Owner owner);

  bool Accepted = false;
  int Kind = 0;
  int VarNumber = 0;
  int Var2Number = 0;
  std::string ValueText;
  int StartNumber = 0;
  int CountNumber = 0;
  int PresetIndex = 0;
  int PresetIndex2 = 0;

  // Fifteen rows, 22 apart: the last one ends at 326 + 20 = 346 of the box's 360, so a sixteenth
  // needs a taller box.
  forms::GroupBox Operations{*this, "Operation", {8, 8, 250, 360}};
  forms::RadioButton TrimAll{Operations, "&Trim", {8, 18, 230, 20}};
  forms::RadioButton LeftTrim{Operations, "&Left Trim", {8, 40, 230, 20}};
  forms::RadioButton RightTrim{Operations, "&Right Trim", {8, 62, 230, 20}};
  forms::RadioButton Strip{Operations, "&Strip CR/LF", {8, 84, 230, 20}};
  forms::RadioButton ConInt{Operations, "Convert To &Integer", {8, 106, 230, 20}};
  forms::RadioButton ConDec{Operations, "Convert To &Decimal", {8, 128, 230, 20}};
  forms::RadioButton AppText{Operations, "&Append Text", {8, 150, 230, 20}};
  forms::RadioButton AppVar{Operations, "Append Text String &Variable", {8, 172, 230, 20}};
  forms::RadioButton CopyWhole{Operations, "Copy &Whole Text", {8, 194, 230, 20}};
  forms::RadioButton CopyPart{Operations, "Copy &Part Of Text", {8, 216, 230, 20}};
  forms::RadioButton DelPart{Operations, "Delete Part Of Te&xt", {8, 238, 230, 20}};
  forms::RadioButton Upper{Operations, "&Uppercase", {8, 260, 230, 20}};
  forms::RadioButton Lower{Operations, "Low&ercase", {8, 282, 230, 20}};
  forms::RadioButton PadLeft{Operations, "Pad Left", {8, 304, 230, 20}};
  forms::RadioButton PadRight{Operations, "Pad Right", {8, 326, 230, 20}};

  forms::Label VarLabel{*this, "Variable To Trim", {266, 8, 200, 16}};
  forms::ComboBox VarName{*this, {266, 26, 100, 21}, forms::ComboStyle::DropDownList};
  // VarPanel, InitPanel and PadPanel lie on the same rectangle, so an operation can show one of
  // the three. CopyPanel starts at 110, just below their end at 106, and can be shown together
  // with one of them.
  forms::Panel VarPanel{*this, {266, 56, 240, 50}};
  forms::Label NewVarLabel{VarPanel, "Variable To Append From", {4, 4, 220, 16}};
  forms::ComboBox NewVar{VarPanel, {4, 22, 100, 21}, forms::ComboStyle::DropDownList};
  forms::Panel InitPanel{*this, {266, 56, 240, 50}};
  forms::Label InitLabel{InitPanel, "Text To Append", {4, 4, 220, 16}};
  forms::Edit InitValue{InitPanel, {4, 22, 230, 21}};
  forms::Panel CopyPanel{*this, {266, 110, 240, 100}};
  forms::Label StartLabel{CopyPanel, "Starting Position", {4, 4, 220, 16}};
  forms::Edit StartPos{CopyPanel, {4, 22, 80, 21}};
  forms::Label CountLabel{CopyPanel, "Characters to copy", {4, 50, 220, 16}};
  forms::Edit NumChars{CopyPanel, {4, 68, 80, 21}};
  forms::Panel PadPanel{*this, {266, 56, 240, 50}};
  forms::Label PadLabel{PadPanel, "Width of Text", {4, 4, 220, 16}};
  forms::Edit PadWidth{PadPanel, {4, 22, 80, 21}};

 protected:
  void FormShow() override;

 private:
  // NewVar holds the variables the checked operation asks for; `first`
  // selects its first entry (an operation chosen anew).
  void FillNewVar(bool first);
};

// What the integer and the decimal modify dialogs share; `Number` is the
// operands' type (int or double).
template <class Number>
class ManNumberDialog : public CommandDialog {
 public:
  bool Accepted = false;
  int Kind = 0;
  int VarNumber = 0;
  // Number is double in the decimal dialog, so operands and their presets keep fractions there,
  // while kinds and variable numbers stay int in both dialogs.
  Number Operand1 = 0;
  Number Operand2 = 0;
  int Operand1Kind = 0;
  int Operand2Kind = 0;
  int PresetVar = 0;
  Number PresetOperand1 = 0;
  Number PresetOperand2 = 0;

  forms::GroupBox Operations{*this, "Operation", {8, 8, 220, 190}};
  forms::RadioButton Add{Operations, "&Add", {8, 18, 200, 20}};
  forms::RadioButton Subtract{Operations, "&Subtract", {8, 40, 200, 20}};
  forms::RadioButton Multiply{Operations, "&Multiple", {8, 62, 200, 20}};
  forms::RadioButton Divide{Operations, "&Divide", {8, 84, 200, 20}};
  forms::RadioButton ConText{Operations, "Convert To &Text String", {8, 106, 200, 20}};
  // The row at 128 is left free between ConText at 106 and this radio at 150; the derived class
  // puts its conversion radio there.
  forms::RadioButton CopyValue{Operations, "Copy Val&ue", {8, 150, 200, 20}};

  forms::Label VarLabel{*this, "Variable To Receive Result", {236, 8, 200, 16}};
  forms::ComboBox VarName{*this, {236, 26, 100, 21}, forms::ComboStyle::DropDownList};

  // CalcPanel and CopyPanel share the corner (236, 56), so the two-operand controls and the
  // conversion or copy controls cannot be on screen together.
  forms::Panel CalcPanel{*this, {236, 56, 330, 140}};
  // The operands stand side by side: the first covers 0 to 150, the sign 154 to 170 and the second
  // 174 to 324 of the panel's 330. Each operand's two radios have that operand's own panel as
  // parent, which groups them apart from the other pair.
  forms::Panel Operand1Panel{CalcPanel, {0, 0, 150, 110}};
  forms::RadioButton AddVar1{Operand1Panel, "&Variable", {4, 4, 90, 20}};
  forms::RadioButton AddValue1{Operand1Panel, "V&alue", {4, 26, 90, 20}};
  forms::Label Operand1Label{Operand1Panel, "Variable", {4, 52, 140, 16}};
  // Var1 and Value1 start at the same point, so one has to be hidden while the other is in use;
  // the label above serves both. The same holds for Var2 and Value2.
  forms::ComboBox Var1{Operand1Panel, {4, 70, 100, 21}, forms::ComboStyle::DropDownList};
  forms::Edit Value1{Operand1Panel, {4, 70, 140, 21}};
  forms::Label MathSign{CalcPanel, "+", {154, 72, 16, 16}};
  forms::Panel Operand2Panel{CalcPanel, {174, 0, 150, 110}};
  forms::RadioButton AddVar2{Operand2Panel, "&Variable", {4, 4, 90, 20}};
  forms::RadioButton AddValue2{Operand2Panel, "V&alue", {4, 26, 90, 20}};
  forms::Label Operand2Label{Operand2Panel, "Variable", {4, 52, 140, 16}};
  forms::ComboBox Var2{Operand2Panel, {4, 70, 100, 21}, forms::ComboStyle::DropDownList};
  forms::Edit Value2{Operand2Panel, {4, 70, 140, 21}};

  forms::Panel CopyPanel{*this, {236, 56, 330, 110}};
  forms::Label CopyLabel{CopyPanel, "New Text Variable", {4, 4, 200, 16}};
  forms::ComboBox CopyVar{CopyPanel, {4, 22, 100, 21}, forms::ComboStyle::DropDownList};
  forms::Label DecLabel{CopyPanel, "Decimal Places", {4, 52, 200, 16}};
  forms::Edit DecPlaces{CopyPanel, {4, 70, 60, 21}};

 protected:
  // The template's members are declared here without bodies, so a further Number type works only
  // where their definitions are visible or explicitly instantiated.
  ManNumberDialog(forms::Owner owner, std::string_view caption);
  void FormShow() override;
  // Ends construction once the class below has made its conversion radio:
  // the integer dialog's "Convert To &Decimal", the decimal dialog's
  // "Truncate To &Integer".
  void Build(forms::RadioButton& convert);

 private:
  // A constant for each instance, false for int and true for double, so shared code can branch on
  // it at compile time.
  static constexpr bool IsDecimal() { return std::is_floating_point_v<Number>; }
  // The lists and edits from the preset fields, as FormShow gives them.
  void ApplyPresets();
  // CopyVar holds the variables of the checked conversion or copy.
  void FillCopyVar(bool first);
  // Starts null because the conversion radio is a member of the derived class and does not exist
  // while this base is built. It is not owned and must not be used in this class's destructor.
  forms::RadioButton* convert_ = nullptr;
};

// The int instance. ConDec can name Operations as its parent because the base's members are built
// first, and it fills the free row at 128.
class TManIntegerVars : public ManNumberDialog<int> {
 public:
  explicit TManIntegerVars(forms::Owner owner);
  forms::RadioButton ConDec{Operations, "Convert To &Decimal", {8, 128, 200, 20}};
};

// The double instance. Build takes a reference to the conversion radio, which exists only after
// the base constructor has returned, so that call belongs in this class's constructor body.
class TManDecimalVars : public ManNumberDialog<double> {
 public:
  explicit TManDecimalVars(forms::Owner owner);
  forms::RadioButton ConInt{Operations, "Truncate To &Integer", {8, 128, 200, 20}};
};

// The script editor's rows for these dialogs: kinds 125 … 130.
std::vector<BridgeRow> VariableBridges();

}  // namespace editor::commands
