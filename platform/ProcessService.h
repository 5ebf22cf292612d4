#pragma once
// Processes: the list with program names, launching with an argument vector,
// ending.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform {

struct ProcessInfo {
  std::uint32_t Pid = 0;
  std::string ExeName;  // file name of the program, as the system reports it
  std::string Path;     // full path when known
};

struct LaunchRequest {
  std::string Program;             // path or name of the program or document
  std::vector<std::string> Args;   // passed one by one, never through a shell
  std::string WorkDir;             // empty: inherit
  bool Minimized = false;
  bool Maximized = false;
};

class ProcessService {
 public:
  virtual ~ProcessService() = default;
  virtual std::vector<ProcessInfo> ListProcesses() = 0;
  virtual std::uint32_t CurrentProcessId() = 0;
  // Folder of this program's executable, without a trailing separator.
  virtual std::string ExecutableDir() = 0;
  // The new process id, or nothing when it could not be started.
  virtual std::optional<std::uint32_t> Launch(const LaunchRequest& request) = 0;
  virtual bool Terminate(std::uint32_t pid) = 0;
  virtual bool IsRunning(std::uint32_t pid) = 0;
};

}  // namespace platform
