/*
 * Launches the peer program and polls for a condition, so that a test can follow what another
 * process does.
 */
#include "tests/x11/PeerSupport.h"

#include <unistd.h>

#include <chrono>
#include <thread>

namespace x11test {

std::uint32_t StartPeer(platform::ProcessService& processes, const std::string& folder,
                        std::vector<std::string> args) {
  platform::LaunchRequest request;
  request.Program = KEYLOOM_X11_PEER;
  request.Args = std::move(args);
  // The folder goes first: {"memory", "A"} reaches the peer as folder, "memory", "A".
  request.Args.insert(request.Args.begin(), folder);
  const platform::LaunchResult result = processes.Launch(request);
  return result.Started() ? result.Pid : 0;
}

bool WaitFor(const std::function<bool()>& done, int ms) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  // The condition is tested before the clock, so it is looked at once even with no time left.
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

bool FileExists(const std::string& path) { return ::access(path.c_str(), F_OK) == 0; }

}  // namespace x11test
