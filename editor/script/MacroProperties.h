#pragma once
// The "&Properties" page that the script editor and the direct editor share:
// the macro's type and activation details, scope and mouse choices shown from
// `CurMacro`, and read back with the checks of Save. Each window keeps its
// own controls (named as its design names them) and hands them here.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "forms/Forms.h"
#include "foundation/MacroRec.h"

class QEvent;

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
  forms::Button& ChooseWinProg;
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

// A macro's window: an editor page beside the "&Properties" page, whose
// controls (named as the design names them) the script editor and the direct
// editor share with the routines below.
class MacroPropertiesForm : public forms::Form {
 public:
  MacroPropertiesForm(forms::Owner owner, std::string_view editorCaption)
      : Form(owner), ScriptEditor(MainPage, editorCaption) {}

  // The page's controls for the routines below.
  PropertyControls Props();
  // The page control's change: with "&Properties" come to the front (a click
  // on its tab, its letter), the name can be typed at once.
  void PageChanged();

  forms::PageControl MainPage{*this, {0, 0, 606, 400}};
  forms::TabSheet ScriptEditor;
  forms::TabSheet ScriptProperties{MainPage, "&Properties"};

  forms::Panel NormalPanel{ScriptProperties, {0, 0, 594, 370}};
  forms::Label Label3{NormalPanel, "Macro Type:", {8, 8, 80, 16}};
  forms::Label TypeLabel{NormalPanel, "", {96, 8, 200, 16}};
  forms::Label ActLabel{NormalPanel, "Activation:", {8, 30, 80, 16}};
  forms::Label HotKeyLabel{NormalPanel, "", {96, 30, 300, 16}};
  forms::Edit SnipwordName{NormalPanel, {96, 28, 160, 21}};
  forms::Label Label4{NormalPanel, "Nickname:", {8, 56, 80, 16}};
  forms::Edit NickName{NormalPanel, {96, 54, 300, 21}};
  forms::Label Label5{NormalPanel, "Icon:", {8, 84, 80, 16}};
  forms::SpeedButton MySpeed{NormalPanel, {96, 80, 24, 24}};
  forms::SpeedButton MySpeed3{NormalPanel, {128, 80, 40, 40}};
  forms::Label Label6{NormalPanel, "Scope:", {8, 132, 80, 16}};
  forms::GroupBox ScopeBox{NormalPanel, "", {96, 126, 300, 32}};
  forms::RadioButton Global{ScopeBox, "&Global", {4, 8, 80, 18}};
  forms::RadioButton Specific{ScopeBox, "&Window", {90, 8, 90, 18}};
  forms::RadioButton ProgExe{ScopeBox, "Progra&m", {186, 8, 100, 18}};
  forms::Label WinProgSelect{NormalPanel, "", {96, 162, 480, 16}};
  forms::Button ChooseWinProg{NormalPanel, "Selec&t", {404, 130, 80, 25}};
  forms::Button SetSchedule{NormalPanel, "Set Sche&dule", {404, 26, 110, 25}};
  forms::Button ChangeType{NormalPanel, "Change Macro T&ype", {404, 0, 130, 25}};

  forms::GroupBox SnipwordPanel{NormalPanel, "Snipword Options", {8, 186, 580, 110}};
  forms::RadioButton CaseMatch{SnipwordPanel, "Match &Uppercase First Char Between Snipword &&Text", {8, 18, 560, 18}};
  forms::RadioButton CaseSense{SnipwordPanel, "Require E&xact Upper/Lowercase Match on Snipword", {8, 40, 560, 18}};
  forms::RadioButton CaseNone{SnipwordPanel, "&None", {8, 62, 560, 18}};
  forms::CheckBox NoRemove{SnipwordPanel, "&Do Not Remove Keystrokes Typed", {8, 84, 560, 18}};

