#pragma once
// The shell: opening a document, folder or address with the program the
// desktop associates with it.
#include <string>

#include "platform/ProcessService.h"

namespace platform {

struct ShellOpenRequest {
  std::string Target;      // document, folder, program or address
  std::string Parameters;  // for a program: its arguments, split like a command line (never by a shell)
  std::string WorkDir;
  bool Minimized = false;
  bool Maximized = false;
};

class ShellService {
 public:
  virtual ~ShellService() = default;
  // Started with a pid when the target is a program; Opened when the desktop
  // handed it to the program associated with it; Failed otherwise.
  virtual LaunchResult ShellOpen(const ShellOpenRequest& request) = 0;
};

}  // namespace platform
