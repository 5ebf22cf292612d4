#include "platform/x11/X11Kernel.h"

#include <fcntl.h>
#include <pthread.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <map>
#include <mutex>

#include "platform/FileLock.h"
#include "platform/x11/X11Clock.h"

namespace platform::x11 {

namespace kernel_detail {

enum class Kind : char { Memory = 'm', Mutex = 'x', Semaphore = 's' };

// The layouts in shared memory; the magic tells an object of ours that was
// completely made (everything happens under the gate, but a program of an
// older build may have left something else under the name).
constexpr std::uint32_t kMutexMagic = 0x4B4C4D58;      // "KLMX"
constexpr std::uint32_t kSemaphoreMagic = 0x4B4C5346;  // "KLSF"

struct MutexBlock {
  std::uint32_t Magic;
  pthread_mutex_t Mutex;
};

struct SemaphoreBlock {
  std::uint32_t Magic;
  std::int32_t Count;
  std::int32_t Maximum;
  pthread_mutex_t Mutex;
  pthread_cond_t Changed;
};

// One named object as this process has it open: the mapping and the shared
// flock on its lifetime file. Every handle of the process to the same name
// shares one (a robust mutex must be locked and unlocked at one address).
struct Object {
  Kind Type = Kind::Memory;
  std::string Folder, LifePath, ShmName;
  int LifeFd = -1;
  void* Base = nullptr;
  std::size_t MapSize = 0;
  // Mutexes: how often this program owns it. While it does, the object keeps
  // itself (and so its mapping) alive even when every handle is closed: the
  // system's list of robust mutexes this thread holds points into it, and
  // the mapping must outlive that for the next owner to hear of our death.
  std::uint32_t Owned = 0;
  std::shared_ptr<Object> KeepWhileOwned;
  // Set once the object is fully had; before that, closing only lets go.
  bool Held = false;

  ~Object();
  MutexBlock* Mutex() const { return static_cast<MutexBlock*>(Base); }
  SemaphoreBlock* Semaphore() const { return static_cast<SemaphoreBlock*>(Base); }
};

}  // namespace kernel_detail

namespace {
using namespace kernel_detail;

// --- names ---

std::uint64_t Fnv1a(std::string_view s) {
  std::uint64_t h = 0xcbf29ce484222325ull;
  for (unsigned char c : s) h = (h ^ c) * 0x100000001b3ull;
  return h;
}

std::string Hex(std::uint64_t v, int digits) {
  char buf[17];
  std::snprintf(buf, sizeof buf, "%0*llx", digits, static_cast<unsigned long long>(v));
  return buf;
}

// A name as a file name: letters, digits, '.', '_' and '-' stay, every other
// byte becomes %XX, so different names never meet. Very long names keep a
// prefix and a hash of the whole.
std::string Encode(std::string_view name) {
  std::string out;
  for (unsigned char c : name) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
        c == '.') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += Hex(c, 2);
    }
  }
  if (out.size() > 160) out = out.substr(0, 120) + "~" + Hex(Fnv1a(name), 16);
  return out;
}

// The secret part of every object name: random, made once per runtime folder
// (once per login where the session clears it) and kept there, where only
// this user can read it. The objects live in a folder all users share; a
// name nobody else can know is a name nobody else can take first.
constexpr std::size_t kTokenLength = 32;

