#pragma once
// The script editor window: one macro of `CurMacro` edited as a list of
// command lines (the "Edi&tor" page) with its nickname, scope, icon and
// activation details (the "&Properties" page). The window never writes the
// macro file: Save stores the macro into `CurMacro` and sets `Saved`, and the
// opener writes the record and tells LoomRun.
#include <QPixmap>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "editor/commands/Bridges.h"
#include "editor/script/MacroProperties.h"
#include "editor/script/ScriptLines.h"
#include "forms/Forms.h"
#include "foundation/MacroRec.h"

namespace editor {
class MainLink;
}

namespace editor::script {

// The macro types of the editor, by activation.
enum TMacroType : std::uint32_t {
  mtHotKey = 1,
  mtTimed = 2,
  mtSnipword = 3,
  mtNone = 6,
  mtWindowTitle = 7,
  mtMouseClick = 8,
};
TMacroType MacroTypeOf(foundation::TActivationCode activation);

inline constexpr std::string_view kSaveQuestionText = "Macro information has changed.  Do you wish to save it?";
inline constexpr std::string_view kNoCommandText = "No command selected.  Please select one.";
inline constexpr std::string_view kTooLongText =
    "The size of the macro exceeds the 5,000 character limit.  Please shorten the script; nothing was saved.";
inline constexpr std::string_view kForeignPasteText =
    "The clipboard holds characters that a script cannot hold.  Nothing was pasted.";

class TDoScripting : public forms::Form {
 public:
  // `curMacro` is the main window's current-macro buffer, edited in place.
  TDoScripting(forms::Owner owner, MainLink& link, foundation::TMacroRec& curMacro);
  ~TDoScripting() override;

  // --- set by the opener ---
  std::uint32_t MacroType = mtHotKey;
  std::uint8_t IsModify = 1;
  std::uint8_t KeyShared = 0;
  // --- results and state ---
  std::uint8_t Saved = 0;
  std::uint8_t Changed = 0;
  std::uint8_t SaveDone = 0;
  std::uint8_t LinesReleased = 0;
  std::string IconName = "MAIN";
  bool IconRightClick = false;
  // Where the next bridge inserts, and how: 1 at the end, 2 before the work
  // line, 3 after it.
  int WorkIndex = 0;
  int AddStyle = 1;
  // The lines and the highlighted one; `Script` shows them.
  ScriptList Lines;

  // The command bridges; a test replaces them to run the insert logic
  // without dialogs.
  std::function<bool(int kind)> HasBridge = commands::HasBridge;
  std::function<std::optional<ScriptLine>(const commands::BridgeCall&)> RunBridge = commands::RunBridge;

  // --- Editor page ---
  void AddButtonClick() { AddWith(1); }
  void InsertBeforeClick() { AddWith(2); }
  void InsertAfterClick() { AddWith(3); }
  void AddALine();
  void DoEditClick();
  void DoDeleteClick();
  void DoDupClick();
  void DoUpClick();
  void DoDownClick();
  void ScriptClick();
  void DoCopyClick();
  void MenuCutClick();
  void DoPasteClick();
  void SelectAll1Click();
  void RemButtonClick();
  void OptionBoxClick();
  void EnableDisable();
  void SetIndents();

  // --- Properties page ---
  void DoSetup();
  void DoCaption();
  void SetWinProgSelect();
  void LoadInMainIcon();
  bool LoadInIcon(const std::string& path);
  void MySpeedClick();
  // A right click on an icon button: back to the program's icon.
  void IconReset();
  void EnableDisableMouse();
  void SetLeftButtonStuff();
  // Alt+Z, Alt+M and Alt+S while the Editor page is active; true when used.
  bool FormKeyDown(char letter);

  // --- ending ---
  void OkButtonClick() { SaveIt(); }
  void CancelButtonClick() { Close(); }
  void SaveIt();

