#include "foundation/MacroStore.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "base/ByteCodec.h"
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

constexpr const char* kWritesAttribute = kMacroFileWritesAttribute;

// A count to start from where none is kept: never one an earlier count of
// the file, removed since, could have reached.
std::uint64_t FreshCount() {
  std::uint64_t count = 0;
  if (::getrandom(&count, sizeof count, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof count))
    count = static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
            (static_cast<std::uint64_t>(::getpid()) << 40);
  return count;
}

}  // namespace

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
      // The look at the path, after the lock, is also the look at the file
      // that the calls below start from.
      if (::stat(os.c_str(), &now_) == 0 && now_.st_dev == held.st_dev && now_.st_ino == held.st_ino) {
        fresh_ = true;
        // A file that is not a whole number of records is not one of ours,
        // or another program is in the middle of writing it: its bytes are
        // the user's, and no write of ours may land on or cut them.
        if (mode == Write && now_.st_size % kRecSize != 0) {
          damaged_ = true;
          Close();
          error_ = EILSEQ;
        }
        return;
      }
      Close();
    }
    error_ = EAGAIN;
  }
  ~TMacroFile() { Close(); }
  TMacroFile(const TMacroFile&) = delete;
  TMacroFile& operator=(const TMacroFile&) = delete;

  bool Open() const { return fd_ >= 0; }
  bool Missing() const { return error_ == ENOENT; }
  // Not opened for a write: the file ends with a piece of a record.
  bool Damaged() const { return damaged_; }

  off_t Size() const {
    const struct stat* now = Now();
    return now ? now->st_size : -1;
  }
  int Records() const {
    const off_t size = Size();
    return size < 0 ? 0 : static_cast<int>(size / kRecSize);
  }

  bool ReadAt(off_t offset, std::uint8_t* out, std::size_t length) const {
    return Whole(::pread, fd_, offset, out, length);
  }
  bool WriteAt(off_t offset, const std::uint8_t* in, std::size_t length) {
    fresh_ = false;
    return Whole(::pwrite, fd_, offset, in, length);
  }
  bool Truncate(off_t size) {
    fresh_ = false;
    return ::ftruncate(fd_, size) == 0;
  }

  // The file's state now; nullopt when it cannot be told.
  std::optional<TMacroFileStamp> Stamp() const {
    const struct stat* now = Now();
    if (!now) return std::nullopt;
    return TMacroFileStamp{static_cast<std::uint64_t>(now->st_dev),
                           static_cast<std::uint64_t>(now->st_ino),
                           now->st_size,
                           now->st_mtim.tv_sec,
                           now->st_mtim.tv_nsec,
                           now->st_ctim.tv_sec,
                           now->st_ctim.tv_nsec,
                           Writes()};
  }
  // Raises the count of writes kept with the file, before a write: a program
  // that remembers the file with the old count then reads it again. A file
  // system that keeps no such count has none to raise; a count that cannot
  // be raised is removed. False when it stays as it was, and the write must
  // not be made.
  bool CountWrite() {
    const std::uint64_t was = Writes();
    std::uint64_t next = was != 0 ? was + 1 : FreshCount();
    if (next == 0) next = 1;
    std::uint8_t bytes[8];
    base::PutU64(bytes, 0, next);
    fresh_ = false;
    writes_.reset();
    if (::fsetxattr(fd_, kWritesAttribute, bytes, sizeof bytes, 0) == 0) {
      writes_ = next;
      return true;
    }
    if (errno == ENOTSUP) return was == 0;
    return ::fremovexattr(fd_, kWritesAttribute) == 0 || errno == ENODATA;
  }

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
    fresh_ = false;
    writes_.reset();
  }
  // The file as it is; null when it cannot be told. Kept between calls
  // while this program has not changed the file: nobody else can under the lock.
  const struct stat* Now() const {
    if (!fresh_ && ::fstat(fd_, &now_) != 0) return nullptr;
    fresh_ = true;
    return &now_;
  }
  std::uint64_t Writes() const {
    if (!writes_) {
      std::uint8_t bytes[8];
      writes_ = ::fgetxattr(fd_, kWritesAttribute, bytes, sizeof bytes) == static_cast<ssize_t>(sizeof bytes)
                    ? base::GetU64(bytes, 0)
                    : 0;
    }
    return *writes_;
  }
  int fd_ = -1;
  int error_ = 0;
  bool damaged_ = false;
  mutable struct stat now_ {};
  mutable bool fresh_ = false;
  mutable std::optional<std::uint64_t> writes_;
};

