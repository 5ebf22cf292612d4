#include "platform/ProfileFile.h"

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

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

std::vector<std::string> ReadLines(const std::string& path, bool* exists) {
  std::vector<std::string> lines;
  std::ifstream in(path, std::ios::binary);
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
// "=" in a key, "]" in a section name or a key read as a comment or section
// would be read back as something else. Such writes are refused.
bool Writable(std::string_view section, std::string_view key, std::optional<std::string_view> value) {
  auto breaks = [](std::string_view s) { return s.find_first_of("\r\n") != std::string_view::npos; };
  const std::string trimmedKey = Trim(key);
  return !breaks(section) && !breaks(key) && !(value && breaks(*value)) &&
         section.find(']') == std::string_view::npos && key.find('=') == std::string_view::npos &&
         !trimmedKey.empty() && trimmedKey.front() != ';' && trimmedKey.front() != '[';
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
  std::vector<std::string> lines = ReadLines(ResolvePath(file), &exists);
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
  const std::string path = ResolvePath(file);
  bool exists = false;
  std::vector<std::string> lines = ReadLines(path, &exists);

  const std::string entry = value ? std::string(key) + "=" + std::string(*value) : std::string();
  long sectionLine = -1, lastKeyLine = -1, keyLine = -1, sectionEnd = -1;
  bool inSection = false;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    std::string name, k;
    if (SectionOf(lines[i], &name)) {
      if (inSection && sectionEnd < 0) sectionEnd = static_cast<long>(i);
      inSection = sectionLine < 0 && SameName(name, section);
      if (inSection) sectionLine = static_cast<long>(i);
      continue;
    }
    if (!inSection) continue;
    if (KeyOf(lines[i], &k, nullptr)) {
      lastKeyLine = static_cast<long>(i);
      if (keyLine < 0 && SameName(k, key)) keyLine = static_cast<long>(i);
    }
  }

  if (keyLine >= 0) {
    if (value) lines[static_cast<std::size_t>(keyLine)] = entry;
    else lines.erase(lines.begin() + keyLine);
  } else if (!value) {
    return true;  // nothing to remove
  } else if (sectionLine >= 0) {
    long at = (lastKeyLine >= 0 ? lastKeyLine : sectionLine) + 1;
    lines.insert(lines.begin() + at, entry);
  } else {
    if (!lines.empty() && !Trim(lines.back()).empty()) lines.emplace_back();
    lines.push_back("[" + std::string(section) + "]");
    lines.push_back(entry);
  }

  // Write a sibling file and move it into place, so a reader never sees half a file.
  const std::string tmp = path + ".tmp";
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    for (const std::string& line : lines) out << line << "\r\n";
    out.flush();
    if (!out) {
      std::remove(tmp.c_str());
      return false;
    }
  }
  // The replacement keeps the file's permissions: a settings file the user
  // made private must not become readable by others on the next write.
  std::error_code ec;
  const std::filesystem::file_status old = std::filesystem::status(path, ec);
  if (exists && !ec) std::filesystem::permissions(tmp, old.permissions(), ec);
  if (std::rename(tmp.c_str(), path.c_str()) != 0) {
    std::remove(tmp.c_str());
    return false;
  }
  return true;
}

}  // namespace platform
