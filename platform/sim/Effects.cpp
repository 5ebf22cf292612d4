/*
 * Appends time-stamped effects to the log and prints key and mouse effects as text.
 */
#include "platform/sim/Effects.h"

#include <ostream>

#include "platform/sim/VirtualClock.h"

namespace platform::sim {

std::size_t EffectsLog::Add(std::uint32_t pid, EffectData what) {
  effects_.push_back({clock_.Ms(), pid, std::move(what)});
  // The place stays valid as the log grows, until Clear; a reference may not survive the next Add.
  return effects_.size() - 1;
}

std::ostream& operator<<(std::ostream& os, const KeyEffect& e) {
  // The int casts print the bytes as numbers, not characters.
  return os << "Key{vk 0x" << std::hex << int(e.Vk) << " scan 0x" << int(e.Scan) << " flags 0x" << e.Flags
            << " char 0x" << int(e.Char) << std::dec << "}";
}

std::ostream& operator<<(std::ostream& os, const MouseEffect& e) {
  return os << "Mouse{flags 0x" << std::hex << e.Flags << std::dec << " " << e.Dx << "," << e.Dy << " data "
            << e.Data << "}";
}

}  // namespace platform::sim
