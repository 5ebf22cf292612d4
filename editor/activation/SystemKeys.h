#pragma once
// "System Hot Keys": the keys of LoomRun's five built-in commands, which
// live in the five SYSTEM macros of the file (each names its command by the
// digit of its title), taken by pressing them, and what the menu of the
// topmost window's hot keys shows. Unlike the other macro dialogs it writes
// the changed SYSTEM macro records itself.
#include <array>
#include <cstdint>
#include <string_view>

#include "forms/Forms.h"
#include "foundation/HotKeyEdit.h"

namespace editor {
class MainLink;
}

namespace editor::activation {

inline constexpr std::string_view kSameSystemKeyText =
    "The same hot key has been assigned to more than one system command.";
inline constexpr std::string_view kMissingSystemMacroText = "(missing)";

class TSystemKeys : public forms::Form {
 public:
  TSystemKeys(forms::Owner owner, MainLink& link);

  // The command (1 editor, 2 capture, 3 resume, 4 menu, 5 terminate) whose
  // field has the focus.
  std::int32_t EntryCommand = 0;
  // By command in the order Terminate, Editor, Capture, Resume, Menu.
  std::array<std::int32_t, 5> KeyCodes{};
  std::array<std::int32_t, 5> OldKeyCodes{};
  // 0: the file holds no SYSTEM macro for the command; it is never written.
  std::array<std::int32_t, 5> MacroNumbers{};
  std::uint8_t Changed = 0;
  // Set by the opener: the command whose field has the focus first.
  std::uint32_t FocusCommand = 0;

  // WM_USER+1 in the field of `EntryCommand`; false when refused.
  bool WMHotKeyIndex(int code);
  void OkButtonClick();

  forms::Label Label1{*this, "Activate Editor", {8, 10, 200, 16}};
  foundation::THotKeyEdit ActProg{*this, {212, 8, 160, 21}};
  forms::Label Label2{*this, "Start/Stop Capture", {8, 38, 200, 16}};
  foundation::THotKeyEdit StartCap{*this, {212, 36, 160, 21}};
  forms::Label Label3{*this, "Resume Pause", {8, 66, 200, 16}};
  foundation::THotKeyEdit Resume{*this, {212, 64, 160, 21}};
  forms::Label Label4{*this, "Display Menu of all Hot Keys associated with top most Window", {8, 94, 200, 32}};
  foundation::THotKeyEdit MenuTop{*this, {212, 92, 160, 21}};
  forms::Label Label5{*this, "Terminate Program", {8, 132, 200, 16}};
  foundation::THotKeyEdit TermProg{*this, {212, 130, 160, 21}};
  forms::Label PressLabel{*this, "(Press the Hot Key)", {380, 10, 120, 16}};
  forms::GroupBox ShowBox{*this, "What To Show On Popup Menu", {8, 160, 492, 48}};
  forms::RadioButton ShowText{ShowBox, "First Part of Macro", {8, 20, 150, 18}};
  forms::RadioButton ShowIcon{ShowBox, "Icons", {170, 20, 120, 18}};
  forms::RadioButton ShowNick{ShowBox, "Nickname and Scope", {300, 20, 180, 18}};
  forms::Button OkButton{*this, "&Ok", {250, 218, 75, 25}};
  forms::Button CancelButton{*this, "&Cancel", {335, 218, 75, 25}};
  forms::Button HelpButton{*this, "&Help", {420, 218, 75, 25}};

 protected:
  void FormShow() override;
  void FormClose() override;

 private:
  // The field of a command, and the place of a command in the arrays.
  foundation::THotKeyEdit& FieldOf(int command);
  static std::size_t IndexOf(int command) { return static_cast<std::size_t>(command % 5); }
  void ShowCode(int command);

  MainLink& link_;
};

// The main window's "System Hot Keys": the dialog with the command of the
// selected SYSTEM macro in focus, under the file's lock.
void DoSystemKeys(forms::Form& main, MainLink& link);
// The same dialog under a lock the caller holds, with the command of macro n
// in focus when n is a SYSTEM macro; 1 when it rewrote system macros (the
// list and the hot keys are renewed then), else 0.
int EditSystemKeys(forms::Form& main, MainLink& link, int n);

}  // namespace editor::activation
