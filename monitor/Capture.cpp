// Capture started in the tray program with the system hot key "Start / Stop
// Capture": a new macro is appended, the hook library records into this
// program's window, and at the end "Capture Complete" asks how it starts.
#include "foundation/HotKeys.h"
#include "foundation/MacroStore.h"
#include "foundation/NetLock.h"
#include "foundation/Settings.h"
#include "foundation/TaskIcon.h"
#include "hook/HookLibrary.h"
#include "monitor/MainWin.h"
#include "monitor/TCapComplete.h"

namespace monitor {
namespace {

using namespace hook::gd;

// The record a capture of LoomRun's own starts with, which "Capture Complete"
// keeps when it is closed: nothing recorded in it yet, and no time of its
// last change, which is set only when the capture ends.
foundation::TMacroRec StartedCapture() {
  foundation::TMacroRec rec;
  rec.Nickname = "Capture";
  rec.Active = 1;
  rec.Scope = foundation::scGlobal;
  rec.TopmostOnly = 1;
  rec.Snipword = "capture";
  rec.Activation = foundation::acSnipword;
  rec.IconName = "MAIN";
  return rec;
}

}  // namespace

void TMainWin::StartACapture() {
  const int count = MacrosInTable();
  if (BrowseMode) return player_.DoAMessage("Error", "Capture not allowed in Browse Mode.");
  if (CaptureRunning) return player_.DoAMessage("Error", "A capture is currently in progress.  Capture not allowed.");
  if (count >= hook::kMaxMacros)
    return player_.DoAMessage("Error", "Maximum number of macros has been reached.  Capture not allowed.");
  // The lock is taken to see the file fresh, and then held for the whole capture.
  if (lock_->FileInUse()) return;
  lock_->ReleaseSyncFile(0);
  if (lock_->FileInUse()) return;

  const foundation::TSettingsRec& s = program_.Settings;
  CaptureFileClosed = false;
  CaptureMacro = count + 1;
  glob_->Set(MacroCount, CaptureMacro);
  klx_->KlxUpNumKeys(*glob_);
  TellEditor(foundation::TEditorCommand::ReadGroup, hook::ggMacroCount);
  store_->PutMacroRec(-1, StartedCapture());
  // A file that moved since LoomRun read it was read again: the capture's
  // record has the number the file gives it.
  if (store_->ReadAgain()) {
    CaptureMacro = store_->WrittenAt();
    FollowFileReadAgain();
  }
  capturePrint_ = store_->PrintOfMacro(CaptureMacro);
  CaptureSpeed = s.CaptureSpeed;
  CaptureProgram = std::string(glob_->Get(TopProgram).View());

  glob_->Set(hook::gd::CaptureMacro, static_cast<std::uint16_t>(CaptureMacro));
  glob_->Set(CaptureKeys, s.CaptureKeys ? 1 : 0);
  glob_->Set(CaptureMouse, s.CaptureMouse ? 1 : 0);
  glob_->Set(CaptureTime, s.CaptureTime ? 1 : 0);
  glob_->Set(CaptureRelativeTo, static_cast<std::uint8_t>(s.CaptureRelativeToScreen));
  glob_->Set(CaptureClicksOnly, s.CaptureClicksOnly ? 1 : 0);
  const std::uint8_t size = s.CaptureMouse && s.CaptureRelativeToScreen == 2 && s.CaptureWindowSize ? 1 : 0;
  glob_->Set(CaptureWindowSize, size);
  glob_->Set(CaptureWindowSizeCopy, size);
  glob_->Set(CaptureDoubleAlt, s.CaptureDoubleAlt ? 1 : 0);
  glob_->Set(CaptureState, 0);
  glob_->Set(StopKeyState, 0);
  glob_->Set(OwnKey, 0);
  glob_->Set(OwnKeyState, 0);
  glob_->Set(CaptureFirstStep, 1);
  CaptureFile.Create(program_.ProgDir, s.CaptureTime, CaptureSpeed);

  // The stop key is the hot key of the system macro "2".
  int stopCode = -1;
  for (int n = 1; n <= CaptureMacro; ++n)
    if (glob_->Get(MacroScope, n) == foundation::scSystem && glob_->Get(MacroScopeText, n).View() == "2") {
      stopCode = glob_->Get(MacroActivation, n);
      break;
    }
  std::uint16_t key = 0, button = 0;
  std::uint8_t ctrl = 0, alt = 0, shift = 0, win = 0;
  foundation::DecipherKey(stopCode, key, ctrl, alt, shift, win, button);
  glob_->Set(StopKey, button);
  glob_->Set(StopKeyCode, key);
  glob_->Set(StopKeyCtrl, ctrl);
  glob_->Set(StopKeyAlt, alt);
  glob_->Set(StopKeyShift, shift);
  glob_->Set(StopKeyWin, win);
  klx_->KlxUpCapture(*glob_);
  TellEditor(foundation::TEditorCommand::ReadGroup, hook::ggCapture);

  CaptureRunning = true;
  if (s.CapturePrompt) {
    const std::string name =
        stopCode >= 0 ? std::string(foundation::HotKeyNames()[static_cast<std::size_t>(stopCode)].View()) : "";
    player_.DoAMessage("Start Capture",
                       "Keyloom macro capture will now start.\r\n\r\nUse " + name + " to stop the capture.");
  }
  captureIcon_->OnRightClick = [this](int, int) { WMCaptureDone(static_cast<platform::WParam>(CaptureMacro)); };
  captureIcon_->SetActive(true);
  glob_->Set(CaptureOn, 1);
  klx_->KlxUpCaptureOn(*glob_);
  TellEditor(foundation::TEditorCommand::ReadGroup, hook::ggCaptureOn);
}

void TMainWin::RemoveEmptyCaptures() {
  // A capture whose LoomRun was killed, crashed or went down with the
  // machine left the record it started with, which nobody will end: a
  // "capture" Snipword that types nothing. No capture runs while LoomRun
  // starts, but for another user's of a shared file, which holds the lock
  // for as long as it records: then the records wait for another start.
  if (BrowseMode || store_->MacrosHolding(StartedCapture()).empty() || lock_->FileInUse()) return;
  // One at a time, the file read again after each: two alike are told
  // apart by their places only while the file is as this program read it.
  bool removed = false;
  for (std::vector<int> left; !(left = store_->MacrosHolding(StartedCapture())).empty();) {
    if (!store_->RemoveMacroRec(left.back())) break;
    removed = true;
    store_->ReloadMacroFile();
  }
  lock_->ReleaseSyncFile(removed ? 1 : 0);
  if (!removed) return;
  SetHotKeys();
  TellEditor(foundation::TEditorCommand::ReloadAll, 0);
}

void TMainWin::WMCaptureChar(platform::WParam wp, platform::LParam lp) {
  const int count = MacrosInTable();
  if (wp >= 1 && static_cast<int>(wp) <= count) CurrentMacro = static_cast<std::int32_t>(wp);
  if (!CaptureFileClosed) CaptureFile.Write(static_cast<std::uint8_t>(lp & 0xFF));
}

void TMainWin::WMCaptureDone(platform::WParam wp) {
  // Handled once per capture: a second end finds the file closed.
  if (CaptureFileClosed) return;
  CaptureFileClosed = true;
  CaptureProgram = std::string(glob_->Get(TopProgram).View());
  captureIcon_->SetActive(false);
  glob_->Set(CaptureOn, 0);
  klx_->KlxUpCaptureOn(*glob_);
  TellEditor(foundation::TEditorCommand::ReadGroup, hook::ggCaptureOn);

  // Only the macro being captured: a number from a message is checked.
  const int count = MacrosInTable();
  CurrentMacro = wp >= 1 && static_cast<int>(wp) <= count ? static_cast<std::int32_t>(wp) : CaptureMacro;
  // After a reload (the editor removed a macro) the capture's record may
  // stand elsewhere, or be gone; this holds while the form is open too.
  const auto captured = [this] {
    if (capturePrint_ == 0 || store_->PrintOfMacro(CurrentMacro) == capturePrint_) return true;
    CurrentMacro = store_->MacroOfPrint(capturePrint_);
    if (CurrentMacro != 0) return true;
    if (program_.ReportError) program_.ReportError(foundation::kMacroChangedText);
    return false;
  };
  foundation::TMacroRec rec;
  const bool read = captured() && store_->GetMacroRec(CurrentMacro, rec);
  // The editor changed or removed the record meanwhile: said as a save of it would be.
  if (!read && store_->Refused() && program_.ReportError)
    program_.ReportError(store_->RefusalText() + std::string(foundation::kNothingChangedText));
  if (read) {
    rec.LastModified = platform_.Clock().Now();
    std::string script;
    if (CaptureFile.Finish(script)) rec.Script = script;

    TCapComplete form(forms::Owner(forms_), rec, CaptureProgram);
    form.HotKey.OnEntryWindow = [this](platform::Hwnd w, bool on) { SetSecWind(w, on); };
    form.Use = foundation::CountHotKeyUse(*glob_, {foundation::scGlobal, foundation::scPopupMenu, foundation::scSystem},
                                          CurrentMacro);
    form.DefaultGlobal = program_.Settings.CaptureGlobal;
    form.ShowModal();
    if (captured() && store_->PutMacroRec(CurrentMacro, rec) && store_->ReadAgain()) {
      CurrentMacro = store_->WrittenAt();
      FollowFileReadAgain();
    }
  }
  SetHotKeys();
  lock_->ReleaseSyncFile(1);
  CaptureRunning = false;
}

}  // namespace monitor
