#pragma once
// "Add Macro": the first step of every macro made by hand. The user chooses
// how the macro starts (a hot key, a Snipword, a schedule, a window title, a
// mouse click, nothing yet, or a popup or floating menu) and how it is made;
// the dialog checks the activation, writes it into `CurMacro` and opens the
// editor chosen for a new macro. It never writes the macro file: `DoAdd`, the
// main window's command, appends the macro the editor saved.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "editor/activation/HotKeyPicker.h"
#include "forms/Forms.h"
#include "foundation/HotKeyEdit.h"
#include "foundation/MacroRec.h"

namespace editor {
class MainLink;
}

namespace editor::activation {

inline constexpr std::string_view kNoHotKeyText = "No hot key selected.  Please select one.";
inline constexpr std::string_view kNoSnipwordText = "No Snipword name entered.";
inline constexpr std::string_view kNoTitleText = "No Window title has been entered.";
inline constexpr std::string_view kHotKeyHeldText =
    "Selected Hot Key is already either a GLOBAL or Popup Menu Hot Key.  Hot Key cannot be added.";
inline constexpr std::string_view kNoMacrosYetText =
    "No macros have been defined yet.  A popup or floating menu is created with existing macros.";
inline constexpr std::string_view kLeftButtonText =
    "Minimize and maximize buttons are unavailable with the left mouse click.";
inline constexpr std::string_view kMacroLimitText = "Maximum number of hot keys has been reached.  Add not allowed.";
inline constexpr std::string_view kRouteMissingText =
    "This way of making a macro is not part of this version of Keyloom Editor yet.  Please choose another one.";

// What an editor opened for a new macro is told, and what it gives back.
struct TNewMacroCall {
  forms::Form& Owner;
  MainLink& Link;
  // `CurMacro` with the activation written.
  foundation::TMacroRec& CurMacro;
  // 1 hot key, 2 timed, 3 Snipword, 6 none, 7 window title, 8 mouse click;
  // 0 for a menu.
  std::uint32_t MacroType = 0;
  // The key's name, "None", "Snipword: " and the name for a capture, or
  // empty when the activation names no key.
  std::string HotKeyLabel;
  std::uint8_t KeyShared = 0;
  std::uint8_t IsFloating = 0;
  std::uint8_t GlobalTaken = 0;
  std::int32_t MacroNumber = 0;
};
struct TNewMacroResult {
  bool Saved = false;
  bool TrayChanged = false;
  // The macro was appended and is being recorded: the capture's end writes
  // it and gives the lock back.
  bool Capturing = false;
};
// An editor built in its own unit: shows itself modally over the call's owner.
using TNewMacroRoute = std::function<TNewMacroResult(TNewMacroCall&)>;

class TAddNewHotKey : public forms::Form {
 public:
  TAddNewHotKey(forms::Owner owner, MainLink& link);

  // --- public fields ---
  TGlobalKeys GlobalKeys{};
  std::uint8_t GlobalTaken = 0;
  std::uint8_t HaveMacros = 0;
  std::int32_t NewNumber = 0;
  std::uint8_t IsModify = 0;
  std::uint8_t Saved = 0;
  std::uint8_t TrayChanged = 0;
  std::uint8_t IsFloating = 0;
  std::uint8_t Capturing = 0;

  // The direct editor ("&Enter Directly"), the menu builder ("&Build Menu")
  // and the capture ("&Capture Macro"); an empty one says that the way is
  // not available and keeps the dialog open. The capture is given the new
  // macro's table entry written and announced.
  TNewMacroRoute DoModifyRoute;
  TNewMacroRoute DoBuildMenuRoute;
  TNewMacroRoute DoCaptureRoute;

  // Checks the chosen kind's input and writes the Snipword, title or mouse
  // fields into `CurMacro`; `code` gets the hot key. False after a message.
  bool CheckOutStuff(int& code);
  void CheckForGlobals();
  void DisableEnable();
  // WM_USER+1: a hot key pressed in the key field.
  void WMHotKeyIndex(int code);
  void KeyListClick();
  void ScriptButtonClick();
  void EnterKeyButtonClick();
  void CaptureKeyButtonClick();

  forms::GroupBox TypeBox{*this, "Macro Type", {8, 4, 440, 94}};
  forms::RadioButton UseHotKey{TypeBox, "&Hot Keys", {8, 18, 100, 18}};
  forms::RadioButton UseSnipwords{TypeBox, "S&nipwords", {116, 18, 100, 18}};
  forms::RadioButton TimedMacro{TypeBox, "&Timed Macro", {224, 18, 100, 18}};
  forms::RadioButton UseTitle{TypeBox, "&Window Title", {332, 18, 104, 18}};
  forms::RadioButton UseBuilding{TypeBox, "&None (use later)", {8, 44, 120, 18}};
  forms::RadioButton UsePopup{TypeBox, "&Popup Menu", {136, 44, 100, 18}};
  forms::RadioButton UseMouse{TypeBox, "&Mouse Click", {244, 44, 100, 18}};
  forms::RadioButton UseFloat{TypeBox, "&Floating Menu", {8, 70, 120, 18}};

