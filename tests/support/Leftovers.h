#pragma once
// Programs our programs started for a test and that outlived it. LoomRun
// starts the editor in a session of its own; an editor that came up after
// LoomRun had closed missed LoomRun's word to end and waits on its own
// warning box. Left running, it would hold the test runner's output open.
#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace testsupport {

// Ends every other process of ours whose starting environment holds `entry`
// ("NAME=value" with a value only this test uses, such as its home folder).
inline void EndProgramsStartedWith(const std::string& entry) {
  std::error_code ec;
  for (const auto& proc : std::filesystem::directory_iterator("/proc", ec)) {
    const std::string name = proc.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    const pid_t pid = static_cast<pid_t>(std::stol(name));
    if (pid == ::getpid()) continue;
    std::ifstream in(proc.path() / "environ", std::ios::binary);
    const std::string env(std::istreambuf_iterator<char>(in), {});
    for (std::size_t at = 0; at < env.size();) {
      const std::size_t end = env.find('\0', at);
      if (env.compare(at, (end == std::string::npos ? env.size() : end) - at, entry) == 0) {
        ::kill(pid, SIGKILL);
        break;
      }
      if (end == std::string::npos) break;
      at = end + 1;
    }
  }
}

}  // namespace testsupport
