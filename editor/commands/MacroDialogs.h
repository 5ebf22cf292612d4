#pragma once
// The dialogs that comment a script, act on other macros, switch the macro
// file, loop over a file's lines, write logs, show a text box and offer a menu.
#include <string>
#include <vector>

#include "editor/commands/Bridges.h"
#include "editor/commands/DialogEngine.h"

namespace editor::commands {

class TDoRemark : public CommandDialog {
 public:
  explicit TDoRemark(forms::Owner owner);
  forms::Label CommentLabel{*this, "Comment", {8, 8, 200, 16}};
  forms::Memo Comments{*this, {8, 26, 384, 120}};
};

// A macro of the open file as the nickname list shows it.
struct MacroNickname {
  std::string Nickname;
  int Scope = 1;  // 5: a system macro, never listed
};

class TDoNick : public CommandDialog {
 public:
  explicit TDoNick(forms::Owner owner);

  forms::RadioButton Run{*this, "&Run A Macro", {8, 8, 170, 20}};
  forms::RadioButton Delete{*this, "&Delete A Macro", {8, 30, 170, 20}};
  forms::RadioButton ACtivate{*this, "&Activate A Macro", {8, 52, 170, 20}};
  forms::RadioButton Deactivate{*this, "&Deactivate A Macro", {8, 74, 170, 20}};
  forms::Label NickLabel{*this, "Macro Nickname", {190, 8, 200, 16}};
  forms::Edit ProgPath{*this, {190, 26, 220, 21}};
  forms::Label ListLabel{*this, "List of Current Macro Nicknames", {190, 54, 220, 16}};
  forms::ListBox NickList{*this, {190, 72, 220, 140}};

  // Set by the opener: the macros of the open file.
  std::vector<MacroNickname> Macros;

  std::string ChosenNickname;
  int NickCommand = 0;

  void NickListDblClick();

 protected:
  void FormShow() override;
};

class TDoSwap : public CommandDialog {
 public:
  explicit TDoSwap(forms::Owner owner);
  forms::Label PathLabel{*this, "File Path/Name", {8, 8, 200, 16}};
  forms::Edit ProgPath{*this, {8, 26, 300, 21}};
  forms::Button BrowseButton{*this, "&Browse", {316, 24, 70, 25}};

  std::string SwapFile;

  void BrowseButtonClick();
};

class TDoASCIIFile : public CommandDialog {
 public:
  explicit TDoASCIIFile(forms::Owner owner);

  forms::RadioButton OpenStart{*this, "Open and &Start Processing an ASCII Delimited Text File", {8, 8, 420, 20}};
  forms::RadioButton EndLoop{*this, "&End Processing Loop", {8, 30, 420, 20}};
  forms::Label FileLabel{*this, "File Name", {24, 58, 100, 16}};
  forms::Edit FName{*this, {24, 76, 320, 21}};
  forms::Button BrowseButton{*this, "&Browse", {352, 74, 70, 25}};
  forms::Label StartLabel{*this, "Starting Record", {24, 106, 120, 16}};
  forms::Edit StartRecNum{*this, {150, 104, 80, 21}};
  forms::Panel RecordPanel{*this, {24, 130, 400, 50}};
  forms::RadioButton AllRecs{RecordPanel, "&Process All Records", {0, 0, 180, 20}};
  forms::RadioButton SpecRecs{RecordPanel, "Process Partial &Records", {0, 24, 180, 20}};
  forms::Label CountLabel{*this, "Records To Process", {220, 156, 130, 16}};
  forms::Edit NumRecs{*this, {350, 154, 70, 21}};
  forms::Label VarLabel{*this, "Variable To Receive First Field", {24, 186, 200, 16}};
  forms::ComboBox VarName{*this, {24, 204, 80, 21}, forms::ComboStyle::DropDownList};
  forms::Label FieldsNote{*this, "Sequential variables will get subsequent fields", {112, 206, 300, 16}};

  int FileCommand = 0;
  int StartRecord = 1;
  int RecordCount = 0;
  std::string LoopFile;
  int VarNumber = 0;
  int VarIndex = 0;
  int FileKind = 0;  // set by the opener: 1 ASCII delimited file, else a text file

