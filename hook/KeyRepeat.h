#pragma once
// How the keyboard repeats a held key: the desktop types it again after the
// delay, then every interval, for as long as it is held. Only the key pressed
// last among those that repeat does; modifiers never do.
#include <bitset>
#include <cstdint>

namespace hook {

struct TKeyRepeat {
  std::uint32_t DelayMs = 0;
  std::uint32_t IntervalMs = 0;  // 0: no key repeats
  std::bitset<256> Keys;         // the virtual keys that repeat
};

}  // namespace hook
