#pragma once
// The dialogs for text held outside the script: the clipboard, enciphered
// text and the password a macro asks for.
#include <string>

#include "editor/commands/Bridges.h"
#include "editor/commands/DialogEngine.h"
#include "foundation/Cipher.h"
#include "foundation/Settings.h"

namespace editor::commands {

class TDoClipboard : public CommandDialog {
 public:
  explicit TDoClipboard(forms::Owner owner);

  forms::RadioButton StartClip{*this, "&Start Clipboard Copy", {8, 8, 380, 20}};
  forms::RadioButton EndClip{*this, "&End Clipboard Copy", {8, 30, 380, 20}};
  forms::RadioButton CopyFile{*this, "Cop&y Text File To Clipboard", {8, 52, 380, 20}};
  forms::RadioButton CopyCommand{*this, "&Issue Copy To Clipboard Command (CTRL+C)", {8, 74, 380, 20}};
  forms::RadioButton PasteCommand{*this, "Issue &Paste From Clipboard Command (CTRL+V)", {8, 96, 380, 20}};
  forms::RadioButton CopyBit{*this, "Copy &Graphic File To Clipboard", {8, 118, 380, 20}};
  forms::RadioButton TypeText{*this, "&Type Out Text From The Clipboard", {8, 140, 260, 20}};
  forms::CheckBox IgnoreCR{*this, "Ig&nore CR/LF", {270, 140, 120, 20}};
  forms::RadioButton SaveText{*this, "Sa&ve Clipboard Text To A Text File", {8, 162, 380, 20}};
  forms::RadioButton AppendText{*this, "Appen&d Clipboard Text To The End Of A Text File", {8, 184, 380, 20}};
  forms::RadioButton SaveBit{*this, "Save Clipboa&rd Graphic To A Graphic File", {8, 206, 380, 20}};
  forms::CheckBox SavePrompt{*this, "Pro&mpt For File Name At Macro Run Time", {8, 232, 380, 20}};
  forms::Panel PathPanel{*this, {8, 258, 400, 56}};
  forms::Label PathLabel{PathPanel, "Text File Path/Name", {0, 0, 200, 16}};
  forms::Edit ProgPath{PathPanel, {0, 18, 320, 21}};
  forms::Button BrowseButton{PathPanel, "&Browse", {328, 16, 70, 25}};

  int IgnoreCRLF = 0;
  int Kind = 0;
  std::string FileName;

  void BrowseButtonClick();
};

class TDoTextInsert : public CommandDialog {
 public:
  explicit TDoTextInsert(forms::Owner owner);

  forms::Label PathLabel{*this, "Text File Path/Name", {8, 8, 200, 16}};
  forms::Edit ProgPath{*this, {8, 26, 320, 21}};
  forms::Button BrowseButton{*this, "&Browse", {336, 24, 76, 25}};
  forms::Button EditText{*this, "&Edit In Notepad", {8, 56, 160, 25}};
  // Shown only for the script editor (OfferScriptEditor).
  forms::Button EditScript{*this, "Edit In &Scripting Editor", {176, 56, 180, 25}};

  std::string FileName;

  void BrowseButtonClick();
  // Opens the file with the program the desktop gives text files.
  void EditTextClick();
  // The script editor opened the dialog: "Edit In &Scripting Editor" is
  // shown, and the path of `editing`, if any, fills the field.
  void OfferScriptEditor(const TextFileEditing& editing);
  // Hands the typed path of an existing file to the script editor and ends
  // without a token.
  void EditScriptClick();

 private:
  // False after the message when the typed path names no file.
  bool TypedFileExists();
  std::function<void(const std::string&)> editInScript_;
};

// The cipher of the program and the settings that hold its key: the opener's.
struct CipherLink {
  foundation::TBrisEncryption* Cipher = nullptr;
  const foundation::TSettingsRec* Settings = nullptr;
};

class TDoEncrypt : public CommandDialog {
 public:
  TDoEncrypt(forms::Owner owner, CipherLink link);

  forms::Label TextLabel{*this, "Text", {8, 8, 100, 16}};
  forms::Edit Password{*this, {8, 26, 380, 21}};
  forms::CheckBox UseVar{*this, "&Place in variable", {8, 56, 160, 20}};
  forms::Label VarLabel{*this, "Variable Name", {180, 58, 100, 16}};
  forms::ComboBox VarName{*this, {290, 56, 80, 21}, forms::ComboStyle::DropDownList};

  std::string EncText;
  int VarNo = 0;
  int VarIndex = 0;

 private:
  CipherLink link_;
};

class TDoPassProtect : public CommandDialog {
 public:
  TDoPassProtect(forms::Owner owner, CipherLink link);

  forms::Label PasswordLabel{*this, "Password", {8, 8, 100, 16}};
  forms::Edit Password{*this, {8, 26, 300, 21}};
  forms::Label Pass2Label{*this, "Enter Again", {8, 54, 100, 16}};
  forms::Edit Pass2{*this, {8, 72, 300, 21}};

  std::string EncPassword;

 private:
  CipherLink link_;
};

// The rows of the clipboard, text files, enciphered text and passwords.
std::vector<BridgeRow> TextBridges();

}  // namespace editor::commands
