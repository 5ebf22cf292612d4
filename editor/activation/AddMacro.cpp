/*
 * Runs the dialog that adds one macro, from the choice of what starts it to its place at the end
 * of the macro file. DoAdd starts a new macro, shows the dialog and waits. Each of the script,
 * direct entry and capture buttons checks the inputs with CheckOutStuff, which writes them to
 * cur_, then lets CallFor set the activation and hands over to an editor or a route; menus take
 * the same path with key checks of their own. The outcome comes back in Saved, Capturing,
 * TrayChanged and IsFloating, which DoAdd reads after the dialog closes to append the macro,
 * select it and notify the player.
 */
#include "editor/activation/AddMacro.h"

#include <cmath>
#include <utility>

#include "base/Text1252.h"
#include "editor/activation/ChangeType.h"
#include "editor/commands/KeptText.h"
#include "editor/main/MainLink.h"
#include "editor/main/ScheduleText.h"
#include "editor/script/Scripting.h"
#include "foundation/ProgramContext.h"
#include "foundation/SnipwordText.h"
#include "foundation/Utils.h"
#include "hook/GlobData.h"

namespace editor::activation {

namespace {

std::string Trimmed(std::string_view text) { return std::string(foundation::TrimStr(text).View()); }

// Drops each "&", so "S&nipwords" becomes "Snipwords".
std::string WithoutMarks(std::string_view caption) {
  std::string plain;
  for (const char c : caption)
    if (c != '&') plain += c;
  return plain;
}

// A code outside the name table, negative ones included, gives an empty string instead of reading
// past the table.
std::string NameOf(int code) {
  const auto& names = foundation::HotKeyNames();
  return code >= 0 && code < static_cast<int>(names.size()) ? names[static_cast<std::size_t>(code)].Str() : std::string();
}

}  // namespace

TAddNewHotKey::TAddNewHotKey(forms::Owner owner, MainLink& link)
    : Form(owner), link_(link), cur_(link.CurrentMacro()) {
  SetCaption("Add Macro");
  SetClientSize(456, 400);
  ScriptButton.SetDefault(true);
  AbortButton.SetCancel(true);
  for (forms::Edit* e : {&MTop, &MLeft, &MBottom, &MRight}) e->SetMaxLength(5);
  // Two lines of the area panel's width: on one it runs past the window.
  Label7.SetWordWrap(true);

  // This must come before the two handlers below, which capture the OnEnter and OnExit already on
  // the field and call them first. Connected later, those handlers would not be in the captured
  // copies.
  ConnectKeyEntry(HotKeyEntry, link_);
  // The key field's own entry and exit register it; the captions follow.
  HotKeyEntry.OnEnter = [this, enter = HotKeyEntry.OnEnter] {
    if (enter) enter();
    SetMarks(false);
  };
  HotKeyEntry.OnExit = [this, exit = HotKeyEntry.OnExit] {
    if (exit) exit();
    SetMarks(true);
  };
  HotKeyEntry.OnHotKey = [this] { WMHotKeyIndex(HotKeyEntry.Code()); };
  SetKeyListDrawing(KeyList);
  KeyList.OnClick = [this] { KeyListClick(); };

  for (forms::RadioButton* kind :
       {&UseHotKey, &TimedMacro, &UseTitle, &UseBuilding, &UsePopup, &UseMouse, &UseFloat})
    kind->OnClick = [this] { DisableEnable(); };
  UseSnipwords.OnClick = [this] {
    DisableEnable();
    // The field sits on NamePanel, which is hidden for most kinds, so DisableEnable has to show
    // the panel before the focus can move there.
    SnipwordName.SetFocus();
  };
  SetNone.OnClick = [this] { DisableEnable(); };
  ScreenArea.OnClick = [this] { DisableEnable(); };
  WindowPart.OnClick = [this] {
    DisableEnable();
    // The rule runs after DisableEnable on purpose: disabling MaxButt or MinButt does not uncheck
    // it, so a forbidden choice is still there to be found and moved to TitleButt.
    LeftButtonRule(WindowPart);
  };
  LeftButton.OnClick = [this] {
    DisableEnable();
    LeftButtonRule(LeftButton);
  };
  MiddleButton.OnClick = [this] { DisableEnable(); };
  RightButton.OnClick = [this] { DisableEnable(); };

  ScriptButton.OnClick = [this] { ScriptButtonClick(); };
  EnterKeyButton.OnClick = [this] { EnterKeyButtonClick(); };
  CaptureKeyButton.OnClick = [this] { CaptureKeyButtonClick(); };
  AbortButton.OnClick = [this] { Close(); };
}

// Puts the dialog in its starting state. The radio buttons are set before DisableEnable, because
// that method derives the visible panels and the window height from them.
void TAddNewHotKey::FormShow() {
  CenterOnScreen();
  TrayChanged = 0;
  IsFloating = 0;
  GlobalTaken = 0;
  const hook::TGlobData& table = link_.Table();
  FillKeyList(KeyList, table);
  UseHotKey.SetChecked(true);
  ScreenArea.SetChecked(true);
  TitleButt.SetChecked(true);
  LeftButton.SetChecked(true);
  DisableEnable();
  // One flag per key code, taken once here for the whole time the dialog is open. CheckForGlobals
  // and CallFor index it by the row chosen in KeyList.
  GlobalKeys = GlobalKeysOf(table, {foundation::scGlobal, foundation::scPopupMenu, foundation::scSystem});
  HaveMacros = 0;
  const int count = std::clamp(link_.MacroCount(), 0, hook::kMaxMacros);
  // Table entries count from 1. The loop stops at the first macro that is not of system scope; if
  // there is none, HaveMacros stays 0 and BuildMenu refuses.
  for (int n = 1; n <= count && HaveMacros == 0; ++n)
    if (table.Get(hook::gd::MacroScope, n) != foundation::scSystem) HaveMacros = 1;
  HotKeyEntry.SetFocus();
}

// Ends key entry even when the dialog closes while the key field still has the focus.
void TAddNewHotKey::FormClose() { HotKeyEntry.StopEntry(); }

// UseHotKey is not in the list: it is the answer when no other button is checked. The UseBuilding
// button stands for TKind::None, the macro without an activation.
TAddNewHotKey::TKind TAddNewHotKey::Kind() const {
  const std::pair<const forms::RadioButton*, TKind> kinds[] = {
      {&UseSnipwords, TKind::Snipword}, {&TimedMacro, TKind::Timed}, {&UseTitle, TKind::Title},
      {&UseBuilding, TKind::None},      {&UsePopup, TKind::Popup},   {&UseMouse, TKind::Mouse},
      {&UseFloat, TKind::Floating}};
  for (const auto& [radio, kind] : kinds)
    if (radio->Checked()) return kind;
  return TKind::HotKey;
}

// Brings every panel, button and caption in line with the checked radio buttons. It keeps no state
// of its own, so it can be called after any change and in any number.
void TAddNewHotKey::DisableEnable() {
  const TKind kind = Kind();
  const bool keys = kind == TKind::HotKey || kind == TKind::Popup;
  const bool menu = IsMenuKind();
  KeyPanel.SetVisible(keys);
  SetNone.SetVisible(kind == TKind::Popup);
  SetNone.SetEnabled(kind == TKind::Popup);
  // A popup menu may go without a key; SetNone then greys the key inputs but leaves them in view.
  const bool keyOn = keys && !(kind == TKind::Popup && SetNone.Checked());
  for (forms::Control* c : std::initializer_list<forms::Control*>{&Label1, &Label2, &HotKeyEntry, &KeyList})
    c->SetEnabled(keyOn);
  const bool named = kind == TKind::Snipword || kind == TKind::Title;
  NamePanel.SetVisible(named);
  NameLabel.SetCaption(kind == TKind::Title ? "Window Title" : "Snipword Name");
  SnipwordName.SetMaxLength(kind == TKind::Title ? 20 : static_cast<int>(foundation::kMaxSnipwordLength));
  MousePanel.SetVisible(kind == TKind::Mouse);
  AreaPanel.SetVisible(!WindowPart.Checked());
  PartPanel.SetVisible(WindowPart.Checked());
  // The left button may not be paired with the maximize or minimize part, so both choices are
  // greyed while it is combined with a window part. LeftButtonRule handles one that was already
  // checked.
  const bool leftOnPart = WindowPart.Checked() && LeftButton.Checked();
  MaxButt.SetEnabled(!leftOnPart);
  MinButt.SetEnabled(!leftOnPart);
  ScriptButton.SetEnabled(!menu);
  CaptureKeyButton.SetEnabled(kind == TKind::HotKey || kind == TKind::Snipword || kind == TKind::Title ||
                              kind == TKind::Mouse);
  SetMarks(marks_);
  // The dialog is as tall as the inputs shown.
  const int inputs = keys ? KeyPanel.Height() : named ? NamePanel.Height() : kind == TKind::Mouse ? MousePanel.Height() : 0;
  // The buttons move up under whichever input panel is shown. A timed macro shows none, so inputs
  // is 0, the panel's top is 110 and the window ends 4 below the panel.
  ButtonPanel.SetTop(104 + inputs + 6);
  SetClientSize(456, ButtonPanel.Top() + ButtonPanel.Height() + 4);
}

// Sets the captions with or without their "&" marks. The marks go while the key field has the
// focus, so that a chord such as Alt+H typed there is not also the shortcut of a button. The state
// is kept in marks_ because DisableEnable sets the captions again when the kind changes.
void TAddNewHotKey::SetMarks(bool on) {
  marks_ = on;
  const std::pair<forms::ButtonControl*, std::string_view> captions[] = {
      {&UseHotKey, "&Hot Keys"},
      {&UseSnipwords, "S&nipwords"},
      {&TimedMacro, "&Timed Macro"},
      {&UseTitle, "&Window Title"},
      {&UseBuilding, "&None (use later)"},
      {&UsePopup, "&Popup Menu"},
      {&UseMouse, "&Mouse Click"},
      {&UseFloat, "&Floating Menu"},
      {&ScriptButton, "&Scripting Editor"},
      {&EnterKeyButton, IsMenuKind() ? "&Build Menu" : "&Enter Directly"},
      {&CaptureKeyButton, "&Capture Macro"},
      {&AbortButton, "&Abort"}};
  for (const auto& [control, caption] : captions) control->SetCaption(on ? std::string(caption) : WithoutMarks(caption));
}

// Called with the button just clicked, so only the other half of the pair needs testing. If both
// hold and MaxButt or MinButt is checked, the user is told and the part falls back to the title
// bar.
void TAddNewHotKey::LeftButtonRule(forms::RadioButton& clicked) {
  const bool other = &clicked == &LeftButton ? WindowPart.Checked() : LeftButton.Checked();
  if (!other || !(MaxButt.Checked() || MinButt.Checked())) return;
  MessageBox(kLeftButtonText, "Warning");
  TitleButt.SetChecked(true);
  TitleButt.SetFocus();
}

// Looks up the selected row for menu keys; hot keys are left out, as they may share a key. On an
// early return GlobalTaken keeps its earlier value, so BuildMenu calls this again just before
// testing it.
void TAddNewHotKey::CheckForGlobals() {
  const int row = KeyList.ItemIndex();
  if (Kind() == TKind::HotKey || row < 0 || row >= hook::kHotKeyCodeCount) return;
  GlobalTaken = GlobalKeys[static_cast<std::size_t>(row)];
}

// Takes a chord from the key field and selects the list row of the same number. A code outside the
// list leaves both the row and the field's code as they were.
void TAddNewHotKey::WMHotKeyIndex(int code) {
  if (code >= 0 && code < KeyList.Count()) {
    KeyList.SetItemIndex(code);
    HotKeyEntry.SetCode(code);
  }
  CheckForGlobals();
}

void TAddNewHotKey::KeyListClick() {
  HotKeyEntry.SetCode(KeyList.ItemIndex());
  CheckForGlobals();
}

// Always returns false, so a check can show its message and fail in one statement. A null focus
// leaves the focus alone.
bool TAddNewHotKey::Refuse(std::string_view text, forms::Control* focus) {
  MessageBox(text, "Error");
  if (focus) focus->SetFocus();
  return false;
}

// True means the key must not be used; the focus is then back on the key field for another try.
bool TAddNewHotKey::KeyDeclined(int code) {
  if (!CheckBad(*this, code)) return false;
  HotKeyEntry.SetFocus();
  return true;
}

// Checks the inputs of the chosen kind and stores them in cur_; false means the user has been told
// and the dialog must stay open. Only a hot key sets code, so for the other kinds it stays at the
// caller's -1. Menus do not come through here: BuildMenu checks their key.
bool TAddNewHotKey::CheckOutStuff(int& code) {
  switch (Kind()) {
    case TKind::HotKey:
      code = KeyList.ItemIndex();
      // The key field is at fault: the next chord goes there.
      if (code < 0) return Refuse(kNoHotKeyText, &HotKeyEntry);
      return !KeyDeclined(code);
    case TKind::Snipword: {
      const std::string name = Trimmed(SnipwordName.Text());
      if (name.empty()) return Refuse(kNoSnipwordText, &SnipwordName);
      // The text shows "?" for a character the code page lacks, which no
      // Snipword may hold.
      if (!SnipwordName.WithoutByte().empty()) return Refuse(foundation::kSnipwordInvalidText, &SnipwordName);
      // Two macros on one Snipword: the user decides whether that is meant.
      const hook::TGlobData& table = link_.Table();
      const auto& macros = link_.Program().Settings.Macros;
      // Upper case on both sides makes the comparison ignore case: "brb" matches an existing
      // "BRB".
      const std::string upper = base::UpperCase1252(name);
      const int count = std::clamp(link_.MacroCount(), 0, hook::kMaxMacros);
      for (int n = 1; n <= count; ++n) {
        // The table counts macros from 1 and the settings array from 0, so entry n belongs to
        // macros[n - 1]. The activation is tested first, since only a macro started by a Snipword
        // can clash.
        if (table.Get(hook::gd::MacroActivation, n) != foundation::acSnipword ||
            base::UpperCase1252(macros[static_cast<std::size_t>(n - 1)].Snipword.View()) != upper)
          continue;
        if (MessageBox("The Snipword \"" + name + "\" is already used by another macro.  Would you still like to use it?",
                       "Warning", forms::MessageButtons::YesNo) != forms::mrYes) {
          SnipwordName.SetFocus();
          return false;
        }
        // One yes is enough: further macros with the same Snipword are not asked about.
        break;
      }
      cur_.Snipword = std::string_view(name).substr(0, foundation::kMaxSnipwordLength);
      return true;
    }
    case TKind::Title: {
      const std::string title = Trimmed(SnipwordName.Text());
      if (title.empty()) return Refuse(kNoTitleText, &SnipwordName);
      // A title is compared at play as the user wrote it.
      if (const std::u32string unkept = SnipwordName.WithoutByte(); !unkept.empty())
        return Refuse(commands::TitleRefusal(commands::CodePointNames(unkept)), &SnipwordName);
      cur_.Title = std::string_view(title).substr(0, 30);
      return true;
    }
    case TKind::Mouse: {
      // Works on a copy, so a refused screen area leaves cur_ unchanged.
      foundation::TMacroRec rec = cur_;
      if (WindowPart.Checked()) {
        rec.MouseByPart = 1;
        const std::pair<forms::RadioButton*, int> parts[] = {{&MaxButt, 1},  {&MinButt, 2},   {&SysButt, 3},
                                                            {&VertButt, 4}, {&HorzButt, 5},  {&TitleButt, 6},
                                                            {&MenuButt, 7}, {&BordButt, 8}};
        // With MouseByPart set, AreaTop holds a part number from 1 to 8 and not a coordinate: the
        // title bar, for instance, is stored as 6.
        for (const auto& [radio, part] : parts)
          if (radio->Checked()) rec.AreaTop = static_cast<std::int16_t>(part);
      } else if (auto refused = script::ReadScreenArea({&MTop, &MLeft, &MBottom, &MRight}, rec)) {
        return Refuse(refused->Message, refused->Focus);
      }
      rec.MouseButton = LeftButton.Checked() ? 1 : MiddleButton.Checked() ? 2 : 3;
      cur_ = rec;
      return true;
    }
    default: return true;
  }
}

// For a hot key or a popup menu with a key, the list row is itself the activation code, so row 5
// gives 5. The other kinds use fixed codes and ignore the argument.
std::uint16_t TAddNewHotKey::ActivationOf(int code) const {
  switch (Kind()) {
    case TKind::HotKey: return static_cast<std::uint16_t>(code);
    case TKind::Snipword: return foundation::acSnipword;
    case TKind::Timed: return foundation::acTimedMacro;
    case TKind::Title: return foundation::acWindowTitle;
    case TKind::None: return foundation::acNone;
    case TKind::Mouse: return foundation::acMouseClick;
    case TKind::Popup: return SetNone.Checked() ? foundation::acNone : static_cast<std::uint16_t>(code);
    case TKind::Floating: return foundation::acFloatingMenu;
  }
  return foundation::acNone;
}

// Builds what a route or the script editor needs and, as a side effect, sets cur_.Activation. Call
// it only after the inputs have passed: for a hot key, code indexes GlobalKeys unchecked, so -1
// would read outside it.
TNewMacroCall TAddNewHotKey::CallFor(int code) {
  TNewMacroCall call{*this, link_, cur_, 0, {}, 0, 0, 0, 0};
  switch (Kind()) {
    case TKind::HotKey:
      call.MacroType = script::mtHotKey;
      call.HotKeyLabel = NameOf(code);
      call.KeyShared = GlobalKeys[static_cast<std::size_t>(code)];
      break;
    case TKind::Snipword: call.MacroType = script::mtSnipword; break;
    case TKind::Timed: call.MacroType = script::mtTimed; break;
    case TKind::Title: call.MacroType = script::mtWindowTitle; break;
    case TKind::None:
      call.MacroType = script::mtNone;
      call.HotKeyLabel = "None";
      break;
    case TKind::Mouse: call.MacroType = script::mtMouseClick; break;
    case TKind::Popup: break;
    case TKind::Floating: call.IsFloating = 1; break;
  }
  call.MacroNumber = NewNumber;
  cur_.Activation = ActivationOf(code);
  // A new timed macro starts from the default schedule.
  if (Kind() == TKind::Timed) DefaultTimer(cur_, std::floor(Ctx().Platform().Clock().Now()));
  return call;
}

// Saved and Capturing take the values of this call, while TrayChanged is only ever raised, so an
// earlier change is not lost.
bool TAddNewHotKey::Route(const TNewMacroRoute& route, TNewMacroCall& call) {
  const TNewMacroResult result = route(call);
  Saved = result.Saved ? 1 : 0;
  if (result.TrayChanged) TrayChanged = 1;
  Capturing = result.Capturing ? 1 : 0;
  return result.Saved;
}

// Runs whether or not the macro was saved; DoAdd tells the two apart by Saved once the dialog is
// closed.
void TAddNewHotKey::Finish() {
  link_.RefillList();
  Close();
}

void TAddNewHotKey::ScriptButtonClick() {
  if (IsMenuKind()) return;
  int code = -1;
  if (!CheckOutStuff(code)) return;
  const TNewMacroCall call = CallFor(code);
  script::TDoScripting dialog(*this, link_, cur_);
  // The link, type and label must all be in place before ShowModal, which returns only when the
  // editor has closed. Saved is read straight after that.
  ConnectChangeType(dialog, link_);
  dialog.IsModify = 0;
  dialog.Saved = 0;
  dialog.KeyShared = call.KeyShared;
  dialog.MacroType = call.MacroType;
  if (!call.HotKeyLabel.empty()) dialog.HotKeyLabel.SetCaption(call.HotKeyLabel);
  dialog.ShowModal();
  Saved = dialog.Saved;
  Finish();
}

void TAddNewHotKey::EnterKeyButtonClick() {
  if (IsMenuKind()) return BuildMenu();
  // An unset route is reported before the inputs are checked, so the user is not made to correct
  // fields for nothing.
  if (!DoModifyRoute) return (void)MessageBox(kRouteMissingText, "Notice");
  int code = -1;
  if (!CheckOutStuff(code)) return;
  TNewMacroCall call = CallFor(code);
  Route(DoModifyRoute, call);
  Finish();
}

void TAddNewHotKey::BuildMenu() {
  if (!DoBuildMenuRoute) return (void)MessageBox(kRouteMissingText, "Notice");
  if (HaveMacros == 0) return (void)Refuse(kNoMacrosYetText, nullptr);
  const bool floating = Kind() == TKind::Floating;
  // Stays acNone for a floating menu and for a popup menu with SetNone checked; neither needs a
  // key, so the key checks are skipped.
  int code = foundation::acNone;
  if (!floating && !SetNone.Checked()) {
    code = KeyList.ItemIndex();
    if (code < 0) return (void)Refuse(kNoHotKeyText, &HotKeyEntry);
    CheckForGlobals();
    // Unlike a hot key, which is passed on with KeyShared, a menu may not take a key that another
    // global, popup or system macro holds.
    if (GlobalTaken == 1) return (void)Refuse(kHotKeyHeldText, &HotKeyEntry);
    if (KeyDeclined(code)) return;
  }
  TNewMacroCall call = CallFor(code);
  Route(DoBuildMenuRoute, call);
  IsFloating = floating ? 1 : 0;
  Finish();
}

void TAddNewHotKey::CaptureKeyButtonClick() {
  const TKind kind = Kind();
  if (kind != TKind::HotKey && kind != TKind::Snipword && kind != TKind::Title && kind != TKind::Mouse) return;
  if (!DoCaptureRoute) return (void)MessageBox(kRouteMissingText, "Notice");
  int code = -1;
  if (!CheckOutStuff(code)) return;
  // No editor saves a captured macro: its Snipword is checked here.
  if (kind == TKind::Snipword && !foundation::IsSnipwordText(cur_.Snipword.View()))
    return (void)Refuse(foundation::kSnipwordInvalidText, &SnipwordName);
  TNewMacroCall call = CallFor(code);
  // The capture fills the new macro's table entry: it is announced as that
  // macro's entry. A title or a click names no key, so the label names none.
  link_.SetMacroActivation(NewNumber, cur_.Activation);
  // A Snipword "brb" gives the label "Snipword: brb"; a hot key gives its key name.
  call.HotKeyLabel = kind == TKind::Snipword ? "Snipword: " + std::string(cur_.Snipword.View())
                     : kind == TKind::HotKey ? NameOf(code)
                                             : std::string();
  call.KeyShared = 0;
  call.GlobalTaken = kind == TKind::HotKey ? GlobalKeys[static_cast<std::size_t>(code)] : 0;
  Route(DoCaptureRoute, call);
  Finish();
}

// Adds one macro from start to finish. Once FileInUse has let it pass, each way out releases the
// sync file, with 0 when nothing was added and 1 after an append; a running capture is the
// exception.
void DoAdd(forms::Form& main, MainLink& link, const std::function<void(TAddNewHotKey&)>& routes) {
  const int count = std::clamp(link.MacroCount(), 0, hook::kMaxMacros);
  if (count >= hook::kMaxMacros) return (void)main.MessageBox(kMacroLimitText, "Error");
  if (link.FileInUse()) return;
  // Comes before the dialog is built, since the constructor takes its cur_ from the link's current
  // macro.
  link.NewMacro();
  TAddNewHotKey dialog(main, link);
  // Macros are numbered from 1, so with 12 in the file the new one is 13. CallFor and the capture
  // use this number.
  dialog.NewNumber = count + 1;
  dialog.IsModify = 0;
  dialog.Saved = 0;
  // The caller connects its routes here, before the dialog is shown; a route left unset makes its
  // button show a notice.
  if (routes) routes(dialog);
  dialog.ShowModal();
  // Covers the Abort button as well as an editor or route that ended without saving. Nothing has
  // been appended by then, so there is only the file to release.
  if (dialog.Saved != 1) return link.ReleaseSyncFile(0);
  // A macro the file did not take is not announced (the append said why).
  // A capture appended its macro itself and holds the lock until it ends.
  if (dialog.Capturing == 0 && !link.AppendNewMacro()) {
    link.RefillList();
    return link.ReleaseSyncFile(0);
  }
  // The new macro is the file's last (a file that had moved was read again).
  const int n = link.MacroCount();
  link.RefillList();
  link.SelectMacro(n);
  link.SetHotKeys();
  if (dialog.Capturing == 0) link.ReleaseSyncFile(1);
  // Read after SelectMacro, so that it belongs to the macro just added. The tray and floating menu
  // tests do not depend on it, and one add can post several messages.
  const foundation::TActivationCode activation = link.CurrentMacro().Activation;
  if (activation == foundation::acTimedMacro) link.PostToPlayer(foundation::TRunCommand::RecomputeTimed);
  if (activation == foundation::acMouseClick) link.PostToPlayer(foundation::TRunCommand::MouseClicksChanged);
  if (dialog.TrayChanged) link.PostToPlayer(foundation::TRunCommand::RebuildTrayMenus);
  if (dialog.IsFloating) link.PostToPlayer(foundation::TRunCommand::ShowFloatingMenu, n);
}

}  // namespace editor::activation
