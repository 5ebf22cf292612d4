#pragma once
// Giving a macro another activation: `TCopyOrMove` edits the activation of
// the macro in `CurMacro` (a hot key, a Snipword, a schedule, none, a window
// title or a mouse click; for a menu, pop-up or floating), and its openers
// copy the macro to the new activation as a new macro, move it there, or
// take a playable macro file in as a new macro.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "forms/Containers.h"
#include "forms/Controls.h"
#include "forms/Form.h"
#include "foundation/HotKeyEdit.h"
#include "foundation/MacroRec.h"
#include "hook/HotKeyCodes.h"

namespace hook {
class TGlobData;
}
namespace editor {
class MainLink;
}

namespace editor::activation {

class MacroOpener;

inline constexpr std::string_view kCopyNoSnipwordText = "No Snipword name was entered.";
inline constexpr std::string_view kCopyNoTitleText = "No Window Title was entered.";
inline constexpr std::string_view kCopyNoHotKeyText = "No hot key selected.  Please select one.";
inline constexpr std::string_view kTooManyToCopyText = "Maximum number of hot keys has been reached.  Add not allowed.";
inline constexpr std::string_view kTooManyToImportText =
    "Maximum number of hot keys has been reached.  Import not allowed.";

// The refusal of a global hot key another global macro or a pop-up menu
// holds; `what` is "COPY" or "MOVE".
std::string HeldKeyText(std::string_view what);
// The heading of the dialog: "COPY Ctrl+A TO", "MOVE Timed Macro TO", …
std::string CopyOrMoveHeading(const foundation::TMacroRec& macro, std::string_view what);

class TCopyOrMove : public forms::Form {
 public:
  // `curMacro` is the record the new activation goes into; `link` gives the
  // activation table and registers the key field for key entry.
  TCopyOrMove(forms::Form& owner, MainLink& link, foundation::TMacroRec& curMacro);
  ~TCopyOrMove() override;

  // Codes that a global macro or a pop-up menu holds.
  std::array<std::uint8_t, hook::kHotKeyCodeCount> GlobalKeys{};
  std::uint8_t IsMove = 0;
  // The new activation went into `CurMacro`.
  std::uint8_t Saved = 0;
  // Opens the schedule of a macro that just became timed; without it the
  // macro keeps the default schedule.
  std::function<void(foundation::TMacroRec&)> EditSchedule;

  void OkButtonClick();
  void EnableDisable();
  // A code the hook library sent while the key field had the focus: its row
  // is chosen; a code outside the list changes nothing.
  void WMHotKeyIndex(int code);
  void KeyListClick();

  forms::Label HotKeyLabel{*this, "", {8, 8, 430, 17}};
  forms::Panel KindPanel{*this, {8, 32, 160, 160}};
  forms::RadioButton HotKey{KindPanel, "&Hot Key", {4, 4, 150, 20}};
  forms::RadioButton Snipword{KindPanel, "&Snipword", {4, 28, 150, 20}};
  forms::RadioButton TimedMacro{KindPanel, "&Timed Macro", {4, 52, 150, 20}};
  forms::RadioButton UseNone{KindPanel, "&None (use later)", {4, 76, 150, 20}};
  forms::RadioButton WinTitle{KindPanel, "&Window Title", {4, 100, 150, 20}};
  forms::RadioButton UseMouse{KindPanel, "&Mouse Click", {4, 124, 150, 20}};
  forms::CheckBox SetNone{*this, "&Do not use a hot key", {12, 196, 156, 20}};
  forms::Panel KeyPanel{*this, {176, 32, 262, 300}};
  forms::Label KeyLabel{KeyPanel, "(Press the Hot Key)", {0, 0, 262, 17}};
  foundation::THotKeyEdit HotKeyEntry{KeyPanel, {0, 20, 262, 21}};
  // One row per hot-key code, in code order: the row is the code.
  forms::ListBox KeyList{KeyPanel, {0, 46, 262, 254}};
  forms::Panel SnipPanel{*this, {176, 32, 262, 60}};
  forms::Label SnipLabel{SnipPanel, "Snipword Name", {0, 0, 262, 17}};
  forms::Edit SnipwordEntry{SnipPanel, {0, 20, 200, 21}};
  forms::Panel MousePanel{*this, {176, 32, 262, 300}};
  forms::Label ButtonLabel{MousePanel, "Button to Activate With:", {0, 0, 262, 17}};
  forms::Panel ButtonPanel{MousePanel, {0, 20, 262, 24}};
  forms::RadioButton LeftButton{ButtonPanel, "&Left", {0, 2, 70, 20}};
  forms::RadioButton MiddleButton{ButtonPanel, "M&iddle", {80, 2, 80, 20}};
  forms::RadioButton RightButton{ButtonPanel, "&Right", {170, 2, 80, 20}};
  forms::Label WhatLabel{MousePanel, "What To Click On", {0, 52, 262, 17}};
  forms::Panel WhatPanel{MousePanel, {0, 72, 262, 200}};
  forms::RadioButton ScreenArea{WhatPanel, "&Area On Screen", {0, 0, 150, 20}};
  forms::Label TopLabel{WhatPanel, "Top", {16, 26, 50, 17}};
  forms::Edit MTop{WhatPanel, {70, 24, 60, 21}};
  forms::Label LeftLabel{WhatPanel, "Left", {140, 26, 50, 17}};
  forms::Edit MLeft{WhatPanel, {190, 24, 60, 21}};
  forms::Label BottomLabel{WhatPanel, "Bottom", {16, 52, 50, 17}};
  forms::Edit MBottom{WhatPanel, {70, 50, 60, 21}};
  forms::Label RightLabel{WhatPanel, "Right", {140, 52, 50, 17}};
  forms::Edit MRight{WhatPanel, {190, 50, 60, 21}};
  forms::RadioButton WindowPart{WhatPanel, "Window &Part", {0, 84, 150, 20}};
  forms::ComboBox PartBox{WhatPanel, {16, 108, 200, 21}, forms::ComboStyle::DropDownList};
  forms::Button OkButton{*this, "&Ok", {120, 345, 75, 25}};
  forms::Button CancelButton{*this, "&Cancel", {205, 345, 75, 25}};
  forms::Button HelpButton{*this, "&Help", {290, 345, 75, 25}};

 protected:
  void FormShow() override;
  void FormClose() override;

 private:
  // Shows `message` as an "Error", moves the focus to `focus`; false.
  bool Refuse(std::string_view message, forms::Control* focus);
  bool SetHotKey(foundation::TMacroRec& work);
  bool SetMouse(foundation::TMacroRec& work);
  bool IsMenu() const { return cur_.IsMenu(); }

  MainLink& link_;
  foundation::TMacroRec& cur_;
};

// The openers of the main window.
// "Cop&y Macro": the selected macro with a new activation becomes a new macro.
void DoCopy(MacroOpener& opener);
// "Cha&nge Activation": the selected macro takes the new activation.
void DoMove(MacroOpener& opener);
// "Import A Playa&ble Macro": a playable macro file becomes a new macro with
// the activation chosen for it.
void MenuImportSingleClick(MacroOpener& opener);

// "Change Macro T&ype" of the script editor and the direct editor: the dialog
// in its move mode over `owner` on `rec`, headed `heading` ("MOVE Ctrl+A TO");
// true when it wrote a new activation into `rec`.
bool MoveMacro(forms::Form& owner, MainLink& link, foundation::TMacroRec& rec, std::string_view heading);

}  // namespace editor::activation
