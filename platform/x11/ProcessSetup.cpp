/*
 * Prepares a process before its real work: signal dispositions, a check that the X display opens,
 * and the folders it writes into. Problems come back as a sentence or an exit code and an empty
 * optional means success, so callers test for a value to detect failure.
 */
#include "platform/x11/ProcessSetup.h"

#include <X11/Xlib.h>
#include <signal.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/OsPath.h"
#include "platform/x11/X11Desktop.h"
#include "platform/x11/X11Runtime.h"

namespace platform::x11 {

void IgnoreFileSizeSignal() { ::signal(SIGXFSZ, SIG_IGN); }

void IgnoreBrokenPipeSignal() { ::signal(SIGPIPE, SIG_IGN); }

std::optional<std::string> DisplayProblem(std::string_view program) {
  const char* display = std::getenv("DISPLAY");
  if (display == nullptr || *display == '\0')
    return std::string(program) + " needs an X11 desktop: DISPLAY is not set.";
  Display* probe = XOpenDisplay(display);
  if (probe == nullptr)
    return std::string(program) + " needs an X11 desktop: the display \"" + display + "\" cannot be opened.";
  // The connection only proves that the display opens; nothing keeps it.
  XCloseDisplay(probe);
  return std::nullopt;
}

std::optional<int> SetUpProcess(std::string_view program) {
  // Both signals are ignored before the display is probed, so that the first X connection is
  // already covered.
  IgnoreFileSizeSignal();
  IgnoreBrokenPipeSignal();
  if (const std::optional<std::string> problem = DisplayProblem(program)) {
    std::fprintf(stderr, "%s\n", problem->c_str());
    return 2;
  }
  ShareRuntimeFolder();
  return std::nullopt;
}

std::optional<std::string> MakeOwnFolder(const std::string& osPath) {
  const auto failed = [&](int error) {
    return "The folder " + osPath + " could not be created: " + std::strerror(error) + ".";
  };
  if (osPath.empty()) return std::nullopt;  // the current folder
  // stat follows symbolic links, so a link to a folder counts as one.
  struct stat st {};
  if (::stat(osPath.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return std::nullopt;
    return failed(ENOTDIR);
  }
  // Each missing folder on the way, from the top down.
  for (std::size_t slash = osPath.find('/', 1);; slash = osPath.find('/', slash + 1)) {
    const std::string part = osPath.substr(0, slash);
    // For /a/b this makes /a, then /a/b; the search starts at 1 to skip the root slash. EEXIST is
    // accepted because parents usually exist and another process may create one meanwhile.
    if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return failed(errno);
    if (slash == std::string::npos) break;
  }
  // EEXIST also comes back for a plain file, so the final path is checked once more.
  if (::stat(osPath.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return failed(ENOTDIR);
  return std::nullopt;
}

std::optional<std::string> MakeProgramFolders(std::string_view progDir, const X11Desktop& desktop) {
  // Stops at the first failure, so the settings folder is not attempted when the data folder
  // fails.
  for (const std::string_view folder : {progDir, std::string_view(desktop.SettingsDir())})
    if (std::optional<std::string> problem = MakeOwnFolder(base::ToOsPath(folder))) return problem;
  return std::nullopt;
}

}  // namespace platform::x11
