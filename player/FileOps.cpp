/*
 * Carries out file and folder work through POSIX calls and std::filesystem, handing failures back
 * as results. Paths given straight to the system are converted by base::ToOsPath first, while
 * those for the foundation helpers go as they are. Script texts and mail bodies share one byte
 * reader and differ only in the decoding that follows. The only state shared between calls is the
 * process's current folder, which ChangeDir sets and relative paths then follow.
 */
#include "player/FileOps.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <system_error>

#include "base/OsPath.h"
#include "base/Text1252.h"
#include "foundation/FileBytes.h"
#include "foundation/Utils.h"
#include "platform/ReplaceFile.h"

namespace player {
namespace {

bool WriteLineTo(std::string_view path, std::string_view text, int flags, mode_t mode) {
  // Opened without waiting and kept only when it is a plain file: a pipe
  // would hold the open until a reader came.
  const int fd = ::open(base::ToOsPath(path).c_str(), flags | O_WRONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, mode);
  if (fd < 0) return false;
  struct stat st {};
  const int status = ::fcntl(fd, F_GETFL);
  // The check is made on the open descriptor, so it concerns the very file that is written.
  // O_NONBLOCK served only the open and is cleared before writing.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || status < 0 || ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK) != 0) {
    ::close(fd);
    return false;
  }
  std::string line(text);
  line += "\r\n";
  const bool ok = platform::WriteAll(fd, line);
  // The close comes first in the condition so that it also runs after a failed write; an error
  // from the close itself counts as a failure too.
  return ::close(fd) == 0 && ok;
}

}  // namespace

bool FolderExists(std::string_view path) {
  std::string folder(path);
  if (folder.size() == 3 && folder[1] == ':' && (folder[2] == '\\' || folder[2] == '/')) folder.resize(2);
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return !folder.empty() && foundation::DirExists(folder);
}

std::optional<std::string> CreateFolder(std::string_view path) {
  std::size_t from = 0;
  while (from < path.size()) {
    const std::size_t slash = path.find('/', from);
    const std::size_t end = slash == std::string_view::npos ? path.size() : slash + 1;
    // The prefix keeps its "/", so "/a/b" is tried as "/", "/a/" and "/a/b", and the root is never
    // an empty name. An empty path makes no pass and counts as success.
    const std::string prefix(path.substr(0, end));
    from = end;
    if (FolderExists(prefix)) continue;
    // A failed mkdir is forgiven when the folder is there by now, for example because another
    // program has just made it.
    if (::mkdir(base::ToOsPath(prefix).c_str(), 0777) != 0 && !FolderExists(prefix)) return prefix;
  }
  return std::nullopt;
}

bool CopyFileOver(std::string_view source, std::string_view target) {
  std::error_code ec;
  return std::filesystem::copy_file(base::ToOsPath(source), base::ToOsPath(target),
                                    std::filesystem::copy_options::overwrite_existing, ec);
}

bool RenameFile(std::string_view oldName, std::string_view newName) {
  const std::string from = base::ToOsPath(oldName);
  const std::string to = base::ToOsPath(newName);
  // The kernel tests for the target and renames in one step, so no file can appear in between and
  // be replaced.
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  // Only these two errors mean that the no-replace rename is unsupported. Others, such as an
  // existing target or a move to another file system, are final.
  if (errno != EINVAL && errno != ENOSYS) return false;
  // A file system without the no-replace rename: a hard link refuses an
  // existing target just as well.
  if (::link(from.c_str(), to.c_str()) != 0) return false;
  // The old name goes only after the new one exists, so the file always has a name.
  return ::unlink(from.c_str()) == 0;
}

bool DeleteFile(std::string_view path) { return ::unlink(base::ToOsPath(path).c_str()) == 0; }

bool ChangeDir(std::string_view path) { return ::chdir(base::ToOsPath(path).c_str()) == 0; }

namespace {

// The bytes of a script's text file without a final Ctrl+Z.
std::optional<std::string> ReadScriptFileBytes(std::string_view path) {
  // A plain file only: a pipe or a device would hold the play.
  std::FILE* f = foundation::OpenPlainFileStream(path);
  if (!f) return std::nullopt;
  std::string bytes;
  char buffer[65536];
  std::size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) bytes.append(buffer, n);
  // fread gives 0 both at the end and on an error. ferror tells them apart, and must be asked
  // before the stream is closed, so that a partly read file is not handed on.
  const bool failed = std::ferror(f) != 0;
  std::fclose(f);
  if (failed) return std::nullopt;
  if (!bytes.empty() && bytes.back() == '\x1A') bytes.pop_back();
  return bytes;
}

}  // namespace

std::optional<std::string> ReadScriptTextFile(std::string_view path) {
  std::optional<std::string> bytes = ReadScriptFileBytes(path);
  if (!bytes) return std::nullopt;
  return base::TextFileTo1252(*bytes);
}

std::optional<MailBodyText> ReadMailBodyFile(std::string_view path) {
  std::optional<std::string> bytes = ReadScriptFileBytes(path);
  if (!bytes) return std::nullopt;
  // The test for text beyond the code page comes first; only when it yields nothing is the 1252
  // decoding used.
  if (std::optional<std::string> utf8 = base::TextFileBeyond1252(*bytes)) return MailBodyText{std::move(*utf8), true};
  return MailBodyText{base::TextFileTo1252(*bytes), false};
}

bool WriteTextLine(std::string_view path, std::string_view text, bool append) {
  // The append flags lack O_CREAT, so a missing file makes the open fail and the mode is not used.
  // When overwriting, 0600 applies to a new file only; an existing one keeps its permissions.
  return append ? WriteLineTo(path, text, O_APPEND, 0600) : WriteLineTo(path, text, O_CREAT | O_TRUNC, 0600);
}

bool AppendLogLine(std::string_view path, std::string_view line) { return foundation::AppendFileLine(path, line); }

}  // namespace player
