#include "foundation/ProgramData.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "base/OsPath.h"
#include "foundation/Utils.h"
#include "platform/ProcessService.h"
#include "platform/ReplaceFile.h"

namespace foundation {

std::string ProgramDataDir(std::string_view executableDir) {
  // PREFIX/bin/LoomRun reads PREFIX/share/keyloom-program.
  if (const std::size_t slash = executableDir.rfind('/'); slash != std::string_view::npos) {
    const std::string installed = std::string(executableDir.substr(0, slash)) + "/share/keyloom-program";
    if (DirExists(installed)) return installed;
  }
  return KEYLOOM_SOURCE_ASSETS;
}

std::string ProgramDataDir(platform::ProcessService& processes) { return ProgramDataDir(processes.ExecutableDir()); }

bool CreateUserFile(std::string_view path, std::string_view bytes) {
  const std::string target = base::ToOsPath(path);
  const std::size_t slash = target.rfind('/');
  std::string temp = (slash == std::string::npos ? std::string() : target.substr(0, slash + 1)) + ".keyloom-new-XXXXXX";
  // Written beside the target under a passing name, then linked to its own:
  // the link is refused when the name is taken, whoever took it meanwhile.
  const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) return false;
  bool ok = ::fchmod(fd, 0600) == 0 && platform::WriteAll(fd, bytes) && ::fsync(fd) == 0;
  ok = ::close(fd) == 0 && ok;
  ok = ok && ::link(temp.c_str(), target.c_str()) == 0;
  ::unlink(temp.c_str());
  return ok;
}

}  // namespace foundation
