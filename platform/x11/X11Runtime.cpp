#include "platform/x11/X11Runtime.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "platform/Types.h"
#include "platform/x11/X11Clock.h"

namespace platform::x11 {

bool EnsurePrivateFolder(const std::string& path) {
  if (path.empty()) return false;
  if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return false;
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid()) return false;
  // Ours but opened up (by hand, or an old umask): close it again rather than
  // meet through a folder others can write to.
  return (st.st_mode & 077) == 0 || ::chmod(path.c_str(), 0700) == 0;
}

namespace {

// A folder of this user's that nobody else may write to (so nobody else can
// put or swap anything in it), not a link.
bool OwnClosedFolder(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::getuid() && (st.st_mode & 022) == 0;
}

std::string AbsoluteEnv(const char* name) {
  const char* value = std::getenv(name);
  return value && *value == '/' ? std::string(value) : std::string();
}

}  // namespace

namespace {

// The folder of our own in the user's cache home, for a session without a
// runtime folder of this user's; empty without a cache home.
std::string CacheRuntimeFolder(std::string* cacheHome) {
  std::string cache = AbsoluteEnv("XDG_CACHE_HOME");
  if (cache.empty()) {
    const std::string home = AbsoluteEnv("HOME");
    if (!home.empty()) cache = home + "/.cache";
  }
  if (cacheHome) *cacheHome = cache;
  if (cache.empty()) return {};
  char host[256] = {};
  if (::gethostname(host, sizeof host - 1) != 0 || !*host) std::snprintf(host, sizeof host, "local");
  for (char* c = host; *c; ++c)
    if (*c == '/') *c = '_';
  // The cache home may be shared between machines; sockets and locks are not.
  return cache + "/keyloom-run-" + host;
}

}  // namespace

std::string RuntimeFolder(std::string* problem) {
  std::string cache;
  const std::string folder = CacheRuntimeFolder(&cache);
  // XDG_RUNTIME_DIR naming that folder itself is our own doing (ShareRuntimeFolder).
  if (const std::string xdg = AbsoluteEnv("XDG_RUNTIME_DIR");
      !xdg.empty() && xdg != folder && OwnClosedFolder(xdg)) {
    const std::string own = xdg + "/keyloom";
    if (EnsurePrivateFolder(own)) return own;
    if (problem) *problem = "The folder " + own + " cannot be made, or it is not a private folder of this user.";
    return {};
  }
  // A shared folder such as /tmp would let another user make our folder
  // first; the cache home is the user's alone. The cache home itself is made
  // when missing but otherwise left as it is.
  if (!cache.empty() && (::mkdir(cache.c_str(), 0700) == 0 || errno == EEXIST) && OwnClosedFolder(cache) &&
      EnsurePrivateFolder(folder))
    return folder;
  if (problem) {
    *problem = "Keyloom has no private folder to run in: XDG_RUNTIME_DIR does not name a folder of this user's own, ";
    *problem += folder.empty() ? std::string("and neither XDG_CACHE_HOME nor HOME is set.")
                               : "and " + folder + " cannot be made, or it is not a private folder of this user.";
  }
  return {};
}

void ShareRuntimeFolder() {
  if (const std::string xdg = AbsoluteEnv("XDG_RUNTIME_DIR"); !xdg.empty() && OwnClosedFolder(xdg)) return;
  if (const std::string folder = RuntimeFolder(); !folder.empty()) ::setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
}

bool PumpingWait(const Pump& pump, std::uint32_t timeoutMs, const std::function<bool(std::uint32_t ms)>& attempt) {
  // The longest an attempt blocks in the system before the program pumps again.
  constexpr std::uint32_t kSliceMs = 5;
  if (timeoutMs == 0) return attempt(0);
  const std::uint32_t start = TickNow();
  auto remaining = [&]() -> std::uint32_t {
    if (timeoutMs == kInfinite) return kInfinite;
    const std::uint32_t spent = TickNow() - start;
    return spent >= timeoutMs ? 0 : timeoutMs - spent;
  };
  for (;;) {
    if (attempt(std::min(kSliceMs, remaining()))) return true;
    const std::uint32_t left = remaining();
    if (left == 0) return false;
    if (!pump) continue;
    bool over = false;
    pump(
        [&] {
          if (!over) over = attempt(0);
          return over;
        },
        std::min(2 * kSliceMs, left));
    if (over) return true;
  }
}

}  // namespace platform::x11
