#include "foundation/MacroStore.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <vector>

#include "base/OsPath.h"
#include "foundation/FileBytes.h"
#include "foundation/ProgramContext.h"
#include "foundation/Utils.h"
#include "hook/GlobData.h"
#include "hook/HookLibrary.h"
#include "platform/ClockService.h"

namespace foundation {
namespace {

using namespace hook::gd;

constexpr std::array<std::string_view, 5> kEditorSystemNames = {
    "Run Keyloom Editor", "Start / Stop Capture", "Resume Pause", "Menu of Macros for Topmost Window",
    "Terminate Keyloom"};
constexpr std::array<std::string_view, 5> kTraySystemNames = {
    "Activate Keyloom", "Start / Stop Capture", "Resume Pause", "Menu of Macros for Top Most Window",
    "Terminate Keyloom"};

constexpr auto kRecSize = static_cast<off_t>(kMacroRecSize);

// The macro file, open for one call, under an OS lock that ends with it.
class TMacroFile {
 public:
  enum TMode { Read, Write };
  TMacroFile(std::string_view path, TMode mode) {
    const std::string os = base::ToOsPath(path);
    // A removal replaces the whole file under its lock. Whoever waited for
    // that lock then holds the old file, which nobody reads any more: the
    // path's file is opened and locked again, until the one locked is the
    // one the path names.
    for (int tries = 0; tries < kMaxTries; ++tries) {
      // Non-blocking, so that a pipe put where the file should be cannot hang
      // the program; only regular files are used.
      fd_ = ::open(os.c_str(), (mode == Read ? O_RDONLY : O_RDWR) | O_CLOEXEC | O_NONBLOCK);
      if (fd_ < 0) {
        error_ = errno;
        return;
      }
      struct stat held {};
      if (::fstat(fd_, &held) != 0 || !S_ISREG(held.st_mode) ||
          !LockedAgainstSignals(mode == Read ? LOCK_SH : LOCK_EX)) {
        error_ = EISDIR;
        Close();
        return;
      }
      struct stat named {};
      if (::stat(os.c_str(), &named) == 0 && named.st_dev == held.st_dev && named.st_ino == held.st_ino) return;
      Close();
    }
    error_ = EAGAIN;
  }
  ~TMacroFile() { Close(); }
  TMacroFile(const TMacroFile&) = delete;
  TMacroFile& operator=(const TMacroFile&) = delete;

  bool Open() const { return fd_ >= 0; }
  bool Missing() const { return error_ == ENOENT; }

  off_t Size() const {
    struct stat st {};
    return ::fstat(fd_, &st) == 0 ? st.st_size : -1;
  }
  int Records() const {
    const off_t size = Size();
    return size < 0 ? 0 : static_cast<int>(size / kRecSize);
  }

  bool ReadAt(off_t offset, std::uint8_t* out, std::size_t length) const {
    return Whole(::pread, fd_, offset, out, length);
  }
  bool WriteAt(off_t offset, const std::uint8_t* in, std::size_t length) {
    return Whole(::pwrite, fd_, offset, in, length);
  }
  bool Truncate(off_t size) { return ::ftruncate(fd_, size) == 0; }

