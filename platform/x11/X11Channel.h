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
// Accepts one waiting connection; -1 when none waits or the peer is another
// user (that connection is closed at once).
int AcceptChannel(int listenFd);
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

// Milliseconds left until `deadline` for poll(): -1 for "no deadline", 0 once passed.
int PollTimeout(Deadline deadline);
Deadline DeadlineAfter(std::uint32_t timeoutMs);

// Replaces `path` with `bytes` atomically (mode 0600).
bool ReplaceFile(const std::string& path, std::string_view bytes);
bool ReadWholeFile(const std::string& path, std::string& out, std::size_t limit);

}  // namespace platform::x11
