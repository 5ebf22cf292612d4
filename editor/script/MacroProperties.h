#pragma once
// The "&Properties" page that the script editor and the direct editor share:
// the macro's type and activation details, scope and mouse choices shown from
// `CurMacro`, and read back with the checks of Save. Each window keeps its
// own controls (named as its design names them) and hands them here.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "forms/Forms.h"
#include "foundation/MacroRec.h"

namespace editor {
class MainLink;
}
namespace foundation {
struct TSettingsRec;
}

namespace editor::script {

struct PropertyControls {
  forms::Label& TypeLabel;
  forms::Label& ActLabel;
  forms::Label& HotKeyLabel;
  forms::Edit& SnipwordName;
  forms::RadioButton& Global;
  forms::RadioButton& Specific;
  forms::RadioButton& ProgExe;
  forms::Label& WinProgSelect;
  forms::Control& SnipwordPanel;
  forms::RadioButton& CaseMatch;
  forms::RadioButton& CaseSense;
  forms::RadioButton& CaseNone;
  forms::CheckBox& NoRemove;
  forms::Control& MousePanel;
  forms::RadioButton& LeftButton;
  forms::RadioButton& MiddleButton;
  forms::RadioButton& RightButton;
  forms::RadioButton& ScreenArea;
  forms::RadioButton& WindowPart;
  forms::Control& ClickPanel2;
  forms::Control& ClickPanel3;
  forms::Edit& MTop;
  forms::Edit& MLeft;
  forms::Edit& MBottom;
  forms::Edit& MRight;
  // The window parts by their number 1 … 8: maximize button, minimize
  // button, system menu, vertical and horizontal scroll bar, title bar, menu,
  // window border.
  std::array<forms::RadioButton*, 8> Parts;
};

// Arranges the page for the macro type (`DoSetup` without the buttons a
// window has of its own): type and activation labels, the Snipword or title
// edit, the Snipword and mouse panels filled from `rec`, the scope choices
// a window-title macro may take, and the bound window or program.
void ShowProperties(PropertyControls& c, std::uint32_t type, const foundation::TMacroRec& rec);
// "Window Title: …" or "Program Name: …" under the scope, hidden for Global.
void ShowWinProg(PropertyControls& c, std::uint32_t type, const foundation::TMacroRec& rec);
// What follows a window's name in its caption: "Timed Macro", "Snipword: …",
// "None", "Window Title: …", "Mouse Click" or "Hot Key: " and the key's name.
std::string ActivationText(std::uint32_t type, const foundation::TMacroRec& rec);
// The area panel while "Area On Screen" is chosen, the window-part panel
// otherwise.
void EnableDisableMouse(PropertyControls& c);
// A left click cannot reach the maximize and minimize buttons, a right click
// not the title bar.
void SetLeftButtonStuff(PropertyControls& c);

// A click on a mouse choice (a button or the kind of target): the panels
// and parts follow, and a choice that makes a chosen part unusable says so
// and moves the focus to one that is; `quiet` while the window fills the page.
void MouseChoiceClick(forms::Form& form, PropertyControls& c, forms::RadioButton& choice, bool quiet);

// A refused Save: its "Error" text and the control it focuses.
struct PropertyRefusal {
  std::string Message;
  forms::Control* Focus = nullptr;
};
// The checks of Save for the activation details, in their order; on success
// the details are in `rec` (Snipword options, mouse area or part and button)
// and `name` holds the trimmed Snipword or window title.
std::optional<PropertyRefusal> ReadActivation(PropertyControls& c, std::uint32_t type, foundation::TMacroRec& rec,
                                              std::string& name);
// Nickname, icon, scope and the Snipword or title Save stores for every type.
void StoreProperties(PropertyControls& c, std::uint32_t type, std::string_view nickname, std::string_view iconName,
                     const std::string& name, foundation::TMacroRec& rec);

// The page as a window opens it: for a macro being modified its nickname,
// scope and icon from `rec` (an icon file gone from the Icons folder falls
// back to the program's) and the Snipword options made valid from the
// settings; for a new macro a global scope, the program's icon and the
// settings' Snipword options, with the title kept only for a window-title
// macro. A shared hot key takes the Global scope away. The icon's name is
// returned.
std::string LoadProperties(PropertyControls& c, forms::Edit& nickName, bool isModify, std::uint32_t type,
                           bool keyShared, foundation::TMacroRec& rec, MainLink& link,
                           forms::SpeedButton& small, forms::SpeedButton& large);

// The two icon buttons: the program's icon, or a picture file (false when it
// cannot be read).
void ShowMainIcon(MainLink& link, forms::SpeedButton& small, forms::SpeedButton& large);
bool ShowIconFile(const std::string& path, forms::SpeedButton& small, forms::SpeedButton& large);
// A left click on an icon button: a picture chosen and put into the Icons
// folder through the main window's icon routine and shown. `Chosen` says a
// file was picked; `Name` is the icon's new name, empty after a refusal (its
// box shown).
struct IconPick {
  bool Chosen = false;
  std::string Name;
};
IconPick ChooseIcon(forms::Form& form, MainLink& link, forms::SpeedButton& small, forms::SpeedButton& large);
// A right click: true when the user had the program's icon put back.
bool ResetIcon(forms::Form& form, MainLink& link, forms::SpeedButton& small, forms::SpeedButton& large);

}  // namespace editor::script
