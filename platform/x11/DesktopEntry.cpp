#include "platform/x11/DesktopEntry.h"

#include <algorithm>

#include "base/OsPath.h"
#include "base/Text1252.h"

namespace platform::x11 {
namespace {

bool Plain(char c) {
  const auto u = static_cast<unsigned char>(c);
  return (u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || u >= 0x80 ||
         std::string_view("/._-+,:@=").find(c) != std::string_view::npos;
}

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
  if (name.empty() || name.front() == '.' || name.find('/') != std::string_view::npos ||
      name.find('\0') != std::string_view::npos)
    return {};
  return base::ToOsPath(name) + std::string(suffix);
}

}  // namespace

std::string ExecArgument(std::string_view arg) {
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
  exec += " %f";
  std::string text = "[Desktop Entry]\nType=Application\n";
  text += "Name=" + EntryValue(base::Cp1252ToUtf8(type.Description)) + "\n";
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

}  // namespace platform::x11
