/*
 * Records a user's input into a macro. The options, from the dialog or the wizard, go into the
 * shared hook data, the macro's record is filed, and only then does recording begin. Step messages
 * add bytes to the capture file until the done message turns that file into the script of the
 * filed record. One `CaptureState`, held by the main window, carries the macro number, the file
 * and the pending lock release between these calls, and its `CaptureDone` is 0 while a capture
 * runs. The two main window methods at the end switch on a capture that another window receives,
 * and use none of that state.
 */
#include "editor/activation/CaptureKeys.h"

#include <algorithm>
#include <initializer_list>
#include <utility>

#include "editor/activation/MacroOpener.h"
#include "editor/commands/DialogEngine.h"
#include "editor/main/InfoDialogs.h"
#include "editor/main/MainWin.h"
#include "foundation/HotKeys.h"
#include "foundation/MacroStore.h"
#include "foundation/Settings.h"
#include "foundation/TaskIcon.h"
#include "hook/GlobData.h"
#include "platform/Platform.h"

namespace editor::activation {
namespace {

using namespace hook::gd;

constexpr std::string_view kRecordingPicture = "keyloom-capture";

// Made on first use and then kept by the main window. `Capturing` tests the pointer itself, so
// merely asking creates nothing.
CaptureState& StateOf(TMainWin& main) {
  if (!main.Capture) main.Capture = std::make_unique<CaptureState>(main);
  return *main.Capture;
}

// The name of a hot key; empty for an activation that is no key.
std::string KeyName(std::int64_t code) {
  // A code below zero or past the table gives an empty name, and callers use that as their test
  // for "no hot key": -1 yields "".
  const auto& names = foundation::HotKeyNames();
  return code >= 0 && static_cast<std::size_t>(code) < names.size() ? std::string(names[static_cast<std::size_t>(code)].View())
                                                                     : std::string();
}

// The Snipword or the hot key of a macro; empty when it has neither.
std::string MacroLabel(const foundation::TMacroRec& rec) {
  if (rec.Activation == foundation::acSnipword) return "Snipword: " + std::string(rec.Snipword.View());
  return KeyName(rec.Activation);
}

// How the completion names the macro.
std::string CompletionName(const foundation::TMacroRec& rec) {
  const std::string label = MacroLabel(rec);
  return label.empty() ? "this macro" : label;
}

// A stop key of the capture options, from the hot key `code`.
template <class Button, class Code, class Ctrl, class Alt, class Shift, class Win>
void SetStopKey(hook::TGlobData& glob, std::int64_t code, Button button, Code key, Ctrl ctrl, Alt alt, Shift shift,
                Win win) {
  // Zeroed first, so a part that `DecipherKey` does not fill is stored as 0. The fields come in as
  // template parameters so that the same steps serve both the stop key and the macro's own key.
  std::uint16_t vk = 0, kind = 0;
  std::uint8_t c = 0, a = 0, s = 0, w = 0;
  foundation::DecipherKey(code, vk, c, a, s, w, kind);
  glob.Set(button, kind);
  glob.Set(key, vk);
  glob.Set(ctrl, c);
  glob.Set(alt, a);
  glob.Set(shift, s);
  glob.Set(win, w);
}

// A capture set up but never recorded: the engine forgets the window and
// the capture file goes.
void AbandonCapture(TMainWin& main) {
  CaptureState& state = StateOf(main);
  // Marked done first, so that `CaptureStepMsg` drops any step that still arrives while the file
  // is being closed.
  state.CaptureDone = 1;
  main.SetCapWind(platform::kNoWindow, false);
  std::string unused;
  state.CaptureFile.Finish(unused);
}

// The record is in the file: the recording begins in the window chosen.
void BeginRecording(TMainWin& main, const std::string& window) {
  CaptureState& state = StateOf(main);
  platform::WindowService& windows = main.Ctx().Platform().Windows();
  // With no window named the editor only gets out of the way. Otherwise the first window with
  // exactly this title comes forward; if none matches, recording still begins.
  if (window.empty()) {
    main.SetMinimized(true);
  } else {
    for (const platform::Hwnd w : windows.EnumWindows())
      if (windows.GetWindowText(w) == window) {
        windows.SetForegroundWindow(w);
        break;
      }
  }
  state.RecordTrayIcon->SetActive(true);
  // Raised after the window switch, so the switch comes before the recording. Each change of this
  // flag is followed by `UpCaptureOn`.
  main.Glob().Set(CaptureOn, std::uint8_t{1});
  main.UpCaptureOn();
}

// The window the capture starts in: empty for the last active one.
std::string ChosenWindow(const TCaptureKeys& dialog) {
  // Row 0 is the "last active" entry and -1 means no row, so both give an empty string; from row 1
  // on the text is a window title.
  return dialog.ProgList.ItemIndex() <= 0 ? std::string() : dialog.ProgList.Text();
}

}  // namespace

CaptureState::CaptureState(TMainWin& main)
    : RecordTrayIcon(std::make_unique<foundation::TTaskIcon>(main.Ctx().Platform())) {
  RecordTrayIcon->SetIcon(kRecordingPicture);
  RecordTrayIcon->SetToolTip("Macro Is Recording");
  RecordTrayIcon->SetTaskIconID(0);
  // A right click on the tray icon ends the capture by the same path as the stop message. The
  // handler keeps a reference to the main window, which owns this state.
  RecordTrayIcon->OnRightClick = [&main](int, int) {
    CaptureDoneMsg(main, static_cast<platform::WParam>(main.Glob().Get(hook::gd::CaptureMacro)));
  };
}

CaptureState::~CaptureState() = default;

// The three "relative to" buttons share one handler, because choosing any of them can change
// whether `DoSize` applies. Cancel leaves `Begun` at 0, which the openers test after `ShowModal`.
TCaptureKeys::TCaptureKeys(forms::Owner owner, TMainWin& main) : Form(owner), main_(main) {
  SetCaption("Capture Macro");
  SetClientSize(388, 462);
  NickName.SetMaxLength(50);
  StartButton.SetDefault(true);
  StartButton.OnClick = [this] { StartButtonClick(); };
  CancelButton.SetCancel(true);
  CancelButton.OnClick = [this] { SetModalResult(forms::mrCancel); };
  Button1.OnClick = [this] {
    commands::ShowHelp(*this, "Capture Macro");
  };
  DoKey.OnClick = [this] { DoKeyClick(); };
  DoTheMouse.OnClick = [this] { DoTheMouseClick(); };
  ToScreen.OnClick = [this] { ToScreenClick(); };
  ToWindow.OnClick = [this] { ToScreenClick(); };
  ToPosition.OnClick = [this] { ToScreenClick(); };
  DoTime.OnClick = [this] { DoTimeClick(); };
  Created();
}

// Loads the dialog from the program settings. `GlobalTaken` and `IsRecapture` are read here, so an
// opener must set them before `ShowModal`.
void TCaptureKeys::FormShow() {
  Begun = 0;
  const hook::TGlobData& glob = main_.Glob();
  StopMacro = foundation::CaptureStopMacro(glob);
  HotLabel2.SetCaption(StopMacro == 0 ? std::string()
                                      : "Press " + KeyName(glob.Get(MacroActivation, StopMacro)) + " to end capture");
  // Only a hot key of its own can end the capture too.
  const std::string own = KeyName(main_.CurMacro.Activation);
  HotLabel3.SetCaption(own.empty() ? std::string() : "Or Press " + own + " to end capture");

  const foundation::TSettingsRec& s = main_.Program().Settings;
  DoDouble.SetChecked(s.CaptureDoubleAlt);
  DoKey.SetChecked(s.CaptureKeys);
  DoTheMouse.SetChecked(s.CaptureMouse);
  forms::RadioButton* relative[] = {&ToScreen, &ToWindow, &ToPosition};
  // The setting counts from 1: a stored 2 checks `ToWindow`. `StartButtonClick` builds
  // `RelativeTo` with the same numbers.
  for (int i = 0; i < 3; ++i) relative[i]->SetChecked(s.CaptureRelativeToScreen == i + 1);
  ClicksOnly.SetChecked(s.CaptureClicksOnly);
  DoTime.SetChecked(s.CaptureTime);
  DoSize.SetChecked(s.CaptureWindowSize);
  forms::RadioButton* speed[] = {&ActualSpeed, &HalfSpeed, &DoubleSpeed, &QuadSpeed};
  // Also counted from 1, so 3 checks `DoubleSpeed`. A value outside 1 to 4 checks none, and
  // `StartButtonClick` then falls back to 1.
  for (int i = 0; i < 4; ++i) speed[i]->SetChecked(s.CaptureSpeed == i + 1);
  // When another global macro already has this hot key, the global choice is disabled and the
  // program choice is checked, whatever the settings say.
  GlobalButton.SetEnabled(GlobalTaken == 0);
  (GlobalTaken == 0 && s.CaptureGlobal ? GlobalButton : ProgramButton).SetChecked(true);
  // Called by hand to bring the enabled states in line with the values just loaded, so they must
  // come after the `SetChecked` calls above.
  DoTheMouseClick();
  DoKeyClick();
  DoTimeClick();

  NickName.SetText(IsRecapture ? main_.CurMacro.Nickname.View() : std::string_view());
  NickName.SetFocus();
  ProgList.Clear();
  ProgList.AddItem(kLastActiveWindow);
  platform::WindowService& windows = Ctx().Platform().Windows();
  for (const platform::Hwnd w : windows.EnumWindows()) {
    // Hidden and minimised windows are left out, and so are those whose title is empty or only
    // spaces, since the title is all that identifies a choice later.
    if (!windows.IsWindowVisible(w) || windows.IsIconic(w)) continue;
    const std::string title = windows.GetWindowText(w);
    if (title.find_first_not_of(' ') != std::string::npos) ProgList.AddItem(title);
  }
  ProgList.SetItemIndex(0);
}

void TCaptureKeys::DoKeyClick() { DoDouble.SetEnabled(DoKey.Checked()); }

void TCaptureKeys::DoTheMouseClick() {
  const bool mouse = DoTheMouse.Checked();
  for (forms::Control* c : std::initializer_list<forms::Control*>{&ToWindow, &ToScreen, &ToPosition, &ClicksOnly})
    c->SetEnabled(mouse);
  // The window size option needs both the mouse and `ToWindow`; `ToScreenClick` applies the same
  // rule when only the button changes.
  DoSize.SetEnabled(mouse && ToWindow.Checked());
}

void TCaptureKeys::ToScreenClick() { DoSize.SetEnabled(DoTheMouse.Checked() && ToWindow.Checked()); }

void TCaptureKeys::DoTimeClick() {
  for (forms::Control* c : std::initializer_list<forms::Control*>{&ActualSpeed, &HalfSpeed, &DoubleSpeed, &QuadSpeed})
    c->SetEnabled(DoTime.Checked());
}

// The checks and the creation of the file come before `CurMacro` is touched, so a refusal leaves
// the dialog open and the macro unchanged.
void TCaptureKeys::StartButtonClick() {
  CaptureState& state = StateOf(main_);
  if (CaptureInProgress(main_)) return (void)MessageBox(kCaptureRunningText, "Error");
  // Nothing would record: the editor must not hide itself as if it did.
  if (!CaptureCanRecord(main_)) return (void)MessageBox(kNotRecordingText, "Error");
  if (!commands::TextsKept(*this, {{&NickName}}, "The nickname")) return;

  const int speed = QuadSpeed.Checked() ? 4 : DoubleSpeed.Checked() ? 3 : HalfSpeed.Checked() ? 2 : 1;
  // The speed token, when timed, is the file's first text.
  if (!state.CaptureFile.Create(main_.Program().ProgDir, DoTime.Checked(), speed))
    return (void)MessageBox(kNoCaptureFileText, "Error");
  main_.SetCapWind(main_.Handle(), true);
  state.CaptureSpeed = speed;
  state.CaptureMacro = MacroNumber;
  // From here `Capturing` is true. An opener that then fails to file the macro must call
  // `AbandonCapture`, or later captures would be refused.
  state.CaptureDone = 0;

  foundation::TMacroRec& cur = main_.CurMacro;
  // Only a new macro is switched on here; a recapture keeps the `Active` state it had.
  if (IsRecapture == 0) {
    cur.Active = 1;
    Started = 1;
  }
  cur.Nickname = NickName.Text().substr(0, 50);
  // Filed as global even when the program choice is checked, because the program is known only at
  // the end; `CaptureDoneMsg` narrows the scope then.
  cur.Scope = foundation::scGlobal;
  cur.Title = "";
  cur.TopmostOnly = 0;

  CaptureRequest request;
  request.Keys = DoKey.Checked();
  request.DoubleAlt = DoDouble.Checked();
  request.Mouse = DoTheMouse.Checked();
  request.RelativeTo = ToScreen.Checked() ? 1 : ToWindow.Checked() ? 2 : 3;
  request.ClicksOnly = ClicksOnly.Checked();
  // A disabled check box can still be checked, so the conditions that enable `DoSize` are tested
  // again here.
  request.WindowSize = request.Mouse && ToWindow.Checked() && DoSize.Checked();
  request.Time = DoTime.Checked();
  request.Speed = speed;
  request.Macro = MacroNumber;
  // -1 stands for no stop key, as it does for `OwnKey` below.
  request.StopKey = StopMacro == 0 ? -1 : main_.Glob().Get(MacroActivation, StopMacro);
  // The macro's own hot key ends the capture too; a Snipword, a title or a
  // click names no key.
  request.OwnKey = KeyName(cur.Activation).empty() ? -1 : cur.Activation;
  state.CaptureAsProgram = ProgramButton.Checked() ? 1 : 0;
  // Tells the opener that the capture is set up. Recording itself starts later, in
  // `BeginRecording`, once the record is in the file.
  Begun = 1;
  PushCaptureSettings(main_, request);
  SetModalResult(forms::mrOk);
}

bool Capturing(const TMainWin& main) { return main.Capture && main.Capture->CaptureDone == 0; }

// Looks at the editor's own state first, then at the shared flag, fetched afresh because another
// program may have changed it.
bool CaptureInProgress(TMainWin& main) {
  if (Capturing(main)) return true;
  // One capture at a time: another program's (the tray program's own
  // capture) fills the same capture file.
  main.GetGlobDataItem(hook::ggCaptureOn);
  return main.Glob().Get(CaptureOn) != 0;
}

bool CaptureCanRecord(TMainWin& main) {
  platform::WindowService& windows = main.Ctx().Platform().Windows();
  main.GetGlobDataItem(hook::ggKeyboardHook);
  // The remembered player window may have closed since, so a non-empty handle is not enough and
  // the window must still exist. The keyboard hook has to be installed as well.
  return main.PlayerWnd != platform::kNoWindow && windows.IsWindow(main.PlayerWnd) &&
         main.Glob().Get(KeyboardHookHandle) != 0;
}

// Fills the capture fields and sends them with one `UpCapture` at the end. It leaves `CaptureOn`
// alone, so the caller switches recording on afterwards.
void PushCaptureSettings(TMainWin& main, const CaptureRequest& request) {
  hook::TGlobData& glob = main.Glob();
  glob.Set(CaptureKeys, std::uint8_t{request.Keys});
  glob.Set(CaptureMouse, std::uint8_t{request.Mouse});
  glob.Set(CaptureRelativeTo, static_cast<std::uint8_t>(request.RelativeTo));
  glob.Set(CaptureClicksOnly, std::uint8_t{request.ClicksOnly});
  glob.Set(CaptureTime, std::uint8_t{request.Time});
  glob.Set(CaptureWindowSize, std::uint8_t{request.WindowSize});
  glob.Set(CaptureWindowSizeCopy, std::uint8_t{request.WindowSize});
  // Cleared so that key states left from an earlier capture do not carry over into this one.
  glob.Set(StopKeyState, std::uint8_t{0});
  glob.Set(OwnKeyState, std::uint8_t{0});
  glob.Set(hook::gd::CaptureState, std::uint8_t{0});
  SetStopKey(glob, request.StopKey, StopKey, StopKeyCode, StopKeyCtrl, StopKeyAlt, StopKeyShift, StopKeyWin);
  glob.Set(hook::gd::CaptureMacro, static_cast<std::uint16_t>(request.Macro));
  glob.Set(CaptureDoubleAlt, std::uint8_t{request.DoubleAlt});
  // This flag says whether the own-key fields count. With -1 they are not rewritten and keep their
  // earlier values.
  glob.Set(OwnKey, std::uint8_t{request.OwnKey >= 0});
  if (request.OwnKey >= 0)
    SetStopKey(glob, request.OwnKey, OwnKeyButton, OwnKeyCode, OwnKeyCtrl, OwnKeyAlt, OwnKeyShift, OwnKeyWin);
  glob.Set(CaptureFirstStep, std::uint8_t{1});
  main.UpCapture();
}

// An empty result means the user cancelled or the append failed. On success the sync file stays
// held after the return, and `CaptureDoneMsg` releases it through `ReleaseLock`.
TNewMacroResult CaptureNewMacro(TMainWin& main, TNewMacroCall& call) {
  TCaptureKeys dialog(call.Owner, main);
  dialog.HotKeyLabel.SetCaption(call.HotKeyLabel);
  dialog.GlobalTaken = call.GlobalTaken;
  dialog.MacroNumber = call.MacroNumber;
  dialog.IsRecapture = 0;
  dialog.ShowModal();
  if (dialog.Begun == 0) return {};
  // The macro goes into the file before anything is recorded: the end of
  // the capture reads it back. The append is the one raise of the count.
  if (!main.AppendNewMacro()) {
    AbandonCapture(main);
    return {};
  }
  StateOf(main).ReleaseLock = [&main](int changed) { main.ReleaseSyncFile(changed); };
  BeginRecording(main, ChosenWindow(dialog));
  return {.Saved = true, .TrayChanged = false, .Capturing = true};
}

// Records an existing macro again. Once the command has begun, each early exit ends it with 0; the
// successful path leaves it open until the capture is over.
void DoCapture(TMainWin& main) {
  if (CaptureInProgress(main)) return (void)main.MessageBox(kCaptureRunningText, "Error");
  OpenerOf<TMainWin> frame(main);
  const int n = frame.BeginCommand();
  if (n == 0) return;
  foundation::TMacroRec& cur = main.CurMacro;
  // Menus and system macros record nothing.
  if (cur.IsMenu() || cur.Scope == foundation::scSystem) return frame.EndCommand(0);
  if (!PasswordGiven(main, main.Program().Settings, cur.Script)) return frame.EndCommand(0);

  TCaptureKeys dialog(main, main);
  dialog.HotKeyLabel.SetCaption(MacroLabel(cur));
  const hook::TGlobData& glob = main.Glob();
  // The clamp keeps the loop below within the macro table whatever count the shared data holds.
  const int count = std::clamp(glob.Get(MacroCount), 0, hook::kMaxMacros);
  dialog.GlobalTaken = 0;
  // Matters only for a macro that has a hot key and is not global itself. If macro 3 is such a
  // macro and macro 7 is global on the same key, `GlobalTaken` becomes 1.
  if (cur.Scope != foundation::scGlobal && !KeyName(cur.Activation).empty())
    for (int m = 1; m <= count; ++m)
      if (m != n && glob.Get(MacroScope, m) == foundation::scGlobal && glob.Get(MacroActivation, m) == cur.Activation)
        dialog.GlobalTaken = 1;
  dialog.MacroNumber = n;
  dialog.IsRecapture = 1;
  dialog.ShowModal();
  // Cancel leaves the macro as it was.
  if (dialog.Begun == 0) return frame.EndCommand(0);
  if (!main.Store().PutMacroRec(n, cur, true)) {
    AbandonCapture(main);
    return frame.EndCommand(0);
  }
  // A file that had moved was read again: the macro has the number the file gives it.
  if (main.Store().ReadAgain()) {
    StateOf(main).CaptureMacro = main.Store().WrittenAt();
    frame.ApplyHotKeys();
  }
  frame.ShowMacro(StateOf(main).CaptureMacro);
  // Builds a new opener when called, because `frame` is gone by the time the capture ends.
  StateOf(main).ReleaseLock = [&main](int changed) { OpenerOf<TMainWin>(main).EndCommand(changed); };
  BeginRecording(main, ChosenWindow(dialog));
}

// The wizard's counterpart of the dialog path, with the options already in `request`. On false,
// `release` has been neither stored nor called, so the lock is still the caller's to release.
bool CaptureWizardMacro(TMainWin& main, CaptureRequest request, std::function<void(int changed)> release) {
  CaptureState& state = StateOf(main);
  if (CaptureInProgress(main)) return main.MessageBox(kCaptureRunningText, "Error"), false;
  if (!CaptureCanRecord(main)) return main.MessageBox(kNotRecordingText, "Error"), false;
  if (!state.CaptureFile.Create(main.Program().ProgDir, request.Time, request.Speed))
    return main.MessageBox(kNoCaptureFileText, "Error"), false;
  // The macro the append files: the capture's end reads it back by this number.
  request.Macro = std::clamp(main.Glob().Get(MacroCount), 0, hook::kMaxMacros) + 1;
  main.SetCapWind(main.Handle(), true);
  state.CaptureSpeed = request.Speed;
  state.CaptureMacro = request.Macro;
  state.CaptureDone = 0;
  state.CaptureAsProgram = request.AsProgram ? 1 : 0;
  PushCaptureSettings(main, request);
  // The append is the one raise of the count.
  if (!main.AppendNewMacro()) {
    AbandonCapture(main);
    return false;
  }
  // The new macro is the file's last (a file that had moved was read again).
  state.CaptureMacro = main.MacroCount();
  // Taken over only after the append has succeeded; from here the end of the capture calls it.
  state.ReleaseLock = std::move(release);
  BeginRecording(main, request.Window);
  return true;
}

void CaptureStepMsg(TMainWin& main, platform::WParam, platform::LParam lp) {
  if (!Capturing(main)) return;
  // Each message carries one byte of the capture file, the low one: an `lp` of 0x141 writes 0x41.
  main.Capture->CaptureFile.Write(static_cast<std::uint8_t>(lp & 0xFF));
}

void CaptureDoneMsg(TMainWin& main, platform::WParam) {
  // Once per capture; the macro is the one the editor started, whatever
  // number the message carries.
  if (!Capturing(main)) return;
  CaptureState& state = *main.Capture;
  // Set before anything else, so a second stop, say a tray click just after the stop key, returns
  // at the check above.
  state.CaptureDone = 1;
  state.RecordTrayIcon->SetActive(false);
  main.Glob().Set(CaptureOn, std::uint8_t{0});
  main.UpCaptureOn();
  main.SetCapWind(platform::kNoWindow, false);
  // Fetched before `restore` brings the editor to the front, so that the editor does not take the
  // place of the recorded program.
  main.GetGlobDataItem(hook::ggTopProgram);
  state.TopProgram = std::string(main.Glob().Get(TopProgram).View());

  foundation::TMacroRec& cur = main.CurMacro;
  // Moved out of the state, so this capture's release cannot be called again by a later one.
  const std::function<void(int)> release = std::exchange(state.ReleaseLock, nullptr);
  const auto restore = [&main] {
    main.SetMinimized(false);
    main.Show();
    main.Ctx().Platform().Windows().SetForegroundWindow(main.Handle());
  };
  std::string script;
  // Reads the filed record back into `CurMacro`, which may hold another macro by now. Only the
  // script, its length, the time and perhaps the scope change below.
  const bool read = main.Store().GetMacroRec(state.CaptureMacro, cur);
  if (!read || !state.CaptureFile.Finish(script)) {
    if (release) release(0);
    restore();
    return (void)main.MessageBox(read ? kCaptureUnreadableText : foundation::kSavingFailedText, "Error");
  }
  cur.LastModified = main.Ctx().Platform().Clock().Now();
  cur.Script = script;
  cur.ScriptLength = static_cast<std::uint16_t>(script.size());
  bool noProgram = false;
  // With a top program the macro becomes program-scoped, its title cut to 30 characters. Without
  // one it stays global, as filed, and the user is told below.
  if (state.CaptureAsProgram) {
    noProgram = state.TopProgram.empty();
    if (!noProgram) {
      cur.Scope = foundation::scProgram;
      cur.Title = state.TopProgram.substr(0, 30);
      cur.TopmostOnly = 1;
    }
  }
  const bool written = main.Store().PutMacroRec(state.CaptureMacro, cur, true);
  // If the file was read again during the write, the macro may have a new number, and the
  // selection at the end needs it.
  if (written && main.Store().ReadAgain()) state.CaptureMacro = main.Store().WrittenAt();
  main.SetHotKeys();
  restore();
  // Released before the message boxes, so the lock is not held while they wait for the user. The 1
  // reports a change only if the record was written.
  if (release) release(written ? 1 : 0);
  if (noProgram) main.MessageBox(kNoTopProgramText, "Capture");
  if (written) main.MessageBox("Keyloom capture is complete for " + CompletionName(cur) + ".", "Capture");
  main.FillList();
  main.SelectMacro(state.CaptureMacro);
}

}  // namespace editor::activation

namespace editor {

// The Quick Wizard's sweepstakes capture runs in the wizard's own window; the
// main window only switches it on and off and steps aside meanwhile.
bool TMainWin::CanCapture() { return activation::CaptureCanRecord(*this); }

// Creates no capture file and leaves `CaptureDone` alone, so `Capturing` does not see this
// capture; `CaptureInProgress` finds it through the shared flag. On false nothing has been
// changed.
bool TMainWin::BeginCapture(platform::Hwnd window, const CaptureRequest& request) {
  if (activation::CaptureInProgress(*this)) return MessageBox(activation::kCaptureRunningText, "Error"), false;
  SetCapWind(window, true);
  activation::PushCaptureSettings(*this, request);
  glob_->Set(hook::gd::CaptureOn, std::uint8_t{1});
  UpCaptureOn();
  SetMinimized(true);
  return true;
}

// Switches recording off before withdrawing the capture window, the same order as in
// `CaptureDoneMsg`, and only then brings the editor back.
void TMainWin::EndCapture() {
  glob_->Set(hook::gd::CaptureOn, std::uint8_t{0});
  UpCaptureOn();
  SetCapWind(platform::kNoWindow, false);
  SetMinimized(false);
  Show();
}

}  // namespace editor
