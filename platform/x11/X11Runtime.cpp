#include "platform/x11/X11Runtime.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace platform::x11 {

bool EnsurePrivateFolder(const std::string& path) {
  if (path.empty()) return false;
  if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return false;
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return false;
  return S_ISDIR(st.st_mode) && st.st_uid == ::getuid() && (st.st_mode & 077) == 0;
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

}  // namespace platform::x11
