#pragma once
// The direct editor of one macro: its script as plain text in a memo, typed
// freely or built with a palette of keys, variables and the command dialogs,
// whose tokens go in at the caret; its properties (type, activation, nickname,
// scope, icon) on the second page. Like the script editor it changes only
// `CurMacro`: Save stores the macro there and sets `Saved`, and the opener
// writes the record and tells LoomRun.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "editor/commands/Bridges.h"
#include "editor/commands/KeystrokeMemo.h"
#include "editor/script/MacroProperties.h"
#include "editor/script/Scripting.h"
#include "forms/Forms.h"
#include "foundation/MacroRec.h"

namespace editor {
class MainLink;
}

namespace editor::activation {

inline constexpr std::string_view kDiscardQuestionText = "The script has changed.  Close without saving it?";
inline constexpr std::string_view kNulDroppedText =
    "This text file contains NUL characters, which a script cannot hold.  They were left out.";

// A command of the palette: its button (on the command panel, or beside the
// arrows), its entry in an Actions menu, the kind whose bridge opens its
// dialog, and how many characters more than the token the size check counts.
struct PaletteCommand {
  std::string_view Button;
  std::string_view Item;
  int Kind = 0;
  int Extra = 0;
  // The dialog that opens (said in the tests' failures).
  std::string_view Dialog;
};
// An entry of one of the four pop-up menus (and of the main menu's copies).
struct PopupCommand {
  std::string_view Caption;
  int Kind = 0;
  int Extra = 0;
  std::string_view Dialog;
};
struct PalettePopup {
  std::string_view Button;
  std::vector<PopupCommand> Items;
};

class TModHotKeys : public script::MacroPropertiesForm, public commands::KeystrokeMemo {
 public:
  TModHotKeys(forms::Owner owner, MainLink& link, foundation::TMacroRec& curMacro);
  ~TModHotKeys() override;

  // The command buttons and menu entries; a symbol grid has kind 0.
  static const std::vector<PaletteCommand>& Commands();
  static const std::vector<PalettePopup>& Popups();

  // --- set by the opener ---
  std::uint8_t IsModify = 0;
  std::uint8_t KeyShared = 0;
  std::uint32_t MacroType = script::mtHotKey;
  // --- results and state ---
  std::uint8_t Saved = 0;
  std::string IconName = "MAIN";
  bool IconRightDown = false;

  // The command bridges; a test replaces them to see what the palette asks.
  std::function<bool(int kind)> HasBridge = commands::HasBridge;
  std::function<std::string(const commands::BridgeCall&)> RunBridge = commands::BridgeToken;
  // Change Macro Type: the copy-or-move dialog in its move mode with the
  // heading given, on `CurMacro`; true when it saved a new activation there.
  // Unset, the button stays disabled.
  std::function<bool(foundation::TMacroRec&, std::string_view heading)> MoveMacro;
  // Set Schedule: the schedule dialog on `CurMacro`. Unset, the button stays
  // disabled.
  std::function<void(foundation::TMacroRec&)> EditSchedule;
  // Handed to the symbol grid.
  commands::AltKeypadOpener AltKeypad;

  // The palette's buttons by caption ("E&nter", "DELAY"); null when none.
  forms::Button* PaletteButton(std::string_view caption) const;
  // Runs one command of the palette: its dialog through the bridge, the
  // token checked for size and put in at the caret.
  void RunCommand(int kind, int extra);
  void OkButtonClick() { InsertMiscKey(MiscBox); }
  void OkVarButtonClick() { InsertVariable(VarBox); }

  // --- Properties page ---
  void DoSetup();
  void DoCaption();
  void SetWinProgSelect();
  void ChooseWinProgClick();
  void SetScheduleClick();
  void ChangeTypeClick();
  void MySpeedClick();
  void IconReset();
  void EnableDisableMenu();

  // --- File menu ---
  void MenuImportClick();
  void MenuExportClick();

  // --- ending ---
  void SaveButtonClick();
  void CancelButtonClick() { Close(); }
  // Escape in the memo: closes, asking first when the text was changed.
  void MemoEscape();
  // LoomRun ends the editor: typing not saved is asked about first (Yes
  // saves, No drops it); a save refused keeps the window, and the editor
  // ends once it is closed. False while the window stays.
  bool PlayerEnds();

