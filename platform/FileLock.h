#pragma once
// An exclusive OS lock (flock) on a lock file, held for as long as the object
// lives: makes one "read, decide, write" a single step among our programs.
// The system lets go of it when the holder dies.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <string>

namespace platform {

class FileLock {
 public:
  // `osPath`: the lock file itself, made with mode 0600 when missing (a link is not followed).
  explicit FileLock(const std::string& osPath) {
    fd_ = ::open(osPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd_ < 0) return;
    while (::flock(fd_, LOCK_EX) != 0) {
      if (errno != EINTR) {
        ::close(fd_);
        fd_ = -1;
        return;
      }
    }
  }
  ~FileLock() {
    if (fd_ >= 0) ::close(fd_);  // closing releases the lock
  }
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;
  bool Held() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

}  // namespace platform
