/*
 * Turns file associations and desktop shortcuts into launcher and MIME package text, and finds the
 * desktop folder such launchers belong in. Builders convert a field to UTF-8 or to an OS path
 * first and escape it afterwards, so the escaping works on the bytes that are written. A program
 * and its arguments are quoted one by one, joined into a command, and that whole line is then
 * escaped again as an entry value. Recognising an existing launcher relies on the same builder, so
 * both must keep producing identical Exec lines.
 */
#include "platform/x11/DesktopEntry.h"

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "base/OsPath.h"
#include "base/Text1252.h"

namespace platform::x11 {
namespace {

bool Plain(char c) {
  const auto u = static_cast<unsigned char>(c);
  // Bytes from 0x80 up are parts of UTF-8 characters, so accented names stay bare. A percent sign
  // is not in the list: 50% comes out of ExecArgument quoted as well as doubled, "50%%".
  return (u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || u >= 0x80 ||
         std::string_view("/._-+,:@=").find(c) != std::string_view::npos;
}

// One pass over the input, so the ampersands it writes are not escaped a second time. Both quote
// marks are covered because the result also goes into attributes.
std::string Xml(std::string_view text) {
  std::string out;
  for (const char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&apos;"; break;
      default: out += c;
    }
  }
  return out;
}

// A name that becomes part of a file name.
std::string FileName(std::string_view name, std::string_view suffix) {
  // A zero byte is refused too, since it would cut the name short once passed to the system as a C
  // string.
  if (name.empty() || name.front() == '.' || name.find('/') != std::string_view::npos ||
      name.find('\0') != std::string_view::npos)
    return {};
  return base::ToOsPath(name) + std::string(suffix);
}

}  // namespace

std::string ExecArgument(std::string_view arg) {
  // The empty check matters: all_of is true for no characters, and a bare empty argument would
  // vanish from the line, while "" keeps its place.
  const bool plain = !arg.empty() && std::all_of(arg.begin(), arg.end(), Plain);
  std::string out = plain ? "" : "\"";
  for (const char c : arg) {
    if (c == '%') {
      out += "%%";
      continue;
    }
    if (!plain && (c == '"' || c == '`' || c == '$' || c == '\\')) out += '\\';
    out += c;
  }
  if (!plain) out += '"';
  return out;
}

std::string EntryValue(std::string_view value) {
  std::string out;
  for (std::size_t i = 0; i < value.size(); ++i) {
    switch (value[i]) {
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      // Only a blank at the very start needs this, as readers skip blanks after the equals sign;
      // later ones stay readable.
      case ' ': out += i == 0 ? "\\s" : " "; break;
      default: out += value[i];
    }
  }
  return out;
}

std::string DesktopEntryFileName(const FileAssociation& type) { return FileName(type.Handler, ".desktop"); }

std::string MimePackageFileName(std::string_view package) { return FileName(package, ".xml"); }

std::string DesktopEntryText(const FileAssociation& type) {
  std::string exec = ExecArgument(base::ToOsPath(type.Program));
  for (const std::string& arg : type.Args) exec += " " + ExecArgument(base::Cp1252ToUtf8(arg));
  // Added after the quoting, because ExecArgument would double the percent sign and the opened
  // file would no longer be passed.
  exec += " %f";
  std::string text = "[Desktop Entry]\nType=Application\n";
  text += "Name=" + EntryValue(base::Cp1252ToUtf8(type.Description)) + "\n";
  // The second layer doubles the backslashes of the first: the argument a\b becomes "a\\b" in the
  // command and "a\\\\b" in the file.
  text += "Exec=" + EntryValue(exec) + "\n";
  if (!type.Icon.empty()) text += "Icon=" + EntryValue(base::ToOsPath(type.Icon)) + "\n";
  text += "MimeType=" + EntryValue(base::Cp1252ToUtf8(type.MimeType)) + ";\n";
  text += "NoDisplay=true\nTerminal=false\n";
  return text;
}

std::string MimePackageText(const std::vector<FileAssociation>& types) {
  std::string text =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n";
  for (const FileAssociation& t : types) {
    // Globs match in any case unless they say otherwise.
    text += "  <mime-type type=\"" + Xml(base::Cp1252ToUtf8(t.MimeType)) + "\">\n";
    text += "    <comment>" + Xml(base::Cp1252ToUtf8(t.Description)) + "</comment>\n";
    text += "    <glob pattern=\"*." + Xml(base::Cp1252ToUtf8(t.Extension)) + "\"/>\n";
    text += "  </mime-type>\n";
  }
  text += "</mime-info>\n";
  return text;
}

std::string ShortcutFileName(std::string_view name) {
  if (name.empty()) return {};
  std::string safe;
  for (std::size_t i = 0; i < name.size(); ++i) {
    const char c = name[i];
    // Neighbours are looked up in the original name, not in the result, so a run of dots keeps at
    // most its first: "a..b" gives "a._b", and "..a." gives "__a_".
    const bool badDot = c == '.' && (i == 0 || name[i - 1] == '.' || i + 1 == name.size());
    safe += c == '/' || c == '\0' || c == '\n' || c == '\r' || badDot ? '_' : c;
  }
  return base::ToOsPath(safe) + ".desktop";
}

std::string ShortcutEntryText(const DesktopShortcut& shortcut) {
  std::string exec = ExecArgument(base::ToOsPath(shortcut.Program));
  for (const std::string& arg : shortcut.Args) exec += " " + ExecArgument(base::Cp1252ToUtf8(arg));
  std::string text = "[Desktop Entry]\nType=Application\n";
  text += "Name=" + EntryValue(base::Cp1252ToUtf8(shortcut.Name)) + "\n";
  text += "Exec=" + EntryValue(exec) + "\n";
  if (!shortcut.Icon.empty()) text += "Icon=" + EntryValue(base::ToOsPath(shortcut.Icon)) + "\n";
  if (!shortcut.WorkDir.empty()) text += "Path=" + EntryValue(base::ToOsPath(shortcut.WorkDir)) + "\n";
  text += "Terminal=false\n";
  return text;
}

std::string ShortcutFileName(std::string_view name, int n) {
  std::string file = ShortcutFileName(name);
  if (file.empty() || n < 2) return file;
  // 8 is the length of ".desktop": "Game.desktop" with n = 2 becomes "Game (2).desktop".
  return file.substr(0, file.size() - 8) + " (" + std::to_string(n) + ").desktop";
}

bool LaunchesTheSame(std::string_view existing, const DesktopShortcut& shortcut) {
  const std::string ours = ShortcutEntryText(shortcut);
  // Found in any text the builder makes: Name precedes Exec, and EntryValue escapes line breaks,
  // so a shortcut's name cannot start a false Exec line.
  const std::size_t at = ours.find("\nExec=");
  const std::size_t end = ours.find('\n', at + 1);
  const std::string_view line = std::string_view(ours).substr(at + 1, end - at - 1);
  // A last line without a line break ends at the text's size; pos then moves one past it, which
  // ends the loop.
  for (std::size_t pos = 0; pos <= existing.size();) {
    std::size_t next = existing.find('\n', pos);
    if (next == std::string_view::npos) next = existing.size();
    std::string_view got = existing.substr(pos, next - pos);
    if (!got.empty() && got.back() == '\r') got.remove_suffix(1);
    // Whole lines are compared, so a launcher with one more argument does not match.
    if (got == line) return true;
    pos = next + 1;
  }
  return false;
}

std::string DesktopDirOf(std::string_view userDirs, std::string_view home) {
  // Each valid line overwrites this, so the last one wins, as it would in a shell reading the
  // file.
  std::string found;
  std::istringstream lines{std::string(userDirs)};
  for (std::string line; std::getline(lines, line);) {
    std::string_view v = line;
    while (!v.empty() && (v.front() == ' ' || v.front() == '\t')) v.remove_prefix(1);
    if (!v.starts_with("XDG_DESKTOP_DIR=")) continue;
    v.remove_prefix(16);
    if (v.size() < 2 || v.front() != '"') continue;
    std::string value;
    bool closed = false;
    for (std::size_t i = 1; i < v.size(); ++i) {
      // A backslash makes the next character literal, so an escaped quote does not close the
      // value.
      if (v[i] == '\\' && i + 1 < v.size()) {
        value += v[++i];
      } else if (v[i] == '"') {
        closed = true;
        break;
      } else {
        value += v[i];
      }
    }
    // An unclosed value is skipped and leaves an earlier valid one in force.
    if (!closed) continue;
    // The file names the folder relative to the home folder or absolutely;
    // anything else is not a folder of this user's.
    if (value == "$HOME" || value.starts_with("$HOME/"))
      found = std::string(home) + value.substr(5);
    else if (value.starts_with("/"))
      found = value;
  }
  while (found.size() > 1 && found.back() == '/') found.pop_back();
  // With home /home/a, "$HOME/Desk/" gives /home/a/Desk and "$HOME/" gives /home/a itself.
  return found.empty() ? std::string(home) + "/Desktop" : found;
}

std::string UserHome() {
  if (const char* home = std::getenv("HOME"); home && *home) return home;
  const passwd* pw = ::getpwuid(::getuid());
  return pw && pw->pw_dir && *pw->pw_dir ? pw->pw_dir : std::string();
}

std::string UserDesktopFolder() {
  const std::string home = UserHome();
  if (home.empty()) return {};
  const char* config = std::getenv("XDG_CONFIG_HOME");
  // A relative XDG_CONFIG_HOME counts as unset, so the result does not depend on the current
  // folder.
  const std::string dirs = (config && config[0] == '/' ? std::string(config) : home + "/.config") + "/user-dirs.dirs";
  std::ifstream in(dirs, std::ios::binary);
  std::ostringstream text;
  // A file that cannot be opened leaves the text empty, which leads DesktopDirOf to its fallback.
  if (in) text << in.rdbuf();
  return DesktopDirOf(text.str(), home);
}

}  // namespace platform::x11
