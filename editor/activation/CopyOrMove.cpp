/*
 * Gives a macro a new activation through one modal dialog, and wraps that dialog in the copy, move
 * and import commands. The dialog edits a copy of the record it was handed and writes it back only
 * once every check has passed, setting Saved, which the openers read as the outcome. The openers
 * bracket their work with the begin and end calls of MacroOpener, so after a successful begin each
 * way out must reach EndCommand, with 1 only when a macro was written. After the write they post
 * the player messages that match the kinds involved.
 */
#include "editor/activation/CopyOrMove.h"

#include <algorithm>
#include <initializer_list>
#include <optional>

#include "editor/activation/HotKeyPicker.h"
#include "editor/activation/MacroOpener.h"
#include "editor/activation/SystemKeys.h"
#include "editor/commands/DialogEngine.h"
#include "editor/commands/ScheduleDialog.h"
#include "editor/main/MainLink.h"
#include "editor/main/ScheduleText.h"
#include "editor/script/MacroProperties.h"
#include "foundation/CommandCodes.h"
#include "foundation/CommandSwitches.h"
#include "foundation/HotKeys.h"
#include "foundation/MacroStore.h"
#include "foundation/ProgramContext.h"
#include "foundation/QlxFile.h"
#include "foundation/SnipwordText.h"
#include "foundation/Utils.h"
#include "hook/GlobData.h"
#include "platform/Platform.h"

