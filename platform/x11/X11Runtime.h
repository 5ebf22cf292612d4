#pragma once
// The per-user runtime folder where our programs meet: the kernel objects'
// lifetime files and the message sockets live there.
#include <cstdint>
#include <functional>
#include <string>

namespace platform::x11 {

// $XDG_RUNTIME_DIR/keyloom, created with mode 0700. Where the session has
// no runtime folder of this user's own (unset, another user's, a link, or
// one others may write to such as the shared temporary folder), a folder
// only this user can make: keyloom-run-<host> in the user's cache home
// ($XDG_CACHE_HOME, else ~/.cache). Empty when neither can be had or the
// one chosen is not this user's (someone else's, or a link), so that nothing
// of ours ever lands in a folder another user controls; `problem` then says
// why, for the user.
// XDG_RUNTIME_DIR naming that cache-home folder itself (ShareRuntimeFolder
// set it so) gives that folder.
std::string RuntimeFolder(std::string* problem = nullptr);

// Before the Qt application: where the session gives no runtime folder of
// this user's own, XDG_RUNTIME_DIR is set to the folder RuntimeFolder chose
// instead. Qt then keeps its runtime files in our private folder rather than
// warning at each start and making one in the shared temporary folder, and
// the programs we start inherit the same folder.
void ShareRuntimeFolder();

// Makes `path` (one level) with mode 0700 when missing, and closes an
// existing folder of ours that others may enter; true when it is then a real
// folder owned by this user that nobody else may enter.
bool EnsurePrivateFolder(const std::string& path);

// The wait that keeps a program responsive: the Platform's
// WindowService::PumpUntil. Services that wait take one of these.
using Pump = std::function<bool(const std::function<bool()>& done, std::uint32_t timeoutMs)>;

// A timed wait that keeps the program responsive. `attempt(ms)` tries to end
// the wait, blocking up to `ms` in the system (0: only tries), and says
// whether the wait is over. Between attempts the program pumps, trying again
// whenever the pump looks. True when an attempt ended the wait, false at the
// time-out (kInfinite waits for as long as it takes). A time-out of 0 only tries.
bool PumpingWait(const Pump& pump, std::uint32_t timeoutMs, const std::function<bool(std::uint32_t ms)>& attempt);

}  // namespace platform::x11
