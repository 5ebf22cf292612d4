/*
 * Asks what should start a newly captured macro and writes the answer into rec_. FormShow fills
 * the controls, TypeClick reshapes the form whenever the start type changes, and OkButtonClick
 * checks the choices before storing them. The key field and the key list mirror each other, and
 * the list is the one read on OK. A refused choice leaves the form open with rec_ unchanged.
 */
#include "monitor/TCapComplete.h"

#include <algorithm>

#include "foundation/HelpButtons.h"
#include "foundation/HotKeys.h"
#include "foundation/Utils.h"

namespace monitor {

TCapComplete::TCapComplete(forms::Owner owner, foundation::TMacroRec& rec, std::string program)
    : Form(owner), rec_(rec), program_(std::move(program)) {
  SetCaption("Capture Complete");
  SetStayOnTop(true);
  SetClientSize(336, 443);
  NickName.SetMaxLength(50);
  SnipName.SetMaxLength(10);
  OkButton.SetDefault(true);
  OkButton.OnClick = [this] { OkButtonClick(); };
  HotKeysButton.OnClick = [this] { TypeClick(); };
  SnipwordsButton.OnClick = [this] { TypeClick(); };
  NoneButton.OnClick = [this] { TypeClick(); };
  // A key pressed in the field chooses its item; a chosen item shows its name.
  HotKey.OnHotKey = [this] { KeyList.SetItemIndex(HotKey.Code()); };
  KeyList.OnClick = [this] { HotKey.SetCode(KeyList.ItemIndex()); };
  HelpButton.OnClick = [this] { foundation::ShowHelp(*this, "Capture Complete"); };
  Created();
}

// Use and DefaultGlobal are read here, not in the constructor, so they must be set before the form
// is shown.
void TCapComplete::FormShow() {
  NickName.SetText(rec_.Nickname.View());
  // Row n must stand for hot key code n, since the handlers and OkButtonClick use the row index as
  // the code itself.
  KeyList.SetItems(foundation::HotKeyListItems(Use.InUse));
  if (DefaultGlobal)
    GlobalButton.SetChecked(true);
  else
    ProgramButton.SetChecked(true);
  HotKeysButton.SetChecked(true);
  TypeClick();
  HotKey.SetFocus();
}

void TCapComplete::FormClose() { HotKey.StopEntry(); }

// The controls of the chosen type, and the form's height for them.
void TCapComplete::TypeClick() {
  // With neither button checked both flags are false, and ScopeBox becomes the last control.
  const bool keys = HotKeysButton.Checked(), snip = SnipwordsButton.Checked();
  HotKey.SetVisible(keys);
  KeyList.SetVisible(keys);
  SnipLabel.SetVisible(snip);
  SnipName.SetVisible(snip);
  // The buttons go under the last control shown.
  const forms::Control& last = keys ? static_cast<const forms::Control&>(KeyList)
                                    : snip ? static_cast<const forms::Control&>(SnipName)
                                           : static_cast<const forms::Control&>(ScopeBox);
  // A last control at top 200 with height 20 puts the buttons at 228; buttons 25 high then make
  // the client height 263.
  const int top = last.Top() + last.Height() + 8;
  OkButton.SetTop(top);
  HelpButton.SetTop(top);
  SetClientHeight(top + OkButton.Height() + 10);
}

void TCapComplete::OkButtonClick() {
  // No program was in front (or none could be named): "&Program" would bind
  // the macro to every program.
  if (ProgramButton.Checked()) {
    // The scope is tried on a copy, so a refusal leaves rec_ as it was.
    foundation::TMacroRec scoped = rec_;
    scoped.Scope = foundation::scProgram;
    scoped.Title = program_.substr(0, 30);
    if (const std::string_view refused = foundation::ScopeWithoutName(scoped); !refused.empty()) {
      MessageBox(refused, "Error");
      ProgramButton.SetFocus();
      return;
    }
  }
  if (HotKeysButton.Checked()) {
    const int code = KeyList.ItemIndex();
    // Also guards the lookups by code below; a list with no row chosen gives a negative index.
    if (code < 0 || code >= hook::kHotKeyCodeCount) {
      MessageBox("No hot key selected.  Please select one.", "Error");
      return;
    }
    // Only a global choice is refused here; a program-specific macro may share the key.
    if (GlobalButton.Checked() && Use.Held[static_cast<std::size_t>(code)] != 0) {
      MessageBox("A Global Hot Key is already in use for the selected hot key.  Please select a different one or "
                 "choose the Program specific option.",
                 "Error");
      return;
    }
    const auto& desktop = foundation::kDesktopHotKeyCodes;
    if (std::find(desktop.begin(), desktop.end(), static_cast<std::uint32_t>(code)) != desktop.end()) {
      const std::string name(foundation::HotKeyNames()[static_cast<std::size_t>(code)].View());
      if (MessageBox(name + " may be used internally by Windows 95, 98 or NT. " +
                         " This may cause the hot key not to function correctly." + " Would you still like to use " +
                         name + "?",
                     "Warning", forms::MessageButtons::YesNo) != forms::ModalResult::mrYes)
        return;
    }
    rec_.Activation = static_cast<foundation::TActivationCode>(code);
  } else if (SnipwordsButton.Checked()) {
    const std::string word = foundation::TrimStr(SnipName.Text()).Str();
    if (word.empty()) {
      MessageBox("No Snipword name entered.", "Error");
      SnipName.SetFocus();
      return;
    }
    rec_.Snipword = word;
    rec_.Activation = foundation::acSnipword;
  } else {
    rec_.Activation = foundation::acNone;
  }
  // Trimmed before the cut, so leading blanks don't use up the 50 characters.
  rec_.Nickname = foundation::TrimStr(NickName.Text()).Str().substr(0, 50);
  if (ProgramButton.Checked()) {
    rec_.Scope = foundation::scProgram;
    rec_.Title = program_.substr(0, 30);
    // With this set, GetMacro won't bring the program forward for the key; the macro plays only
    // through MatchForegroundScope, when its program is already in front.
    rec_.TopmostOnly = 1;
  }
  SetModalResult(forms::ModalResult::mrOk);
}

}  // namespace monitor
