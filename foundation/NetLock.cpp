#include "foundation/NetLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>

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
    // A share without lock support still gets the record's own protocol.
    while (::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
    }
  }
  ~LockedSyncFile() {
    if (fd_ >= 0) ::close(fd_);  // closing lets go of the lock
  }
  LockedSyncFile(const LockedSyncFile&) = delete;
  LockedSyncFile& operator=(const LockedSyncFile&) = delete;

  bool Open() const { return fd_ >= 0; }
  bool Writable() const { return writable_; }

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
};

bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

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
  if (ctx_.ReportError) ctx_.ReportError(std::string(what) + " " + SyncFileName);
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
  LockedSyncFile file(SyncFileName, true);
  TSyncRec rec = SyncRec;
  if (!file.Open() || !ReadLocked(file, rec)) {
    Report("Unable to read or create the sync file");
    return false;
  }
  SyncRec = rec;
  return true;
}

bool TNetLock::WriteSyncRecord() {
  LockedSyncFile file(SyncFileName, false);
  if (file.Write(SyncRec)) return true;
  Report("Unable to write the sync file");
  return false;
}

bool TNetLock::FileInUse() {
  if (!NetworkMode()) return false;
  enum class Outcome { Taken, InUse, Changed, Failed };
  Outcome outcome = Outcome::Taken;
  {
    LockedSyncFile file(SyncFileName, false);
    TSyncRec rec = SyncRec;
    if (!file.Writable() || !ReadLocked(file, rec)) {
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
      if (ShowMessage) ShowMessage(kFileInUseText, "Error");
      return true;
    case Outcome::Changed:
      if (ShowMessage) ShowMessage(kFileChangedText, "Notice");
      LastSeenCount = SyncRec.ChangeCount;
      if (Reload) Reload(TSyncReload::ChangedByOther);
      return true;
    case Outcome::Failed:
      Report("Unable to write the sync file");
      return true;
  }
  return true;
}

bool TNetLock::ReleaseSyncFile(int changed) {
  if (!NetworkMode()) return true;
  SetTimer(kNetTimer, false);
  // The counter wraps as the 32-bit field of older builds does.
  SyncRec.ChangeCount = static_cast<std::int32_t>(static_cast<std::uint32_t>(SyncRec.ChangeCount) +
                                                  static_cast<std::uint32_t>(changed));
  LastSeenCount = SyncRec.ChangeCount;
  SyncRec.State = ssFree;
  return WriteSyncRecord();
}

void TNetLock::NetTimerTimer() {
  SyncRec.Heartbeat = clock_.Now();
  WriteSyncRecord();
}

void TNetLock::SyncTimerTimer() {
  if (++SyncTickCount < ctx_.Settings.SyncMinutes) return;
  SyncTickCount = 0;
  if (Reload) Reload(TSyncReload::AutoSync);
}

}  // namespace foundation