namespace {

// The stamp of the file the path names now, read without opening it;
// nullopt when it cannot be told.
std::optional<TMacroFileStamp> PathStamp(std::string_view path) {
  const std::string os = base::ToOsPath(path);
  struct stat now {};
  if (::stat(os.c_str(), &now) != 0 || !S_ISREG(now.st_mode)) return std::nullopt;
  std::uint8_t bytes[8];
  const std::uint64_t writes = ::getxattr(os.c_str(), kWritesAttribute, bytes, sizeof bytes) ==
                                       static_cast<ssize_t>(sizeof bytes)
                                   ? base::GetU64(bytes, 0)
                                   : 0;
  return TMacroFileStamp{static_cast<std::uint64_t>(now.st_dev),
                         static_cast<std::uint64_t>(now.st_ino),
                         now.st_size,
                         now.st_mtim.tv_sec,
                         now.st_mtim.tv_nsec,
                         now.st_ctim.tv_sec,
                         now.st_ctim.tv_nsec,
                         writes};
}

bool CreateEmptyFile(std::string_view path) {
  // Only a file that does not exist is made: one that exists must never be emptied.
  const int fd = ::open(base::ToOsPath(path).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  return ::close(fd) == 0;
}

bool InMacroRange(int n) { return n >= 1 && n <= kMaxMacros; }

// What tells one record from another: a 64-bit hash of its bytes without
// the Active byte (a macro switched on or off is the same macro). Never 0,
// which stands for a record never read. The record goes 48 bytes at a time
// into three lanes that run side by side, each folding 16 bytes with one
// 64 x 64 -> 128-bit multiplication, so that a whole file of prints costs
// little beside reading it.
std::uint64_t PrintOf(const std::uint8_t* bytes) {
  constexpr std::uint64_t k0 = 0xa0761d6478bd642full, k1 = 0xe7037ed1a0b428dbull, k2 = 0x8ebc6af09c88c6e3ull,
                          k3 = 0x589965cc75374cc3ull;
  const auto fold = [](std::uint64_t a, std::uint64_t b) {
    const unsigned __int128 product = static_cast<unsigned __int128>(a) * b;
    return static_cast<std::uint64_t>(product) ^ static_cast<std::uint64_t>(product >> 64);
  };
  const auto word = [](const std::uint8_t* at) {
    std::uint64_t w;
    std::memcpy(&w, at, sizeof w);
    return w;
  };
  // The first block from a copy that holds 0 where the Active byte is.
  constexpr std::size_t kBlock = 48, kHead = 3 * kBlock, kBody = kMacroRecSize / kBlock * kBlock;
  static_assert(kMacroActiveOffset < kHead);
  std::uint8_t head[kHead];
  std::memcpy(head, bytes, kHead);
  head[kMacroActiveOffset] = 0;
  std::uint64_t lane0 = k0, lane1 = k0, lane2 = k0;
  const auto block = [&](const std::uint8_t* at) {
    lane0 = fold(word(at) ^ k1, word(at + 8) ^ lane0);
    lane1 = fold(word(at + 16) ^ k2, word(at + 24) ^ lane1);
    lane2 = fold(word(at + 32) ^ k3, word(at + 40) ^ lane2);
  };
  for (std::size_t at = 0; at < kHead; at += kBlock) block(head + at);
  for (std::size_t at = kHead; at < kBody; at += kBlock) block(bytes + at);
  std::uint64_t h = lane0 ^ lane1 ^ lane2;
  // The bytes after the last whole block, 16 at a time.
  for (std::size_t at = kBody; at < kMacroRecSize; at += 16) {
    std::uint8_t rest[16] = {};
    std::memcpy(rest, bytes + at, std::min<std::size_t>(16, kMacroRecSize - at));
    h = fold(word(rest) ^ k1, word(rest + 8) ^ h);
  }
  h = fold(h ^ k1, kMacroRecSize ^ k0);
  return h == 0 ? 1 : h;
}

// The records of an open file that can be macros (the first 500) and their prints.
struct TFileRecords {
  std::unique_ptr<std::uint8_t[]> Bytes;
  std::vector<std::uint64_t> Prints;
};

std::vector<std::uint64_t> PrintsOf(const std::uint8_t* bytes, int records) {
  std::vector<std::uint64_t> prints(static_cast<std::size_t>(records));
  for (int i = 0; i < records; ++i) prints[static_cast<std::size_t>(i)] = PrintOf(bytes + MacroRecOffset(i + 1));
  return prints;
}

// The rule by which a macro known as record n of the records `was` is found
// among the records `now` (each given by its print): n while the records
// are those of `was`, else the one record with its bytes when it was the
// only one with them in `was` as well; 0 when there is none or it cannot be
// told apart from its copies. A record never read (print 0) is taken where
// it is named.
int LocateIn(int n, std::span<const std::uint64_t> was, std::span<const std::uint64_t> now) {
  if (n < 1 || n > static_cast<int>(was.size())) return 0;
  const std::uint64_t meant = was[static_cast<std::size_t>(n - 1)];
  if (meant == 0) return n;
  // Two records alike are told apart only by their places, which hold while
  // the records are those that were read.
  if (std::ranges::equal(was, now)) return n;
  // Elsewhere, or even in its place, a record is the one meant only when no
  // other had its bytes, in what was read or in the records now: of two
  // copies the other program changed or removed one, and which is not to
  // be told.
  if (std::count(was.begin(), was.end(), meant) != 1) return 0;
  const auto first = std::find(now.begin(), now.end(), meant);
  if (first == now.end() || std::find(first + 1, now.end(), meant) != now.end()) return 0;
  return static_cast<int>(first - now.begin()) + 1;
}

// Where a macro whose bytes `now` no longer holds went: the first record
// of `now` that `was` did not hold and that `named` says bears the macro's
// name (the other program changed the macro into it); 0 when there is none
// (it was removed).
int ChangedInto(std::span<const std::uint64_t> was, std::span<const std::uint64_t> now,
                const std::function<bool(int record)>& named) {
  for (std::size_t i = 0; i < now.size(); ++i) {
    if (std::find(was.begin(), was.end(), now[i]) != was.end()) continue;
    if (named(static_cast<int>(i) + 1)) return static_cast<int>(i) + 1;
  }
  return 0;
}

// nullopt when the file cannot be read.
std::optional<TFileRecords> ReadRecords(const TMacroFile& f) {
  const int records = std::min(f.Records(), kMaxMacros);
  const std::size_t length = static_cast<std::size_t>(records) * kMacroRecSize;
  TFileRecords file{std::make_unique_for_overwrite<std::uint8_t[]>(length), {}};
  if (!f.ReadAt(0, file.Bytes.get(), length)) return std::nullopt;
  file.Prints = PrintsOf(file.Bytes.get(), records);
  return file;
}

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
  // The tray program plays a macro with no case of its own by the global
  // setting, whichever way the record came in.
  sum.SnipCase = role_ == TStoreRole::Tray
                     ? SnipCaseOr(rec.SnipCase, static_cast<std::uint16_t>(ctx_.Settings.CaseSensative))
                     : rec.SnipCase;
  sum.SnipKeep = rec.SnipKeep;
  glob_.Set(MacroScope, n, static_cast<std::int16_t>(rec.Scope));
  glob_.Set(MacroScopeText, n, rec.Title.View().substr(0, 20));
  glob_.Set(MacroTopmostOnly, n, rec.TopmostOnly);
  glob_.Set(MacroActivation, n, rec.Activation);
  glob_.Set(MacroEnabled, n, rec.Active);
  if (push) klx_.KlxUpItem(glob_, n);
}

void TMacroStore::Remember(int n, const std::uint8_t* bytes) { seen_[static_cast<std::size_t>(n - 1)] = PrintOf(bytes); }

int TMacroStore::Locate(int n, std::span<const std::uint64_t> file) const {
  if (!InMacroRange(n)) return 0;
  if (seen_[static_cast<std::size_t>(n - 1)] == 0) return n;
  return LocateIn(n, View(), file);
}

bool TMacroStore::AsRead(std::span<const std::uint64_t> file) const {
  return static_cast<int>(file.size()) == MacroCount() && std::equal(file.begin(), file.end(), seen_.begin());
}

bool TMacroStore::Unwritten(const TMacroFile& f) const {
  // Without a count of writes the file's times alone would have to tell, and
  // two writes within one tick of the clock may leave them the same.
  if (!stamp_ || stamp_->Writes == 0) return false;
  const std::optional<TMacroFileStamp> now = f.Stamp();
  return now && *now == *stamp_;
}

void TMacroStore::StampAsRead(const TMacroFile& f, int records) {
  stamp_ = f.Stamp();
  stampRecords_ = records;
}

void TMacroStore::Refuse(int n, std::span<const std::uint64_t> file, const std::uint8_t* bytes) {
  const auto index = static_cast<std::size_t>(n - 1);
  const std::uint64_t meant = seen_[index];
  refusedName_ = ctx_.Settings.Macros[index].Nickname.Str();
  // Still there, but beside a copy of itself.
  if (const auto it = std::find(file.begin(), file.end(), meant); it != file.end()) {
    refusal_ = TRefusal::Alike;
    refusedAt_ = static_cast<int>(it - file.begin()) + 1;
    return;
  }
  // Gone with those bytes: changed, when the file holds a record this
  // program has not read by the macro's name.
  const TMacroName name = NameOfMacro(n);
  refusedAt_ = ChangedInto(View(), file, [&](int record) {
    const TMacroRec rec = TMacroRec::Decode(bytes + MacroRecOffset(record));
    return name.Names(rec.Nickname.View(), rec.Scope, rec.Title.View());
  });
  refusal_ = refusedAt_ != 0 ? TRefusal::Changed : TRefusal::Removed;
}

TMacroName TMacroStore::NameOfMacro(int n) const {
  if (!InMacroRange(n)) return {};
  TMacroName name;
  name.Nickname = ctx_.Settings.Macros[static_cast<std::size_t>(n - 1)].Nickname.Str();
  name.System = glob_.Get(MacroScope, n) == scSystem;
  name.Title = glob_.Get(MacroScopeText, n).Str();
  return name;
}

int TMacroStore::FindAgain(int n, std::span<const std::uint64_t> was, const TMacroName& name) const {
  const std::span<const std::uint64_t> now = View();
  if (const int at = LocateIn(n, was, now); at != 0) return at <= static_cast<int>(now.size()) ? at : 0;
  // Still there beside a copy of itself: not to be told which.
  if (n < 1 || n > static_cast<int>(was.size()) ||
      std::find(now.begin(), now.end(), was[static_cast<std::size_t>(n - 1)]) != now.end())
    return 0;
  return ChangedInto(was, now, [&](int record) {
    return name.Names(ctx_.Settings.Macros[static_cast<std::size_t>(record - 1)].Nickname.View(),
                      static_cast<TScopeCode>(glob_.Get(MacroScope, record)), glob_.Get(MacroScopeText, record).View());
  });
}

std::span<const std::uint64_t> TMacroStore::View() const {
  return std::span(seen_).first(static_cast<std::size_t>(MacroCount()));
}

std::string TMacroStore::RefusalText() const {
  std::string_view text;
  switch (refusal_) {
    case TRefusal::None: return {};
    case TRefusal::Changed: text = kMacroChangedByOtherText; break;
    case TRefusal::Removed: text = kMacroRemovedByOtherText; break;
    case TRefusal::Alike: text = kMacroAlikeText; break;
    case TRefusal::Damaged: return std::string(kDamagedFileText);
  }
  std::string out(text);
  const std::size_t quotes = out.find("\"\"");
  // A macro without a name is "the macro".
  if (refusedName_.empty()) out.erase(quotes - 1, 3);
  else out.insert(quotes + 1, refusedName_);
  return out;
}

std::uint64_t TMacroStore::PrintOfMacro(int n) const {
  return InMacroRange(n) ? seen_[static_cast<std::size_t>(n - 1)] : 0;
}

int TMacroStore::MacroOfPrint(std::uint64_t print) const {
  if (print == 0) return 0;
  const auto view = std::span(seen_).first(static_cast<std::size_t>(MacroCount()));
  const auto first = std::find(view.begin(), view.end(), print);
  if (first == view.end() || std::find(first + 1, view.end(), print) != view.end()) return 0;
  return static_cast<int>(first - view.begin()) + 1;
}

std::vector<int> TMacroStore::MacrosHolding(const TMacroRec& rec) const {
  const std::uint64_t print = PrintOf(rec.Encode().data());
  std::vector<int> found;
  for (int n = 1; n <= MacroCount(); ++n)
    if (seen_[static_cast<std::size_t>(n - 1)] == print) found.push_back(n);
  return found;
}

int TMacroStore::Finish(int at) {
  writtenAt_ = at;
  if (Refused() && !callerTells_)
    Report(RefusalText() + std::string(refusal_ == TRefusal::Damaged ? "" : kNothingChangedText));
  return at;
}

bool TMacroStore::RereadMacroRec(int n) {
  readAgain_ = false;
  // The other program names the record by its place in the file as it is.
  if (!InMacroRange(n)) return false;
  TMacroRecBytes bytes;
  {
    TMacroFile f(ctx_.Settings.CurrentFile.View(), TMacroFile::Read);
    if (!f.Open() || n > f.Records()) return false;
    if (Unwritten(f)) {
      // Read already, with the rest of the file.
      if (!f.ReadAt(static_cast<off_t>(MacroRecOffset(n)), bytes.data(), bytes.size())) return false;
    } else {
      // The other program wrote: whether the rest of the file is still as
      // this program's numbers say is told by reading it too.
      const std::optional<TFileRecords> file = ReadRecords(f);
      if (!file) return false;
      const int records = static_cast<int>(file->Prints.size());
      std::vector<std::uint64_t> expected(seen_.begin(), seen_.begin() + MacroCount());
      const auto index = static_cast<std::size_t>(n - 1);
      if (records == MacroCount()) expected[index] = file->Prints[index];
      // Each other macro switched as the table has it, too: what the other
      // program told of a switch was pulled in under its numbers.
      bool same = std::equal(file->Prints.begin(), file->Prints.end(), expected.begin(), expected.end());
      for (int m = 1; same && m <= records; ++m)
        same = m == n ||
               (file->Bytes[MacroRecOffset(m) + kMacroActiveOffset] != 0) == (glob_.Get(MacroEnabled, m) != 0);
      if (!same) {
        Adopt(file->Bytes.get(), records, false, false);
        readAgain_ = true;
      } else {
        std::memcpy(bytes.data(), file->Bytes.get() + MacroRecOffset(n), bytes.size());
        // Now the view holds every record of the file.
        Remember(n, bytes.data());
      }
      if (f.Records() <= kMaxMacros) StampAsRead(f, records);
      else stamp_.reset();
      if (readAgain_) return true;
    }
  }
  Remember(n, bytes.data());
  TMacroRec rec = TMacroRec::Decode(bytes.data());
  icons_[static_cast<std::size_t>(n - 1)] = ResolveIcon(rec.IconName, rec.Scope);
  Mirror(n, rec, false);
  return true;
}

void TMacroStore::LoadMacroFile(std::string_view file, bool notify) {
  partialTail_ = false;
  glob_.Set(hook::gd::MacroCount, 0);
  icons_.fill({});
  seen_.fill(0);
  stamp_.reset();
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
    if (records <= kMaxMacros) StampAsRead(f, loaded);
  }

