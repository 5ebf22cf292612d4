#pragma once
// Processes on the real desktop: /proc for the list, posix_spawn with an
// argument vector for launches (never a shell), pidfds for waits, and
// xdg-open for documents, folders and addresses.
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "platform/ProcessService.h"
#include "platform/x11/X11Runtime.h"

namespace platform::x11 {

class X11Processes final : public ProcessService {
 public:
  // `firstWindow`: the first visible top-level window of a process, or
  // kNoWindow (asked while WaitForFirstWindow waits); `pump`: the program's
  // responsive wait.
  X11Processes(Pump pump, std::function<Hwnd(std::uint32_t pid)> firstWindow);
  ~X11Processes() override;
  X11Processes(const X11Processes&) = delete;
  X11Processes& operator=(const X11Processes&) = delete;

  std::vector<ProcessInfo> ListProcesses() override;
  std::uint32_t CurrentProcessId() override;
  std::string ExecutableDir() override;
  LaunchResult Launch(const LaunchRequest& request) override;
  bool Terminate(std::uint32_t pid) override;
  bool IsRunning(std::uint32_t pid) override;
  bool WaitForExit(std::uint32_t pid, std::uint32_t timeoutMs) override;
  Hwnd WaitForFirstWindow(std::uint32_t pid, std::uint32_t timeoutMs) override;
  int AddProcessListener(ProcessListener listener) override;
  void RemoveProcessListener(int id) override;

 private:
  Pump pump_;
  std::function<Hwnd(std::uint32_t)> firstWindow_;
};

}  // namespace platform::x11
