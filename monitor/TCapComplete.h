#pragma once
// "Capture Complete": after a capture started in the tray program, how the
// new macro starts (a hot key, a Snipword or nothing yet), its nickname and
// whether it is global or bound to the program that was in front. The form
// edits the capture's record in place; closing it with the window's close
// button keeps the record's defaults.
#include <string>

#include "forms/Forms.h"
#include "foundation/HotKeyEdit.h"
#include "foundation/HotKeys.h"
#include "foundation/MacroRec.h"

namespace monitor {

class TCapComplete : public forms::Form {
 public:
  // `rec` the captured macro's record; `program` the program in front at the end.
  TCapComplete(forms::Owner owner, foundation::TMacroRec& rec, std::string program);

  forms::Label NickLabel{*this, "Nickname", {8, 8, 80, 16}};
  forms::Edit NickName{*this, {8, 26, 320, 21}};
  forms::GroupBox TypeBox{*this, "Macro Type", {8, 54, 320, 48}};
  forms::RadioButton HotKeysButton{TypeBox, "&Hot Keys", {8, 20, 90, 20}};
  forms::RadioButton SnipwordsButton{TypeBox, "&Snipwords", {104, 20, 90, 20}};
  forms::RadioButton NoneButton{TypeBox, "&None (use later)", {200, 20, 116, 20}};
  forms::GroupBox ScopeBox{*this, "Scope", {8, 106, 320, 48}};
  forms::RadioButton GlobalButton{ScopeBox, "&Global", {8, 20, 90, 20}};
  forms::RadioButton ProgramButton{ScopeBox, "&Program", {104, 20, 90, 20}};
  forms::Label SnipLabel{*this, "Snipword Name", {8, 160, 120, 16}};
  forms::Edit SnipName{*this, {8, 178, 120, 21}};
  foundation::THotKeyEdit HotKey{*this, {8, 160, 320, 21}};
  forms::ListBox KeyList{*this, {8, 186, 320, 214}};
  forms::Button OkButton{*this, "&Ok", {8, 408, 75, 25}};
  forms::Button HelpButton{*this, "&Help", {90, 408, 75, 25}};

  // The opener sets HotKey.OnEntryWindow to its SetSecWind.
  // Macros bound to each hot-key code, for the list's counts, and the codes
  // held by a macro of scope global, pop-up menu or system; set by the opener.
  foundation::THotKeyUse Use;
  bool DefaultGlobal = true;

  void OkButtonClick();

 protected:
  void FormShow() override;
  void FormClose() override;

 private:
  void TypeClick();
  foundation::TMacroRec& rec_;
  std::string program_;
};

}  // namespace monitor
