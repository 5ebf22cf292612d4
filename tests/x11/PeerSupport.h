#pragma once
// Starting the peer program of the two-process tests and waiting for it.
#include <functional>
#include <string>
#include <vector>

#include "platform/x11/X11Processes.h"

namespace x11test {

// The command line of a test's Qt application.
struct AppArgs {
  int argc = 1;
  char name[16] = "keyloom-test";
  char* argv[2] = {name, nullptr};
};

// Launches the peer with the runtime folder and the command's arguments; its pid, 0 when it did not start.
std::uint32_t StartPeer(platform::ProcessService& processes, const std::string& folder,
                        std::vector<std::string> args);
// Waits up to `ms` for `done`, looking every few milliseconds.
bool WaitFor(const std::function<bool()>& done, int ms = 10000);
bool FileExists(const std::string& path);

}  // namespace x11test
