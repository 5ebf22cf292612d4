#pragma once
// The shell: opening a document, folder or address with the program the
// desktop associates with it.
#include <string>

namespace platform {

struct ShellOpenRequest {
  std::string Target;      // document, folder, program or address
  std::string Parameters;  // for a program: its arguments, split like a command line
  std::string WorkDir;
  bool Minimized = false;
  bool Maximized = false;
};

class ShellService {
 public:
  virtual ~ShellService() = default;
  virtual bool ShellOpen(const ShellOpenRequest& request) = 0;
};

}  // namespace platform
