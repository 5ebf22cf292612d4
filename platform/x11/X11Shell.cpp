#include "platform/x11/X11Shell.h"

#include "platform/CommandLine.h"

namespace platform::x11 {

LaunchResult X11Shell::ShellOpen(const ShellOpenRequest& request) {
  LaunchRequest launch;
  launch.Program = request.Target;
  launch.Args = SplitCommandLine(request.Parameters);
  launch.WorkDir = request.WorkDir;
  launch.Minimized = request.Minimized;
  launch.Maximized = request.Maximized;
  return processes_.Launch(launch);
}

}  // namespace platform::x11
