/*
 * Turns a chosen picture file into a short name that a macro record can hold. The type is checked
 * first, then a picture already in the Icons folder is taken as it is, and any other is read whole
 * and copied there under a free or matching name. Each outcome carries either a name or an error
 * text.
 */
#include "editor/main/IconFiles.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <optional>

#include "base/OsPath.h"
#include "base/Text1252.h"
#include "foundation/FileBytes.h"
#include "foundation/Utils.h"

namespace editor {
namespace {

// The picture types the form layer can show.
constexpr std::array<std::string_view, 4> kIconTypes = {".ICO", ".PNG", ".XPM", ".SVG"};

bool PlainNameChar(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
}

}  // namespace

IconChoice ChooseIcon(std::string_view progDir, std::string_view picture) {
  const std::size_t slash = picture.rfind('/');
  const std::string_view fileName = slash == std::string_view::npos ? picture : picture.substr(slash + 1);
  const std::size_t dot = fileName.rfind('.');
  const std::string ext = dot == std::string_view::npos ? std::string() : std::string(fileName.substr(dot));
  // A name without a dot gives an empty type and is turned away here, so `dot` is a real position
  // further down.
  if (std::find(kIconTypes.begin(), kIconTypes.end(), base::UpperCase1252(ext)) == kIconTypes.end())
    return {{}, std::string(kIconTypeText)};

  const std::string folder = std::string(progDir) + "/Icons";
  if (slash != std::string_view::npos && picture.substr(0, slash) == folder && fileName.size() <= kMaxIconName &&
      foundation::FileExists(std::string(picture)))
    return {std::string(fileName), {}};

  const std::optional<std::string> bytes = foundation::ReadFileBytes(picture);
  if (!bytes) return {{}, std::string(kIconOpenText)};
  std::error_code ec;
  std::filesystem::create_directories(base::ToOsPath(folder), ec);

  // Only characters that stay the same in every file system and in the
  // record; the rest of the name is dropped.
  std::string stem;
  for (const char c : fileName.substr(0, dot)) {
    if (PlainNameChar(c)) stem += c;
  }
  if (stem.empty()) stem = "ICON";
  // Each accepted type has four characters, which leaves eight for stem and number: "My
  // Picture.png" becomes "MyPictur.png", then "MyPictu1.png" if that is taken.
  const std::size_t room = kMaxIconName - ext.size();
  for (int n = 0; n < 10000; ++n) {
    const std::string number = n == 0 ? std::string() : std::to_string(n);
    const std::string name = stem.substr(0, room - number.size()) + number + ext;
    const std::string target = folder + "/" + name;
    if (foundation::FileExists(target)) {
      // A target that cannot be read compares unequal, so it is passed over and never overwritten.
      if (foundation::ReadFileBytes(target) == bytes) return {name, {}};
      continue;
    }
    // A failed write ends the search, since another number would not help.
    if (!foundation::ReplaceFileBytes(target, *bytes)) break;
    return {name, {}};
  }
  return {{}, std::string(kIconOpenText)};
}

}  // namespace editor
