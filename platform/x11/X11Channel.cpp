/*
 * Carries bytes between our programs over local stream sockets and keeps the files beside them. A
 * listener goes through ListenChannel and AcceptChannel, a client through ConnectChannel, and both
 * get a non-blocking descriptor that the caller then owns. WriteAll waits for a full socket up to
 * a deadline, while ReadAvailable and SendAvailable move what they can now and leave the rest for
 * a later call.
 */
#include "platform/x11/X11Channel.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/Types.h"

namespace platform::x11 {

std::string ChannelPath(const std::string& folder, std::uint32_t pid) {
  return folder.empty() ? std::string() : folder + "/win-" + std::to_string(pid);
}

std::string WindowListPath(const std::string& folder, std::uint32_t pid) {
  return folder.empty() ? std::string() : folder + "/win-" + std::to_string(pid) + ".windows";
}

namespace {

bool FillAddress(const std::string& path, sockaddr_un& addr) {
  std::memset(&addr, 0, sizeof addr);
  addr.sun_family = AF_UNIX;
  // On Linux sun_path has 108 bytes and the closing zero needs one: 107 characters fit, 108 are
  // refused rather than cut to another name.
  if (path.empty() || path.size() >= sizeof addr.sun_path) return false;
  std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
  return true;
}

}  // namespace

int ListenChannel(const std::string& path) {
  sockaddr_un addr;
  if (!FillAddress(path, addr)) return -1;
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return -1;
  // Our pid is ours alone while we run: whatever socket has this name belongs
  // to a program that died.
  unlink(path.c_str());
  // The mode is set before listen, so nobody can connect while the permissions left by the umask
  // still hold.
  if (bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || chmod(path.c_str(), 0600) != 0 ||
      listen(fd, 64) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

namespace {

// The peer's process when it runs under our user id, else 0.
std::uint32_t OurPeer(int fd) {
  ucred cred{};
  socklen_t len = sizeof cred;
  if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0 || len != sizeof cred) return 0;
  if (cred.uid != getuid() || cred.pid <= 0) return 0;
  return static_cast<std::uint32_t>(cred.pid);
}

}  // namespace

bool PeerIsOurs(int fd, std::uint32_t pid) {
  const std::uint32_t peer = OurPeer(fd);
  // Without the first test a failed lookup, also 0, would match a `pid` of 0, which means any
  // process.
  return peer != 0 && (pid == 0 || peer == pid);
}

Accepted AcceptChannel(int listenFd) {
  Accepted a;
  const int fd = accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
  if (fd < 0) {
    a.Error = errno;
    return a;
  }
  a.Pid = OurPeer(fd);
  if (a.Pid == 0) {
    close(fd);
    return a;
  }
  a.Fd = fd;
  return a;
}

int ConnectChannel(const std::string& folder, std::uint32_t pid) {
  sockaddr_un addr;
  if (!FillAddress(ChannelPath(folder, pid), addr)) return -1;
  // Left blocking until the peer is checked, so connect waits when the listener's queue is full
  // instead of failing with EAGAIN.
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || !PeerIsOurs(fd, pid)) {
    close(fd);
    return -1;
  }
  // From here on it must not block: ReadAvailable ends its loop on EAGAIN and would hang once the
  // socket is drained.
  const int flags = fcntl(fd, F_GETFL);
  fcntl(fd, F_SETFL, flags | O_NONBLOCK);
  return fd;
}

Deadline DeadlineAfter(std::uint32_t timeoutMs) {
  if (timeoutMs == kInfinite) return Deadline::max();
  return std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
}

int PollTimeout(Deadline deadline) {
  // Tested before the subtraction: the milliseconds up to max() do not fit an int.
  if (deadline == Deadline::max()) return -1;
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
  if (left.count() <= 0) return 0;
  // Round up so a wait never ends a moment before its deadline.
  return static_cast<int>(left.count()) + 1;
}

bool WriteAll(int fd, std::string_view bytes, Deadline deadline) {
  while (!bytes.empty()) {
    // MSG_NOSIGNAL turns a closed peer into an EPIPE error; the default action of SIGPIPE would
    // end the program.
    const ssize_t n = send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (n > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    // The deadline counts only once the socket is full, so a passed one still lets out what fits
    // at once. After false, part of the bytes may have been sent.
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      pollfd p{fd, POLLOUT, 0};
      const int timeout = PollTimeout(deadline);
      if (timeout == 0 || poll(&p, 1, timeout) <= 0) return false;
      continue;
    }
    return false;
  }
  return true;
}

bool ReadAvailable(int fd, std::string& buffer, std::size_t limit) {
  char chunk[16384];
  while (buffer.size() < limit) {
    const ssize_t n = recv(fd, chunk, sizeof chunk, 0);
    if (n > 0) {
      buffer.append(chunk, static_cast<std::size_t>(n));
      continue;
    }
    // The peer's end gives false even when this call appended bytes, so the caller should look at
    // the buffer before dropping it.
    if (n == 0) return false;
    if (errno == EINTR) continue;
    return errno == EAGAIN || errno == EWOULDBLOCK;
  }
  return true;
}

long SendAvailable(int fd, std::string& out) {
  long sent = 0;
  while (!out.empty()) {
    const ssize_t n = send(fd, out.data(), out.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n > 0) {
      out.erase(0, static_cast<std::size_t>(n));
      sent += n;
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
    // Bytes sent earlier in this call have already left `out`, though -1 does not tell how many.
    return -1;
  }
  return sent;
}

void RemoveStaleChannels(const std::string& folder) {
  if (folder.empty()) return;
  DIR* dir = opendir(folder.c_str());
  if (!dir) return;
  while (const dirent* e = readdir(dir)) {
    // win-<pid>, win-<pid>.windows and its half-written .new
    const std::string_view name = e->d_name;
    if (!name.starts_with("win-")) continue;
    std::size_t end = 4;
    std::uint64_t pid = 0;
    // Reads at most ten digits (positions 4 to 13), enough for 2147483647 and too few to overflow
    // 64 bits. An eleventh digit stays in `rest` and fails the suffix test.
    while (end < name.size() && end < 14 && name[end] >= '0' && name[end] <= '9')
      pid = pid * 10 + static_cast<std::uint64_t>(name[end++] - '0');
    const std::string_view rest = name.substr(end);
    // The bounds matter to kill below: 0 or a number turned negative by the cast would address
    // process groups, not one process.
    if (end == 4 || pid == 0 || pid > 0x7FFFFFFF) continue;
    if (!rest.empty() && rest != ".windows" && rest != ".windows.new") continue;
    // Signal 0 only probes. ESRCH alone shows that the process is gone; EPERM means it lives under
    // another user.
    if (kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;
    unlinkat(dirfd(dir), e->d_name, 0);
  }
  closedir(dir);
}

bool ReplaceFile(const std::string& path, std::string_view bytes) {
  if (path.empty()) return false;
  // Written beside the target because rename replaces a file atomically only within one
  // filesystem: a reader opens the old file or the complete new one.
  const std::string temp = path + ".new";
  const int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return false;
  bool ok = true;
  while (ok && !bytes.empty()) {
    const ssize_t n = write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    ok = n > 0;
    if (ok) bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  // close stands first so that it runs after a failed write too, and an error it reports also
  // stops the rename.
  ok = close(fd) == 0 && ok;
  if (!ok || rename(temp.c_str(), path.c_str()) != 0) {
    unlink(temp.c_str());
    return false;
  }
  return true;
}

bool ReadWholeFile(const std::string& path, std::string& out, std::size_t limit) {
  out.clear();
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return false;
  char chunk[8192];
  bool ok = true;
  for (;;) {
    const ssize_t n = read(fd, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ok = n == 0;
      break;
    }
    out.append(chunk, static_cast<std::size_t>(n));
    // Exactly `limit` bytes still pass. On failure `out` keeps what was read so far, so go by the
    // result.
    if (out.size() > limit) {
      ok = false;
      break;
    }
  }
  close(fd);
  return ok;
}

}  // namespace platform::x11