  Adopt(bytes.get(), loaded, true, notify);
  if (records > kMaxMacros) Report(kTooManyMacrosText);
  // A file that ends with a piece of a record is only read: adding the
  // system macros would write over that piece.
  partialTail_ = size % kRecSize != 0;
  if (!partialTail_) damageTold_.reset();
  if (records <= kMaxMacros && partialTail_ && !OthersWriting && TellsPartialTail && DamageToTell())
    Report(kPartialRecordText);
  if (!partialTail_ && !OthersWriting) AddSystemMacros();
  // Their names hold in memory whatever the file is.
  else NameSystemMacros();
}

bool TMacroStore::DamageToTell() {
  if (!partialTail_) return false;
  const std::optional<TMacroFileStamp> now = PathStamp(ctx_.Settings.CurrentFile.View());
  if (now && now == damageTold_) return false;
  damageTold_ = now;
  return true;
}

void TMacroStore::RefusedAsDamaged() {
  refusal_ = TRefusal::Damaged;
  // The refusal tells of the damaged end: reading the file again says it no
  // second time.
  damageTold_ = PathStamp(ctx_.Settings.CurrentFile.View());
}

void TMacroStore::Adopt(const std::uint8_t* bytes, int records, bool tell, bool notify) {
  glob_.Set(hook::gd::MacroCount, 0);
  icons_.fill({});
  seen_.fill(0);
  // A file names few icon files, each for many macros.
  TIconLookups seen;
  for (int n = 1; n <= records; ++n) {
    TMacroRec rec = TMacroRec::Decode(bytes + MacroRecOffset(n));
    Remember(n, bytes + MacroRecOffset(n));
    glob_.Set(hook::gd::MacroCount, n);
    icons_[static_cast<std::size_t>(n - 1)] = ResolveIcon(rec.IconName, rec.Scope, &seen);
    Mirror(n, rec);
    if (tell && Telling(notify)) Tell(kCodeReadItem, n);
  }
  if (tell) return SetMacroCount(records, notify);
  glob_.Set(hook::gd::MacroCount, records);
  klx_.KlxUpNumKeys(glob_);
}