bool ValidToken(std::string_view t) {
  return t.size() == kTokenLength &&
         std::all_of(t.begin(), t.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

std::string ReadToken(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return {};
  struct stat st {};
  char buf[kTokenLength] = {};
  const bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::getuid() &&
                  (st.st_mode & 077) == 0 && st.st_size == static_cast<off_t>(kTokenLength) &&
                  ::read(fd, buf, sizeof buf) == static_cast<ssize_t>(sizeof buf);
  ::close(fd);
  const std::string token(buf, sizeof buf);
  return ok && ValidToken(token) ? token : std::string();
}

std::string MakeToken(const std::string& folder) {
  const std::string path = folder + "/names.token";
  if (std::string token = ReadToken(path); !token.empty()) return token;
  unsigned char random[kTokenLength / 2];
  std::size_t got = 0;
  while (got < sizeof random) {
    const ssize_t n = ::getrandom(random + got, sizeof random - got, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return {};
    got += static_cast<std::size_t>(n);
  }
  std::string token;
  for (unsigned char b : random) token += Hex(b, 2);
  // Written whole under a name of our own, then linked into place: a program
  // starting beside us either makes it first or reads what we made, never
  // half of it.
  const std::string temp = path + "." + std::to_string(::getpid());
  ::unlink(temp.c_str());
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return {};
  const bool written = ::write(fd, token.data(), token.size()) == static_cast<ssize_t>(token.size());
  ::close(fd);
  // When another program linked its own first, that one counts.
  if (written) (void)::link(temp.c_str(), path.c_str());
  ::unlink(temp.c_str());
  return ReadToken(path);
}

// Under registryLock.
const std::string& TokenOf(const std::string& folder) {
  static std::map<std::string, std::string> tokens;
  std::string& token = tokens[folder];
  if (token.empty()) token = MakeToken(folder);
  return token;
}

const char* KindWord(Kind kind) {
  switch (kind) {
    case Kind::Memory: return "memory";
    case Kind::Mutex: return "mutex";
    case Kind::Semaphore: return "semaphore";
  }
  return "object";
}

// --- the gate: one program at a time creates, opens or closes ---

class Gate : public FileLock {
 public:
  explicit Gate(const std::string& folder) : FileLock(folder + "/kernel.gate") {}
  explicit operator bool() const { return Held(); }
};

// Every object this process has open, by its shared memory name.
std::mutex registryLock;
std::map<std::string, std::weak_ptr<Object>>& Registry() {
  static std::map<std::string, std::weak_ptr<Object>> registry;
  return registry;
}

bool TryExclusive(int fd) { return ::flock(fd, LOCK_EX | LOCK_NB) == 0; }

// Removes what a program that died left behind. Called under the gate with
// the lifetime file locked exclusively (nobody holds the object).
void RemoveLeftovers(const std::string& shmName) { ::shm_unlink(shmName.c_str()); }

timespec MonotonicIn(std::uint32_t ms) {
  timespec ts{};
  ::clock_gettime(CLOCK_MONOTONIC, &ts);
  ts.tv_sec += ms / 1000;
  ts.tv_nsec += static_cast<long>(ms % 1000) * 1000000L;
  if (ts.tv_nsec >= 1000000000L) ts.tv_sec += 1, ts.tv_nsec -= 1000000000L;
  return ts;
}

// Locks a robust mutex that guards nothing but a few fields: a dead owner
// left them consistent enough (each change is one store), so the lock is
// simply repaired.
bool LockRepairing(pthread_mutex_t* m) {
  const int r = ::pthread_mutex_lock(m);
  if (r == EOWNERDEAD) return ::pthread_mutex_consistent(m) == 0;
  return r == 0;
}

bool InitMutex(pthread_mutex_t* m, bool recursive) {
  pthread_mutexattr_t attr;
  if (::pthread_mutexattr_init(&attr) != 0) return false;
  bool ok = ::pthread_mutexattr_setpshared(&attr, PTHREAD_PROCESS_SHARED) == 0 &&
            ::pthread_mutexattr_setrobust(&attr, PTHREAD_MUTEX_ROBUST) == 0 &&
            (!recursive || ::pthread_mutexattr_settype(&attr, PTHREAD_MUTEX_RECURSIVE) == 0) &&
            ::pthread_mutex_init(m, &attr) == 0;
  ::pthread_mutexattr_destroy(&attr);
  return ok;
}

bool InitCond(pthread_cond_t* c) {
  pthread_condattr_t attr;
  if (::pthread_condattr_init(&attr) != 0) return false;
  bool ok = ::pthread_condattr_setpshared(&attr, PTHREAD_PROCESS_SHARED) == 0 &&
            ::pthread_condattr_setclock(&attr, CLOCK_MONOTONIC) == 0 && ::pthread_cond_init(c, &attr) == 0;
  ::pthread_condattr_destroy(&attr);
  return ok;
}

struct Request {
  Kind Type;
  std::string_view Name;
  bool Create = true;        // false: only open an existing object
  std::size_t Size = 0;      // memory: the size of a new object
  std::int32_t Initial = 0;  // semaphore
  std::int32_t Maximum = 0;
  bool TakeMutex = false;    // mutex: owned at once when new
};

std::size_t BlockSize(const Request& r) {
  switch (r.Type) {
    case Kind::Memory: return r.Size;
    case Kind::Mutex: return sizeof(MutexBlock);
    case Kind::Semaphore: return sizeof(SemaphoreBlock);
  }
  return 0;
}

// Fills a new object's block; false when the system refused.
bool InitBlock(Object& o, const Request& r) {
  switch (r.Type) {
    case Kind::Memory: return true;  // a new object reads as zeros
    case Kind::Mutex:
      if (!InitMutex(&o.Mutex()->Mutex, true)) return false;
      o.Mutex()->Magic = kMutexMagic;
      return true;
    case Kind::Semaphore: {
      SemaphoreBlock* s = o.Semaphore();
      if (!InitMutex(&s->Mutex, false) || !InitCond(&s->Changed)) return false;
      s->Count = r.Initial;
      s->Maximum = r.Maximum;
      s->Magic = kSemaphoreMagic;
      return true;
    }
  }
  return false;
}

bool ValidBlock(const Object& o) {
  switch (o.Type) {
    case Kind::Memory: return o.MapSize > 0;
    case Kind::Mutex: return o.MapSize >= sizeof(MutexBlock) && o.Mutex()->Magic == kMutexMagic;
    case Kind::Semaphore: return o.MapSize >= sizeof(SemaphoreBlock) && o.Semaphore()->Magic == kSemaphoreMagic;
  }
  return false;
}

bool MapShm(Object& o, int shmFd, std::size_t size) {
  void* base = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, shmFd, 0);
  if (base == MAP_FAILED) return false;
  o.Base = base;
  o.MapSize = size;
  return true;
}

// Creates or opens the object of `r` for this process (see the header for
// the steps). Null when it cannot be had.
std::shared_ptr<Object> Acquire(const std::string& folder, const Request& r, bool* existed) {
  if (existed) *existed = false;
  if (folder.empty() || r.Name.empty()) return nullptr;
  std::lock_guard<std::mutex> lock(registryLock);
  const std::string& token = TokenOf(folder);
  if (token.empty()) return nullptr;
  const std::string enc = Encode(r.Name);
  const std::string shmName = "/keyloom-" + token + "-" + static_cast<char>(r.Type) + "-" + enc;

  auto& registry = Registry();
  if (auto it = registry.find(shmName); it != registry.end()) {
    if (std::shared_ptr<Object> live = it->second.lock()) {
      if (existed) *existed = true;
      return live;
    }
  }

  Gate gate(folder);
  if (!gate) return nullptr;
  auto o = std::make_shared<Object>();
  o->Type = r.Type;
  o->Folder = folder;
  o->LifePath = folder + "/" + KindWord(r.Type) + "." + enc;
  o->ShmName = shmName;
  o->LifeFd = ::open(o->LifePath.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW | (r.Create ? O_CREAT : 0), 0600);
  if (o->LifeFd < 0) return nullptr;

  if (TryExclusive(o->LifeFd)) {
    // Nobody holds it: whatever is left under the name is stale.
    RemoveLeftovers(shmName);
    if (!r.Create) {
      ::unlink(o->LifePath.c_str());
      return nullptr;
    }
    const std::size_t size = BlockSize(r);
    if (size == 0) {
      ::unlink(o->LifePath.c_str());
      return nullptr;
    }
    const int shmFd = ::shm_open(shmName.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    bool made = shmFd >= 0 && ::ftruncate(shmFd, static_cast<off_t>(size)) == 0 && MapShm(*o, shmFd, size) &&
                InitBlock(*o, r);
    if (shmFd >= 0) ::close(shmFd);
    if (made && r.Type == Kind::Mutex && r.TakeMutex) {
      made = ::pthread_mutex_lock(&o->Mutex()->Mutex) == 0;
      if (made) o->Owned = 1, o->KeepWhileOwned = o;
    }
    if (!made) {
      ::shm_unlink(shmName.c_str());
      ::unlink(o->LifePath.c_str());
      return nullptr;  // the destructor unmaps and closes
    }
  } else {
    if (errno != EWOULDBLOCK) return nullptr;
    const int shmFd = ::shm_open(shmName.c_str(), O_RDWR | O_CLOEXEC, 0);
    if (shmFd < 0) return nullptr;
    struct stat st {};
    // Only an object of this user, closed to others, counts; the name lives
    // in a folder all users share.
    const bool mapped = ::fstat(shmFd, &st) == 0 && st.st_uid == ::getuid() && (st.st_mode & 077) == 0 &&
                        st.st_size > 0 && (r.Type != Kind::Memory || !r.Create ||
                                           static_cast<std::size_t>(st.st_size) >= r.Size) &&
                        MapShm(*o, shmFd, static_cast<std::size_t>(st.st_size));
    ::close(shmFd);
    if (!mapped || !ValidBlock(*o)) return nullptr;
    if (existed) *existed = true;
  }
  // Held open from now on: a shared lock every holder keeps. (Under the gate,
  // so turning the exclusive lock into a shared one loses nothing.)
  if (::flock(o->LifeFd, LOCK_SH) != 0) return nullptr;
  o->Held = true;
  registry[shmName] = o;
  return o;
}

// --- handles ---

class X11SharedMemory final : public SharedMemory {
 public:
  explicit X11SharedMemory(std::shared_ptr<Object> o) : o_(std::move(o)) {}
  std::uint8_t* Data() override { return static_cast<std::uint8_t*>(o_->Base); }
  std::size_t Size() const override { return o_->MapSize; }

 private:
  std::shared_ptr<Object> o_;
};

// A timed wait on an object: `attempt(ms)` says Timeout while it could not take it.
WaitResult TimedWait(const Pump& pump, std::uint32_t timeoutMs,
                     const std::function<WaitResult(std::uint32_t)>& attempt) {
  WaitResult result = WaitResult::Timeout;
  PumpingWait(pump, timeoutMs, [&](std::uint32_t ms) {
    result = attempt(ms);
    return result != WaitResult::Timeout;
  });
  return result;
}

class X11Mutex final : public NamedMutex {
 public:
  X11Mutex(std::shared_ptr<Object> o, const Pump& pump) : o_(std::move(o)), pump_(pump) {}

  WaitResult Wait(std::uint32_t timeoutMs) override {
    return TimedWait(pump_, timeoutMs, [this](std::uint32_t ms) { return Attempt(ms); });
  }

  bool Release() override {
    if (::pthread_mutex_unlock(&o_->Mutex()->Mutex) != 0) return false;  // not ours (EPERM)
    if (o_->Owned > 0 && --o_->Owned == 0) o_->KeepWhileOwned.reset();
    return true;
  }

 private:
  WaitResult Attempt(std::uint32_t ms) {
    pthread_mutex_t* m = &o_->Mutex()->Mutex;
    int r;
    if (ms == 0) {
      r = ::pthread_mutex_trylock(m);
    } else {
      const timespec until = MonotonicIn(ms);
      r = ::pthread_mutex_clocklock(m, CLOCK_MONOTONIC, &until);
    }
    WaitResult result;
    switch (r) {
      case 0: result = WaitResult::Signaled; break;
      case EOWNERDEAD:
        // The owner died holding it: ours now, and usable again once marked.
        if (::pthread_mutex_consistent(m) != 0) return WaitResult::Failed;
        result = WaitResult::Abandoned;
        break;
      case EBUSY:
      case ETIMEDOUT: return WaitResult::Timeout;
      default: return WaitResult::Failed;  // ENOTRECOVERABLE, too deep a recursion
    }
    if (o_->Owned++ == 0) o_->KeepWhileOwned = o_;
    return result;
  }

  std::shared_ptr<Object> o_;
  Pump pump_;
};

class X11Semaphore final : public NamedSemaphore {
 public:
  X11Semaphore(std::shared_ptr<Object> o, const Pump& pump) : o_(std::move(o)), pump_(pump) {}

  WaitResult Wait(std::uint32_t timeoutMs) override {
    return TimedWait(pump_, timeoutMs, [this](std::uint32_t ms) { return Attempt(ms); });
  }

  bool Release(std::int32_t count) override {
    SemaphoreBlock* s = o_->Semaphore();
    if (count <= 0 || !LockRepairing(&s->Mutex)) return false;
    const bool ok = count <= s->Maximum - s->Count;
    if (ok) {
      s->Count += count;
      ::pthread_cond_broadcast(&s->Changed);
    }
    ::pthread_mutex_unlock(&s->Mutex);
    return ok;
  }

 private:
  WaitResult Attempt(std::uint32_t ms) {
    SemaphoreBlock* s = o_->Semaphore();
    if (!LockRepairing(&s->Mutex)) return WaitResult::Failed;
    if (s->Count == 0 && ms > 0) {
      const timespec until = MonotonicIn(ms);
      int r = 0;
      while (s->Count == 0 && r != ETIMEDOUT) {
        r = ::pthread_cond_timedwait(&s->Changed, &s->Mutex, &until);
        if (r == EOWNERDEAD) r = ::pthread_mutex_consistent(&s->Mutex);
      }
    }
    const bool taken = s->Count > 0;
    if (taken) --s->Count;
    ::pthread_mutex_unlock(&s->Mutex);
    return taken ? WaitResult::Signaled : WaitResult::Timeout;
  }

  std::shared_ptr<Object> o_;
  Pump pump_;
};

class X11InstanceGuard final : public InstanceGuard {
 public:
  explicit X11InstanceGuard(int fd) : fd_(fd) {}
  ~X11InstanceGuard() override { ::close(fd_); }

 private:
  int fd_;
};

}  // namespace

namespace kernel_detail {

Object::~Object() {
  if (Base) ::munmap(Base, MapSize);
  if (!Held) {
    if (LifeFd >= 0) ::close(LifeFd);
    return;
  }
  {
    std::lock_guard<std::mutex> lock(registryLock);
    auto& registry = Registry();
    if (auto it = registry.find(ShmName); it != registry.end() && it->second.expired()) registry.erase(it);
  }
  Gate gate(Folder);
  // The last holder removes the object (losing the shared lock in the attempt
  // is fine: this handle is going anyway).
  if (gate && TryExclusive(LifeFd)) {
    ::shm_unlink(ShmName.c_str());
    ::unlink(LifePath.c_str());
  }
  ::close(LifeFd);
}

}  // namespace kernel_detail

X11Kernel::X11Kernel(std::string folder, Pump pump) : folder_(std::move(folder)), pump_(std::move(pump)) {}
X11Kernel::~X11Kernel() = default;

std::unique_ptr<SharedMemory> X11Kernel::CreateSharedMemory(std::string_view name, std::size_t size, bool* existed) {
  std::shared_ptr<Object> o = Acquire(folder_, {Kind::Memory, name, true, size}, existed);
  return o ? std::make_unique<X11SharedMemory>(std::move(o)) : nullptr;
}

std::unique_ptr<SharedMemory> X11Kernel::OpenSharedMemory(std::string_view name) {
  std::shared_ptr<Object> o = Acquire(folder_, {Kind::Memory, name, false}, nullptr);
  return o ? std::make_unique<X11SharedMemory>(std::move(o)) : nullptr;
}

bool X11Kernel::SharedMemoryExists(std::string_view name) { return OpenSharedMemory(name) != nullptr; }

std::unique_ptr<NamedMutex> X11Kernel::CreateMutex(std::string_view name, bool initiallyOwned, bool* existed) {
  Request r{Kind::Mutex, name};
  r.TakeMutex = initiallyOwned;
  std::shared_ptr<Object> o = Acquire(folder_, r, existed);
  return o ? std::make_unique<X11Mutex>(std::move(o), pump_) : nullptr;
}

std::unique_ptr<NamedMutex> X11Kernel::OpenMutex(std::string_view name) {
  std::shared_ptr<Object> o = Acquire(folder_, {Kind::Mutex, name, false}, nullptr);
  return o ? std::make_unique<X11Mutex>(std::move(o), pump_) : nullptr;
}

std::unique_ptr<NamedSemaphore> X11Kernel::CreateSemaphore(std::string_view name, std::int32_t initial,
                                                           std::int32_t maximum, bool* existed) {
  Request r{Kind::Semaphore, name};
  r.Initial = initial;
  r.Maximum = maximum;
  bool had = false;
  // The counts only matter for a new semaphore; an existing one keeps its own.
  const bool validCounts = maximum > 0 && initial >= 0 && initial <= maximum;
  r.Create = validCounts;
  std::shared_ptr<Object> o = Acquire(folder_, r, &had);
  if (existed) *existed = had;
  return o ? std::make_unique<X11Semaphore>(std::move(o), pump_) : nullptr;
}

std::unique_ptr<NamedSemaphore> X11Kernel::OpenSemaphore(std::string_view name) {
  std::shared_ptr<Object> o = Acquire(folder_, {Kind::Semaphore, name, false}, nullptr);
  return o ? std::make_unique<X11Semaphore>(std::move(o), pump_) : nullptr;
}

std::unique_ptr<InstanceGuard> X11Kernel::ClaimInstance(std::string_view name) {
  if (folder_.empty() || name.empty()) return nullptr;
  const std::string path = folder_ + "/instance." + Encode(name);
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return nullptr;
  // The file stays: removing it could let two programs lock two different files.
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    ::close(fd);
    return nullptr;
  }
  return std::make_unique<X11InstanceGuard>(fd);
}

}  // namespace platform::x11
