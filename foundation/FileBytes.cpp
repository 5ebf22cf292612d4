#include "foundation/FileBytes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "base/OsPath.h"
#include "platform/ReplaceFile.h"

namespace foundation {

std::optional<std::string> ReadFileBytes(std::string_view path, std::size_t maxBytes, bool* tooLong) {
  if (tooLong) *tooLong = false;
  // Only a plain file is read: a pipe would hold the open (hence no waiting
  // for a writer), a device like /dev/zero never ends, a folder has no bytes.
  const int fd = ::open(base::ToOsPath(path).c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return std::nullopt;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return std::nullopt;
  }
  std::string bytes;
  // Sized once: a file of megabytes would otherwise be copied at each growth.
  bytes.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(static_cast<std::uint64_t>(st.st_size), maxBytes)));
  char buf[8192];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      ::close(fd);
      return std::nullopt;
    }
    if (n == 0) break;
    // Stop at the limit: a huge file is not read to be refused.
    if (bytes.size() + static_cast<std::size_t>(n) > maxBytes) {
      ::close(fd);
      if (tooLong) *tooLong = true;
      return std::nullopt;
    }
    bytes.append(buf, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return bytes;
}

FileStamp StampOfFile(std::string_view path) {
  struct stat st {};
  if (::stat(base::ToOsPath(path).c_str(), &st) != 0) return {};
  return {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino), st.st_size,
          st.st_mtim.tv_sec, st.st_mtim.tv_nsec, st.st_ctim.tv_sec, st.st_ctim.tv_nsec};
}

bool AppendFileLine(std::string_view path, std::string_view line) {
  const int fd = ::open(base::ToOsPath(path).c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  std::string text(line);
  text += "\r\n";
  const bool ok = platform::WriteAll(fd, text);
  return ::close(fd) == 0 && ok;
}

bool ReplaceFileBytes(std::string_view path, std::string_view bytes, unsigned mode) {
  return platform::ReplaceFileAtomically(base::ToOsPath(path), bytes, mode);
}

}  // namespace foundation
