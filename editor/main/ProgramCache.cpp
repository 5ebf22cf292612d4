/*
 * Builds the list of installed programs from desktop entries and keeps it for later callers. A
 * scan gathers the entry files folder by folder, the user's first, parses each one, takes the
 * program out of its Exec line and follows that to a real executable file. Folder order matters,
 * because the first file with a given id decides for all later ones. Text stays UTF-8 while
 * entries are parsed and is converted to 1252 only for programs that are kept. A file that cannot
 * be read or resolved is skipped without an error.
 */
#include "editor/main/ProgramCache.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "base/OsPath.h"
#include "base/Text1252.h"

namespace editor {
namespace {

namespace fs = std::filesystem;

// Desktop entries are a few hundred bytes; a larger file is no entry of ours.
constexpr std::uintmax_t kMaxEntryBytes = 1 << 20;

// A carriage return is dropped only at the end, which lets files with CRLF line ends parse like
// the others. The result is a view into the caller's bytes.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

std::string UnescapeValue(std::string_view v) {
  std::string out;
  for (std::size_t i = 0; i < v.size(); ++i) {
    // A lone backslash at the very end has nothing to escape and is kept as it is.
    if (v[i] != '\\' || i + 1 == v.size()) {
      out += v[i];
      continue;
    }
    switch (v[++i]) {
      case 's': out += ' '; break;
      case 'n': out += '\n'; break;
      case 't': out += '\t'; break;
      case 'r': out += '\r'; break;
      case '\\': out += '\\'; break;
      // An unknown escape keeps its backslash. ExecProgram depends on this, as it undoes the
      // quoting of the Exec line in a second pass and still needs to see a backslash before a
      // quote or dollar sign.
      default: out += '\\', out += v[i];
    }
  }
  return out;
}

bool IsTrue(std::string_view v) { return v == "true"; }

// When a lookup is given, the process environment is not consulted, even for a name the lookup
// does not know. A variable set to empty counts as unset, so the callers' defaults apply.
std::optional<std::string> Env(const foundation::EnvLookup& env, const char* name) {
  std::optional<std::string> v = env ? env(name) : std::nullopt;
  if (!env) {
    if (const char* raw = std::getenv(name)) v = raw;
  }
  if (v && v->empty()) v.reset();
  return v;
}

// Empty parts are dropped: "/a::/b" gives "/a" and "/b". ResolveProgram relies on this when it
// looks at the first character of each folder.
std::vector<std::string> SplitColons(std::string_view s) {
  std::vector<std::string> parts;
  while (true) {
    const std::size_t colon = s.find(':');
    if (!s.substr(0, colon).empty()) parts.emplace_back(s.substr(0, colon));
    if (colon == std::string_view::npos) return parts;
    s.remove_prefix(colon + 1);
  }
}

// Folders usually carry the execute bit too, so the regular-file test is needed besides access. An
// empty program name, which makes the candidate "dir/", fails here for that reason.
bool IsExecutableFile(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

// The real file of a program, as the process list reports it; empty when no
// executable file answers.
std::string ResolveProgram(const std::string& program, const std::vector<std::string>& path) {
  std::string found;
  if (program.find('/') != std::string::npos) {
    // A name with a slash is not searched on PATH, and a relative one such as "bin/tool" finds
    // nothing.
    if (program.front() == '/' && IsExecutableFile(program)) found = program;
  } else {
    for (const std::string& dir : path) {
      const std::string candidate = dir + "/" + program;
      // The first match in PATH order wins, and relative PATH folders are passed over.
      if (dir.front() == '/' && IsExecutableFile(candidate)) {
        found = candidate;
        break;
      }
    }
  }
  if (found.empty()) return {};
  char real[PATH_MAX];
  // Links are followed to the file behind them; if that fails, the path as found is used.
  return ::realpath(found.c_str(), real) ? std::string(real) : found;
}

std::optional<std::string> ReadSmallFile(const fs::path& file) {
  std::error_code ec;
  const std::uintmax_t size = fs::file_size(file, ec);
  if (ec || size > kMaxEntryBytes) return std::nullopt;
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// The entries of one applications folder by desktop-file id, in name order so
// that a scan gives the same list every time.
void CollectEntries(const fs::path& folder, std::vector<std::pair<std::string, fs::path>>& out) {
  std::error_code ec;
  std::vector<std::pair<std::string, fs::path>> found;
  // With the error code given, a missing folder sets ec and the loop does not run, instead of
  // throwing. An error on the way ends the walk, and what was found so far is still used.
  for (fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec), end;
       !ec && it != end; it.increment(ec)) {
    if (it->path().extension() != ".desktop" || !it->is_regular_file(ec)) continue;
    std::string id = it->path().lexically_relative(folder).string();
    // The id includes the sub-folder: "kde/tool.desktop" becomes "kde-tool.desktop".
    std::replace(id.begin(), id.end(), '/', '-');
    found.emplace_back(std::move(id), it->path());
  }
  // Only this folder's entries are sorted, so earlier folders stay ahead in out.
  std::sort(found.begin(), found.end());
  out.insert(out.end(), found.begin(), found.end());
}

}  // namespace

std::optional<DesktopEntryFields> ReadDesktopEntry(std::string_view bytes) {
  DesktopEntryFields fields;
  bool inGroup = false;
  bool seenGroup = false;
  while (!bytes.empty()) {
    const std::size_t end = bytes.find('\n');
    const std::string_view line = Trim(bytes.substr(0, end));
    bytes.remove_prefix(end == std::string_view::npos ? bytes.size() : end + 1);
    if (line.empty() || line.front() == '#') continue;
    if (line.front() == '[') {
      // Any other group header switches reading off, so the Name and Exec of an action group do
      // not overwrite those of the entry itself.
      inGroup = line == "[Desktop Entry]";
      seenGroup = seenGroup || inGroup;
      continue;
    }
    const std::size_t eq = line.find('=');
    if (!inGroup || eq == std::string_view::npos) continue;
    // Keys are compared whole, so "Name[de]" is not taken for "Name". If a key is repeated, the
    // last value stands.
    const std::string_view key = Trim(line.substr(0, eq));
    const std::string value = UnescapeValue(Trim(line.substr(eq + 1)));
    if (key == "Type") fields.Type = value;
    if (key == "Name") fields.Name = value;
    if (key == "Exec") fields.Exec = value;
    if (key == "Hidden") fields.Hidden = IsTrue(value);
    if (key == "NoDisplay") fields.NoDisplay = IsTrue(value);
  }
  if (!seenGroup) return std::nullopt;
  return fields;
}

// Quotes may enclose blanks: "/opt/my app/run" in quotes, followed by %U, gives /opt/my app/run.
// Inside quotes a backslash is removed only before a double quote, backquote, dollar sign or
// backslash; outside them it is an ordinary character.
std::string ExecProgram(std::string_view exec) {
  std::size_t i = 0;
  while (i < exec.size() && (exec[i] == ' ' || exec[i] == '\t')) ++i;
  std::string arg;
  bool quoted = false;
  for (; i < exec.size(); ++i) {
    const char c = exec[i];
    if (quoted) {
      if (c == '"') {
        quoted = false;
      } else if (c == '\\' && i + 1 < exec.size() && std::string_view("\"`$\\").find(exec[i + 1]) != std::string_view::npos) {
        arg += exec[++i];
      } else {
        arg += c;
      }
    } else if (c == '"') {
      quoted = true;
    } else if (c == ' ' || c == '\t') {
      break;
    } else {
      arg += c;
    }
  }
  return arg;
}

std::vector<InstalledProgram> ScanInstalledPrograms(const foundation::EnvLookup& env) {
  std::vector<std::string> folders;
  if (const auto dataHome = Env(env, "XDG_DATA_HOME")) {
    folders.push_back(*dataHome);
  } else if (const auto home = Env(env, "HOME")) {
    folders.push_back(*home + "/.local/share");
  }
  const std::optional<std::string> dataDirs = Env(env, "XDG_DATA_DIRS");
  for (std::string& dir : SplitColons(dataDirs.value_or("/usr/local/share:/usr/share"))) folders.push_back(dir);
  // Without PATH the list is empty, and only entries with an absolute program path can be
  // resolved.
  const std::vector<std::string> path = SplitColons(Env(env, "PATH").value_or(""));

  std::vector<std::pair<std::string, fs::path>> entries;
  for (const std::string& folder : folders) CollectEntries(fs::path(folder) / "applications", entries);

  std::vector<InstalledProgram> programs;
  std::set<std::string> ids;
  std::set<std::pair<std::string, std::string>> listed;
  for (const auto& [id, file] : entries) {
    // The first folder to hold an id has the say, even when it hides the entry.
    if (!ids.insert(id).second) continue;
    const std::optional<std::string> bytes = ReadSmallFile(file);
    const std::optional<DesktopEntryFields> entry = bytes ? ReadDesktopEntry(*bytes) : std::nullopt;
    if (!entry || entry->Hidden || entry->NoDisplay || entry->Type != "Application" || entry->Name.empty()) continue;
    const std::string real = ResolveProgram(ExecProgram(entry->Exec), path);
    if (real.empty()) continue;
    const std::optional<std::string> realPath = base::FromOsPath(real);
    if (!realPath) continue;
    InstalledProgram p;
    p.Name = base::Utf8ToCp1252(entry->Name);
    p.Path = *realPath;
    // Taken from the resolved path, so a link's own name does not appear here.
    p.Program = p.Path.substr(p.Path.rfind('/') + 1);
    // Names are compared without regard to case, paths exactly. The same name with another path is
    // listed again.
    if (!listed.emplace(base::UpperCase1252(p.Name), p.Path).second) continue;
    programs.push_back(std::move(p));
  }
  return programs;
}

ProgramCache::ProgramCache(foundation::EnvLookup env) : env_(std::move(env)) {}

const std::vector<InstalledProgram>& ProgramCache::Programs() {
  // The flag, not an empty list, marks the scan as done, so a desktop without programs is not
  // scanned on every call. The returned reference is to the member and lives as long as the cache.
  if (!scanned_) {
    programs_ = ScanInstalledPrograms(env_);
    scanned_ = true;
  }
  return programs_;
}

}  // namespace editor