namespace editor::activation {

namespace {

using foundation::TMacroRec;
using foundation::TRunCommand;

// The window parts a mouse click may name, in the order of the list; the
// list's index + 1 is the part's code.
constexpr std::string_view kWindowParts[] = {
    "Maximize Button",  "Minimize Button", "System Menu", "Vertical Scroll Bar",
    "Horiz Scroll Bar", "Title Bar",       "Menu",        "Window Border"};

// Empty text passes, so the caller has to refuse an empty name first.
bool OnlySnipwordChars(std::string_view text) {
  return std::all_of(text.begin(), text.end(),
                     [](char c) { return hook::IsSnipwordTextChar(static_cast<std::uint8_t>(c)); });
}

}  // namespace

std::string HeldKeyText(std::string_view what) {
  return "A \"GLOBAL\" or \"POPUP MENU\" hot key already exists for this selection. The \"" + std::string(what) +
         "\" did not take place.";
}

// Activations without a key are answered in the switch; the rest are indexes into the hot-key
// names. A code past the end of that table yields an empty name instead of reading outside it.
std::string CopyOrMoveHeading(const TMacroRec& macro, std::string_view what) {
  const std::string verb(what);
  switch (macro.Activation) {
    case foundation::acTimedMacro: return verb + " Timed Macro TO";
    case foundation::acFloatingMenu: return verb + " Floating Menu TO";
    case foundation::acMouseClick:
    case foundation::acWindowTitle:
    case foundation::acNone: return verb + " Macro TO";
    case foundation::acSnipword: return verb + " " + macro.Snipword.Str() + " TO";
    default: break;
  }
  const auto& names = foundation::HotKeyNames();
  const std::string name = macro.Activation < names.size() ? names[macro.Activation].Str() : std::string();
  return verb + " " + name + " TO";
}

// The form keeps references to `link` and `curMacro`, so both must outlive it.
TCopyOrMove::TCopyOrMove(forms::Form& owner, MainLink& link, TMacroRec& curMacro)
    : Form(forms::Owner(owner)), link_(link), cur_(curMacro) {
  SetClientSize(446, 378);
  SetBorderStyle(forms::BorderStyle::Dialog);
  for (forms::RadioButton* kind :
       {&HotKey, &Snipword, &TimedMacro, &UseNone, &WinTitle, &UseMouse, &ScreenArea, &WindowPart})
    kind->OnClick = [this] { EnableDisable(); };
  SetNone.OnClick = [this] { EnableDisable(); };
  ConnectKeyEntry(HotKeyEntry, link_);
  HotKeyEntry.OnHotKey = [this] { WMHotKeyIndex(HotKeyEntry.Code()); };
  SetKeyListDrawing(KeyList);
  KeyList.OnClick = [this] { KeyListClick(); };
  for (std::string_view part : kWindowParts) PartBox.AddItem(part);
  for (forms::Edit* edit : {&MTop, &MLeft, &MBottom, &MRight}) edit->SetMaxLength(5);
  OkButton.SetDefault(true);
  OkButton.OnClick = [this] { OkButtonClick(); };
  CancelButton.SetCancel(true);
  CancelButton.OnClick = [this] { SetModalResult(forms::mrCancel); };
  HelpButton.OnClick = [this] { commands::ShowHelp(*this, IsMove ? "Move Macro" : "Copy Macro"); };
  Created();
}

TCopyOrMove::~TCopyOrMove() = default;

// IsMove has to be set before the dialog is shown, because the caption is chosen here.
void TCopyOrMove::FormShow() {
  SetCaption(IsMove ? "Change Macro Activation" : "Copy Hot Key");
  if (IsMenu()) {
    HotKey.SetCaption("&Popup Menu");
    UseNone.SetCaption("&Floating Menu");
    // A menu can only be a pop-up or a floating one, so its dialog keeps just the HotKey and
    // UseNone buttons, relabelled; OkButtonClick relies on the same IsMenu test to read them that
    // way.
    for (forms::RadioButton* kind : {&Snipword, &TimedMacro, &WinTitle, &UseMouse}) {
      kind->Hide();
      kind->SetEnabled(false);
    }
  }
  SetNone.SetVisible(IsMenu());
  SetNone.SetEnabled(IsMenu());
  const hook::TGlobData& table = link_.Table();
  FillKeyList(KeyList, table);
  HotKeyEntry.SetCode(-1);
  GlobalKeys = GlobalKeysOf(table, {foundation::scGlobal, foundation::scPopupMenu});
  // The list index is the part's code less one, so the preselected row is "Title Bar", index 5.
  PartBox.SetItemIndex(foundation::wpTitleBar - 1);
  ScreenArea.SetChecked(true);
  LeftButton.SetChecked(true);
  HotKey.SetChecked(true);
  // Called once the defaults are set, so that panels and enabled fields match them from the start.
  EnableDisable();
}

// The key, name and mouse panels share the same place on the form, so at most one may be visible.
// Timed and none show no panel at all.
void TCopyOrMove::EnableDisable() {
  const bool key = HotKey.Checked(), mouse = UseMouse.Checked();
  const bool named = Snipword.Checked() || WinTitle.Checked();
  KeyPanel.SetVisible(key);
  // A menu that is to have no hot key still shows the key panel, but greyed.
  const bool keyOn = key && !(IsMenu() && SetNone.Checked());
  for (forms::Control* c : std::initializer_list<forms::Control*>{&KeyLabel, &HotKeyEntry, &KeyList})
    c->SetEnabled(keyOn);
  SnipPanel.SetVisible(named);
  SnipLabel.SetCaption(WinTitle.Checked() ? "Window Title" : "Snipword Name");
  // One edit field serves both kinds, so its limit and label must follow the chosen one: 20
  // characters for a window title, the Snipword maximum otherwise.
  SnipwordEntry.SetMaxLength(WinTitle.Checked() ? 20 : static_cast<int>(foundation::kMaxSnipwordLength));
  MousePanel.SetVisible(mouse);
  const bool area = ScreenArea.Checked();
  for (forms::Edit* edit : {&MTop, &MLeft, &MBottom, &MRight}) edit->SetEnabled(area);
  PartBox.SetEnabled(!area);
  if (keyOn) HotKeyEntry.SetFocus();
  if (named) SnipwordEntry.SetFocus();
}

void TCopyOrMove::FormClose() { HotKeyEntry.StopEntry(); }

// Row and code are the same number, which lets the list and the key field be kept in step by
// copying it; KeyListClick does the same in the other direction.
void TCopyOrMove::WMHotKeyIndex(int code) {
  if (code < 0 || code >= KeyList.Count()) return;
  KeyList.SetItemIndex(code);
  HotKeyEntry.SetCode(code);
}

void TCopyOrMove::KeyListClick() { HotKeyEntry.SetCode(KeyList.ItemIndex()); }

// Sets no modal result, so the dialog stays open for a correction. The constant false lets the
// checks return the refusal directly.
bool TCopyOrMove::Refuse(std::string_view message, forms::Control* focus) {
  MessageBox(message, "Error");
  if (focus) focus->SetFocus();
  return false;
}

// Fills `work` from the key page and returns false after a refusal. A menu without a hot key skips
// all key checks.
bool TCopyOrMove::SetHotKey(TMacroRec& work) {
  if (!(IsMenu() && SetNone.Checked())) {
    const int code = KeyList.ItemIndex();
    // The key field is at fault: the next chord goes there.
    if (code < 0 || code > foundation::kLastHotKeyCode) return Refuse(kCopyNoHotKeyText, &HotKeyEntry);
    // Only a macro of global scope is held against GlobalKeys; one bound to a program may take a
    // key that a global macro uses. The range check above must stay first, since the code is the
    // array index.
    if (work.Scope == foundation::scGlobal && GlobalKeys[static_cast<std::size_t>(code)] != 0)
      return Refuse(HeldKeyText(IsMove ? "MOVE" : "COPY"), &HotKeyEntry);
    if (CheckBad(*this, code)) {
      HotKeyEntry.SetFocus();
      return false;
    }
    work.Activation = static_cast<foundation::TActivationCode>(code);
  }
  // Choosing this page turns a floating menu into a pop-up menu, whether or not it gets a key.
  if (IsMenu()) {
    work.Scope = foundation::scPopupMenu;
    if (SetNone.Checked()) work.Activation = foundation::acNone;
  }
  return true;
}

bool TCopyOrMove::SetMouse(TMacroRec& work) {
  if (ScreenArea.Checked()) {
    if (auto refused = script::ReadScreenArea({&MTop, &MLeft, &MBottom, &MRight}, work))
      return Refuse(refused->Message, refused->Focus);
  } else {
    work.MouseByPart = 1;
    // AreaTop carries the part's code when MouseByPart is set: "Title Bar" at index 5 is stored as
    // 6. With no row chosen, -1 is raised to 0 and stored as 1, "Maximize Button".
    work.AreaTop = static_cast<std::int16_t>(std::max(PartBox.ItemIndex(), 0) + 1);
  }
  work.MouseButton = LeftButton.Checked() ? 1 : MiddleButton.Checked() ? 2 : 3;
  work.Activation = foundation::acMouseClick;
  return true;
}

void TCopyOrMove::OkButtonClick() {
  // Every step works on a copy: a refusal leaves `CurMacro` as it came.
  TMacroRec work = cur_;
  if (TimedMacro.Checked()) {
    // A macro that is timed already keeps its schedule; only one that becomes timed gets the
    // default, and this test must run before the activation is overwritten.
    if (work.Activation != foundation::acTimedMacro) DefaultTimer(work, Ctx().Platform().Clock().Now());
    work.Activation = foundation::acTimedMacro;
    // The schedule's own Cancel keeps the macro timed, on the schedule it had.
    if (EditSchedule) EditSchedule(work);
  } else if (Snipword.Checked()) {
    // Trimmed before the test, so a name of blanks alone counts as empty.
    const std::string name = foundation::TrimStr(SnipwordEntry.Text()).Str();
    if (name.empty()) return void(Refuse(kCopyNoSnipwordText, &SnipwordEntry));
    // WithoutByte is asked of the field as well, because the trimmed text alone does not decide
    // whether the entry is accepted.
    if (!OnlySnipwordChars(name) || !SnipwordEntry.WithoutByte().empty())
      return void(Refuse(foundation::kSnipwordInvalidText, &SnipwordEntry));
    work.Activation = foundation::acSnipword;
    work.Snipword = name;
  } else if (HotKey.Checked()) {
    // SetHotKey has already dealt with the refusal and the focus, so returning is enough.
    if (!SetHotKey(work)) return;
  } else if (UseNone.Checked()) {
    if (IsMenu()) {
      work.Activation = foundation::acFloatingMenu;
      work.Scope = foundation::scFloatingMenu;
    } else {
      work.Activation = foundation::acNone;
    }
  } else if (WinTitle.Checked()) {
    const std::string title = foundation::TrimStr(SnipwordEntry.Text()).Str();
    if (title.empty()) return void(Refuse(kCopyNoTitleText, &SnipwordEntry));
    if (const std::u32string unkept = SnipwordEntry.WithoutByte(); !unkept.empty())
      return void(Refuse(commands::TitleRefusal(commands::CodePointNames(unkept)), &SnipwordEntry));
    work.Activation = foundation::acWindowTitle;
    work.Title = title;
  } else if (UseMouse.Checked()) {
    if (!SetMouse(work)) return;
  } else {
    return;
  }
  // The scope stays, and with it the program a program scope is bound to: a
  // window-title macro keeps that name apart from the title it waits for,
  // every other macro in its title.
  if (work.Scope == foundation::scProgram && work.HoldsProgramName() != cur_.HoldsProgramName()) {
    // Only a change between the two storage places needs a move. The name is read from `cur_`,
    // because `work.Title` may by now hold the new window title.
    if (work.HoldsProgramName()) {
      work.SetProgramName(cur_.Title.View());
    } else {
      // Cut to 30 characters, so a program name of 34 loses its last four.
      work.Title = std::string_view(cur_.ProgramName()).substr(0, 30);
      // For a Snipword activation the field already holds the name just entered and must be kept;
      // otherwise it is emptied.
      if (work.Activation != foundation::acSnipword) work.Snipword = "";
    }
  }
  cur_ = work;
  Saved = 1;
  SetModalResult(forms::mrOk);
}

// ---- the openers -----------------------------------------------------------------

namespace {

// The dialog over `owner` on `rec`; Saved tells.
bool ChooseActivation(forms::Form& owner, MainLink& link, TMacroRec& rec, std::uint8_t isMove,
                      std::string_view heading) {
  TCopyOrMove dialog(owner, link, rec);
  dialog.IsMove = isMove;
  dialog.Saved = 0;
  dialog.EditSchedule = [&dialog](TMacroRec& r) { commands::EditSchedule(dialog, r); };
  dialog.HotKeyLabel.SetCaption(heading);
  dialog.ShowModal();
  return dialog.Saved == 1;
}

bool ChooseActivation(MacroOpener& opener, std::uint8_t isMove, std::string_view heading) {
  return ChooseActivation(opener.Owner(), opener.Link(), opener.Current(), isMove, heading);
}

// Clamped, so a count outside the range reads as an empty or a full table.
int Count(MacroOpener& opener) { return std::clamp(opener.Table().Get(hook::gd::MacroCount), 0, hook::kMaxMacros); }

// A new macro is appended, shown and announced by its kind.
bool AppendAndAnnounce(MacroOpener& opener) {
  if (!opener.AppendNew()) return false;
  // Read after the append, so the count is the number of the new, last macro.
  const int n = Count(opener);
  opener.ShowMacro(n);
  const TMacroRec& rec = opener.Current();
  MainLink& link = opener.Link();
  if (rec.Activation == foundation::acTimedMacro) link.PostToPlayer(TRunCommand::RecomputeTimed);
  if (rec.Activation == foundation::acMouseClick) link.PostToPlayer(TRunCommand::MouseClicksChanged);
  if (rec.Scope == foundation::scPopupMenu) link.PostToPlayer(TRunCommand::RebuildTrayMenus);
  if (rec.Scope == foundation::scFloatingMenu) link.PostToPlayer(TRunCommand::ShowFloatingMenu, n);
  opener.ApplyHotKeys();
  return true;
}

}  // namespace

// The limit is tested before BeginCommand, so that refusal has no command to end.
void DoCopy(MacroOpener& opener) {
  MainLink& link = opener.Link();
  if (!link.ListEmpty() && link.SelectedMacro() > 0 && Count(opener) >= hook::kMaxMacros) {
    opener.Owner().MessageBox(kTooManyToCopyText, "Error");
    return;
  }
  if (opener.BeginCommand() == 0) return;
  // A system macro is one of five fixed commands: it is never doubled.
  if (opener.Current().Scope == foundation::scSystem ||
      !ChooseActivation(opener, 0, CopyOrMoveHeading(opener.Current(), "COPY")))
    return opener.EndCommand(0);
  opener.EndCommand(AppendAndAnnounce(opener) ? 1 : 0);
}

void DoMove(MacroOpener& opener) {
  int n = opener.BeginCommand();
  if (n == 0) return;
  TMacroRec& rec = opener.Current();
  // The system keys have their own dialog, opened on this macro's command.
  if (rec.Scope == foundation::scSystem) return opener.EndCommand(EditSystemKeys(opener.Owner(), opener.Link(), n));
  // `rec` refers to the opener's current record, which the dialog changes in place; the old values
  // must be taken before it opens.
  const auto oldActivation = rec.Activation;
  const auto oldScope = rec.Scope;
  if (!ChooseActivation(opener, 1, CopyOrMoveHeading(rec, "MOVE"))) return opener.EndCommand(0);
  MainLink& link = opener.Link();
  if (!link.Store().PutMacroRec(n, rec, true)) return opener.EndCommand(0);
  // A file that had moved was read again: the macro has the number the file gives it.
  if (link.Store().ReadAgain()) n = link.Store().WrittenAt();
  opener.ShowMacro(n);
  // Leaving a kind matters as much as entering it: a timed macro moved to a hot key still needs
  // the timed macros recomputed.
  const auto was = [&](foundation::TActivationCode code) { return rec.Activation == code || oldActivation == code; };
  if (was(foundation::acTimedMacro)) link.PostToPlayer(TRunCommand::RecomputeTimed);
  if (was(foundation::acMouseClick)) link.PostToPlayer(TRunCommand::MouseClicksChanged);
  opener.ApplyHotKeys();
  opener.EndCommand(1);
  // Only a switch between the two menu kinds is handled here; a pop-up menu that merely changes
  // its key is covered by ApplyHotKeys.
  if (oldScope == foundation::scFloatingMenu && rec.Scope == foundation::scPopupMenu) {
    link.PostToPlayer(TRunCommand::RebuildTrayMenus);
    link.PostToPlayer(TRunCommand::CloseFloatingMenu, n);
  } else if (oldScope == foundation::scPopupMenu && rec.Scope == foundation::scFloatingMenu) {
    link.PostToPlayer(TRunCommand::RebuildTrayMenus);
    link.PostToPlayer(TRunCommand::ShowFloatingMenu, n);
  }
}

void MenuImportSingleClick(MacroOpener& opener) {
  forms::Form& owner = opener.Owner();
  if (Count(opener) >= hook::kMaxMacros) {
    owner.MessageBox(kTooManyToImportText, "Error");
    return;
  }
  if (!opener.BeginNewCommand()) return;
  forms::FileDialog dialog;
  dialog.Title = "Import Playable Macro File";
  dialog.Filter = "Playable Macro File (*.QLX)|*.QLX";
  const std::optional<std::string> file = owner.OpenFile(dialog);
  if (!file) return opener.EndCommand(0);
  // Compared in upper case, so "macro.qlx" is accepted.
  if (!foundation::UpperAscii(*file).ends_with(".QLX")) {
    owner.MessageBox("Invalid file type selected.", "Error");
    return opener.EndCommand(0);
  }
  MainLink& link = opener.Link();
  const std::optional<std::string> script = foundation::ReadQlxFile(link.Program(), *file);
  if (!script) return opener.EndCommand(0);
  // The imported record must be in place before the dialog opens, since the dialog edits the
  // current record.
  opener.Current() = foundation::QlxImportRecord(*script, owner.Ctx().Platform().Clock().Now());
  if (!ChooseActivation(opener, 0, "Import Macro TO")) return opener.EndCommand(0);
  opener.EndCommand(AppendAndAnnounce(opener) ? 1 : 0);
}

// Changes `rec` in memory only; storing it is left to the caller.
bool MoveMacro(forms::Form& owner, MainLink& link, TMacroRec& rec, std::string_view heading) {
  return ChooseActivation(owner, link, rec, 1, heading);
}

}  // namespace editor::activation
