#include "platform/x11/X11Shell.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <optional>

#include "base/OsPath.h"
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

// How many names "Name (n)" a shortcut may try before it gives up.
constexpr int kShortcutNames = 100;

// The start of the file at `path` (enough for any launcher), or nothing when
// there is none; something that cannot be read counts as the user's.
std::optional<std::string> LauncherHead(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return errno == ENOENT ? std::nullopt : std::optional<std::string>(std::string());
  std::string head(64 * 1024, '\0');
  std::size_t got = 0;
  while (got < head.size()) {
    const ssize_t n = ::read(fd, head.data() + got, head.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  ::close(fd);
  head.resize(got);
  return head;
}

// Writes a file that must not be there yet; false (errno EEXIST when it
// was) and nothing left behind otherwise.
bool CreateNewFile(const std::string& path, std::string_view bytes, unsigned mode) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  const bool ok = ::fchmod(fd, static_cast<mode_t>(mode)) == 0 && WriteAll(fd, bytes) && ::fsync(fd) == 0;
  if (::close(fd) != 0 || !ok) {
    ::unlink(path.c_str());
    errno = EIO;
    return false;
  }
  return true;
}

}  // namespace

LaunchResult X11Shell::OpenDocument(std::string_view target, OpenerFailed failed) {
  if (target.empty()) return {};
  std::string document(target);
  if (!LooksLikeAddress(target)) {
    // From the root, so that the opener can never take the name for one of
    // its options, and only what is there.
    if (document.front() != '/') {
      char cwd[PATH_MAX];
      const std::optional<std::string> here = ::getcwd(cwd, sizeof cwd) ? base::FromOsPath(cwd) : std::nullopt;
      if (!here) return {};
      document = *here + "/" + document;
    }
    if (::access(base::ToOsPath(document).c_str(), F_OK) != 0) return {};
  }
  // The desktop's opener, given the document as its only argument: it picks
  // the program by the file's type and never runs the file itself.
  LaunchRequest open;
  if (!FindProgram("xdg-open", {}).empty()) {
    open = {"xdg-open", {document}, {}, false, false};
  } else if (!FindProgram("gio", {}).empty()) {
    open = {"gio", {"open", document}, {}, false, false};
  } else {
    return {};
  }
  return processes_.StartOpener(open, std::move(failed));
}

std::string X11Shell::MissingOpener() {
  // gio stands in where xdg-open is not installed; the one to install is xdg-open.
  return FindProgram("xdg-open", {}).empty() && FindProgram("gio", {}).empty() ? "xdg-open" : "";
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
  // A launcher of that name that starts something else is the user's own:
  // it is kept, and ours takes the first free name beside it.
  const std::string text = ShortcutEntryText(shortcut);
  const std::string failed = "The shortcut could not be written into the desktop folder \"" + shown + "\".";
  for (int n = 1; n <= kShortcutNames; ++n) {
    const std::string path = folder + "/" + ShortcutFileName(shortcut.Name, n);
    const std::optional<std::string> existing = LauncherHead(path);
    // Launchers must be executable for the desktop to run them.
    if (!existing) {
      if (CreateNewFile(path, text, 0755)) return {};
      if (errno == EEXIST) continue;  // made by someone else a moment ago
      return failed;
    }
    if (LaunchesTheSame(*existing, shortcut)) return ReplaceFileAtomically(path, text, 0755) ? std::string() : failed;
  }
  return failed;
}

}  // namespace platform::x11