bool TMacroStore::AdoptFile(const TMacroFile& f) {
  const std::optional<TFileRecords> file = ReadRecords(f);
  if (!file) {
    stamp_.reset();
    return false;
  }
  const int records = static_cast<int>(file->Prints.size());
  // The change itself may have been all that differed: the numbers hold.
  if (!AsRead(file->Prints)) {
    Adopt(file->Bytes.get(), records, false, false);
    readAgain_ = true;
  }
  if (f.Records() <= kMaxMacros) StampAsRead(f, records);
  else stamp_.reset();
  return true;
}

void TMacroStore::ReloadMacroFile(bool notify) { LoadMacroFile(ctx_.Settings.CurrentFile.View(), notify); }

int TMacroStore::WriteRecord(int n, bool append, TMacroRec& rec) {
  const auto failed = [this] {
    stamp_.reset();
    Report(kSavingFailedText);
    return 0;
  };
  if (!InMacroRange(n)) return failed();
  TMacroFile f(ctx_.Settings.CurrentFile.View(), TMacroFile::Write);
  if (f.Damaged()) {
    RefusedAsDamaged();
    return 0;
  }
  if (!f.Open()) return failed();
  const off_t size = f.Size();
  if (size < 0) return failed();
  const int records = f.Records();
  const bool unwritten = Unwritten(f);
  int at = append ? records + 1 : n;
  // Whether the file holds the view's records once this one is written.
  bool asRead = unwritten && (append ? at == n : stampRecords_ == MacroCount());
  if (!append && seen_[static_cast<std::size_t>(n - 1)] != 0) {
    // A file nobody wrote since holds the records of the view: it is read
    // only when it changed, or to say why the macro is not to be found.
    std::span<const std::uint64_t> prints = std::span(seen_).first(static_cast<std::size_t>(stampRecords_));
    at = unwritten ? Locate(n, prints) : 0;
    std::optional<TFileRecords> file;
    if (at == 0) {
      file = ReadRecords(f);
      if (!file) return failed();
      prints = file->Prints;
      at = Locate(n, prints);
      if (at == 0) {
        Refuse(n, prints, file->Bytes.get());
        return 0;
      }
    }
    asRead = at == n && AsRead(prints);
  }
  const off_t whole = static_cast<off_t>(records) * kRecSize;
  const off_t offset = static_cast<off_t>(MacroRecOffset(at));
  // A record beyond the end would leave a hole of zeros that reads as macros.
  if (!InMacroRange(at) || offset > whole) return failed();
  // The macro stays switched on or off as the file has it now.
  if (offset < whole && !f.ReadAt(offset + static_cast<off_t>(kMacroActiveOffset), &rec.Active, 1)) return failed();
  const TMacroIcon icon = ResolveIcon(rec.IconName, rec.Scope);
  const TMacroRecBytes bytes = rec.Encode();
  if (!f.CountWrite()) return failed();
  if (!f.WriteAt(offset, bytes.data(), bytes.size())) {
    // A full disk must not leave a piece of a record behind: the next load
    // would take it for a damaged file.
    if (offset + kRecSize > size) f.Truncate(std::min(size, offset) / kRecSize * kRecSize);
    return failed();
  }
  icons_[static_cast<std::size_t>(n - 1)] = icon;
  Remember(n, bytes.data());
  if (asRead) {
    if (records <= kMaxMacros) StampAsRead(f, std::max(records, at));
    else stamp_.reset();
    return at;
  }
  // The file was not as this program's numbers say: the record went where
  // the file holds the macro, and the whole file, read now under the same
  // lock, gives every number, mirror and pushed entry.
  AdoptFile(f);
  return at;
}

