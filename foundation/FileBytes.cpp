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

namespace {

// Opened without waiting (a pipe would hold the open until a writer came),
// kept only when it is a plain file, then made blocking again. -1 otherwise.
int OpenPlain(std::string_view path, int flags, mode_t mode = 0) {
  const int fd = ::open(base::ToOsPath(path).c_str(), flags | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, mode);
  if (fd < 0) return -1;
  struct stat st {};
  const int status = ::fcntl(fd, F_GETFL);
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || status < 0 || ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

}  // namespace

int OpenPlainFileToRead(std::string_view path) { return OpenPlain(path, O_RDONLY); }

std::FILE* OpenPlainFileStream(std::string_view path) {
  const int fd = OpenPlainFileToRead(path);
  if (fd < 0) return nullptr;
  std::FILE* f = ::fdopen(fd, "rb");
  if (!f) ::close(fd);
  return f;
}

std::optional<std::string> ReadFileBytes(std::string_view path, std::size_t maxBytes, bool* tooLong) {
  if (tooLong) *tooLong = false;
  // Only a plain file is read: a pipe would hold the open (hence no waiting
  // for a writer), a device like /dev/zero never ends, a folder has no bytes.
  const int fd = OpenPlainFileToRead(path);
  if (fd < 0) return std::nullopt;
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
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
  // A log is a plain file: a pipe or a device would hold the program.
  const int fd = OpenPlain(path, O_WRONLY | O_APPEND | O_CREAT, 0600);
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
