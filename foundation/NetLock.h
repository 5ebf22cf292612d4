#pragma once
// The network lock. Users on several machines share one macro file; the sync
// file beside it (NAME.KLN) holds one 14-byte record that serves as a lock
// with a heartbeat and as a change counter. Before changing the macro file a
// program takes the lock (FileInUse), renews its heartbeat every 30 seconds
// while it holds it, and gives it back with the counter raised when it
// changed something (ReleaseSyncFile). A program that sees the counter move
// reloads the macro file. Every program of every user on the share reads and
// writes the same record this way, so its layout and meaning are fixed.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "foundation/SyncRec.h"
#include "platform/Types.h"

namespace platform {
class ClockService;
class WindowService;
}  // namespace platform

namespace foundation {

class TProgramContext;

inline constexpr std::string_view kFileInUseText = "Macro File in use by another user.  Please try again later.";
inline constexpr std::string_view kFileChangedText =
    "Macro File has changed by another user.  Changed macro file will be reloaded after clicking \"ok\".";

// Why the lock asks for the macro file to be reloaded.
enum class TSyncReload {
  ChangedByOther,  // the counter moved: the editor also tells the tray program
  AutoSync,        // the auto-sync timer: reload quietly
};

class TNetLock {
 public:
  // The heartbeat and auto-sync timers tick through a message window of the
  // program's own, so they run whenever the program pumps its messages;
  // `clock` gives the heartbeat's date and time.
  TNetLock(TProgramContext& ctx, platform::WindowService& windows, platform::ClockService& clock);
  ~TNetLock();
  TNetLock(const TNetLock&) = delete;
  TNetLock& operator=(const TNetLock&) = delete;

  // Shows a lock message (text, caption). The editor shows them in message
  // boxes; the tray program leaves this empty and refuses silently.
  std::function<void(std::string_view text, std::string_view caption)> ShowMessage;
  // Reloads the macro file and what hangs on it. Runs after the lock has let
  // go of the sync file, so a slow reload keeps no other user waiting.
  std::function<void(TSyncReload why)> Reload;

  // At start, when network mode is switched on and when another macro file
  // becomes current ("Current File" of the settings): forms SyncFileName,
  // reads the record (creating the file free with counter 1 when it is
  // missing) and catches up with its counter. Nothing when network mode is off.
  void OpenSyncFile();
  // Program start: as OpenSyncFile, forgets any heartbeat seen, and runs the
  // auto-sync timer when network mode and "Auto Sync" are both on.
  void Start();
  // After the network options changed: starts or stops the auto-sync timer,
  // and reads the record afresh when network mode is on.
  void NetworkSettingsChanged();

  // False: go ahead, the lock is this program's (or network mode is off).
  // True: refused, the caller abandons its change. A foreign lock refuses; a
  // lock whose heartbeat stayed the same for a minute since this program
  // first saw it is taken over; when the counter shows that another user
  // changed the file (a taken-over lock included), the file is reloaded and
  // the caller refused, so the user repeats the command on fresh data. A
  // sync file whose OS lock another program keeps for over two seconds counts
  // as in use, and so does any try while a lock message is on the screen (that
  // one without a word). Every message comes with the sync file let go.
  bool FileInUse();
  // Gives the lock back, raising the counter by `changed` (1 after a change,
  // 0 when the command was abandoned). False when the file could not be written.
  // A lock that another user took over meanwhile is left to them: the record
  // is not written back, and a change only moves a free counter onwards.
  bool ReleaseSyncFile(int changed);

  // Reads the record into SyncRec; a missing or cut-short file is written
  // afresh, free with counter 1. False (SyncRec unchanged) when unreadable
  // (reported), when another program keeps the OS lock (quietly) or while a
  // lock message is up.
  bool ReadSyncRecord();
  // Writes SyncRec over the record. False (reported when the file is at
  // fault) when it cannot.
  bool WriteSyncRecord();

  // Renews the heartbeat; a holder that finds its lock taken over stops the
  // timer and leaves the record alone.
  void NetTimerTimer();   // every 30 s while this program holds the lock
  void SyncTimerTimer();  // every 60 s while auto sync is on

  std::string SyncFileName;
  TSyncRec SyncRec;
  std::int32_t LastSeenCount = 0;
  // The foreign heartbeat last seen on a held lock, and when it was first seen.
  double LastSeenHeartbeat = 0;
  double LastSeenTime = 0;
  std::int32_t SyncTickCount = 0;  // minutes since the last automatic reload

  // NetTimer (30 s) runs while this program holds the lock, SyncTimer
  // (60 s) while auto sync is on.
  bool NetTimerOn() const { return netTimerOn_; }
  bool SyncTimerOn() const { return syncTimerOn_; }

 private:
  bool NetworkMode() const;
  void Report(std::string_view what);
  void Show(std::string_view text, std::string_view caption);
  void SetTimer(std::uintptr_t id, bool on);

  TProgramContext& ctx_;
  platform::WindowService& windows_;
  platform::ClockService& clock_;
  platform::Hwnd timerWindow_ = platform::kNoWindow;
  bool netTimerOn_ = false;
  bool syncTimerOn_ = false;
  bool boxUp_ = false;  // a lock message is on the screen
};

}  // namespace foundation
