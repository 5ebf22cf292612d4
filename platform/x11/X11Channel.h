#pragma once
// The per-user local sockets that carry messages between our programs, in
// the runtime folder ($XDG_RUNTIME_DIR/keyloom, mode 0700). Each program
// listens on "win-<pid>"; a connection is kept only when the peer at the
// other end runs under our own user id (SO_PEERCRED), both ways.
#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/x11/X11Runtime.h"  // RuntimeFolder

namespace platform::x11 {

using Deadline = std::chrono::steady_clock::time_point;

// In the runtime folder `folder` (empty: nothing, every use then fails):
std::string ChannelPath(const std::string& folder, std::uint32_t pid);     // the program's socket
std::string WindowListPath(const std::string& folder, std::uint32_t pid);  // its published message windows

// Listens on `path` (a stale socket there is replaced); -1 on failure.
int ListenChannel(const std::string& path);
// One connection taken off the listening socket.
struct Accepted {
  int Fd = -1;            // -1: none taken
  std::uint32_t Pid = 0;  // the peer process
  // With no connection: 0 when the peer was another user's (its connection
  // is closed at once), else accept's errno (EAGAIN: none waits; EMFILE,
  // ENFILE: no descriptor left to take one with).
  int Error = 0;
};
Accepted AcceptChannel(int listenFd);
// Connects to the program `pid`; -1 when it does not listen or the listener
// is not that process of our user.
int ConnectChannel(const std::string& folder, std::uint32_t pid);

// True when the peer of a connected socket is `pid` (0: any) of our user.
bool PeerIsOurs(int fd, std::uint32_t pid);

// Writes all of `bytes` before `deadline`; false on error or time-out.
bool WriteAll(int fd, std::string_view bytes, Deadline deadline);
// Appends what can be read now without blocking, until `buffer` holds
// `limit` bytes (the rest waits in the socket); false when the peer has gone.
bool ReadAvailable(int fd, std::string& buffer, std::size_t limit);

// Sends what of `out` the socket takes now, without waiting, and removes it
// from `out`; the number of bytes sent, -1 when the peer has gone.
long SendAvailable(int fd, std::string& out);

// Removes the sockets and window lists that programs no longer running left
// in the runtime folder (a program killed has no chance to).
void RemoveStaleChannels(const std::string& folder);

// Milliseconds left until `deadline` for poll(): -1 for "no deadline", 0 once passed.
int PollTimeout(Deadline deadline);
Deadline DeadlineAfter(std::uint32_t timeoutMs);

// Replaces `path` with `bytes` atomically (mode 0600).
bool ReplaceFile(const std::string& path, std::string_view bytes);
bool ReadWholeFile(const std::string& path, std::string& out, std::size_t limit);

}  // namespace platform::x11
