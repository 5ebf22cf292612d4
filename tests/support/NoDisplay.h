#pragma once
// A display name that no X server answers for as long as the object lives.
// A number that merely looks free (":77") may be a server's on another
// machine's setup; instead this takes the lock file an X server must take
// to start on a number, holding our own pid in it, on a number that no
// server listens on now. A server started meanwhile sees a live owner and
// refuses the number, so the name surely cannot be opened.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

namespace testsupport {

class NoDisplay {
 public:
  NoDisplay() {
    for (int n = 1000; n < 2000 && lock_.empty(); ++n) {
      if (Listening(n)) continue;
      const std::string lock = "/tmp/.X" + std::to_string(n) + "-lock";
      const int fd = ::open(lock.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0444);
      if (fd < 0) continue;
      // The lock's form: the owner's pid, ten wide, and a line feed.
      char pid[16];
      const int len = std::snprintf(pid, sizeof pid, "%10d\n", static_cast<int>(::getpid()));
      const bool written = ::write(fd, pid, static_cast<std::size_t>(len)) == len;
      ::close(fd);
      // A server that took the number between the look and the lock is
      // listening now: leave that number to it.
      if (!written || Listening(n)) {
        ::unlink(lock.c_str());
        continue;
      }
      lock_ = lock;
      name_ = ":" + std::to_string(n);
    }
  }
  ~NoDisplay() {
    if (!lock_.empty()) ::unlink(lock_.c_str());
  }
  NoDisplay(const NoDisplay&) = delete;
  NoDisplay& operator=(const NoDisplay&) = delete;

  // Empty when no number could be had.
  const std::string& Name() const { return name_; }

 private:
  // A local server listens on its socket file, its abstract socket or both.
  static bool Listening(int n) {
    const std::string path = "/tmp/.X11-unix/X" + std::to_string(n);
    if (::access(path.c_str(), F_OK) == 0) return true;
    std::ifstream sockets("/proc/net/unix");
    for (std::string line; std::getline(sockets, line);) {
      const std::size_t at = line.rfind(path);
      if (at != std::string::npos && at + path.size() == line.size()) return true;
    }
    return false;
  }

  std::string lock_;
  std::string name_;
};

}  // namespace testsupport
