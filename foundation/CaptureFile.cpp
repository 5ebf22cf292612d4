/*
 * Collects captured characters in a file and turns them into a macro script. Create opens the
 * file, Write appends to it, and Finish closes it and reads it back by its path, so the calls must
 * come in that order. Create also remembers the folder, where Finish puts an overflow file if the
 * text is too long.
 */
#include "foundation/CaptureFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "base/OsPath.h"
#include "foundation/FileBytes.h"
#include "foundation/MacroRec.h"
#include "platform/ReplaceFile.h"

namespace foundation {
namespace {

using platform::WriteAll;

std::string Join(std::string_view dir, std::string_view name) { return std::string(dir) + "/" + std::string(name); }

}  // namespace

std::string_view CaptureSpeedToken(int speed) {
  switch (speed) {
    case 1: return "<SPEED:00001>";
    case 2: return "<SPEED:00002>";
    case 3: return "<SPEED:00.50>";
    case 4: return "<SPEED:00.25>";
    case 5: return "<SPEED:00.10>";
    default: return {};
  }
}

TCaptureFile::~TCaptureFile() {
  if (fd_ >= 0) ::close(fd_);
}

bool TCaptureFile::Create(std::string_view progDir, bool timed, int speed) {
  if (fd_ >= 0) ::close(fd_);
  dir_ = std::string(progDir);
  path_ = Join(progDir, kCaptureFileName);
  // The mode here applies only to a newly created file; the fchmod below also narrows one left
  // from before. O_NOFOLLOW makes the open fail when the name is a symbolic link.
  fd_ = ::open(base::ToOsPath(path_).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd_ < 0) return false;
  ::fchmod(fd_, 0600);
  // A speed outside 1 to 5 gives an empty token, so nothing is written.
  if (timed) WriteAll(fd_, CaptureSpeedToken(speed));
  return true;
}

void TCaptureFile::Write(std::uint8_t c) {
  if (fd_ < 0 || c == 0) return;
  const char ch = static_cast<char>(c);
  WriteAll(fd_, std::string_view(&ch, 1));
}

bool TCaptureFile::Finish(std::string& script, std::size_t inlineMax) {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  const auto text = ReadFileBytes(path_);
  if (!text) return false;
  // With the default limit, 5000 bytes stay in the script and 5001 go to an overflow file.
  if (text->size() <= inlineMax) {
    script = *text;
  } else {
    const std::string overflow = WriteOverflowFile(dir_, *text);
    // Returning before the unlink keeps the captured text on disk; the next Create in this folder
    // empties it.
    if (overflow.empty()) return false;
    script = "<TFILE:" + overflow + ">";
  }
  ::unlink(base::ToOsPath(path_).c_str());
  return true;
}

std::string WriteOverflowFile(std::string_view progDir, std::string_view text) {
  // Creating exclusively takes the first free number even when another
  // program picks one at the same moment.
  for (int i = 0; i < 100000; ++i) {
    const std::string path = Join(progDir, "KL" + std::to_string(i) + ".TXT");
    const int fd = ::open(base::ToOsPath(path).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
      // Only a taken number is worth another try; other errors end the search at once.
      if (errno == EEXIST) continue;
      return {};
    }
    const bool ok = WriteAll(fd, text);
    ::close(fd);
    // A partly written file is removed, so a returned path always names the complete text.
    if (ok) return path;
    ::unlink(base::ToOsPath(path).c_str());
    return {};
  }
  return {};
}

}  // namespace foundation
