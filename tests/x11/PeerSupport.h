#pragma once
// Starting the peer program of the two-process tests and waiting for it.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/InputService.h"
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

// A remap table that turns each pair's first character into its second and
// leaves every other as it is.
inline platform::KeyRemapTable RemapOf(std::string_view pairs) {
  platform::KeyRemapTable table;
  for (int c = 0; c < 256; ++c) table[c] = static_cast<std::uint8_t>(c);
  for (std::size_t i = 0; i + 1 < pairs.size(); i += 2)
    table[static_cast<std::uint8_t>(pairs[i])] = static_cast<std::uint8_t>(pairs[i + 1]);
  return table;
}

}  // namespace x11test
