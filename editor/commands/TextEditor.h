#pragma once
// The keystroke text editor of the "Text Type" command: a memo of plain
// characters mixed with key tokens, variable references and symbols, with
// buttons and menus that insert them, find and replace, and the 5000
// characters a macro's script holds. Beside it the find/replace dialog it
// opens and the symbol grid (the characters 128 to 255).
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "editor/commands/Bridges.h"
#include "editor/commands/KeystrokeMemo.h"
#include "forms/Forms.h"

namespace editor::commands {

class TDoSearch : public forms::Form {
 public:
  explicit TDoSearch(forms::Owner owner);

  forms::Label FindLabel{*this, "Find What", {8, 8, 200, 16}};
  forms::Edit Find{*this, {8, 26, 320, 21}};
  forms::Label ReplaceLabel{*this, "Replace With", {8, 54, 200, 16}};
  forms::Edit Replace{*this, {8, 72, 320, 21}};
  forms::Button OkButton{*this, "&Ok", {76, 106, 80, 25}};
  forms::Button CancelButton{*this, "&Cancel", {176, 106, 80, 25}};

  std::string FindText;
  std::string ReplaceText;
  // OK with something to find.
  bool Accepted = false;
  // Set by the opener: find only, nothing to replace.
  bool FindOnly = false;

  void OkButtonClick();

 protected:
  void FormShow() override;
};

class TDoSpecial : public forms::Form {
 public:
  explicit TDoSpecial(forms::Owner owner);

  forms::DrawGrid SymbolGrid{*this, {8, 8, 16 * 26 + 20, 8 * 24 + 12}};
  forms::Button AltPadSeq{*this, "&Alt Keypad Sequence", {8, 222, 170, 25}};
  forms::Button OkButton{*this, "&Ok", {208, 222, 80, 25}};
  forms::Button CancelButton{*this, "&Cancel", {298, 222, 80, 25}};

  // One character 128 … 255, or an Alt keypad token; empty after Cancel.
  std::string TokenText;
  // Set by the opener: no Alt keypad sequence.
  bool HideAltPad = false;
  AltKeypadOpener AltKeypad;

  // The character of a cell of the grid.
  static char SymbolAt(int col, int row);
  void OkButtonClick();
  void AltPadSeqClick();

 protected:
  void FormShow() override;
};

class TModText : public forms::Form, public KeystrokeMemo {
 public:
  explicit TModText(forms::Owner owner);
  ~TModText() override;

  forms::MainMenu MainMenu1{*this};
  forms::MenuEntry File1{MainMenu1, "&File"};
  forms::MenuEntry Update1{File1, "&Update"};
  forms::MenuEntry Exit1{File1, "E&xit"};
  forms::MenuEntry Edit1{MainMenu1, "&Edit"};
  forms::MenuEntry MenuCut{Edit1, "Cu&t"};
  forms::MenuEntry MenuCopy{Edit1, "&Copy"};
  forms::MenuEntry MenuPaste{Edit1, "&Paste"};
  forms::MenuEntry MenuDelete{Edit1, "&Delete"};
  forms::MenuEntry EditSep{Edit1, "-"};
  forms::MenuEntry Find1{Edit1, "&Find"};
  forms::MenuEntry FindAgain1{Edit1, "Find &Again"};
  forms::MenuEntry SearchandReplace1{Edit1, "&Search and Replace"};
  forms::MenuEntry Keys1{MainMenu1, "&Keys"};
  forms::MenuEntry FKeys1{MainMenu1, "FKe&ys"};

  // Everything below the menu bar.
  forms::Panel Body{*this, {0, 0, 520, 420}};
  forms::Memo NewFormat{Body, {8, 8, 504, 170}};

