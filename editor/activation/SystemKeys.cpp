/*
 * Lets the user give new hot keys to the commands held in the SYSTEM macros and choose what the
 * popup menu shows. FormShow copies keys and macro numbers from the shared table into arrays. A
 * pressed key goes through WMHotKeyIndex, which changes only KeyCodes. OkButtonClick then writes
 * to the store the records whose key differs from OldKeyCodes, so closing by Cancel leaves the
 * file as it was. EditSystemKeys runs the dialog and renews the main list, and DoSystemKeys puts
 * the file's lock around it.
 */
#include "editor/activation/SystemKeys.h"

#include <algorithm>
#include <string>

#include "editor/activation/HotKeyPicker.h"
#include "editor/commands/DialogEngine.h"
#include "editor/main/MainLink.h"
#include "foundation/HotKeys.h"
#include "foundation/MacroRec.h"
#include "foundation/MacroStore.h"
#include "foundation/ProgramContext.h"
#include "foundation/Settings.h"
#include "hook/GlobData.h"

namespace editor::activation {

namespace {

// The order of OK's writes: Terminate, Editor, Capture, Resume, Menu.
constexpr int kWriteOrder[] = {5, 1, 2, 3, 4};

bool IsHotKeyCode(std::int64_t code) { return code >= 0 && code <= foundation::kLastHotKeyCode; }

// The command a SYSTEM macro's title names; 0 for none.
int CommandOfTitle(std::string_view title) {
  // Only the first character counts: "3 Resume" gives 3, while "7" and an empty title give 0. The
  // empty test has to come first, since title[0] is read after it.
  return !title.empty() && title[0] >= '1' && title[0] <= '5' ? title[0] - '0' : 0;
}

}  // namespace

TSystemKeys::TSystemKeys(forms::Owner owner, MainLink& link) : Form(owner), link_(link) {
  SetCaption("System Hot Keys");
  SetClientSize(508, 250);
  Label4.SetWordWrap(true);
  OkButton.SetDefault(true);
  CancelButton.SetCancel(true);
  for (int command = 1; command <= 5; ++command) {
    foundation::THotKeyEdit& field = FieldOf(command);
    ConnectKeyEntry(field, link_);
    // The handler already on the field is copied into the lambda before being replaced, and still
    // runs. EntryCommand is set ahead of it, because WMHotKeyIndex stores the next key under that
    // command.
    field.OnEnter = [this, command, enter = field.OnEnter] {
      EntryCommand = command;
      if (enter) enter();
    };
    field.OnHotKey = [this, command] {
      // A refused key leaves the field showing the key it had.
      if (command != EntryCommand || !WMHotKeyIndex(FieldOf(command).Code())) ShowCode(command);
    };
  }
  OkButton.OnClick = [this] { OkButtonClick(); };
  CancelButton.OnClick = [this] { Close(); };
  HelpButton.OnClick = [this] { commands::ShowHelp(*this, "SYSTEM Hot Keys"); };
}

// Command 5, Terminate, is reached through the default branch, so callers keep to 1 to 5.
foundation::THotKeyEdit& TSystemKeys::FieldOf(int command) {
  switch (command) {
    case 1: return ActProg;
    case 2: return StartCap;
    case 3: return Resume;
    case 4: return MenuTop;
    default: return TermProg;
  }
}

void TSystemKeys::ShowCode(int command) {
  // IndexOf takes the command modulo 5: Terminate (5) lands at place 0 and commands 1 to 4 at
  // their own number.
  const std::size_t i = IndexOf(command);
  foundation::THotKeyEdit& field = FieldOf(command);
  if (MacroNumbers[i] == 0) {
    field.SetCode(-1);
    field.SetText(kMissingSystemMacroText);
    return;
  }
  // A stored code out of range is shown as no key, but KeyCodes keeps it. It still equals
  // OldKeyCodes, so OK leaves that record alone.
  field.SetCode(IsHotKeyCode(KeyCodes[i]) ? KeyCodes[i] : -1);
}

void TSystemKeys::FormShow() {
  CenterOnScreen();
  Changed = 0;
  const hook::TGlobData& table = link_.Table();
  const int count = std::clamp(link_.MacroCount(), 0, hook::kMaxMacros);
  for (int n = 1; n <= count; ++n) {
    if (table.Get(hook::gd::MacroScope, n) != foundation::scSystem) continue;
    const int command = CommandOfTitle(table.Get(hook::gd::MacroScopeText, n).View());
    if (command == 0) continue;
    const std::size_t i = IndexOf(command);
    // Both arrays start equal, and a later difference marks a key to write. If two SYSTEM macros
    // name the same command, the one with the higher number is kept.
    KeyCodes[i] = OldKeyCodes[i] = table.Get(hook::gd::MacroActivation, n);
    MacroNumbers[i] = n;
  }
  for (int command = 1; command <= 5; ++command) {
    ShowCode(command);
    // A command the file has no SYSTEM macro for takes no key.
    FieldOf(command).SetEnabled(MacroNumbers[IndexOf(command)] != 0);
  }
  // The numbers 1, 2 and 3 stand for text, icons and nickname; OkButtonClick turns the checked
  // button back into the same number.
  const std::int32_t menu = link_.Program().Settings.SystemMenu;
  if (menu == 1) ShowText.SetChecked(true);
  if (menu == 2) ShowIcon.SetChecked(true);
  if (menu == 3) ShowNick.SetChecked(true);
  // Without a command to begin with, no key field takes the focus (and with
  // it the keys pressed).
  if (FocusCommand >= 1 && FocusCommand <= 5 && MacroNumbers[IndexOf(static_cast<int>(FocusCommand))] != 0)
    FieldOf(static_cast<int>(FocusCommand)).SetFocus();
  else
    OkButton.SetFocus();
}

void TSystemKeys::FormClose() {
  for (int command = 1; command <= 5; ++command) FieldOf(command).StopEntry();
}

bool TSystemKeys::WMHotKeyIndex(int code) {
  // EntryCommand is 0 until a field has been entered, and a key arriving then is refused without a
  // message.
  if (EntryCommand < 1 || EntryCommand > 5 || !IsHotKeyCode(code)) return false;
  // The table still holds every SYSTEM macro's key as the dialog found it,
  // the edited command's too.
  const hook::TGlobData& table = link_.Table();
  const int count = std::clamp(link_.MacroCount(), 0, hook::kMaxMacros);
  for (int n = 1; n <= count; ++n) {
    const auto scope = table.Get(hook::gd::MacroScope, n);
    // Only global, popup menu and SYSTEM macros block a key; macros of other scopes may share it.
    // Keys chosen here but not yet saved are not in the table, so two fields can take the same new
    // key, which OkButtonClick catches.
    if (scope != foundation::scGlobal && scope != foundation::scPopupMenu && scope != foundation::scSystem) continue;
    if (table.Get(hook::gd::MacroActivation, n) != code) continue;
    MessageBox("The hot key \"" + foundation::HotKeyNames()[static_cast<std::size_t>(code)].Str() +
                   "\" is already in use by a macro.  If you wish to use this hot key combination, you will first "
                   "need to either remove or move the macro which is assigned to it.",
               "Error");
    return false;
  }
  KeyCodes[IndexOf(EntryCommand)] = code;
  ShowCode(EntryCommand);
  return true;
}

void TSystemKeys::OkButtonClick() {
  // Compares each pair once and keeps the dialog open on a match, before anything is written.
  // Missing commands are left out because their codes all stay 0 and would count as equal.
  for (std::size_t a = 0; a < KeyCodes.size(); ++a)
    for (std::size_t b = a + 1; b < KeyCodes.size(); ++b)
      if (MacroNumbers[a] != 0 && MacroNumbers[b] != 0 && KeyCodes[a] == KeyCodes[b])
        return (void)MessageBox(kSameSystemKeyText, "Error");
  foundation::TMacroStore& store = link_.Store();
  for (const int command : kWriteOrder) {
    const std::size_t i = IndexOf(command);
    if (MacroNumbers[i] == 0 || KeyCodes[i] == OldKeyCodes[i]) continue;
    // The record is read afresh so that only its activation changes. The scope test stops the
    // write if the number now belongs to a macro that is not a SYSTEM one.
    foundation::TMacroRec rec;
    // The store reports a file it cannot write; one it cannot read, or a
    // macro another program changed, leaves the key as the file has it.
    if (!store.GetMacroRec(MacroNumbers[i], rec) || rec.Scope != foundation::scSystem) continue;
    rec.Activation = static_cast<foundation::TActivationCode>(KeyCodes[i]);
    if (!store.PutMacroRec(MacroNumbers[i], rec, true)) continue;
    // Set after the first successful write, so the caller renews its list even if a later write
    // fails.
    Changed = 1;
    // A file that had moved was read again: the other system macros are
    // found where it holds them now.
    if (!store.ReadAgain()) continue;
    link_.FollowFileReadAgain();
    const hook::TGlobData& table = link_.Table();
    const int count = std::clamp(link_.MacroCount(), 0, hook::kMaxMacros);
    // Cleared first, so a command whose macro is gone from the file read again stays 0 and later
    // rounds skip it. KeyCodes and OldKeyCodes are kept, so the remaining choices are still
    // written.
    MacroNumbers.fill(0);
    for (int n = 1; n <= count; ++n)
      if (table.Get(hook::gd::MacroScope, n) == foundation::scSystem)
        if (const int c = CommandOfTitle(table.Get(hook::gd::MacroScopeText, n).View()); c != 0)
          MacroNumbers[IndexOf(c)] = n;
  }
  foundation::TProgramContext& program = link_.Program();
  program.Settings.SystemMenu = ShowText.Checked() ? 1 : ShowIcon.Checked() ? 2 : 3;
  // Saved even when no key changed, and before the message is posted, so that LoomRun finds the
  // new value when it reads the settings.
  foundation::SaveMiscSettings(program);
  link_.PostToPlayer(foundation::TRunCommand::ReadMiscSettings, 0);
  Close();
}

int EditSystemKeys(forms::Form& main, MainLink& link, int n) {
  TSystemKeys dialog(main, link);
  const hook::TGlobData& table = link.Table();
  // The range test guards the table lookup. For other macros FocusCommand stays 0 and the Ok
  // button gets the focus.
  if (n >= 1 && n <= link.MacroCount() && table.Get(hook::gd::MacroScope, n) == foundation::scSystem)
    dialog.FocusCommand = static_cast<std::uint32_t>(CommandOfTitle(table.Get(hook::gd::MacroScopeText, n).View()));
  dialog.ShowModal();
  // Also 0 when only the popup menu choice was changed, as that does not touch the macro records.
  if (dialog.Changed == 0) return 0;
  // The list is refilled before macro n is selected, so the selection is made in the new list.
  link.RefillList();
  if (n > 0) link.SelectMacro(n);
  link.SetHotKeys();
  return 1;
}

void DoSystemKeys(forms::Form& main, MainLink& link) {
  const int n = link.SelectedMacro();
  if (link.FileInUse()) return;
  // The dialog runs while the argument is evaluated, so the release comes only after it has
  // closed, with 1 or 0 telling whether records were rewritten.
  link.ReleaseSyncFile(EditSystemKeys(main, link, n));
}

}  // namespace editor::activation