 private:
  // Repeats a positioned read or write until all of it is done; false when
  // the system stops short (a full disk, the end of the file).
  template <class Io, class Bytes>
  static bool Whole(Io io, int fd, off_t offset, Bytes* bytes, std::size_t length) {
    std::size_t done = 0;
    while (done < length) {
      const ssize_t n = io(fd, bytes + done, length - done, offset + static_cast<off_t>(done));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return false;
      done += static_cast<std::size_t>(n);
    }
    return true;
  }
  static constexpr int kMaxTries = 1000;
  bool LockedAgainstSignals(int how) {
    while (::flock(fd_, how) != 0)
      if (errno != EINTR) return false;
    return true;
  }
  void Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }
  int fd_ = -1;
  int error_ = 0;
};

bool CreateEmptyFile(std::string_view path) {
  // Only a file that does not exist is made: one that exists must never be emptied.
  const int fd = ::open(base::ToOsPath(path).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  return ::close(fd) == 0;
}

bool InMacroRange(int n) { return n >= 1 && n <= kMaxMacros; }

}  // namespace

const std::array<std::string_view, 5>& SystemMacroNames(TStoreRole role) {
  return role == TStoreRole::Editor ? kEditorSystemNames : kTraySystemNames;
}

bool IsPlainFileName(std::string_view name) {
  return !name.empty() && name.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos &&
         name.find("..") == std::string_view::npos;
}

TMacroStore::TMacroStore(TProgramContext& ctx, hook::TGlobData& glob, hook::THookLibrary& klx,
                         platform::ClockService& clock, TStoreRole role)
    : ctx_(ctx), glob_(glob), klx_(klx), clock_(clock), role_(role) {}

int TMacroStore::MacroCount() const { return std::clamp(glob_.Get(hook::gd::MacroCount), 0, kMaxMacros); }

void TMacroStore::SetMacroCount(int count, bool notify) {
  glob_.Set(hook::gd::MacroCount, count);
  klx_.KlxUpNumKeys(glob_);
  if (Telling(notify)) Tell(kCodeReadGroup, hook::ggMacroCount);
}

void TMacroStore::Report(std::string_view message) const {
  if (ctx_.ReportError) ctx_.ReportError(message);
}

const TMacroIcon& TMacroStore::Icon(int n) const {
  static const TMacroIcon kNone;
  return InMacroRange(n) ? icons_[static_cast<std::size_t>(n - 1)] : kNone;
}

TMacroIcon TMacroStore::ResolveIcon(base::ShortString<12>& iconName, TScopeCode scope) const {
  return ResolveIcon(iconName, scope, nullptr);
}

TMacroIcon TMacroStore::ResolveIcon(base::ShortString<12>& iconName, TScopeCode scope, TIconLookups* seen) const {
  if (iconName == "MENU") return {TMacroIcon::DefaultMenu, {}};
  if (iconName == "MAIN") return {TMacroIcon::DefaultMacro, {}};
  // The name comes from the file: only a plain name may become a path, so a
  // record cannot point the program at a file outside the icon folder.
  if (IsPlainFileName(iconName.View())) {
    std::string path = ctx_.InProgDir("Icons/" + iconName.Str());
    bool exists = false;
    if (!seen) {
      exists = FileExists(path);
    } else {
      const auto [it, added] = seen->try_emplace(iconName.Str(), false);
      if (added) it->second = FileExists(path);
      exists = it->second;
    }
    if (exists) return {TMacroIcon::File, std::move(path)};
  }
  const bool menu = scope == scPopupMenu || scope == scFloatingMenu;
  iconName = menu ? "MENU" : "MAIN";
  return {menu ? TMacroIcon::DefaultMenu : TMacroIcon::DefaultMacro, {}};
}

void TMacroStore::Mirror(int n, const TMacroRec& rec, bool push) {
  TMacroSummary& sum = ctx_.Settings.Macros[static_cast<std::size_t>(n - 1)];
  sum.Nickname = rec.Nickname.View();
  sum.Snipword = rec.Snipword.View();
  sum.Category = rec.Category;
  sum.SnipCase = rec.SnipCase;
  sum.SnipKeep = rec.SnipKeep;
  glob_.Set(MacroScope, n, static_cast<std::int16_t>(rec.Scope));
  glob_.Set(MacroScopeText, n, rec.Title.View().substr(0, 20));
  glob_.Set(MacroTopmostOnly, n, rec.TopmostOnly);
  glob_.Set(MacroActivation, n, rec.Activation);
  glob_.Set(MacroEnabled, n, rec.Active);
  if (push) klx_.KlxUpItem(glob_, n);
}

bool TMacroStore::RereadMacroRec(int n) {
  TMacroRec rec;
  if (!GetMacroRec(n, rec)) return false;
  icons_[static_cast<std::size_t>(n - 1)] = ResolveIcon(rec.IconName, rec.Scope);
  Mirror(n, rec, false);
  return true;
}

void TMacroStore::LoadMacroFile(std::string_view file, bool notify) {
  glob_.Set(hook::gd::MacroCount, 0);
  icons_.fill({});
  const auto unreadable = [&] {
    // An existing file that cannot be read is not ours to replace.
    klx_.KlxUpNumKeys(glob_);
    Report(std::string(kUnreadableText) + std::string(file) + std::string(kUnreadableTail));
  };
  int records = 0;
  int loaded = 0;
  off_t size = 0;
  std::unique_ptr<std::uint8_t[]> bytes;
  {
    TMacroFile f(file, TMacroFile::Read);
    if (!f.Open()) {
      if (!f.Missing()) return unreadable();
      if (!CreateEmptyFile(file)) return Report(kNewFileFailedText);
      return AddSystemMacros();
    }
    size = f.Size();
    records = f.Records();
    loaded = std::min(records, kMaxMacros);
    const std::size_t length = static_cast<std::size_t>(loaded) * kMacroRecSize;
    bytes = std::make_unique_for_overwrite<std::uint8_t[]>(length);
    if (size < 0 || !f.ReadAt(0, bytes.get(), length)) return unreadable();
  }

  // A file names few icon files, each for many macros.
  TIconLookups seen;
  for (int n = 1; n <= loaded; ++n) {
    TMacroRec rec = TMacroRec::Decode(bytes.get() + MacroRecOffset(n));
    glob_.Set(hook::gd::MacroCount, n);
    icons_[static_cast<std::size_t>(n - 1)] = ResolveIcon(rec.IconName, rec.Scope, &seen);
    // The tray program plays a macro with no case of its own by the global setting.
    if (role_ == TStoreRole::Tray && (rec.SnipCase < 1 || rec.SnipCase > 3))
      rec.SnipCase = static_cast<std::uint16_t>(ctx_.Settings.CaseSensative);
    Mirror(n, rec);
    if (Telling(notify)) Tell(kCodeReadItem, n);
  }
  SetMacroCount(loaded, notify);
  if (records > kMaxMacros) Report(kTooManyMacrosText);
  if (records <= kMaxMacros && size % kRecSize != 0) Report(kPartialRecordText);
  AddSystemMacros();
}

void TMacroStore::ReloadMacroFile(bool notify) { LoadMacroFile(ctx_.Settings.CurrentFile.View(), notify); }

bool TMacroStore::WriteRecord(int n, bool append, TMacroRec& rec) {
  if (!InMacroRange(n)) {
    Report(kSavingFailedText);
    return false;
  }
  TMacroFile f(ctx_.Settings.CurrentFile.View(), TMacroFile::Write);
  if (!f.Open()) {
    Report(kSavingFailedText);
    return false;
  }
  const off_t size = f.Size();
  const off_t whole = static_cast<off_t>(f.Records()) * kRecSize;
  const off_t offset = append ? whole : static_cast<off_t>(MacroRecOffset(n));
  // A record beyond the end would leave a hole of zeros that reads as macros.
  if (size < 0 || offset > whole) {
    Report(kSavingFailedText);
    return false;
  }
  const TMacroIcon icon = ResolveIcon(rec.IconName, rec.Scope);
  const TMacroRecBytes bytes = rec.Encode();
  if (!f.WriteAt(offset, bytes.data(), bytes.size())) {
    // A full disk must not leave a piece of a record behind: the next load
    // would take it for a damaged file.
    if (offset + kRecSize > size) f.Truncate(std::min(size, offset) / kRecSize * kRecSize);
    Report(kSavingFailedText);
    return false;
  }
  icons_[static_cast<std::size_t>(n - 1)] = icon;
  return true;
}

bool TMacroStore::PutMacroRec(int n, TMacroRec rec, bool notify) {
  const bool append = n == -1;
  if (append) n = glob_.Get(hook::gd::MacroCount);
  if (!WriteRecord(n, append, rec)) return false;
  Mirror(n, rec);
  if (Telling(notify)) Tell(kCodeReadRecord, n);
  return true;
}

int TMacroStore::AppendMacroRecs(std::vector<TMacroRec> recs, bool notify) {
  const int count = MacroCount();
  const auto take = std::min<std::size_t>(recs.size(), static_cast<std::size_t>(kMaxMacros - count));
  if (take == 0) return 0;
  recs.resize(take);
  std::vector<TMacroIcon> icons;
  icons.reserve(take);
  // Many records name the same few icon files.
  TIconLookups seen;
  for (TMacroRec& rec : recs) icons.push_back(ResolveIcon(rec.IconName, rec.Scope, &seen));
  std::size_t kept = take;
  {
    TMacroFile f(ctx_.Settings.CurrentFile.View(), TMacroFile::Write);
    if (!f.Open() || f.Size() < 0) {
      Report(kSavingFailedText);
      return 0;
    }
    const off_t offset = static_cast<off_t>(f.Records()) * kRecSize;
    // Encoded a few records at a time into one small buffer, so that a file
    // of 500 needs no second copy of itself in memory.
    constexpr std::size_t kChunk = 16;
    const auto chunk = std::make_unique_for_overwrite<std::uint8_t[]>(kChunk * kMacroRecSize);
    bool written = true;
    for (std::size_t first = 0; first < take && written; first += kChunk) {
      const std::size_t n = std::min(kChunk, take - first);
      for (std::size_t i = 0; i < n; ++i) recs[first + i].Encode(chunk.get() + i * kMacroRecSize);
      written = f.WriteAt(offset + static_cast<off_t>(first) * kRecSize, chunk.get(), n * kMacroRecSize);
    }
    if (!written) {
      // The records that reached the file whole stay; a piece of the next
      // would be taken for a damaged file at the next load.
      const off_t size = f.Size();
      kept = size > offset ? std::min(take, static_cast<std::size_t>((size - offset) / kRecSize)) : 0;
      f.Truncate(offset + static_cast<off_t>(kept) * kRecSize);
    }
  }
  for (std::size_t i = 0; i < kept; ++i) {
    const int n = count + 1 + static_cast<int>(i);
    icons_[static_cast<std::size_t>(n - 1)] = std::move(icons[i]);
    Mirror(n, recs[i]);
  }
  // The items are in the hook library before the count that takes them in.
  glob_.Set(hook::gd::MacroCount, count + static_cast<int>(kept));
  klx_.KlxUpNumKeys(glob_);
  if (Telling(notify))
    for (std::size_t i = 0; i < kept; ++i) {
      Tell(kCodeReadGroup, hook::ggMacroCount);
      Tell(kCodeReadRecord, count + 1 + static_cast<int>(i));
    }
  if (kept < take) Report(kSavingFailedText);
  return static_cast<int>(kept);
}

bool TMacroStore::GetMacroRec(int n, TMacroRec& out) const {
  if (!InMacroRange(n)) return false;
  TMacroFile f(ctx_.Settings.CurrentFile.View(), TMacroFile::Read);
  TMacroRecBytes bytes;
  if (!f.Open() || n > f.Records() || !f.ReadAt(static_cast<off_t>(MacroRecOffset(n)), bytes.data(), bytes.size()))
    return false;
  out = TMacroRec::Decode(bytes.data());
  // Menus always show at least one icon per row, and never more than 20.
  if (out.IsMenu() && (out.MenuPerRow == 0 || out.MenuPerRow > 20)) out.MenuPerRow = 9;
  return true;
}

bool TMacroStore::DeleteMacroRec(int n) {
  if (!InMacroRange(n)) return false;
  TMacroFile f(ctx_.Settings.CurrentFile.View(), TMacroFile::Write);
  if (!f.Open()) return false;
  const int records = f.Records();
  if (n > records) return false;
  // Later records move down in one write, then the file loses its last one.
  std::vector<std::uint8_t> later(static_cast<std::size_t>(records - n) * kMacroRecSize);
  const off_t from = static_cast<off_t>(MacroRecOffset(n + 1));
  if (!f.ReadAt(from, later.data(), later.size())) return false;
  if (!f.WriteAt(static_cast<off_t>(MacroRecOffset(n)), later.data(), later.size())) return false;
  return f.Truncate(static_cast<off_t>(records - 1) * kRecSize);
}

bool TMacroStore::RemoveMacroRec(int n, bool* inMenu) {
  if (inMenu) *inMenu = false;
  if (!InMacroRange(n)) return false;
  // The exclusive lock keeps the other program from writing between the read
  // and the replacement.
  TMacroFile f(ctx_.Settings.CurrentFile.View(), TMacroFile::Write);
  if (!f.Open()) return false;
  const int records = f.Records();
  if (n > records) return false;
  std::string bytes(static_cast<std::size_t>(records) * kMacroRecSize, '\0');
  if (!f.ReadAt(0, reinterpret_cast<std::uint8_t*>(bytes.data()), bytes.size())) return false;
  std::string kept;
  kept.reserve(bytes.size() - kMacroRecSize);
  for (int i = 1; i <= records; ++i) {
    if (i == n) continue;
    const auto* at = reinterpret_cast<const std::uint8_t*>(bytes.data()) + MacroRecOffset(i);
    TMacroRec rec = TMacroRec::Decode(at);
    if (!rec.IsMenu()) {
      kept.append(reinterpret_cast<const char*>(at), kMacroRecSize);
      continue;
    }
    std::uint16_t count = 0;
    const std::size_t slots = std::min<std::size_t>(rec.MenuCount, rec.MenuItems.size());
    for (std::size_t k = 0; k < slots; ++k) {
      const std::uint16_t item = rec.MenuItems[k];
      if (item == n) {
        if (inMenu) *inMenu = true;
        continue;
      }
      rec.MenuItems[count++] = item > n ? static_cast<std::uint16_t>(item - 1) : item;
    }
    for (std::size_t k = count; k < rec.MenuItems.size(); ++k) rec.MenuItems[k] = 0;
    rec.MenuCount = count;
    const TMacroRecBytes out = rec.Encode();
    kept.append(reinterpret_cast<const char*>(out.data()), out.size());
  }
  return ReplaceFileBytes(ctx_.Settings.CurrentFile.View(), kept);
}

bool TMacroStore::SetMacroActive(int n, bool active) {
  if (!InMacroRange(n)) return false;
  TMacroFile f(ctx_.Settings.CurrentFile.View(), TMacroFile::Write);
  if (!f.Open() || n > f.Records()) return false;
  const std::uint8_t flag = active ? 1 : 0;
  return f.WriteAt(static_cast<off_t>(MacroRecOffset(n) + kMacroActiveOffset), &flag, 1);
}

void TMacroStore::AddSystemMacros() {
  const auto& names = SystemMacroNames(role_);
  std::array<bool, 5> present{};
  const int count = MacroCount();
  for (int n = 1; n <= count; ++n) {
    if (glob_.Get(MacroScope, n) != scSystem) continue;
    const char digit = glob_.Get(MacroScopeText, n).At(1);
    if (digit < '1' || digit > '5') continue;
    const auto i = static_cast<std::size_t>(digit - '1');
    present[i] = true;
    TMacroSummary& sum = ctx_.Settings.Macros[static_cast<std::size_t>(n - 1)];
    if (sum.Nickname != names[i]) sum.Nickname = names[i];
  }
  for (const int digit : kSystemMacroAddOrder) {
    const auto i = static_cast<std::size_t>(digit - 1);
    if (present[i]) continue;
    const int n = MacroCount() + 1;
    if (n > kMaxMacros) {
      Report(std::string(kNoRoomForSystemMacroText) + "\"" + std::string(names[i]) + "\".");
      continue;
    }
    TMacroRec rec;
    rec.Nickname = names[i];
    rec.Title = std::string(1, static_cast<char>('0' + digit));
    rec.Activation = static_cast<TActivationCode>(FindFreeHotKey(kSystemMacroHotKeys[i]));
    rec.Scope = scSystem;
    rec.Active = 1;
    rec.LastModified = clock_.Now();
    // The record is in the file before the count that announces it.
    if (!WriteRecord(n, false, rec)) return;
    SetMacroCount(n, true);
    Mirror(n, rec);
    if (Telling(true)) Tell(kCodeReadRecord, n);
  }
}

int TMacroStore::FindFreeHotKey(int code) const {
  const int count = MacroCount();
  std::array<bool, kLastHotKeyCode + 1> used{};
  for (int n = 1; n <= count; ++n) {
    const TActivationCode a = glob_.Get(MacroActivation, n);
    if (a <= kLastHotKeyCode) used[a] = true;
  }
  if (code < 0 || code > static_cast<int>(kLastHotKeyCode)) code = kLastHotKeyCode;
  // At most 500 macros hold a code, so one turn always finds a free one.
  for (int tries = 0; tries <= static_cast<int>(kLastHotKeyCode); ++tries) {
    if (!used[static_cast<std::size_t>(code)]) return code;
    code = code == 0 ? kLastHotKeyCode : code - 1;
  }
  return code;
}

}  // namespace foundation
