#pragma once
// The dialogs of the file and folder commands, the web and FTP addresses,
// network drives and dial-up. The passwords of the network and dial-up
// commands travel scrambled inside their tokens; the edits that show them
// mask them.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "editor/commands/Bridges.h"
#include "editor/commands/DialogEngine.h"

namespace editor::commands {

class TDoDOSFiles : public CommandDialog {
 public:
  explicit TDoDOSFiles(forms::Owner owner);

  forms::GroupBox Commands{*this, "File Commands", {8, 8, 420, 124}};
  forms::RadioButton ChangeDir{Commands, "Ch&ange Directory/Folder", {8, 18, 400, 20}};
  forms::RadioButton CreateFolder{Commands, "Cr&eate Directory/Folder", {8, 38, 400, 20}};
  forms::RadioButton CopyFile{Commands, "Cop&y File", {8, 58, 400, 20}};
  forms::RadioButton RenameFile{Commands, "&Rename File", {8, 78, 400, 20}};
  forms::RadioButton DeleteFile{Commands, "&Delete File", {8, 98, 400, 20}};
  forms::Label FileLabel{*this, "Directory/Folder", {8, 140, 300, 16}};
  forms::Edit ProgPath{*this, {8, 158, 340, 21}};
  forms::Button BrowseButton{*this, "&Browse", {356, 156, 72, 25}};
  forms::Panel Panel3{*this, {8, 186, 420, 46}};
  forms::Label NewNameLabel{Panel3, "New Name", {0, 0, 200, 16}};
  forms::Edit NewName{Panel3, {0, 18, 340, 21}};

  int Kind = 0;
  std::string FilePath;
  std::string NewFileName;

  void BrowseButtonClick();
};

class TDoExplore : public CommandDialog {
 public:
  explicit TDoExplore(forms::Owner owner);

  forms::Label FolderLabel{*this, "Folder Name", {8, 8, 300, 16}};
  forms::Edit ProgPath{*this, {8, 26, 340, 21}};
  forms::Button BrowseButton{*this, "&Browse", {356, 24, 72, 25}};

  std::string FolderPath;

  void BrowseButtonClick();
};

class TDoWebStuff : public CommandDialog {
 public:
  explicit TDoWebStuff(forms::Owner owner);

  forms::Label UrlLabel{*this, "Web Site URL", {8, 8, 300, 16}};
  forms::Edit ProgPath{*this, {8, 26, 420, 21}};

  std::string Url;
  bool IsFtp = false;

 protected:
  void FormShow() override;
};

class TDoNetConn : public CommandDialog {
 public:
  explicit TDoNetConn(forms::Owner owner);

  forms::Panel Modes{*this, {8, 8, 200, 66}};
  forms::RadioButton DoCon{Modes, "C&onnect Drive", {0, 0, 200, 20}};
  forms::RadioButton DoDisCon{Modes, "&Disconnect Drive", {0, 22, 200, 20}};
  forms::RadioButton DoToggle{Modes, "&Toggle Connection", {0, 44, 200, 20}};
  forms::Label DriveLabel{*this, "Connect", {220, 8, 80, 16}};
  forms::ComboBox DriveBox{*this, {220, 26, 80, 21}, forms::ComboStyle::DropDownList};
  forms::Label PathLabel{*this, "To Network Drive", {8, 82, 300, 16}};
  forms::Edit ProgPath{*this, {8, 100, 340, 21}};
  forms::Button BrowseButton{*this, "&Browse", {356, 98, 72, 25}};
  forms::CheckBox MakePerm{*this, "&Make Connection Permanent (Map Drive on Windows Bootup)", {8, 128, 420, 20}};
  forms::CheckBox ForceDisc{*this, "&Force Disconnection Even if Drive in Use", {8, 150, 420, 20}};
  forms::CheckBox UseDefault{*this, "&Use Default Name and Password", {8, 172, 420, 20}};
  forms::CheckBox DispStatus{*this, "D&isplay Connection Status", {8, 194, 420, 20}};
  forms::Label LogNameLabel{*this, "Logon Name", {8, 220, 200, 16}};
  forms::Edit LogName{*this, {8, 238, 200, 21}};
  forms::Label LogPassLabel{*this, "Logon Password", {220, 220, 200, 16}};
  forms::Edit LogPass{*this, {220, 238, 200, 21}};
  forms::Panel CurrPanel{*this, {8, 266, 420, 96}};
  forms::CheckBox Current{CurrPanel, "List Current &Mapped Drives", {0, 0, 300, 20}};
  forms::ListBox CurrList{CurrPanel, {0, 22, 420, 72}};
  forms::Panel BootPanel{*this, {8, 366, 420, 96}};
  forms::CheckBox Bootup{BootPanel, "List Drives That Map on &Bootup", {0, 0, 300, 20}};
  forms::ListBox BootList{BootPanel, {0, 22, 420, 72}};

  int Kind = 1;
  std::string DrivePath;
  std::string LogonName;
  std::string LogonPassword;  // scrambled
  bool Permanent = false;
  bool ForceOff = false;
  bool ShowStatus = false;
  std::string PresetDrive;

  void BrowseButtonClick();
  void CurrentClick();
  void BootupClick();

 protected:
  void FormShow() override;
};

class TDoDialup : public CommandDialog {
 public:
  explicit TDoDialup(forms::Owner owner);

  forms::GroupBox Commands{*this, "Commands", {8, 8, 420, 62}};
  forms::RadioButton Dial{Commands, "&Dial a Phone Book Entry", {8, 18, 400, 20}};
  forms::RadioButton Hang{Commands, "&Hang Up", {8, 38, 400, 20}};
  forms::Panel Panel3{*this, {8, 76, 420, 150}};
  forms::Label PhoneLabel{Panel3, "Phone Book Entries", {0, 0, 200, 16}};
  forms::ListBox PhoneList{Panel3, {0, 18, 200, 126}};
  forms::Label UserLabel{Panel3, "User Name", {210, 0, 200, 16}};
  forms::Edit UserName{Panel3, {210, 18, 200, 21}};
  forms::Label PasswordLabel{Panel3, "Password", {210, 46, 200, 16}};
  forms::Edit Password{Panel3, {210, 64, 200, 21}};
  forms::Button Button1{Panel3, "&Retrieve", {210, 94, 90, 25}};

  int Kind = 0;
  std::string EntryName;
  std::string LogonName;
  std::string LogonPassword;  // scrambled

  void Button1Click();

 protected:
  void FormShow() override;
};

// The position of the item that is exactly `text`; -1 when none is.
int ExactIndex(const forms::ItemList& list, std::string_view text);
// The selected entry of a list box, or -1. A list that takes the focus with
// nothing selected makes its first entry current without selecting it; that
// entry was not chosen.
int ChosenIndex(const forms::ListBox& list);
// Refusals of the pieces that would split a token, for a free text that is
// not bound to its field directly; `used` false: the text is not in the token.
std::vector<Check> SplitChecks(forms::Control& control, std::vector<std::string> pieces, std::function<bool()> used);
// The warning of a desktop without dial-up networking.
void ShowRasMissing(forms::Owner owner);

// The message of a password whose scrambled form would end or split its token.
extern const char* const kPasswordDoesNotFit;

// The bridges of the file, folder, web, network-drive and dial-up commands.
std::vector<BridgeRow> FileBridges();

}  // namespace editor::commands
