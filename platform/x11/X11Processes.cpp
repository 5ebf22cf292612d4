#include "platform/x11/X11Processes.h"

#include <unistd.h>

namespace platform::x11 {

X11Processes::X11Processes(Pump pump, std::function<Hwnd(std::uint32_t)> firstWindow)
    : pump_(std::move(pump)), firstWindow_(std::move(firstWindow)) {}
X11Processes::~X11Processes() = default;

std::vector<ProcessInfo> X11Processes::ListProcesses() { return {}; }
std::uint32_t X11Processes::CurrentProcessId() { return static_cast<std::uint32_t>(::getpid()); }
std::string X11Processes::ExecutableDir() { return {}; }
LaunchResult X11Processes::Launch(const LaunchRequest&) { return {}; }
bool X11Processes::Terminate(std::uint32_t) { return false; }
bool X11Processes::IsRunning(std::uint32_t) { return false; }
bool X11Processes::WaitForExit(std::uint32_t, std::uint32_t) { return true; }
Hwnd X11Processes::WaitForFirstWindow(std::uint32_t, std::uint32_t) { return kNoWindow; }
int X11Processes::AddProcessListener(ProcessListener) { return 0; }
void X11Processes::RemoveProcessListener(int) {}

}  // namespace platform::x11