  // The window's controls, named as the design names them.
  forms::MainMenu MainMenu1{*this};
  forms::MenuEntry MenuFile{MainMenu1, "&File"};
  forms::MenuEntry MenuSave{MenuFile, "&Save"};
  forms::MenuEntry MenuExit{MenuFile, "E&xit"};
  forms::MenuEntry MenuEditTop{MainMenu1, "&Edit"};
  forms::MenuEntry MenuCut{MenuEditTop, "Cu&t"};
  forms::MenuEntry MenuCopy{MenuEditTop, "&Copy"};
  forms::MenuEntry MenuPaste{MenuEditTop, "&Paste"};
  forms::MenuEntry MenuDelete{MenuEditTop, "&Delete"};
  forms::MenuEntry SelectAll1{MenuEditTop, "&Select All"};
  forms::MenuEntry MenuEdit{MenuEditTop, "&Modify Command"};

  forms::PageControl MainPage{*this, {0, 0, 606, 400}};
  forms::TabSheet ScriptEditor{MainPage, "Edi&tor"};
  forms::TabSheet ScriptProperties{MainPage, "&Properties"};

  forms::Label Label1{ScriptEditor, "Commands", {8, 4, 150, 16}};
  forms::ListBox OptionBox{ScriptEditor, {8, 22, 170, 320}};
  forms::Button AddButton{ScriptEditor, "&Add", {184, 40, 60, 25}};
  forms::Button InsertBefore{ScriptEditor, "I&nsert", {184, 72, 60, 25}};
  forms::Button InsertAfter{ScriptEditor, "&Insert", {184, 104, 60, 25}};
  forms::Label Label2{ScriptEditor, "Script", {250, 4, 289, 16}};
  forms::ListBox Script{ScriptEditor, {250, 22, 289, 320}};
  forms::Button DoUp{ScriptEditor, "&Up", {550, 40, 48, 25}};
  forms::Button DoDown{ScriptEditor, "Do&wn", {550, 72, 48, 25}};
  forms::Button DoEdit{ScriptEditor, "&Modify", {542, 120, 60, 25}};
  forms::Button DoDup{ScriptEditor, "&Dup", {542, 152, 60, 25}};
  forms::Button DoCopy{ScriptEditor, "Cop&y", {542, 184, 60, 25}};
  forms::Button DoPaste{ScriptEditor, "Pa&ste", {542, 216, 60, 25}};
  forms::Button DoDelete{ScriptEditor, "De&lete", {542, 248, 60, 25}};
  forms::Button RemButton{ScriptEditor, "Disable", {542, 280, 60, 25}};

  forms::Panel TextName{ScriptProperties, {0, 0, 594, 30}};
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

  forms::Panel ButtonPanel{*this, {0, 400, 606, 46}};
  forms::Button TestRun{ButtonPanel, "Test &Run Macro", {8, 10, 110, 25}};
  forms::Button HelpButton{ButtonPanel, "&Help", {300, 10, 75, 25}};
  forms::Button OkButton{ButtonPanel, "Sa&ve", {390, 10, 75, 25}};
  forms::Button CancelButton{ButtonPanel, "&Cancel", {480, 10, 75, 25}};

 protected:
  void FormShow() override;
  bool FormCloseQuery() override;
  void FormClose() override;

 private:
  class Watcher;
  void AddWith(int style);
  // Inserts a line a bridge made, at the place AddStyle and WorkIndex name.
  void InsertMade(ScriptLine line);
  // The model to the list widget, and the widget's selection to the model.
  void ShowLines();
  void TakeSelection();
  void AfterEdit(const EditResult& result);
  // One edit of the model on the user's selection.
  void RunEdit(EditResult (*edit)(ScriptList&));
  void FormResize();
  // Properties checks: false after the message (page and focus set).
  bool CheckProperties();
  bool Refuse(std::string_view message, forms::Control& focus);
  // The page's controls for the routines it shares with the direct editor.
  PropertyControls Props();
  void ScopeClick(forms::RadioButton& radio);
  void MarkChanged() { Changed = 1; }

  MainLink& link_;
  foundation::TMacroRec& cur_;
  std::unique_ptr<Watcher> watcher_;
  // True while the window itself fills controls: their handlers stay quiet.
  bool filling_ = false;
  // Save runs from the close question: the close is under way already.
  bool inCloseQuery_ = false;
};

}  // namespace editor::script