  forms::GroupBox MousePanel{NormalPanel, "Mouse Activation", {8, 186, 580, 180}};
  forms::Panel ClickPanel1{MousePanel, {8, 18, 150, 150}};
  forms::GroupBox ButtonBox{ClickPanel1, "", {0, 0, 150, 72}};
  forms::RadioButton LeftButton{ButtonBox, "&Left", {4, 6, 120, 18}};
  forms::RadioButton MiddleButton{ButtonBox, "M&iddle", {4, 26, 120, 18}};
  forms::RadioButton RightButton{ButtonBox, "&Right", {4, 46, 120, 18}};
  forms::GroupBox TargetBox{ClickPanel1, "", {0, 76, 150, 52}};
  forms::RadioButton ScreenArea{TargetBox, "&Area On Screen", {4, 6, 140, 18}};
  forms::RadioButton WindowPart{TargetBox, "Win&dow Part", {4, 28, 140, 18}};
  forms::Panel ClickPanel2{MousePanel, {164, 18, 400, 150}};
  forms::Label Label7{ClickPanel2, "Enter the region (in pixels) of where to click on the screen", {0, 0, 400, 16}};
  forms::Label Label8{ClickPanel2, "Top", {0, 28, 50, 16}};
  forms::Edit MTop{ClickPanel2, {56, 26, 60, 21}};
  forms::Label Label9{ClickPanel2, "Left", {130, 28, 50, 16}};
  forms::Edit MLeft{ClickPanel2, {186, 26, 60, 21}};
  forms::Label Label10{ClickPanel2, "Bottom", {0, 58, 50, 16}};
  forms::Edit MBottom{ClickPanel2, {56, 56, 60, 21}};
  forms::Label Label11{ClickPanel2, "Right", {130, 58, 50, 16}};
  forms::Edit MRight{ClickPanel2, {186, 56, 60, 21}};
  forms::Panel ClickPanel3{MousePanel, {164, 18, 400, 150}};
  forms::RadioButton MaxButt{ClickPanel3, "Maximize Button", {0, 0, 180, 18}};
  forms::RadioButton MinButt{ClickPanel3, "Minimize Button", {0, 22, 180, 18}};
  forms::RadioButton SysButt{ClickPanel3, "System Menu", {0, 44, 180, 18}};
  forms::RadioButton VertButt{ClickPanel3, "Vertical Scroll Bar", {0, 66, 180, 18}};
  forms::RadioButton HorzButt{ClickPanel3, "Horiz Scroll Bar", {190, 0, 180, 18}};
  forms::RadioButton TitleButt{ClickPanel3, "Title Bar", {190, 22, 180, 18}};
  forms::RadioButton MenuButt{ClickPanel3, "Menu", {190, 44, 180, 18}};
  forms::RadioButton BordButt{ClickPanel3, "Window Border", {190, 66, 180, 18}};
};

// Arranges the page for the macro type (`DoSetup` without the buttons a
// window has of its own): type and activation labels, the Snipword or title
// edit, the Snipword and mouse panels filled from `rec`, the scope choices
// a window-title macro may take, and the bound window or program.
void ShowProperties(PropertyControls& c, std::uint32_t type, const foundation::TMacroRec& rec);
// "Window Title: …" or "Program Name: …" under the scope, hidden for Global.
void ShowWinProg(PropertyControls& c, std::uint32_t type, const foundation::TMacroRec& rec);
// "Selec&t": the window or program the macro is bound to, chosen with the
// picker ("Running" off); a window-title macro's program name keeps 19
// characters, a title 30. False after Cancel.
bool ChooseScopeTarget(forms::Form& owner, MainLink& link, std::uint32_t type, bool programs,
                       foundation::TMacroRec& rec);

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
// A mouse macro's screen area from its four fields (top, left, bottom,
// right) into `rec`: each trimmed and read as a whole decimal number with an
// optional sign that the record's 16 bits hold (never wrapped); then right
// and left, bottom and top put in order, and `MouseByPart` 0. The first field
// that fails gives its message and takes the focus.
std::optional<PropertyRefusal> ReadScreenArea(const std::array<forms::Edit*, 4>& edges, foundation::TMacroRec& rec);
// The checks of Save for the activation details, in their order, then the
// scope's: a Window or Program scope needs the window or program "Selec&t"
// binds it to. On success the details are in `rec` (Snipword options, mouse
// area or part and button) and `name` holds the trimmed Snipword or window
// title.
std::optional<PropertyRefusal> ReadActivation(PropertyControls& c, std::uint32_t type, foundation::TMacroRec& rec,
                                              std::string& name);
// Whether the nickname may be stored as typed: a character the code page
// lacks is asked about first (No focuses it, `reveal` bringing its page up).
bool NicknameKept(forms::Form& form, forms::Edit& nickName, const std::function<void(forms::Control&)>& reveal);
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
// A mouse button on one of the icon buttons: a right press is noted in
// `rightDown` and its release runs `reset`; true when the event was taken.
bool IconMouse(const QEvent& event, bool& rightDown, const std::function<void()>& reset);
// A right click: true when the user had the program's icon put back.
bool ResetIcon(forms::Form& form, MainLink& link, forms::SpeedButton& small, forms::SpeedButton& large);

}  // namespace editor::script