bool TMacroStore::PutMacroRec(int n, TMacroRec rec, bool notify) {
  Begin();
  const bool append = n == -1;
  if (append) n = glob_.Get(hook::gd::MacroCount);
  const int at = Finish(WriteRecord(n, append, rec));
  if (at == 0) return false;
  if (!readAgain_) Mirror(n, rec);
  // The other program reads the record where the file holds it, and the
  // whole file when its own numbers no longer name the file's records.
  if (Telling(notify)) Tell(kCodeReadRecord, at);
  return true;
}

int TMacroStore::AppendMacroRecs(std::vector<TMacroRec> recs, bool notify) {
  Begin();
  const int count = MacroCount();
  if (recs.empty() || count >= kMaxMacros) return 0;
  std::vector<TMacroIcon> icons;
  icons.reserve(recs.size());
  // Many records name the same few icon files.
  TIconLookups seen;
  for (TMacroRec& rec : recs) icons.push_back(ResolveIcon(rec.IconName, rec.Scope, &seen));
  // The records go after the file's last one, which is the view's last
  // unless the other program added or removed macros since.
  int base = count;
  std::size_t take = 0, kept = 0;
  {
    TMacroFile f(ctx_.Settings.CurrentFile.View(), TMacroFile::Write);
    const bool unwritten = f.Open() && Unwritten(f);
    stamp_.reset();
    if (f.Damaged()) {
      RefusedAsDamaged();
      return Finish(0);
    }
    if (!f.Open() || f.Size() < 0) {
      Report(kSavingFailedText);
      return 0;
    }
    base = f.Records();
    take = std::min<std::size_t>(recs.size(), static_cast<std::size_t>(kMaxMacros - std::max(count, base)));
    if (base >= kMaxMacros) take = 0;
    if (take > 0 && !f.CountWrite()) {
      Report(kSavingFailedText);
      return 0;
    }
    const off_t offset = static_cast<off_t>(base) * kRecSize;
    // Encoded a few records at a time into one small buffer, so that a file
    // of 500 needs no second copy of itself in memory.
    constexpr std::size_t kChunk = 16;
    const auto chunk = std::make_unique_for_overwrite<std::uint8_t[]>(kChunk * kMacroRecSize);
    bool written = true;
    for (std::size_t first = 0; first < take && written; first += kChunk) {
      const std::size_t n = std::min(kChunk, take - first);
      for (std::size_t i = 0; i < n; ++i) {
        recs[first + i].Encode(chunk.get() + i * kMacroRecSize);
        Remember(count + 1 + static_cast<int>(first + i), chunk.get() + i * kMacroRecSize);
      }
      written = f.WriteAt(offset + static_cast<off_t>(first) * kRecSize, chunk.get(), n * kMacroRecSize);
    }
    kept = take;
    if (!written) {
      // The records that reached the file whole stay; a piece of the next
      // would be taken for a damaged file at the next load.
      const off_t size = f.Size();
      kept = size > offset ? std::min(take, static_cast<std::size_t>((size - offset) / kRecSize)) : 0;
      f.Truncate(offset + static_cast<off_t>(kept) * kRecSize);
      for (std::size_t i = kept; i < take; ++i) seen_[static_cast<std::size_t>(count) + i] = 0;
    }
    // The view numbers them as the file does when it held the view's records;
    // otherwise the file, read again now, gives the numbers.
    if (unwritten && written && base == count && stampRecords_ == count)
      StampAsRead(f, count + static_cast<int>(kept));
    else if (kept > 0) {
      glob_.Set(hook::gd::MacroCount, count + static_cast<int>(kept));
      AdoptFile(f);
    }
  }
  // The other program reads them where the file holds them.
  if (!readAgain_) {
    for (std::size_t i = 0; i < kept; ++i) {
      const int n = count + 1 + static_cast<int>(i);
      icons_[static_cast<std::size_t>(n - 1)] = std::move(icons[i]);
      Mirror(n, recs[i]);
    }
    // The items are in the hook library before the count that takes them in.
    glob_.Set(hook::gd::MacroCount, count + static_cast<int>(kept));
    klx_.KlxUpNumKeys(glob_);
  }
  if (Telling(notify))
    for (std::size_t i = 0; i < kept; ++i) {
      Tell(kCodeReadGroup, hook::ggMacroCount);
      Tell(kCodeReadRecord, base + 1 + static_cast<int>(i));
    }
  if (kept < take) Report(kSavingFailedText);
  writtenAt_ = kept > 0 ? base + 1 : 0;
  return static_cast<int>(kept);
}