  forms::Button ShiftButton{Body, "S&hift", {8, 186, 80, 25}};
  forms::Button CtrlButton{Body, "C&trl", {92, 186, 80, 25}};
  forms::Button AltButton{Body, "Alt", {176, 186, 80, 25}};
  forms::Button TabButton{Body, "Ta&b", {260, 186, 80, 25}};
  forms::Button BackspaceButton{Body, "Backspace", {344, 186, 80, 25}};
  forms::Button ReturnButton{Body, "E&nter", {428, 186, 80, 25}};
  forms::Button EscButton{Body, "E&sc", {8, 214, 80, 25}};
  forms::Button InsertButton{Body, "&Insert", {92, 214, 80, 25}};
  forms::Button DeleteButton{Body, "&Delete", {176, 214, 80, 25}};
  forms::Button HomeButton{Body, "Ho&me", {260, 214, 80, 25}};
  forms::Button EndButton{Body, "End", {344, 214, 80, 25}};
  forms::Button SpaceButton{Body, "Space", {428, 214, 80, 25}};
  forms::Button UpButton{Body, "U&p Arrow", {8, 242, 80, 25}};
  forms::Button DownButton{Body, "D&own Arrow", {92, 242, 80, 25}};
  forms::Button LeftButton{Body, "&Left Arrow", {176, 242, 80, 25}};
  forms::Button RightButton{Body, "&Right Arrow", {260, 242, 80, 25}};
  forms::Button PageUpButton{Body, "Pa&ge Up", {344, 242, 80, 25}};
  forms::Button PageDownButton{Body, "Page Do&wn", {428, 242, 80, 25}};
  forms::Button F1Button{Body, "F1", {8, 270, 40, 25}};
  forms::Button F2Button{Body, "F2", {50, 270, 40, 25}};
  forms::Button F3Button{Body, "F3", {92, 270, 40, 25}};
  forms::Button F4Button{Body, "F4", {134, 270, 40, 25}};
  forms::Button F5Button{Body, "F5", {176, 270, 40, 25}};
  forms::Button F6Button{Body, "F6", {218, 270, 40, 25}};
  forms::Button F7Button{Body, "F7", {260, 270, 40, 25}};
  forms::Button F8Button{Body, "F8", {302, 270, 40, 25}};
  forms::Button F9Button{Body, "F9", {344, 270, 40, 25}};
  forms::Button F10Button{Body, "F10", {386, 270, 40, 25}};
  forms::Button F11Button{Body, "F11", {428, 270, 40, 25}};
  forms::Button F12Button{Body, "F12", {470, 270, 40, 25}};

  forms::Label MiscLabel{Body, "Misc. Keys", {8, 306, 80, 16}};
  forms::ComboBox MiscBox{Body, {92, 304, 130, 21}, forms::ComboStyle::DropDownList};
  forms::Button OkButton{Body, "ok", {226, 302, 36, 25}};
  forms::Label VarLabel{Body, "Variables", {280, 306, 70, 16}};
  forms::ComboBox VarBox{Body, {352, 304, 110, 21}};
  forms::Button OkVarButton{Body, "ok", {466, 302, 36, 25}};
  forms::Button Symbols{Body, "S&ymbols", {8, 338, 80, 25}};

  forms::Button UpdateButton{Body, "&Update", {130, 384, 80, 25}};
  forms::Button CancelButton{Body, "&Cancel", {220, 384, 80, 25}};
  forms::Button HelpButton{Body, "&Help", {310, 384, 80, 25}};

  // The finished text, at most 5000 characters; set by Update.
  std::string TokenText;
  bool Accepted = false;
  // Handed to the symbol grid.
  AltKeypadOpener AltKeypad;

  void OkButtonClick();
  void OkVarButtonClick();
  void SymbolsClick();
  void MenuCutClick();
  void MenuCopyClick();
  void MenuPasteClick();
  void MenuDeleteClick();
  void Find1Click();
  void FindAgain1Click();
  void SearchandReplace1Click();
  void UpdateButtonClick();
  void CancelButtonClick();

 protected:
  void FormShow() override;

 private:
  std::vector<std::unique_ptr<forms::MenuEntry>> keyItems_;
};

// The bridge of the "Text Type" line.
std::vector<BridgeRow> TextEditorBridges();

}  // namespace editor::commands