  void BrowseButtonClick();

 protected:
  void FormShow() override;
};

class TDoLogToFile : public CommandDialog {
 public:
  explicit TDoLogToFile(forms::Owner owner);

  forms::RadioButton LogData{*this, "&Log Data To File", {8, 8, 200, 20}};
  forms::RadioButton LogErrors{*this, "Log &Errors To File", {210, 8, 200, 20}};
  forms::Panel FilePanel{*this, {8, 34, 400, 186}};
  forms::CheckBox DefaultFile{FilePanel, "Log To Default &Error File", {0, 0, 220, 20}};
  forms::Label FileLabel{FilePanel, "File Name", {0, 26, 100, 16}};
  forms::Edit FName{FilePanel, {0, 44, 320, 21}};
  forms::Button BrowseButton{FilePanel, "&Browse", {328, 42, 70, 25}};
  forms::Label MessageLabel{FilePanel, "Message To Log", {0, 72, 200, 16}};
  forms::Memo MyMemo{FilePanel, {0, 90, 398, 70}};
  forms::CheckBox DateStamp{FilePanel, "&Date && Time Stamp", {0, 164, 220, 20}};
  forms::Panel DisplayPanel{*this, {8, 34, 400, 60}};
  forms::CheckBox NoDisplay{DisplayPanel, "&Do not display error messages (log only)", {0, 8, 360, 20}};

  int LogKind = 0;
  std::string LogMessage;
  std::string LogFile;
  int LogFlag1 = 0;
  int LogFlag2 = 0;

  void BrowseButtonClick();
};

class TDoAMenu : public CommandDialog {
 public:
  explicit TDoAMenu(forms::Owner owner);

  forms::RadioButton Radio{*this, "&Radio Button Menu (one choice)", {8, 8, 260, 20}};
  forms::RadioButton CheckBox{*this, "Ch&eckbox Menu (mulitple choice)", {8, 30, 260, 20}};
  forms::Label VarLabel{*this, "Destination Variable:", {280, 10, 140, 16}};
  forms::ComboBox TheVar{*this, {280, 28, 80, 21}, forms::ComboStyle::DropDownList};
  forms::Label TitleLabel{*this, "Title", {8, 58, 100, 16}};
  forms::Edit Title{*this, {8, 76, 400, 21}};
  forms::Label PromptLabel{*this, "Description/Prompt", {8, 104, 200, 16}};
  forms::Memo MyMemo{*this, {8, 122, 400, 50}};
  forms::Label ListLabel{*this, "Menu List", {8, 178, 100, 16}};
  forms::Label Letters{*this, "A\nB\nC\nD\nE\nF\nG\nH\nI\nJ", {8, 196, 16, 170}};
  forms::Memo CompList{*this, {28, 196, 380, 170}};

  bool Accepted = false;
  int MenuKind = 0;
  int MenuVar = 0;
  std::string PromptText;
  std::string MenuTitle;
  std::string MenuList;
  int VarIndex = 0;

  // A menu offers the letters A to J: ten lines at most.
  static constexpr int kMaxLines = 10;

 protected:
  void FormShow() override;
};

class TDoTBox : public CommandDialog {
 public:
  explicit TDoTBox(forms::Owner owner);

  forms::Label HeaderLabel{*this, "Box Header", {8, 8, 200, 16}};
  forms::Edit Header{*this, {8, 26, 404, 21}};
  forms::Label ContentsLabel{*this, "Box Content", {8, 54, 200, 16}};
  forms::Memo Contents{*this, {8, 72, 404, 150}};

  bool Accepted = false;
  // The trimmed header; an opener that inserts the box only with a header
  // asks this. TokenText is the whole "<TBOX:" token.
  std::string HeaderText;

 protected:
  void FormShow() override;
};

// The rows of remarks, macro commands, the macro-file swap, file loops, logs,
// text boxes and menus.
std::vector<BridgeRow> MacroBridges();

}  // namespace editor::commands