  forms::MainMenu MainMenu1{*this};
  forms::MenuEntry MenuFile{MainMenu1, "&File"};
  forms::MenuEntry MenuImport{MenuFile, "&Import From Text File"};
  forms::MenuEntry MenuExport{MenuFile, "&Export To Text File"};
  forms::MenuEntry FileSep{MenuFile, "-"};
  forms::MenuEntry MenuUpdate{MenuFile, "&Update and Exit"};
  forms::MenuEntry MenuExit{MenuFile, "E&xit"};
  forms::MenuEntry MenuEdit{MainMenu1, "&Edit"};
  forms::MenuEntry MenuCut{MenuEdit, "Cu&t", "Ctrl+X"};
  forms::MenuEntry MenuCopy{MenuEdit, "&Copy", "Ctrl+C"};
  forms::MenuEntry MenuPaste{MenuEdit, "&Paste", "Ctrl+V"};
  forms::MenuEntry MenuDelete{MenuEdit, "&Delete"};
  forms::MenuEntry EditSep{MenuEdit, "-"};
  forms::MenuEntry MenuFind{MenuEdit, "&Find", "Ctrl+F"};
  forms::MenuEntry MenuFindAgain{MenuEdit, "F&ind Again", "F3"};
  forms::MenuEntry SearchandReplace1{MenuEdit, "&Search and Replace", "Ctrl+S"};
  forms::MenuEntry MenuKeys{MainMenu1, "&Keys"};
  forms::MenuEntry MenuFKeys{MainMenu1, "FKe&ys"};
  forms::MenuEntry MenuAJ{MainMenu1, "&Actions (A - J)"};
  forms::MenuEntry MenuKR{MainMenu1, "Actions (K - R)"};
  forms::MenuEntry MenuSZ{MainMenu1, "Actions (S - Z)"};

  forms::Label EnterLabel{ScriptEditor, "Enter Keystrokes", {8, 4, 200, 16}};
  forms::Memo NewFormat{ScriptEditor, {8, 22, 470, 200}};
  forms::Panel Panel13{ScriptEditor, {486, 4, 222, 430}};
  forms::Panel Panel2{ScriptEditor, {8, 228, 470, 30}};
  forms::Panel Panel3{ScriptEditor, {8, 260, 470, 30}};
  forms::Panel Panel6{ScriptEditor, {8, 292, 470, 60}};
  forms::Panel Panel7{ScriptEditor, {8, 354, 470, 30}};
  forms::Panel Panel9{ScriptEditor, {8, 390, 240, 30}};
  forms::Label MiscLabel{Panel9, "Misc. Keys", {0, 6, 70, 16}};
  forms::ComboBox MiscBox{Panel9, {72, 4, 120, 21}, forms::ComboStyle::DropDownList};
  forms::Button OkButton{Panel9, "ok", {196, 2, 36, 25}};
  forms::Panel Panel8{ScriptEditor, {250, 390, 228, 30}};
  forms::Label VarLabel{Panel8, "Variables", {0, 6, 64, 16}};
  forms::ComboBox VarBox{Panel8, {66, 4, 110, 21}, forms::ComboStyle::DropDownList};
  forms::Button OkVarButton{Panel8, "ok", {180, 2, 36, 25}};


  forms::Panel ButtonPanel{*this, {0, 470, 720, 40}};
  forms::Button SaveButton{ButtonPanel, "Sa&ve", {440, 8, 80, 25}};
  forms::Button CancelButton{ButtonPanel, "&Cancel", {530, 8, 80, 25}};
  forms::Button HelpButton{ButtonPanel, "&Help", {620, 8, 80, 25}};

 protected:
  void FormShow() override;
  void FormClose() override;

 private:
  class Watcher;
  // The typed text differs from the text the window showed first.
  bool TextChanged() const;
  // LoomRun's end is this window's to ask about while it is shown.
  void LetPlayerEndAsBefore();
  void MouseChoice(forms::RadioButton& choice);
  void PopupAt(const PalettePopup& popup, forms::Button& button);
  bool Refuse(std::string_view message, forms::Control& focus);

  MainLink& link_;
  foundation::TMacroRec& cur_;
  std::unique_ptr<Watcher> watcher_;
  std::vector<std::unique_ptr<forms::Button>> buttons_;
  std::vector<std::unique_ptr<forms::MenuEntry>> items_;
  // The memo's text as shown, to tell whether Escape would lose a change.
  std::string shownText_;
  bool filling_ = false;
  bool askedAtPlayersEnd_ = false;
  bool closed_ = false;
  bool endWhenClosed_ = false;
  std::function<bool()> playersEndBefore_;
};

}  // namespace editor::activation
