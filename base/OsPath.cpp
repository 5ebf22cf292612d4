#include "base/OsPath.h"

#include "base/Text1252.h"

namespace base {

std::string ToOsPath(std::string_view path) { return Cp1252ToUtf8(path); }

std::optional<std::string> FromOsPath(std::string_view osPath) { return Utf8ToCp1252Exact(osPath); }

std::string PathRefusedText(std::string_view osPath) {
  // Shown in a message box, which takes 1252 text: unknown characters as "?".
  return "The folder or file name \"" + Utf8ToCp1252(osPath) +
         "\" contains characters that this program cannot use. Please use a name with Western European "
         "characters only.";
}

}  // namespace base