bool TMacroStore::GetMacroRec(int n, TMacroRec& out) {
  // A read says only whether it was refused itself.
  refusal_ = TRefusal::None;
  refusedAt_ = 0;
  if (!InMacroRange(n)) return false;
  TMacroFile f(ctx_.Settings.CurrentFile.View(), TMacroFile::Read);
  if (!f.Open()) return false;
  TMacroRecBytes bytes;
  const auto readAt = [&](int at) {
    return at <= f.Records() && f.ReadAt(static_cast<off_t>(MacroRecOffset(at)), bytes.data(), bytes.size());
  };
  const std::uint64_t meant = seen_[static_cast<std::size_t>(n - 1)];
  // A record never read here is taken where it is named; nobody wrote the
  // file since this program read it: record n is the one.
  if (meant == 0 || (n <= stampRecords_ && Unwritten(f))) {
    if (!readAt(n)) return false;
  } else if (!readAt(n) || PrintOf(bytes.data()) != meant) {
    // Moved by the other program, changed or removed: the whole file tells,
    // by the rule a change goes by. Never the record that now stands at n.
    const std::optional<TFileRecords> file = ReadRecords(f);
    if (!file) return false;
    const int at = Locate(n, file->Prints);
    if (at == 0) {
      Refuse(n, file->Prints, file->Bytes.get());
      return false;
    }
    std::memcpy(bytes.data(), file->Bytes.get() + MacroRecOffset(at), bytes.size());
  }
  // (Else record n holds the very bytes this program knows as n: the macro,
  // or a copy of it alike in every byte.)
  out = TMacroRec::Decode(bytes.data());
  // Menus always show at least one icon per row, and never more than 20.
  if (out.IsMenu()) KeepMenuLayoutInRange(out);
  return true;
}

