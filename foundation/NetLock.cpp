#include "foundation/NetLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstring>
#include <thread>

#include "base/OsPath.h"
#include "foundation/ProgramContext.h"
#include "platform/ClockService.h"
#include "platform/WindowService.h"

namespace foundation {
namespace {

constexpr std::uintptr_t kNetTimer = 1;
constexpr std::uintptr_t kSyncTimer = 2;
constexpr std::uint32_t kHeartbeatMs = 30000;
constexpr std::uint32_t kSyncTickMs = 60000;
// A held lock whose heartbeat has not changed for this long is taken over.
constexpr std::int64_t kSilentHolderMs = 60000;
// Our programs hold the sync file's OS lock only for a read and a write; one
// that keeps it longer (stopped, or hung on a dead share) is not waited for.
constexpr std::chrono::milliseconds kLockWait{2000};

// The sync file, opened and held under an exclusive OS lock for as long as
// this object lives. The lock makes "read, decide, write" one step among our
// programs on every machine that honours it; the 14 bytes are rewritten in
// place, because a file replaced by another would not carry the lock along.
class LockedSyncFile {
 public:
  // A file that cannot be opened for writing is opened for reading when
  // `readOnlyOk`, so the record can still be read off a read-only share.
  LockedSyncFile(const std::string& name, bool readOnlyOk) {
    const std::string os = base::ToOsPath(name);
    fd_ = ::open(os.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    writable_ = fd_ >= 0;
    if (fd_ < 0 && readOnlyOk) fd_ = ::open(os.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd_ < 0) return;
    const auto deadline = std::chrono::steady_clock::now() + kLockWait;
    std::chrono::milliseconds pause{1};
    while (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
      if (errno == EINTR) continue;
      // A share without lock support still gets the record's own protocol.
      if (errno != EWOULDBLOCK) break;
      if (std::chrono::steady_clock::now() >= deadline) {
        ::close(fd_);
        fd_ = -1;
        writable_ = false;
        busy_ = true;
        return;
      }
      std::this_thread::sleep_for(pause);
      pause = std::min(pause * 2, std::chrono::milliseconds{20});
    }
  }
  ~LockedSyncFile() {
    if (fd_ >= 0) ::close(fd_);  // closing lets go of the lock
  }
  LockedSyncFile(const LockedSyncFile&) = delete;
  LockedSyncFile& operator=(const LockedSyncFile&) = delete;

  bool Open() const { return fd_ >= 0; }
  bool Writable() const { return writable_; }
  // Another holder kept the lock past the wait: the file was let go unread.
  bool Busy() const { return busy_; }

  // Null when the file holds less than one record (new, or cut short).
  std::optional<TSyncRec> Read() {
    std::uint8_t b[kSyncRecSize];
    std::size_t got = 0;
    while (got < sizeof b) {
      const ssize_t n = ::pread(fd_, b + got, sizeof b - got, static_cast<off_t>(got));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      got += static_cast<std::size_t>(n);
    }
    return TSyncRec::Decode(b, got);
  }

  bool Write(const TSyncRec& rec) {
    if (!writable_) return false;
    const auto b = rec.Encode();
    ssize_t n;
    do n = ::pwrite(fd_, b.data(), b.size(), 0);
    while (n < 0 && errno == EINTR);
    return n == static_cast<ssize_t>(b.size());
  }

 private:
  int fd_ = -1;
  bool writable_ = false;
  bool busy_ = false;
};

bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// The record still shows the lock this program took and last renewed; any
// other record means another user took it over meanwhile.
bool SameHold(const TSyncRec& file, const TSyncRec& ours) {
  return file.State == ssInUse && file.ChangeCount == ours.ChangeCount && SameBits(file.Heartbeat, ours.Heartbeat);
}

// Milliseconds between two date-times, whole days included.
std::int64_t ElapsedMs(double from, double to) {
  const double ms = (to - from) * 86400000.0;
  if (!std::isfinite(ms)) return INT64_MAX;
  if (ms > 9e18 || ms < -9e18) return ms > 0 ? INT64_MAX : INT64_MIN;
  return std::llround(ms);
}

// Reads the record under the held lock; a file without a whole record starts
// over free with counter 1.
bool ReadLocked(LockedSyncFile& file, TSyncRec& rec) {
  if (auto read = file.Read()) {
    rec = *read;
    return true;
  }
  rec.ChangeCount = 1;
  rec.State = ssFree;
  return file.Write(rec);
}

}  // namespace

TNetLock::TNetLock(TProgramContext& ctx, platform::WindowService& windows, platform::ClockService& clock)
    : ctx_(ctx), windows_(windows), clock_(clock) {
  timerWindow_ = windows_.CreateMessageWindow("KeyloomNetLock", [this](platform::Hwnd, std::uint32_t msg, platform::WParam wp,
                                                    platform::LParam) -> platform::LResult {
    // A tick already queued for a timer that has since stopped is dropped.
    if (msg != platform::WM_TIMER) return 0;
    if (wp == kNetTimer && netTimerOn_) NetTimerTimer();
    if (wp == kSyncTimer && syncTimerOn_) SyncTimerTimer();
    return 0;
  });
}

TNetLock::~TNetLock() {
  if (timerWindow_ != platform::kNoWindow) windows_.DestroyWindow(timerWindow_);
}

void TNetLock::SetTimer(std::uintptr_t id, bool on) {
  bool& flag = id == kNetTimer ? netTimerOn_ : syncTimerOn_;
  if (flag == on) return;
  flag = on;
  if (on) windows_.SetTimer(timerWindow_, id, id == kNetTimer ? kHeartbeatMs : kSyncTickMs);
  else windows_.KillTimer(timerWindow_, id);
}

bool TNetLock::NetworkMode() const { return ctx_.Settings.NetworkMode; }

void TNetLock::Report(std::string_view what) {
  if (!ctx_.ReportError) return;
  boxUp_ = true;
  ctx_.ReportError(std::string(what) + " " + SyncFileName);
  boxUp_ = false;
}

void TNetLock::OpenSyncFile() {
  if (!NetworkMode()) return;
  SyncFileName = SyncFileNameOf(ctx_.Settings.CurrentFile.View());
  if (ReadSyncRecord()) LastSeenCount = SyncRec.ChangeCount;
}

void TNetLock::Start() {
  LastSeenHeartbeat = 0;
  NetworkSettingsChanged();
}

void TNetLock::NetworkSettingsChanged() {
  OpenSyncFile();
  const bool autoSync = NetworkMode() && ctx_.Settings.AutoSync;
  if (autoSync && !syncTimerOn_) SyncTickCount = 0;
  SetTimer(kSyncTimer, autoSync);
}

bool TNetLock::ReadSyncRecord() {
  if (boxUp_) return false;
  bool busy = false;
  {
    LockedSyncFile file(SyncFileName, true);
    TSyncRec rec = SyncRec;
    if (file.Open() && ReadLocked(file, rec)) {
      SyncRec = rec;
      return true;
    }
    busy = file.Busy();
  }
  // Reported with the file let go; a lock held elsewhere past the wait is
  // no fault of the file and passes quietly.
  if (!busy) Report("Unable to read or create the sync file");
  return false;
}

bool TNetLock::WriteSyncRecord() {
  if (boxUp_) return false;
  bool busy = false;
  {
    LockedSyncFile file(SyncFileName, false);
    if (file.Write(SyncRec)) return true;
    busy = file.Busy();
  }
  if (!busy) Report("Unable to write the sync file");
  return false;
}

bool TNetLock::FileInUse() {
  if (!NetworkMode()) return false;
  // A command that comes while a lock message is up is refused quietly.
  if (boxUp_) return true;
  enum class Outcome { Taken, InUse, Changed, Failed };
  Outcome outcome = Outcome::Taken;
  {
    LockedSyncFile file(SyncFileName, false);
    TSyncRec rec = SyncRec;
    if (file.Busy()) {
      outcome = Outcome::InUse;
    } else if (!file.Writable() || !ReadLocked(file, rec)) {
      outcome = Outcome::Failed;
    } else {
      SyncRec = rec;
      const double now = clock_.Now();
      bool takeOver = false;
      if (SyncRec.State == ssInUse) {
        if (!SameBits(SyncRec.Heartbeat, LastSeenHeartbeat)) {
          LastSeenHeartbeat = SyncRec.Heartbeat;
          LastSeenTime = now;
          outcome = Outcome::InUse;
        } else if (ElapsedMs(LastSeenTime, now) < kSilentHolderMs) {
          outcome = Outcome::InUse;
        } else {
          takeOver = true;  // the holder has been silent for a minute or more
        }
      }
      if (outcome == Outcome::Taken && SyncRec.ChangeCount != LastSeenCount) {
        // Someone changed the file since this program last read it; a silent
        // holder's lock is let go so that nobody waits on it while we reload.
        outcome = Outcome::Changed;
        if (takeOver) {
          SyncRec.State = ssFree;
          if (!file.Write(SyncRec)) outcome = Outcome::Failed;
        }
      }
      if (outcome == Outcome::Taken) {
        SyncRec.State = ssInUse;
        SyncRec.Heartbeat = now;
        if (!file.Write(SyncRec)) outcome = Outcome::Failed;
      }
    }
  }
  // The sync file is let go before anything waits on the user or reloads.
  switch (outcome) {
    case Outcome::Taken:
      SetTimer(kNetTimer, true);
      return false;
    case Outcome::InUse:
      Show(kFileInUseText, "Error");
      return true;
    case Outcome::Changed:
      Show(kFileChangedText, "Notice");
      LastSeenCount = SyncRec.ChangeCount;
      if (Reload) Reload(TSyncReload::ChangedByOther);
      return true;
    case Outcome::Failed:
      Report("Unable to write the sync file");
      return true;
  }
  return true;
}

void TNetLock::Show(std::string_view text, std::string_view caption) {
  if (!ShowMessage) return;
  boxUp_ = true;
  ShowMessage(text, caption);
  boxUp_ = false;
}

bool TNetLock::ReleaseSyncFile(int changed) {
  if (!NetworkMode()) return true;
  SetTimer(kNetTimer, false);
  // The counter wraps as the 32-bit field of older builds does.
  auto raised = [changed](std::int32_t count) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(count) + static_cast<std::uint32_t>(changed));
  };
  bool written = false, busy = false;
  {
    LockedSyncFile file(SyncFileName, false);
    busy = file.Busy();
    const std::optional<TSyncRec> now = file.Open() ? file.Read() : std::nullopt;
    if (!now || SameHold(*now, SyncRec)) {
      SyncRec.ChangeCount = raised(SyncRec.ChangeCount);
      LastSeenCount = SyncRec.ChangeCount;
      SyncRec.State = ssFree;
      written = file.Write(SyncRec);
    } else {
      // Another user took the lock over while this program was silent. Their
      // record stays; a change of ours only moves a free counter onwards (so
      // the others reload), and this program reloads at its next try.
      SyncRec = *now;
      written = true;
      if (changed && now->State == ssFree) {
        SyncRec.ChangeCount = raised(now->ChangeCount);
        written = file.Write(SyncRec);
      }
    }
  }
  if (!written && !busy && !boxUp_) Report("Unable to write the sync file");
  return written;
}

void TNetLock::NetTimerTimer() {
  if (boxUp_) return;
  bool lost = false, written = false, busy = false;
  {
    LockedSyncFile file(SyncFileName, false);
    busy = file.Busy();
    const std::optional<TSyncRec> now = file.Open() ? file.Read() : std::nullopt;
    if (now && !SameHold(*now, SyncRec)) {
      lost = true;
    } else {
      const double before = SyncRec.Heartbeat;
      SyncRec.Heartbeat = clock_.Now();
      written = file.Write(SyncRec);
      if (!written) SyncRec.Heartbeat = before;
    }
  }
  // A holder whose lock was taken over stops beating and never writes the
  // record back; a beat that found the file held elsewhere tries again.
  if (lost) SetTimer(kNetTimer, false);
  else if (!written && !busy) Report("Unable to write the sync file");
}

void TNetLock::SyncTimerTimer() {
  if (++SyncTickCount < ctx_.Settings.SyncMinutes) return;
  SyncTickCount = 0;
  if (Reload) Reload(TSyncReload::AutoSync);
}

}  // namespace foundation