  forms::Panel KeyPanel{*this, {8, 104, 440, 250}};
  forms::Label Label1{KeyPanel, "Select Hot Key", {0, 0, 200, 16}};
  forms::Label Label2{KeyPanel, "Place cursor in field below and Press the Hot Key to select", {0, 18, 440, 16}};
  foundation::THotKeyEdit HotKeyEntry{KeyPanel, {0, 38, 300, 21}};
  forms::CheckBox SetNone{KeyPanel, "&Do not use a hot key", {310, 38, 130, 20}};
  forms::ListBox KeyList{KeyPanel, {0, 64, 440, 184}};

  forms::Panel NamePanel{*this, {8, 104, 440, 48}};
  forms::Label NameLabel{NamePanel, "Snipword Name", {0, 0, 200, 16}};
  forms::Edit SnipwordName{NamePanel, {0, 18, 200, 21}};

  forms::Panel MousePanel{*this, {8, 104, 440, 170}};
  forms::GroupBox ButtonBox{MousePanel, "Button to Activate With:", {0, 0, 150, 80}};
  forms::RadioButton LeftButton{ButtonBox, "&Left", {8, 18, 120, 18}};
  forms::RadioButton MiddleButton{ButtonBox, "M&iddle", {8, 38, 120, 18}};
  forms::RadioButton RightButton{ButtonBox, "&Right", {8, 58, 120, 18}};
  forms::GroupBox TargetBox{MousePanel, "What To Click On", {0, 86, 150, 60}};
  forms::RadioButton ScreenArea{TargetBox, "&Area On Screen", {8, 18, 136, 18}};
  forms::RadioButton WindowPart{TargetBox, "Window &Part", {8, 38, 136, 18}};
  forms::Panel AreaPanel{MousePanel, {160, 0, 280, 150}};
  forms::Label Label7{AreaPanel, "Enter the region (in pixels) of where to click on the screen", {0, 0, 280, 32}};
  forms::Label Label8{AreaPanel, "Top", {0, 40, 50, 16}};
  forms::Edit MTop{AreaPanel, {50, 38, 60, 21}};
  forms::Label Label9{AreaPanel, "Left", {130, 40, 50, 16}};
  forms::Edit MLeft{AreaPanel, {180, 38, 60, 21}};
  forms::Label Label10{AreaPanel, "Bottom", {0, 70, 50, 16}};
  forms::Edit MBottom{AreaPanel, {50, 68, 60, 21}};
  forms::Label Label11{AreaPanel, "Right", {130, 70, 50, 16}};
  forms::Edit MRight{AreaPanel, {180, 68, 60, 21}};
  forms::Panel PartPanel{MousePanel, {160, 0, 280, 150}};
  forms::RadioButton MaxButt{PartPanel, "Maximize Button", {0, 0, 136, 18}};
  forms::RadioButton MinButt{PartPanel, "Minimize Button", {0, 22, 136, 18}};
  forms::RadioButton SysButt{PartPanel, "System Menu", {0, 44, 136, 18}};
  forms::RadioButton VertButt{PartPanel, "Vertical Scroll Bar", {0, 66, 136, 18}};
  forms::RadioButton HorzButt{PartPanel, "Horiz Scroll Bar", {140, 0, 136, 18}};
  forms::RadioButton TitleButt{PartPanel, "Title Bar", {140, 22, 136, 18}};
  forms::RadioButton MenuButt{PartPanel, "Menu", {140, 44, 136, 18}};
  forms::RadioButton BordButt{PartPanel, "Window Border", {140, 66, 136, 18}};

  forms::Panel ButtonPanel{*this, {8, 360, 440, 34}};
  forms::Button ScriptButton{ButtonPanel, "&Scripting Editor", {0, 4, 104, 25}};
  forms::Button EnterKeyButton{ButtonPanel, "&Enter Directly", {110, 4, 104, 25}};
  forms::Button CaptureKeyButton{ButtonPanel, "&Capture Macro", {220, 4, 104, 25}};
  forms::Button AbortButton{ButtonPanel, "&Abort", {330, 4, 104, 25}};

 protected:
  void FormShow() override;
  void FormClose() override;

 private:
  enum class TKind { HotKey, Snipword, Timed, Title, None, Popup, Mouse, Floating };
  TKind Kind() const;
  bool IsMenuKind() const { return Kind() == TKind::Popup || Kind() == TKind::Floating; }
  // The activation code the kind writes; `code` is the hot key chosen.
  std::uint16_t ActivationOf(int code) const;
  // The call an editor gets for the kind chosen.
  TNewMacroCall CallFor(int code);
  // Opens an editor; empty: the way is not available here.
  bool Route(const TNewMacroRoute& route, TNewMacroCall& call);
  void BuildMenu();
  void DoTheScript();
  // Captions without their "&" while the key field has the focus, so that
  // Alt and a letter reach the field as a hot key.
  void SetMarks(bool on);
  void LeftButtonRule(forms::RadioButton& clicked);
  bool Refuse(std::string_view text, forms::Control* focus);
  // The reserved-key question for `code`, answered No: the key field gets the focus.
  bool KeyDeclined(int code);
  void Finish();

  MainLink& link_;
  foundation::TMacroRec& cur_;
  // False while the key field has the focus: the captions go without "&".
  bool marks_ = true;
};

// The main window's Add command: the 500-macro limit and the lock, the
// dialog, then the append of a saved macro and LoomRun told.
void DoAdd(forms::Form& main, MainLink& link, const std::function<void(TAddNewHotKey&)>& routes = {});

}  // namespace editor::activation