bool TMacroStore::FileMoved() {
  // The records the view names, each switched as the table has it.
  const auto asView = [this](const TFileRecords& file) {
    if (!AsRead(file.Prints)) return false;
    const int records = static_cast<int>(file.Prints.size());
    for (int n = 1; n <= records; ++n)
      if ((file.Bytes[MacroRecOffset(n) + kMacroActiveOffset] != 0) != (glob_.Get(MacroEnabled, n) != 0))
        return false;
    return true;
  };
  // Nobody wrote the file since: told by its stamp without opening it. Our
  // programs raise the count before they write, and a removal puts a new
  // file in its place, so a look that finds the stamp it knows is true for
  // the moment it was taken, lock or none.
  if (stamp_ && stamp_->Writes != 0 && PathStamp(ctx_.Settings.CurrentFile.View()) == stamp_) return false;
  {
    TMacroFile f(ctx_.Settings.CurrentFile.View(), TMacroFile::Read);
    if (!f.Open() || Unwritten(f)) return false;
    const std::optional<TFileRecords> file = ReadRecords(f);
    if (!file) return false;
    // A macro the other program switched on or off without a word is the
    // file's way, not the table's.
    if (!asView(*file)) return true;
    if (f.Records() > kMaxMacros) return false;
    StampAsRead(f, static_cast<int>(file->Prints.size()));
    if (stamp_->Writes != 0) return false;
  }
  // A file no program of ours wrote yet keeps no count, and without one
  // every look would read it whole: the count starts now, under the lock,
  // once the file is seen to be as it was.
  TMacroFile f(ctx_.Settings.CurrentFile.View(), TMacroFile::Write);
  if (!f.Open()) return false;
  const std::optional<TFileRecords> file = ReadRecords(f);
  if (!file) return false;
  if (!asView(*file)) {
    stamp_.reset();
    return true;
  }
  if (f.CountWrite()) StampAsRead(f, static_cast<int>(file->Prints.size()));
  return false;
}

bool TMacroStore::DeleteMacroRec(int n) {
  Begin();
  if (!InMacroRange(n)) return false;
  int at = 0;
  {
    TMacroFile f(ctx_.Settings.CurrentFile.View(), TMacroFile::Write);
    if (f.Damaged()) RefusedAsDamaged();
    if (!f.Open()) return Finish(0) != 0;
    stamp_.reset();
    const int records = f.Records();
    const auto file = ReadRecords(f);
    if (!file) return false;
    at = Locate(n, file->Prints);
    if (at == 0) Refuse(n, file->Prints, file->Bytes.get());
    if (at != 0 && at <= records && f.CountWrite()) {
      // Later records move down in one write, then the file loses its last one.
      std::vector<std::uint8_t> later(static_cast<std::size_t>(records - at) * kMacroRecSize);
      const off_t from = static_cast<off_t>(MacroRecOffset(at + 1));
      if (!f.ReadAt(from, later.data(), later.size()) ||
          !f.WriteAt(static_cast<off_t>(MacroRecOffset(at)), later.data(), later.size()) ||
          !f.Truncate(static_cast<off_t>(records - 1) * kRecSize))
        at = 0;
    } else {
      at = 0;
    }
  }
  return Finish(at) != 0;
}

