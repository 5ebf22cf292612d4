#include "platform/x11/X11Runtime.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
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

std::string RuntimeFolder() {
  std::string base;
  if (const char* xdg = std::getenv("XDG_RUNTIME_DIR"); xdg && *xdg == '/') {
    base = xdg;
  } else {
    base = "/tmp";
  }
  const std::string folder =
      base == "/tmp" ? "/tmp/keyloom-" + std::to_string(::getuid()) : base + "/keyloom";
  return EnsurePrivateFolder(folder) ? folder : std::string();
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
