// The desktop folder named by a user-dirs.dirs file.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/x11/DesktopEntry.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::string folder = platform::x11::DesktopDirOf(bytes, "/home/u");
  // Always a folder: the home folder's or one the file spells out in full.
  if (folder.empty() || folder.front() != '/' || folder.size() > size + 16) std::abort();
  const std::string file = platform::x11::ShortcutFileName(bytes);
  if (file.find('/') != std::string::npos || file.starts_with(".")) std::abort();
  return 0;
}
