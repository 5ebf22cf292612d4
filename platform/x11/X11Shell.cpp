#include "platform/x11/X11Shell.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

#include "base/OsPath.h"
#include "platform/CommandLine.h"
#include "platform/ReplaceFile.h"
#include "platform/x11/DesktopEntry.h"
#include "platform/x11/X11Processes.h"

namespace platform::x11 {
namespace {

// How long each of the desktop's tools may take before we go on without it.
constexpr std::uint32_t kToolTimeoutMs = 10000;

// The user's data folder (OS path): $XDG_DATA_HOME when it is an absolute
// path (a relative one is to be ignored), else ~/.local/share.
std::string UserDataHome() {
  if (const char* data = std::getenv("XDG_DATA_HOME"); data && data[0] == '/') return data;
  const std::string home = UserHome();
  return home.empty() ? std::string() : home + "/.local/share";
}

}  // namespace

LaunchResult X11Shell::ShellOpen(const ShellOpenRequest& request) {
  LaunchRequest launch;
  launch.Program = request.Target;
  launch.Args = SplitCommandLine(request.Parameters);
  launch.WorkDir = request.WorkDir;
  launch.Minimized = request.Minimized;
  launch.Maximized = request.Maximized;
  return processes_.Launch(launch);
}

void X11Shell::RunTool(const std::string& tool, std::vector<std::string> args) {
  // Not installed: the files alone serve desktops that read them directly.
  if (FindProgram(tool, {}).empty()) return;
  const LaunchResult run = processes_.Launch({tool, std::move(args), {}, false, false});
  if (run.Started()) processes_.WaitForExit(run.Pid, kToolTimeoutMs);
}

bool X11Shell::AssociateFileTypes(std::string_view package, const std::vector<FileAssociation>& types) {
  const std::string data = UserDataHome();
  const std::string packageFile = MimePackageFileName(package);
  if (data.empty() || packageFile.empty()) return false;
  // The tools take 1252 arguments like every launch; a folder outside 1252 cannot be handed to them.
  const std::optional<std::string> data1252 = base::FromOsPath(data);
  if (!data1252) return false;
  const std::string mime = data + "/mime", applications = data + "/applications";
  std::error_code ec;
  std::filesystem::create_directories(mime + "/packages", ec);
  std::filesystem::create_directories(applications, ec);

  bool ok = ReplaceFileAtomically(mime + "/packages/" + packageFile, MimePackageText(types), 0644);
  for (const FileAssociation& type : types) {
    const std::string entry = DesktopEntryFileName(type);
    ok = !entry.empty() && ReplaceFileAtomically(applications + "/" + entry, DesktopEntryText(type), 0644) && ok;
  }
  if (!ok) return false;

  // One after the other: each of the last ones rewrites the same list of defaults.
  RunTool("update-mime-database", {*data1252 + "/mime"});
  RunTool("update-desktop-database", {*data1252 + "/applications"});
  for (const FileAssociation& type : types)
    RunTool("xdg-mime", {"default", type.Handler + ".desktop", type.MimeType});
  return true;
}

std::string X11Shell::PlaceOnDesktop(const DesktopShortcut& shortcut) {
  const std::string folder = UserDesktopFolder();
  if (folder.empty()) return "This account has no home folder, so it has no desktop folder.";
  const std::string shown = base::FromOsPath(folder).value_or(folder);
  const std::string name = ShortcutFileName(shortcut.Name);
  if (name.empty()) return "A shortcut needs a name.";
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec || !std::filesystem::is_directory(folder, ec))
    return "The desktop folder \"" + shown + "\" could not be made.";
  // Launchers must be executable for the desktop to run them.
  if (!ReplaceFileAtomically(folder + "/" + name, ShortcutEntryText(shortcut), 0755))
    return "The shortcut could not be written into the desktop folder \"" + shown + "\".";
  return {};
}

}  // namespace platform::x11
