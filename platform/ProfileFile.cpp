#include "platform/ProfileFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "base/OsPath.h"
#include "platform/FileLock.h"
#include "platform/ReplaceFile.h"

namespace platform {
namespace {

// The whole file in one read; nothing when it cannot be opened.
std::string ReadAll(const std::string& osPath) {
  std::string data;
  const int fd = ::open(osPath.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return data;
  struct stat st {};
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) data.reserve(static_cast<std::size_t>(st.st_size));
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    data.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return data;
}

}  // namespace

ProfileFile::ProfileFile(std::string settingsDir) : dir_(std::move(settingsDir)) {}

std::string ProfileFile::ResolvePath(std::string_view file) {
  if (file.find('/') != std::string_view::npos) return std::string(file);
  if (dir_.empty()) return std::string(file);
  return dir_ + "/" + std::string(file);
}

ProfileText ProfileFile::ReadText(std::string_view file) {
  return ProfileText(ReadAll(base::ToOsPath(ResolvePath(file))));
}

bool ProfileFile::ChangeText(std::string_view file, const std::function<bool(ProfileText&)>& change) {
  const std::string path = base::ToOsPath(ResolvePath(file));
  // One read-modify-write at a time, so two programs saving at once never lose each other's entries.
  const FileLock lock(path + ".lock");
  if (!lock.Held()) return false;
  ProfileText text(ReadAll(path));
  if (!change(text)) return false;
  if (!text.Changed()) return true;
  // A new file is private from its first byte: it holds the cipher keys.
  return ReplaceFileAtomically(path, text.Bytes(), 0600);
}

std::string ProfileFile::GetString(std::string_view section, std::string_view key, std::string_view defaultValue,
                                   std::size_t capacity, std::string_view file) {
  return ReadText(file).GetString(section, key, defaultValue, capacity);
}

bool ProfileFile::WriteString(std::string_view section, std::string_view key, std::optional<std::string_view> value,
                              std::string_view file) {
  return ChangeText(file, [&](ProfileText& text) { return text.WriteString(section, key, value); });
}

}  // namespace platform
