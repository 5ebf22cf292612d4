#pragma once
// Processes: the list with program names, launching with an argument vector,
// waiting for a launched program, ending, and notifications of processes
// that start and end.
//
// Contract every backend keeps:
// - A launch never goes through a shell: the arguments reach the program one
//   by one, exactly as given.
// - A launch tells a started program (with its pid) from a document that was
//   handed to whatever program the desktop opens it with (no pid we could
//   wait for).
// - The waits here keep the program responsive: they dispatch this program's
//   messages and Qt's events while they wait.
// - Notifications arrive on the next pump of the listening program; on a
//   real desktop they may come a little after the fact.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/Types.h"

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

// What a launch or a shell open did.
struct LaunchResult {
  enum class Outcome { Failed, Started, Opened };
  Outcome What = Outcome::Failed;
  // Started: the new program's pid. Opened: 0 (the document went to a
  // program that the desktop chose; nothing to wait for).
  std::uint32_t Pid = 0;
  bool Ok() const { return What != Outcome::Failed; }
  bool Started() const { return What == Outcome::Started; }
};

struct ProcessEvent {
  enum class Kind { Started, Ended };
  Kind Type = Kind::Started;
  std::uint32_t Pid = 0;
  std::string ExeName;
};
using ProcessListener = std::function<void(const ProcessEvent&)>;

// Told when the desktop's opener, after it took a document, ends with a
// failure (it found no program for the type, or the one it chose failed);
// that may be seconds later. It comes on a pump of the program that opened
// the document, never inside the open; `what` says what failed, in words for
// the user (no full stop).
using OpenerFailed = std::function<void(const std::string& what)>;

class ProcessService {
 public:
  virtual ~ProcessService() = default;
  virtual std::vector<ProcessInfo> ListProcesses() = 0;
  // The process `pid` as ListProcesses has it; nothing when none runs. Asked
  // at each change of the window in front: it reads that process alone.
  virtual std::optional<ProcessInfo> FindProcess(std::uint32_t pid) {
    for (ProcessInfo& p : ListProcesses())
      if (p.Pid == pid) return std::move(p);
    return std::nullopt;
  }
  virtual std::uint32_t CurrentProcessId() = 0;
  // Folder of this program's executable, without a trailing separator.
  virtual std::string ExecutableDir() = 0;
  // Starts a program, or opens a document with its program.
  virtual LaunchResult Launch(const LaunchRequest& request) = 0;
  // Starts the desktop's opener (its name and arguments in `opener`) for a
  // document without waiting for it: Opened once it runs, Failed when it could
  // not start. Its later failure is told to `failed` (when given).
  virtual LaunchResult StartOpener(const LaunchRequest& opener, OpenerFailed failed) {
    (void)failed;
    return Launch(opener).Started() ? LaunchResult{LaunchResult::Outcome::Opened, 0} : LaunchResult{};
  }
  virtual bool Terminate(std::uint32_t pid) = 0;
  virtual bool IsRunning(std::uint32_t pid) = 0;
  // True once the process has ended (at once for one that is not running).
  virtual bool WaitForExit(std::uint32_t pid, std::uint32_t timeoutMs) = 0;
  // The first visible top-level window of the process, once it has one;
  // kNoWindow when the time-out ends first or the process ends.
  virtual Hwnd WaitForFirstWindow(std::uint32_t pid, std::uint32_t timeoutMs) = 0;

  // Hears every process of the user start and end. Removed when the program ends.
  virtual int AddProcessListener(ProcessListener listener) = 0;
  virtual void RemoveProcessListener(int id) = 0;
};

}  // namespace platform
