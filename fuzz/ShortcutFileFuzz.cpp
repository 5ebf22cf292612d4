// A launcher found on the desktop under the name of one we place: whether it
// starts what ours starts.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/x11/DesktopEntry.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const platform::DesktopShortcut ours{"Sign letter", "/opt/keyloom/LoomRun", {"/ASign letter"}, "", "/data"};
  (void)platform::x11::LaunchesTheSame(bytes, ours);
  return 0;
}
