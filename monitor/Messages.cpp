// The messages of LoomRun's main window: from the hook library, the editor,
// a second start and outside programs; and what a hot key sets going.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <utility>

#include "base/OsPath.h"
#include "foundation/FileBytes.h"
#include "foundation/HotKeys.h"
#include "foundation/TaskIcon.h"
#include "foundation/MacroStore.h"
#include "foundation/NetLock.h"
#include "foundation/QlxFile.h"
#include "foundation/Settings.h"
#include "hook/EventEngine.h"
#include "hook/HookEngine.h"
#include "hook/HookLibrary.h"
#include "monitor/CommandText.h"
#include "monitor/MainWin.h"
#include "player/Prompts.h"

namespace monitor {

namespace {

using namespace hook::gd;
using foundation::TEditorCommand;
using foundation::TRunCommand;
namespace vk = platform::vk;

}  // namespace

platform::LResult TMainWin::WindowProc(std::uint32_t msg, platform::WParam wp, platform::LParam lp) {
  using namespace hook;
  switch (msg) {
    case lmHotKey: WMHotKey(wp, lp); return 0;
    case kCaptureChar: WMCaptureChar(wp, lp); return 0;
    case kCaptureDone: WMCaptureDone(wp); return 0;
    case kAbortMacro: player_.RequestAbort(); return 0;
    case lmSnipwordChar: WMSnipwordChar(wp, lp); return 0;
    case lmWindowActivated:
      if (!Closing) WindowActivated(static_cast<platform::Hwnd>(wp));
      return 0;
    case kHookTrace: WMHookTrace(wp, lp); return 0;
    case lmCapsLock: CapsLockOn = wp != 0; return 0;
    case kExternalCommand:
      if (wp == kForwardedCommand && lp == 2) {
        if (forwardedQlx_.empty()) return 0;
        const TForwardedQlx handed = std::move(forwardedQlx_.front());
        forwardedQlx_.pop_front();
        CommandQLXPath = handed.Path;
        WMExternalCommand(2);
        if (handed.Nickname && !Closing) {
          CommandNickname = *handed.Nickname;
          WMExternalCommand(0);
        }
        return 0;
      }
      WMExternalCommand(lp);
      return 0;
    case foundation::kCommandMessage:
      if (!Closing) WMEditorCommand(static_cast<std::uint32_t>(wp), lp);
      return 0;
    case lmMarkerKey: WMMacroDone(); return 0;
    case lmProgramsChanged:
      if (!Closing) RefreshPrograms();
      return 0;
    case lmWaitClick:
    case lmWaitKey:
    case lmWaitText:
    case lmPlaybackDone:
      player_.HookMessage(msg, wp, lp);  // the player's waits hear these
      return 0;
    case lmUserActive:
      glob_->Set(IdleFired, 0);
      for (foundation::TScheduleEntry& e : Schedules) e.Fired = false;
      return 0;
    case kNicknameChar:
    case kQLXPathChar: {
      base::ShortString<255>& buffer = msg == kNicknameChar ? CommandNickname : CommandQLXPath;
      const auto c = static_cast<std::intptr_t>(wp);
      if (c > 0 && c < 256) {
        buffer.Append(std::string(1, static_cast<char>(c)));
        return 0;
      }
      if (msg == kNicknameChar) buffer = UpperAscii(buffer.View());
      WMExternalCommand(msg == kNicknameChar ? 0 : 2);
      return 0;
    }
    case lmClickKind1:
    case lmClickKind3:
    case lmClickKind2: {
      // y in the low word, x in the high word, both signed.
      const auto y = static_cast<std::int16_t>(lp & 0xFFFF);
      const auto x = static_cast<std::int16_t>((lp >> 16) & 0xFFFF);
      CheckForMouseMacros(msg == lmClickKind1 ? 1 : msg == lmClickKind3 ? 3 : 2, x, y, static_cast<int>(wp));
      return 0;
    }
    case lmNumLock: NumLockOn = wp != 0; return 0;
    case lmScrollLock: ScrollLockOn = wp != 0; return 0;
    case platform::WM_COPYDATA: {
      const auto* data = reinterpret_cast<const platform::CopyData*>(lp);
      if (data == nullptr || data->Tag != kCommandLineTag) return 0;
      // Closing, or about to once its play ends: the line would be dropped,
      // so it is not taken, and the second start runs once we are gone.
      if (Closing || closed_ || CloseAfterMacro || player_.State.CloseAfterMacro) return 0;
      ReceiveCommandLine(data->Bytes);
      return 1;
    }
    case platform::WM_SYSCOMMAND:
      if (wp == SC_SCREENSAVE && program_.Settings.DisableScreenSaver) {
        const int count = MacrosInTable();
        for (int n = 1; n <= count; ++n)
          if (ActiveBy(n, foundation::acTimedMacro))
            return -1;
      }
      return 0;
    default: return 0;
  }
}

// ---- the editor's commands ------------------------------------------------------

void TMainWin::WMEditorCommand(std::uint32_t code, std::int64_t arg) {
  foundation::TProgramContext& ctx = program_;
  switch (static_cast<TRunCommand>(code)) {
    case TRunCommand::ReloadRemap: GetSwapFile(); break;
    case TRunCommand::ReloadAll: {
      const TAtEditorsWord word(*this);
      foundation::LoadCurrentFile(ctx);
      lock_->OpenSyncFile();
      ReloadEverything();
      break;
    }
    case TRunCommand::RecomputeTimed: CheckAndSetTime(); break;
    case TRunCommand::EditorClosed:
      EditorFound = EditorSearched = false;
      EditorWindow = platform::kNoWindow;
      EditorPid = 0;
      break;
    case TRunCommand::RebuildTrayMenus:
      ClearMenuTaskIcon();
      DoMenuTaskIcon();
      break;
    case TRunCommand::ReadGroup:
      hook::GetGlobDataItem(*klx_, *glob_, arg, 0);
      // The editor rebuilt the hot keys: ask again for those another program held.
      // The Snipwords follow the table at once too: a macro switched on or
      // off plays, or stays silent, on its next word.
      if (arg == hook::ggHotKeys) {
        RetakeHotKeys();
        LoadSnipwords();
      }
      // Another program's push reached the table without the engine hearing
      // of it: the keys follow it now (a key field closed gives the keys
      // back), not at the next key pressed, which would reach the window too.
      else if (engine_) engine_->Sync();
      break;
    case TRunCommand::Hooks:
      switch (arg) {
        case 1: HookTheKeyboard(); break;
        case 2: UnHookTheKeyboard(); break;
        case 3: HookTheMouse(); break;
        case 4: UnHookTheMouse(); break;
        default: break;
      }
      break;
    case TRunCommand::ReadItem:
      hook::GetGlobDataItem(*klx_, *glob_, hook::ggMacroItem, arg);
      LoadSnipwords();
      break;
    case TRunCommand::MainTrayIcon:
      if (arg == 0 || arg == 1) mainIcon_->SetActive(arg == 1);
      break;
    case TRunCommand::ReadSnipwordSettings:
      foundation::LoadSnipwordSettings(ctx);
      LoadSnipwords();
      break;
    case TRunCommand::ReadCaptureSettings: foundation::LoadCaptureSettings(ctx); break;
    case TRunCommand::ReadNetworkSettings:
      foundation::LoadNetworkSettings(ctx);
      lock_->NetworkSettingsChanged();
      break;
    case TRunCommand::ReadEMailSettings: foundation::LoadEMailSettings(ctx); break;
    case TRunCommand::ReadSchedulerSettings:
      foundation::LoadSchedulerSettings(ctx);
      MyTimer.SetInterval(static_cast<std::uint32_t>(program_.Settings.TimerSeconds) * 1000u);
      break;
    case TRunCommand::ReadMiscSettings: foundation::LoadMiscSettings(ctx); break;
    case TRunCommand::ReadPrintListFont: foundation::LoadPrintListFontSettings(ctx); break;
    case TRunCommand::ReadMainWindowSettings: foundation::LoadMainWindowSettings(ctx); break;
    case TRunCommand::ReadScriptPageSettings: foundation::LoadScriptPageSettings(ctx); break;
    case TRunCommand::ReadRecord: {
      // Only the mirrors change; the editor pushes and asks for the rest itself.
      // The store also learns what the record now holds, so that our own
      // later writes know it for the same macro.
      if (arg < 1 || arg > hook::kMaxMacros || !store_->RereadMacroRec(static_cast<int>(arg))) break;
      // The editor's numbers were not LoomRun's: the store read the whole file.
      if (store_->ReadAgain()) FollowFileReadAgain();
      else LoadSnipwords();
      break;
    }
    case TRunCommand::MacroRemoved: {
      const TTellEditorAfter after(*this);
      const TAtEditorsWord word(*this);
      if (arg > 0) ClearMenuTaskIcon();
      ClearMenuOnTop();
      store_->ReloadMacroFile();
      GetSwapFile();
      SetHotKeys();
      CheckAndSetTime();
      if (arg > 0) DoMenuTaskIcon();
      LoadUpFloaters();
      break;
    }
    case TRunCommand::ShowFloatingMenu:
    case TRunCommand::CloseFloatingMenu: {
      // Only a macro of the table; anything else names no menu.
      const int macro = arg >= 1 && arg <= hook::kMaxMacros ? static_cast<int>(arg) : 0;
      if (static_cast<TRunCommand>(code) == TRunCommand::ShowFloatingMenu)
        AddMenuOnTop(macro);
      else
        DelMenuOnTop(macro);
      break;
    }
    case TRunCommand::RefreshFloatingMenus:
      ClearMenuOnTop();
      LoadUpFloaters();
      break;
    case TRunCommand::MouseClicksChanged:
      ClearMouse();
      LoadUpMouse();
      break;
    case TRunCommand::Terminate: Close(); break;
  }
}

// ---- outside commands -------------------------------------------------------------

void TMainWin::WMExternalCommand(std::int64_t what) {
  switch (what) {
    case 0: {
      const std::string wanted = UpperAscii(CommandNickname.View());
      CommandNickname = std::string_view{};
      if (PopupMenuShown) return Warn(kPopupShownText);
      if (glob_->Get(CaptureOn) != 0) return Warn(kCaptureRunningText);
      if (player_.State.MacroRunning) return;
      ReadFileAgainIfMoved();
      const int count = MacrosInTable();
      for (int n = 1; n <= count; ++n) {
        if (UpperAscii(program_.Settings.Macros[static_cast<std::size_t>(n - 1)].Nickname.View()) != wanted) continue;
        CurrentMacro = n;
        RunMacroNumber();
        return;
      }
      return;
    }
    case 1: {
      program_.Settings.CurrentFile = CommandFile.View();
      CommandFile = std::string_view{};
      foundation::SaveCurrentFile(program_);
      lock_->OpenSyncFile();
      // The editor takes up the other file first, then hears what the
      // reading of it found (a damaged end it is to say among it).
      const TTellEditorAfter after(*this);
      TellEditor(TEditorCommand::ReopenFile, 0);
      ReloadEverything();
      return;
    }
    case 2: {
      const std::string path = CommandQLXPath.Str();
      CommandQLXPath = std::string_view{};
      // A plain file of at most one script: anything else is no macro file,
      // and a device or a pipe would never end.
      const std::optional<std::string> bytes = foundation::ReadFileBytes(path, foundation::kMaxScriptLength);
      const std::optional<std::string> text = bytes ? foundation::QlxScriptOfBytes(*bytes) : std::nullopt;
      const auto tell = [this](foundation::TSingleMacroPlay word) {
        TellEditor(static_cast<std::uint32_t>(TEditorCommand::SingleMacroPlay), word);
      };
      if (!text) {
        forms_.MessageBox(kQlxOpenFailedText, "Error");
        return tell(foundation::smNotPlayed);
      }
      if (!ConfirmOutsideMacroFile(path)) return tell(foundation::smNotPlayed);
      // Handed in while a macro plays: it does not play, and the flag and the
      // marker key stay the playing macro's (its marker would come unheard
      // once a second one had cleared the flag).
      if (player_.State.MacroRunning) {
        ++qlxRefused_;
        return tell(foundation::smAnotherPlays);
      }
      SetMacroInUse(true);
      tell(foundation::smBegins);
      PlayText(*text, kQlxNickname);
      PressMarkerKey();
      ClearTimer.SetEnabled(false);
      ClearTimer.SetEnabled(true);
      // Over once its marker key is back: every key of the play has gone out by then.
      singleMacroPlayed_ = true;
      return;
    }
    default: return;
  }
}

bool TMainWin::ConfirmOutsideMacroFile(std::string_view path) {
  // The user's own folder is trusted; a file handed in from anywhere else
  // (a download opened from a browser, a file manager) could start any
  // program, so it plays only when the user says so.
  std::error_code fileError, folderError;
  const std::filesystem::path file = std::filesystem::weakly_canonical(base::ToOsPath(path), fileError);
  const std::filesystem::path folder = std::filesystem::weakly_canonical(base::ToOsPath(program_.ProgDir), folderError);
  if (!fileError && !folderError && !folder.empty()) {
    const auto [f, _] = std::mismatch(folder.begin(), folder.end(), file.begin(), file.end());
    if (f == folder.end()) return true;
  }
  forms::MessageBoxRequest box;
  box.Caption = "Warning";
  box.Text = std::string(kOutsideQlxText) + std::string(path) + std::string(kOutsideQlxTail);
  box.Buttons = forms::MessageButtons::YesNo;
  box.Icon = forms::MessageIcon::Warning;
  box.DefaultButton = 1;  // No
  return forms_.Host().MessageBox(box, nullptr) == forms::mrYes;
}

void TMainWin::PlayText(std::string_view text, std::string_view nickname) {
  if (player_.State.MacroRunning) return;
  foundation::TMacroRec rec;
  rec.Nickname = nickname;
  rec.Script = std::string(text);
  player_.State.LastActivatedWindow = LastActivatedWindow;
  player_.PlayMacro(rec, CurrentMacro);
}

void TMainWin::Warn(std::string_view text) { player_.DoAMessage("Warning", text); }

void TMainWin::WMHookTrace(platform::WParam wp, platform::LParam lp) {
  // Only when asked for, and only into the data folder.
  if (!HookTrace) return;
  const auto value = std::to_string(lp);
  const std::string character(1, static_cast<char>(lp & 0xFF));
  std::string line;
  switch (wp) {
    case 0: line = "SET IT - GetKeyState"; break;
    case 1: line = "SET IT - GetASyncKeyState"; break;
    case 2: line = "FIRST THING IN HOOK"; break;
    case 3: line = "WAIT - GetKeyState"; break;
    case 4: line = "WAIT - GetASyncKeyState"; break;
    case 5: line = "KeyCode: " + character + "  " + value; break;
    case 6: line = "WParam: " + character + "  " + value; break;
    case 7: line = "Hook Code: " + value; break;
    case 16: line = "VK_SHIFT: " + value; break;
    case 17: line = "VK_CONTROL: " + value; break;
    case 18: line = "VK_MENU: " + value; break;
    case 91: line = "VK_LWIN: " + value; break;
    case 92: line = "VK_RWIN: " + value; break;
    case 32: break;
    default: return;
  }
  foundation::AppendFileLine(program_.InProgDir(kHookTraceFile), line);
}

// ---- hot keys ---------------------------------------------------------------------

void TMainWin::WMHotKey(platform::WParam wp, platform::LParam lp) {
  const auto code = static_cast<std::uint32_t>(wp);
  if (PopupMenuShown) return Warn(kPopupShownText);
  if (glob_->Get(CaptureOn) != 0) return Warn(kCaptureRunningText);
  const int count = MacrosInTable();
  if (code & kMacroNumberBit) {
    // A macro number from another program: only one of the table's.
    int n = static_cast<int>(code & 0x3FFF);
    if (n < 1 || n > count || player_.State.MacroRunning) return;
    // Numbered as LoomRun read the file: read again, the same macro is
    // found by what it held, or none plays.
    const std::uint64_t print = store_->PrintOfMacro(n);
    if (ReadFileAgainIfMoved() && (n = store_->MacroOfPrint(print)) == 0) return;
    CurrentMacro = n;
    RunHotKeyMacro();
    return;
  }
  MenuPlace = -1;
  if (player_.State.PauseWindowOpen) {
    const int key = static_cast<int>(code & 0x7FFF);
    bool resume = false;
    for (int n = 1; n <= count && !resume; ++n)
      resume = glob_->Get(MacroScope, n) == foundation::scSystem && glob_->Get(MacroScopeText, n).View() == "3" &&
               glob_->Get(MacroActivation, n) == key;
    if (!resume) resume = GetMacro(key) == CurrentMacro;
    if (!resume) return Warn(kPausedText);
    if (code & hook::kCapsLockBit) {
      player_.PostVKey(vk::CAPITAL, false);
      player_.PostVKey(vk::CAPITAL, true);
    }
    if (player::TPauseMacro* pause = player_.State.OpenPauseWindow) {
      pause->ResumeChosen = true;
      pause->Close();
    }
    return;
  }
  // While a macro plays, a hot key neither disturbs its state nor sends a
  // key; the system macros still do their job (Terminate ends LoomRun, the
  // editor comes up).
  if (player_.State.MacroRunning) {
    HandleSystemHotKey(static_cast<int>(code & ~hook::kCapsLockBit & 0xFFFF));
    return;
  }
  // The key plays the macro that holds it in the file now, or none.
  ReadFileAgainIfMoved();
  const bool inUse = glob_->Get(MacroInUse) != 0;
  CurrentMacro = static_cast<std::int32_t>(code & ~hook::kCapsLockBit & 0xFFFF);
  if (!inUse) player_.State.CapsWasOn = (code & hook::kCapsLockBit) != 0;
  LastActivatedWindow = static_cast<platform::Hwnd>(lp);

  if (program_.Settings.NetworkMode && lock_->ReadSyncRecord() && lock_->SyncRec.ChangeCount != lock_->LastSeenCount) {
    lock_->LastSeenCount = lock_->SyncRec.ChangeCount;
    ReloadEverything();
    RePressHotKey(CurrentMacro);
    return;
  }
  if (HandleSystemHotKey(CurrentMacro)) return;
  CurrentMacro = GetMacro(CurrentMacro);
  RunHotKeyMacro();
}

void TMainWin::RePressHotKey(int code) {
  // The library reports the key again, against the table just reloaded.
  std::uint16_t key = 0, button = 0;
  std::uint8_t ctrl = 0, alt = 0, shift = 0, win = 0;
  foundation::DecipherKey(code, key, ctrl, alt, shift, win, button);
  if (win) player_.PostVKey(vk::RWIN, false);
  if (alt) player_.PostVKey(vk::MENU, false);
  if (ctrl) player_.PostVKey(vk::CONTROL, false);
  if (shift) player_.PostVKey(vk::SHIFT, false);
  if (button != 0) {
    player_.PauseForNoSpeed(0.05);
    const std::uint32_t down = button == 1   ? platform::MOUSEEVENTF_LEFTDOWN
                               : button == 2 ? platform::MOUSEEVENTF_RIGHTDOWN
                                             : platform::MOUSEEVENTF_MIDDLEDOWN;
    platform_.Input().MouseEvent(down, 0, 0, 0);
    platform_.Input().MouseEvent(down << 1, 0, 0, 0);
  } else {
    player_.PostVKey(static_cast<std::uint8_t>(key), false);
    player_.PostVKey(static_cast<std::uint8_t>(key), true);
  }
  if (shift) player_.PostVKey(vk::SHIFT, true);
  if (ctrl) player_.PostVKey(vk::CONTROL, true);
  if (alt) player_.PostVKey(vk::MENU, true);
  if (win) player_.PostVKey(vk::RWIN, true);
}

bool TMainWin::HandleSystemHotKey(int code) {
  const int count = MacrosInTable();
  for (int n = 1; n <= count; ++n) {
    if (glob_->Get(MacroScope, n) != foundation::scSystem || glob_->Get(MacroActivation, n) != code) continue;
    const std::string job(glob_->Get(MacroScopeText, n).View());
    const char first = job.empty() ? ' ' : job.front();
    if (first == '5') Close();
    if (first == '1') ActivateMe();
    if (first == '2') {
      if (CaptureRunning)
        WMCaptureDone(static_cast<platform::WParam>(CaptureMacro));
      else
        StartACapture();
    }
    if (first == '4') MenuTopWindow();
    // "3" resumes only a pause.
    return true;
  }
  return false;
}

int TMainWin::MatchForegroundScope(int code) {
  const int count = MacrosInTable();
  auto candidate = [&](int n) {
    if (!ActiveBy(n, code)) return false;
    const std::int16_t scope = glob_->Get(MacroScope, n);
    return scope == foundation::scWindow || scope == foundation::scProgram;
  };
  // The window in front and its title cost round trips to the display that
  // every hot key would wait for: they are asked for only when a macro on
  // this key could match them.
  bool any = false;
  for (int n = 1; n <= count && !any; ++n) any = candidate(n);
  if (!any) return 0;
  platform::WindowService& windows = platform_.Windows();
  const platform::Hwnd front = windows.GetForegroundWindow();
  if (front == platform::kNoWindow) return 0;
  const std::string title = UpperAscii(windows.TitleToCompare(front));
  if (Contains(title, "PAUSE (")) return 0;
  const std::string program = UpperAscii(glob_->Get(TopProgram).View());
  for (int n = 1; n <= count; ++n) {
    if (!candidate(n)) continue;
    const std::int16_t scope = glob_->Get(MacroScope, n);
    const std::string scopeText(glob_->Get(MacroScopeText, n).View());
    if ((scope == foundation::scWindow && ScopeHolds(title, scopeText)) ||
        (scope == foundation::scProgram && ScopeHolds(program, scopeText))) {
      LastActivatedWindow = front;
      return n;
    }
  }
  return 0;
}

int TMainWin::GetMacro(int code) {
  if (const int n = MatchForegroundScope(code)) return n;
  code &= ~static_cast<int>(hook::kCapsLockBit);
  const int count = MacrosInTable();
  int remembered = 0;
  for (int n = 1; n <= count; ++n) {
    // Only active macros: a switched-off macro must never play on its key.
    if (!ActiveBy(n, code)) continue;
    const std::int16_t scope = glob_->Get(MacroScope, n);
    const std::string scopeText(glob_->Get(MacroScopeText, n).View());
    const bool topmostOnly = glob_->Get(MacroTopmostOnly, n) != 0;
    switch (scope) {
      case foundation::scGlobal:
      case foundation::scPopupMenu:
      case foundation::scSystem:
      case foundation::scFloatingMenu: remembered = n; break;
      case foundation::scWindow:
        if (!topmostOnly && ActivateWindowTitled(scopeText)) return n;
        break;
      case foundation::scProgram:
        if (!topmostOnly && ActivateProgram(scopeText)) return n;
        break;
      default: break;
    }
  }
  return remembered;
}

void TMainWin::RunHotKeyMacro() {
  // A pop-up menu asks which macro to play; a pop-up menu chosen from it asks next.
  for (;;) {
    if (CurrentMacro <= 0 || player_.State.MacroRunning || closed_) return;
    if (!store_->GetMacroRec(CurrentMacro, MacroBuffer)) return;
    if (MacroBuffer.Scope != foundation::scPopupMenu) break;
    const int chosen = PopUpMenu();
    if (chosen <= 0) return;
    CurrentMacro = chosen;
  }
  SetMacroInUse(true);
  CapitaliseFirst = AppendTerminator = false;
  IntoProgram();
  PressMarkerKey();
  ClearTimer.SetEnabled(false);
  ClearTimer.SetEnabled(true);
}

void TMainWin::RunMacroNumber() {
  if (CurrentMacro <= 0 || player_.State.MacroRunning) return;
  // A number chosen from a menu names the macro as LoomRun read the file:
  // read again, the same macro is found by what it held, or none plays.
  const std::uint64_t print = store_->PrintOfMacro(CurrentMacro);
  if (ReadFileAgainIfMoved() && (CurrentMacro = store_->MacroOfPrint(print)) == 0) return;
  foundation::TMacroRec rec;
  if (!store_->GetMacroRec(CurrentMacro, rec)) return;
  // System macros do not play from menus and outside commands; "4" shows
  // the menu of the window in front.
  if (rec.Scope == foundation::scSystem) {
    if (rec.Title.View() == "4") MenuTopWindow();
    return;
  }
  if (rec.Scope == foundation::scPopupMenu) MenuPlace = -1;
  RunHotKeyMacro();
}

void TMainWin::IntoProgram() {
  if (player_.State.MacroRunning) return;
  player_.State.AbortFlag = false;
  foundation::TMacroRec rec = MacroBuffer;
  if (CapitaliseFirst && FirstWasUpper && !rec.Script.empty()) {
    auto c = static_cast<unsigned char>(rec.Script[0]);
    if ((c >= 'a' && c <= 'z') || (c >= 224 && c <= 254)) rec.Script[0] = static_cast<char>(c - 32);
  }
  if (AppendTerminator) rec.Script += SnipwordTerminator;
  player_.State.LastActivatedWindow = LastActivatedWindow;
  player_.PlayMacro(rec, CurrentMacro);
}

void TMainWin::PressMarkerKey() {
  player_.PostVKey(hook::kMarkerVk, false);
  player_.PostVKey(hook::kMarkerVk, true);
}

void TMainWin::SetMacroInUse(bool inUse) {
  glob_->Set(MacroInUse, inUse ? 1 : 0);
  klx_->KlxUpInUse(*glob_);
  TellEditor(TEditorCommand::ReadGroup, hook::ggMacroInUse);
}

void TMainWin::SetSecWind(platform::Hwnd window, bool on) {
  glob_->Set(HotKeyEntryWindow, window);
  glob_->Set(HotKeyEntrySet, on ? 1 : 0);
  klx_->KlxUpWindow2(*glob_);
  TellEditor(TEditorCommand::ReadGroup, hook::ggWindows);
}

void TMainWin::WMMacroDone() {
  // The confirmation came: the fallback must not clear a later macro's flag.
  ClearTimer.SetEnabled(false);
  SetMacroInUse(false);
  if (std::exchange(singleMacroPlayed_, false))
    TellEditor(static_cast<std::uint32_t>(TEditorCommand::SingleMacroPlay), foundation::smOver);
  TellRefusedQlx();
}

void TMainWin::TellRefusedQlx() {
  if (qlxRefused_ == 0 || player_.State.MacroRunning || glob_->Get(MacroInUse) != 0) return;
  for (; qlxRefused_ > 0; --qlxRefused_)
    TellEditor(static_cast<std::uint32_t>(TEditorCommand::SingleMacroPlay), foundation::smNotPlayed);
}

}  // namespace monitor
