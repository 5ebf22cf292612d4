#include "platform/ProfileFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <fstream>
#include <vector>

#include "base/OsPath.h"
#include "platform/FileLock.h"

namespace platform {
namespace {

std::string Trim(std::string_view s) {
  std::size_t b = 0, e = s.size();
  while (b < e && (s[b] == ' ' || s[b] == '\t')) ++b;
  while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\r')) --e;
  return std::string(s.substr(b, e - b));
}

bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

std::vector<std::string> ReadLines(const std::string& osPath, bool* exists) {
  std::vector<std::string> lines;
  std::ifstream in(osPath, std::ios::binary);
  *exists = static_cast<bool>(in);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

// "[name]" gives the section name; anything else nothing.
bool SectionOf(const std::string& line, std::string* name) {
  std::string t = Trim(line);
  if (t.size() < 2 || t.front() != '[') return false;
  std::size_t close = t.find(']');
  if (close == std::string::npos) return false;
  *name = Trim(std::string_view(t).substr(1, close - 1));
  return true;
}

// "key=value" gives both, trimmed; comment lines and lines without "=" nothing.
bool KeyOf(const std::string& line, std::string* key, std::string* value) {
  std::string t = Trim(line);
  if (t.empty() || t.front() == ';') return false;
  std::size_t eq = t.find('=');
  if (eq == std::string::npos) return false;
  *key = Trim(std::string_view(t).substr(0, eq));
  if (value) *value = Trim(std::string_view(t).substr(eq + 1));
  return true;
}

// A line break would split the entry and plant lines of its own in the file;
// "=" in a key, "]" in a section name, a key read as a comment or section, or
// a name with blanks at either end (reading trims them) would be read back as
// something else. Such writes are refused.
bool Writable(std::string_view section, std::string_view key, std::optional<std::string_view> value) {
  auto breaks = [](std::string_view s) { return s.find_first_of("\r\n") != std::string_view::npos; };
  return !breaks(section) && !breaks(key) && !(value && breaks(*value)) &&
         section.find(']') == std::string_view::npos && key.find('=') == std::string_view::npos &&
         Trim(section) == section && Trim(key) == key && !key.empty() && key.front() != ';' && key.front() != '[';
}

bool WriteAll(int fd, const std::string& data) {
  for (std::size_t done = 0; done < data.size();) {
    const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// Writes a sibling file under a unique name and moves it into place, so that
// a reader never sees half a file. The sibling has the file's final mode
// before its first byte: the mode of the file it replaces, or 0600 for a new
// one (the file holds the cipher keys).
bool ReplaceFile(const std::string& osPath, const std::vector<std::string>& lines) {
  std::string tmp = osPath + ".XXXXXX";
  const int fd = ::mkstemp(tmp.data());  // created with mode 0600
  if (fd < 0) return false;
  struct stat old {};
  const mode_t mode = ::stat(osPath.c_str(), &old) == 0 ? (old.st_mode & 07777) : 0600;
  std::string data;
  for (const std::string& line : lines) data += line + "\r\n";
  bool ok = ::fchmod(fd, mode) == 0 && WriteAll(fd, data);
  ok = ::close(fd) == 0 && ok;
  if (ok) ok = std::rename(tmp.c_str(), osPath.c_str()) == 0;
  if (!ok) ::unlink(tmp.c_str());
  return ok;
}

}  // namespace

ProfileFile::ProfileFile(std::string settingsDir) : dir_(std::move(settingsDir)) {}

std::string ProfileFile::ResolvePath(std::string_view file) {
  if (file.find('/') != std::string_view::npos) return std::string(file);
  if (dir_.empty()) return std::string(file);
  return dir_ + "/" + std::string(file);
}

std::string ProfileFile::GetString(std::string_view section, std::string_view key, std::string_view defaultValue,
                                   std::size_t capacity, std::string_view file) {
  bool exists = false;
  std::vector<std::string> lines = ReadLines(base::ToOsPath(ResolvePath(file)), &exists);
  std::string result(defaultValue);
  bool inSection = false;
  for (const std::string& line : lines) {
    std::string name, k, v;
    if (SectionOf(line, &name)) {
      inSection = SameName(name, section);
      continue;
    }
    if (inSection && KeyOf(line, &k, &v) && SameName(k, key)) {
      // A value in matching quotes is given without them.
      if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        v = v.substr(1, v.size() - 2);
      result = v;
      break;
    }
  }
  if (result.size() > capacity) result.resize(capacity);
  return result;
}

bool ProfileFile::WriteString(std::string_view section, std::string_view key, std::optional<std::string_view> value,
                              std::string_view file) {
  if (!Writable(section, key, value)) return false;
  const std::string path = base::ToOsPath(ResolvePath(file));
  // One read-modify-write at a time, so two programs saving at once never lose each other's entries.
  const FileLock lock(path + ".lock");
  if (!lock.Held()) return false;
  bool exists = false;
  std::vector<std::string> lines = ReadLines(path, &exists);

  // A changed key is changed where a read finds it, a new one goes to the end
  // of the first section of the name; a removal takes every copy in every
  // section of the name, since a read would find any copy that is left.
  long sectionLine = -1, lastKeyLine = -1;
  std::vector<std::size_t> copies;
  int matching = 0;  // sections of the name seen so far
  bool inSection = false;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    std::string name, k;
    if (SectionOf(lines[i], &name)) {
      inSection = SameName(name, section);
      if (inSection && ++matching == 1) sectionLine = static_cast<long>(i);
      continue;
    }
    if (!inSection || !KeyOf(lines[i], &k, nullptr)) continue;
    if (matching == 1) lastKeyLine = static_cast<long>(i);
    if (SameName(k, key)) copies.push_back(i);
  }

  if (!value) {
    if (copies.empty()) return true;  // nothing to remove
    for (auto it = copies.rbegin(); it != copies.rend(); ++it) lines.erase(lines.begin() + static_cast<long>(*it));
  } else if (!copies.empty()) {
    lines[copies.front()] = std::string(key) + "=" + std::string(*value);
  } else if (sectionLine >= 0) {
    const long at = (lastKeyLine >= 0 ? lastKeyLine : sectionLine) + 1;
    lines.insert(lines.begin() + at, std::string(key) + "=" + std::string(*value));
  } else {
    if (!lines.empty() && !Trim(lines.back()).empty()) lines.emplace_back();
    lines.push_back("[" + std::string(section) + "]");
    lines.push_back(std::string(key) + "=" + std::string(*value));
  }
  return ReplaceFile(path, lines);
}

}  // namespace platform
