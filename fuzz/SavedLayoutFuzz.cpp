// The remap's saved keysyms as read back from the root window, where any
// program on the display may have written anything.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "Format32.h"

// The reader has no X or Qt in it; the fuzz build links no X11 backend.
#include "platform/x11/SavedLayout.cpp"

using platform::x11::FormatSavedLayout;
using platform::x11::ParseSavedLayout;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<long> values = Format32Values(data, size);
  const auto layout = ParseSavedLayout(values.data(), values.size());
  if (!layout) return 0;
  for (const auto& key : layout->Keys)
    if (key.Code < 8 || key.Syms.empty() || key.Syms.size() > 32) std::abort();
  // What is written back reads as the same layout.
  const std::vector<long> again = FormatSavedLayout(*layout);
  const auto reread = ParseSavedLayout(again.data(), again.size());
  if (!reread || reread->Keys.size() != layout->Keys.size() || reread->Owner != layout->Owner ||
      reread->Mark != layout->Mark) std::abort();
  for (std::size_t i = 0; i < reread->Keys.size(); ++i)
    if (reread->Keys[i].Code != layout->Keys[i].Code || reread->Keys[i].Syms != layout->Keys[i].Syms) std::abort();
  return 0;
}
