// The list of spare keycodes as read back from the root window, where any
// program on the display may have written anything.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "Format32.h"

// The reader has no X or Qt in it; the fuzz build links no X11 backend.
#include "platform/x11/SpareKeys.cpp"

using namespace platform::x11;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<long> values = Format32Values(data, size);
  auto keys = ParseSpareKeys(values.data(), values.size());
  if (!keys) return 0;
  for (const SpareKey& k : *keys)
    if (k.Code < 8 || k.Owner > 0xFFFFFFFFul || k.Mark > 0xFFFFFFFFul || k.Sym > 0xFFFFFFFFul) std::abort();
  // What is written back reads as the same list.
  const std::vector<long> again = FormatSpareKeys(*keys);
  if (ParseSpareKeys(again.data(), again.size()) != keys) std::abort();
  // Odd owners are gone: every freed keycode was listed by one, once, and by no even owner.
  std::vector<SpareKey> kept = *keys;
  const auto freed = TakeAbandoned(kept, [](const SpareKey& k) { return k.Owner % 2 == 0; });
  for (std::size_t i = 0; i < freed.size(); ++i) {
    if (freed[i].Owner % 2 == 0) std::abort();
    for (std::size_t j = 0; j < i; ++j)
      if (freed[j].Code == freed[i].Code) std::abort();
    for (const SpareKey& k : kept)
      if (k.Code == freed[i].Code || k.Owner % 2 != 0) std::abort();
  }
  return 0;
}