bool TMacroStore::RemoveMacroRec(int n, bool* inMenu) {
  Begin();
  if (inMenu) *inMenu = false;
  if (!InMacroRange(n)) return false;
  int at = 0;
  {
    // The exclusive lock keeps the other program from writing between the
    // read and the replacement.
    TMacroFile f(ctx_.Settings.CurrentFile.View(), TMacroFile::Write);
    if (f.Damaged()) RefusedAsDamaged();
    if (!f.Open()) return Finish(0) != 0;
    // The numbers move: the view is the file again only once it is read again.
    stamp_.reset();
    const int records = f.Records();
    std::string bytes(static_cast<std::size_t>(records) * kMacroRecSize, '\0');
    const auto* file = reinterpret_cast<const std::uint8_t*>(bytes.data());
    if (!f.ReadAt(0, reinterpret_cast<std::uint8_t*>(bytes.data()), bytes.size())) return false;
    const std::vector<std::uint64_t> prints = PrintsOf(file, std::min(records, kMaxMacros));
    at = Locate(n, prints);
    if (at == 0) Refuse(n, prints, file);
    if (at != 0 && at <= records) {
      std::string kept;
      kept.reserve(bytes.size() - kMacroRecSize);
      for (int i = 1; i <= records; ++i) {
        if (i == at) continue;
        const auto* rec = file + MacroRecOffset(i);
        TMacroRec menu = TMacroRec::Decode(rec);
        if (!menu.IsMenu()) {
          kept.append(reinterpret_cast<const char*>(rec), kMacroRecSize);
          continue;
        }
        std::uint16_t count = 0;
        const std::size_t slots = std::min<std::size_t>(menu.MenuCount, menu.MenuItems.size());
        for (std::size_t k = 0; k < slots; ++k) {
          const std::uint16_t item = menu.MenuItems[k];
          if (item == at) {
            if (inMenu) *inMenu = true;
            continue;
          }
          menu.MenuItems[count++] = item > at ? static_cast<std::uint16_t>(item - 1) : item;
        }
        for (std::size_t k = count; k < menu.MenuItems.size(); ++k) menu.MenuItems[k] = 0;
        menu.MenuCount = count;
        const TMacroRecBytes out = menu.Encode();
        kept.append(reinterpret_cast<const char*>(out.data()), out.size());
      }
      if (!ReplaceFileBytes(ctx_.Settings.CurrentFile.View(), kept)) at = 0;
    } else {
      at = 0;
    }
  }
  return Finish(at) != 0;
}

bool TMacroStore::SetMacroActive(int n, bool active) {
  Begin();
  if (!InMacroRange(n)) return false;
  int at = 0;
  {
    TMacroFile f(ctx_.Settings.CurrentFile.View(), TMacroFile::Write);
    if (f.Damaged()) RefusedAsDamaged();
    if (!f.Open()) return Finish(0) != 0;
    // As for a write: the file is read only when it changed since this
    // program last read or wrote it. The Active byte is no part of a print,
    // so a file that held the view's records still does afterwards.
    const bool unwritten = Unwritten(f);
    stamp_.reset();
    std::span<const std::uint64_t> prints = std::span(seen_).first(static_cast<std::size_t>(stampRecords_));
    at = unwritten ? Locate(n, prints) : 0;
    std::optional<TFileRecords> file;
    if (at == 0) {
      file = ReadRecords(f);
      if (!file) return false;
      prints = file->Prints;
      at = Locate(n, prints);
      if (at == 0) Refuse(n, prints, file->Bytes.get());
    }
    const bool asRead = at == n && AsRead(prints);
    const std::uint8_t flag = active ? 1 : 0;
    if (at == 0 || at > f.Records() || !f.CountWrite() ||
        !f.WriteAt(static_cast<off_t>(MacroRecOffset(at) + kMacroActiveOffset), &flag, 1))
      at = 0;
    // A file that was not as the view becomes the view, as after a write.
    if (at != 0 && asRead && f.Records() <= kMaxMacros) StampAsRead(f, f.Records());
    else if (at != 0 && !asRead) AdoptFile(f);
  }
  return Finish(at) != 0;
}

std::array<bool, 5> TMacroStore::NameSystemMacros() {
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
  return present;
}

void TMacroStore::AddSystemMacros() {
  const auto& names = SystemMacroNames(role_);
  const std::array<bool, 5> present = NameSystemMacros();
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
    // The record is in the file before the count that announces it. It goes
    // after the file's last record: one the other program added since the
    // load is never overwritten.
    readAgain_ = false;
    const int at = WriteRecord(n, true, rec);
    if (at == 0) return;
    if (!readAgain_) {
      SetMacroCount(n, true);
      Mirror(n, rec);
    } else if (Telling(true)) {
      Tell(kCodeReadGroup, hook::ggMacroCount);
    }
    if (Telling(true)) Tell(kCodeReadRecord, at);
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
