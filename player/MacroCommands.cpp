// The commands on other macros, the macro file and the hooks, and the text
// sources played as script: other macros, text files, enciphered text.
#include <algorithm>

#include "foundation/Cipher.h"
#include "foundation/MacroStore.h"
#include "foundation/NetLock.h"
#include "foundation/ProgramContext.h"
#include "foundation/TokenFields.h"
#include "foundation/TokenGrammar.h"
#include "hook/GlobData.h"
#include "hook/HookLibrary.h"
#include "player/FileOps.h"
#include "player/Player.h"

namespace player {
namespace {

using foundation::TokenId;
namespace gd = hook::gd;

// WM_USER+11 codes of the tray program's messages.
constexpr std::uint32_t kCodeRepaint = 1;
constexpr std::uint32_t kCodeReopenFile = 3;
constexpr std::uint32_t kCodeReadItem = 8;
constexpr std::uint32_t kCodeReadRecord = 20;
constexpr std::uint32_t kCodeReloadAll = 21;
constexpr std::uint32_t kCodeDeactivated = 26;

constexpr std::string_view kNestingCaption = "Macro Run Error";
constexpr std::string_view kNestingText =
    "Macros, files and the clipboard play one another more than 64 levels deep.  Macro will abort.";

}  // namespace

bool TPlayer::PlaySourceText(std::string_view text) {
  if (sourceNesting_ >= kMaxSourceNesting) {
    ReportError(kNestingCaption, kNestingText);
    State.AbortFlag = true;
    nestingStopped_ = true;
    return false;
  }
  ++sourceNesting_;
  DoMacro(text);
  --sourceNesting_;
  const bool stopped = nestingStopped_;
  if (sourceNesting_ == 0) nestingStopped_ = false;
  return !stopped;
}

int TPlayer::MacroOfNickname(std::string_view nickname) const {
  const int count = Links.Glob ? std::clamp(Links.Glob->Get(gd::MacroCount), 0, foundation::kMaxMacros) : 0;
  for (int n = 1; n <= count; ++n)
    if (program_.Settings.Macros[static_cast<std::size_t>(n - 1)].Nickname.View() == nickname) return n;
  return 0;
}

std::size_t TPlayer::RunMacroToken(std::string_view text, std::size_t pos, const foundation::TokenMatch& match) {
  const std::size_t end = pos + match.Length;
  const foundation::TokenFields f = foundation::ReadToken(text, pos, match);

  switch (match.Id()) {
    case TokenId::MacRun: {
      // The macro that bears the name in the file now, or none.
      if (Links.Monitor) Links.Monitor->ReadFileAgainIfMoved();
      const int n = MacroOfNickname(ExpandedField(f.Field("nickname"), 255));
      foundation::TMacroRec rec;
      if (n == 0 || !Links.Store || !Links.Store->GetMacroRec(n, rec)) break;
      // The nesting limit ends every level of the chain without a word more.
      if (!PlaySourceText(rec.Script)) return text.size();
      break;
    }
    case TokenId::MacDel: DeleteMacro(ExpandedField(f.Field("nickname"), 255)); break;
    case TokenId::MacAct:
    case TokenId::MacDeact: ActivateMacro(ExpandedField(f.Field("nickname"), 255), match.Id() == TokenId::MacAct); break;
    case TokenId::Swap: SwapMacroFile(ExpandedField(f.Field("file"), 255)); break;
    case TokenId::DoHook: RenewHooks(); break;
    case TokenId::TFile:
      if (const std::optional<std::string> bytes = ReadScriptTextFile(ExpandedField(f.Field("file"), 255))) {
        if (!PlaySourceText(*bytes)) return text.size();
      }
      break;
    case TokenId::EText:
    case TokenId::EText2: {
      foundation::TBrisEncryption cipher;
      base::ShortString<> plain;
      const bool second = match.Id() == TokenId::EText2;
      foundation::DecryptIt(cipher, program_.Settings, f.Text("cipher"), plain);
      if (!second) {
        if (!PlaySourceText(plain.View())) return text.size();
        break;
      }
      const std::int64_t var = f.Int("variable");
      if (var >= 0 && var < kTextVariables) State.TextVariables[static_cast<std::size_t>(var)] = plain.Str();
      break;
    }
    default: break;
  }
  return end;
}

void TPlayer::DeleteMacro(std::string_view nickname) {
  if (!Links.Store || !Links.Lock || !Links.Glob || !Links.Monitor) return;
  hook::TGlobData& glob = *Links.Glob;
  // A look at the lock first reloads a file that another user changed; a
  // file changed without a word is read again.
  if (!Links.Lock->FileInUse()) Links.Lock->ReleaseSyncFile(0);
  Links.Monitor->ReadFileAgainIfMoved();
  const int n = MacroOfNickname(nickname);
  if (n == 0) return;
  if (Links.Lock->FileInUse()) {
    ReportError("Macro Delete Error", "Cannot delete macro \"" + std::string(nickname) +
                                          "\" because the macro file is in use by another user.");
    return;
  }
  const bool timed = glob.Get(gd::MacroActivation, n) == foundation::acTimedMacro;
  const std::int16_t scope = glob.Get(gd::MacroScope, n);
  const bool menu = scope == foundation::scPopupMenu || scope == foundation::scFloatingMenu;

  // The record and its place in every menu go in one replacement of the
  // file, under its lock: the macro the editor may have moved since we read
  // the file is found where it stands, one it changed or removed is not
  // removed at all (the store tells the user).
  if (!Links.Store->RemoveMacroRec(n) && Links.Store->Refused()) {
    Links.Store->ReloadMacroFile();
    Links.Monitor->SetHotKeys();
    Links.Lock->ReleaseSyncFile(0);
    return;
  }

  TMonitorLink& monitor = *Links.Monitor;
  if (menu) monitor.ClearMenuTaskIcon();
  monitor.ClearMenuOnTop();
  monitor.ClearMouse();
  Links.Store->ReloadMacroFile();
  monitor.GetSwapFile();
  monitor.SetHotKeys();
  if (timed) monitor.CheckAndSetTime();
  if (menu) monitor.DoMenuTaskIcon();
  monitor.LoadUpFloaters();
  monitor.LoadUpMouse();
  Links.Lock->ReleaseSyncFile(1);
  monitor.TellEditor(kCodeReloadAll, 0);
}

void TPlayer::ActivateMacro(std::string_view nickname, bool on) {
  if (!Links.Store || !Links.Lock || !Links.Glob || !Links.Klx || !Links.Monitor) return;
  hook::TGlobData& glob = *Links.Glob;
  TMonitorLink& monitor = *Links.Monitor;
  if (!Links.Lock->FileInUse()) Links.Lock->ReleaseSyncFile(0);
  monitor.ReadFileAgainIfMoved();
  const int count = std::clamp(glob.Get(gd::MacroCount), 0, foundation::kMaxMacros);
  for (int n = 1; n <= count; ++n) {
    if (program_.Settings.Macros[static_cast<std::size_t>(n - 1)].Nickname.View() != nickname) continue;
    if ((glob.Get(gd::MacroEnabled, n) != 0) == on) continue;
    if (Links.Lock->FileInUse()) {
      ReportError(on ? "Macro Activate Error" : "Macro Deactivate Error",
                  std::string(on ? "Cannot activate macro \"" : "Cannot deactivate macro \"") + std::string(nickname) +
                      "\" because the macro file is in use by another user.");
      continue;
    }
    glob.Set(gd::MacroEnabled, n, on ? 1 : 0);
    Links.Klx->KlxUpItem(glob, n);
    // Switched off, the macro leaves the file before the editor hears of it.
    // One the editor changed or removed since we read the file is refused
    // (and told): the table then shows the file as it is.
    const auto refused = [&](bool active) {
      return !Links.Store->SetMacroActive(n, active) && Links.Store->Refused();
    };
    const bool kept = !on && refused(false);
    if (!kept && !(!on && Links.Store->ReadAgain())) monitor.TellEditor(kCodeReadItem, n);
    if (kept || (on && refused(true))) {
      Links.Store->ReloadMacroFile();
      if (on) monitor.TellEditor(kCodeReadItem, n);
      monitor.SetHotKeys();
      Links.Lock->ReleaseSyncFile(0);
      return;
    }
    // The file had moved since LoomRun read it: the store read it again, and
    // the macro switched has the number the file gives it. The editor reads
    // the record there, and the file too when its numbers were LoomRun's.
    if (Links.Store->ReadAgain()) {
      const int at = Links.Store->WrittenAt();
      monitor.FollowFileReadAgain();
      monitor.TellEditor(kCodeReadRecord, at);
      if (!on) monitor.TellSelf(kCodeDeactivated, at);
      Links.Lock->ReleaseSyncFile(1);
      return;
    }
    if (glob.Get(gd::MacroActivation, n) == foundation::acTimedMacro) monitor.CheckAndSetTime();
    monitor.SetHotKeys();
    monitor.TellEditor(kCodeRepaint, 0);
    if (!on) monitor.TellSelf(kCodeDeactivated, n);
    Links.Lock->ReleaseSyncFile(1);
    return;
  }
}

void TPlayer::SwapMacroFile(std::string_view file) {
  if (!Links.Store || !Links.Monitor) return;
  // A name longer than the settings hold would be another file.
  if (file.size() > base::ShortString<>::Capacity) return;
  program_.Settings.CurrentFile = file;
  foundation::SaveCurrentFile(program_);
  if (Links.Lock) Links.Lock->OpenSyncFile();
  TMonitorLink& monitor = *Links.Monitor;
  monitor.ClearMenuTaskIcon();
  monitor.ClearMenuOnTop();
  monitor.ClearMouse();
  Links.Store->ReloadMacroFile();
  monitor.SetHotKeys();
  monitor.CheckAndSetTime();
  monitor.DoMenuTaskIcon();
  monitor.LoadUpFloaters();
  monitor.LoadUpMouse();
  monitor.GetSwapFile();
  monitor.TellEditor(kCodeReopenFile, 0);
}

void TPlayer::RenewHooks() {
  if (!Links.Glob || !Links.Klx) return;
  hook::TGlobData& glob = *Links.Glob;
  hook::THookLibrary& klx = *Links.Klx;
  klx.KlxUnHook(glob.Get(gd::KeyboardHookHandle));
  glob.Set(gd::KeyboardHookHandle, klx.KlxHookKeyboard());
  klx.KlxUpKeyHook(glob);
  klx.KlxUnHook(glob.Get(gd::MouseHookHandle));
  glob.Set(gd::MouseHookHandle, klx.KlxHookMouse());
  klx.KlxUpMouseHook(glob);
}

}  // namespace player
