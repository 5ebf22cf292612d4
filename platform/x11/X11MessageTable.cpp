/*
 * Gives a message name its id from its position in a table file of one name per line. Under an
 * exclusive lock the whole file is read and searched, and a name not found is appended, so its
 * index becomes its id. Ids hold only while existing lines keep their order.
 */
#include "platform/x11/X11MessageTable.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/x11/ChannelFrame.h"
#include "platform/x11/X11Channel.h"

namespace platform::x11 {

namespace {

// Reads from the start whatever the current offset, and fails once the file outgrows what a full
// table of longest names could take.
bool ReadFd(int fd, std::string& out) {
  out.clear();
  if (lseek(fd, 0, SEEK_SET) != 0) return false;
  char chunk[8192];
  for (;;) {
    const ssize_t n = read(fd, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) return true;
    out.append(chunk, static_cast<std::size_t>(n));
    if (out.size() > kMaxRegisteredMessages * (kMaxMessageNameLength + 1)) return false;
  }
}

// pwrite may take only part of the bytes, so the loop goes on with the rest further along.
bool WriteAt(int fd, std::string_view bytes, off_t at) {
  while (!bytes.empty()) {
    const ssize_t n = pwrite(fd, bytes.data(), bytes.size(), at);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(n));
    at += n;
  }
  return true;
}

}  // namespace

std::uint32_t RegisterMessageName(const std::string& folder, std::string_view name) {
  if (!ValidMessageName(name)) return 0;
  if (folder.empty()) return 0;
  const std::string path = folder + "/messages";
  const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return 0;
  std::uint32_t id = 0;
  std::string file;
  if (flock(fd, LOCK_EX) == 0 && ReadFd(fd, file)) {
    const auto names = ParseMessageTable(file);
    // The third name, index 2, has the id kFirstRegisteredMessage + 2.
    for (std::size_t i = 0; i < names.size() && id == 0; ++i)
      if (SameNameIgnoringCase(names[i], name)) id = kFirstRegisteredMessage + static_cast<std::uint32_t>(i);
    if (id == 0 && names.size() < kMaxRegisteredMessages) {
      // A half-written last line (its writer died) is overwritten.
      const auto keep = static_cast<off_t>(CompleteTableLength(file));
      std::string line(name);
      line += '\n';
      // The id is set only after the whole line is written; any failure leaves 0.
      if (ftruncate(fd, keep) == 0 && WriteAt(fd, line, keep))
        id = kFirstRegisteredMessage + static_cast<std::uint32_t>(names.size());
    }
  }
  close(fd);  // releases the lock
  return id;
}

}  // namespace platform::x11
