#pragma once
// The US keyboard layout of the simulated desktop: the key and shift state
// that type a character, the set-1 scan code of every key, the character a
// key press types, and the composition of Alt + keypad-digit codes.
#include <cstdint>
#include <optional>
#include <string>

#include "platform/InputService.h"

namespace platform::sim {

namespace us_layout {
// Low byte the virtual key, high byte the shift state (1 Shift, 2 Ctrl, 4 Alt);
// -1 when the layout cannot produce the character.
std::int16_t VkKeyScan(unsigned char c);
// MAPVK_VK_TO_VSC, MAPVK_VSC_TO_VK (left and right keys folded together) and
// MAPVK_VK_TO_CHAR (letters upper case); 0 when there is no translation.
std::uint32_t MapVirtualKey(std::uint32_t code, std::uint32_t mapType);
// The character pressing `vk` types with these modifiers held, or -1.
int CharOfKey(std::uint8_t vk, bool shift, bool ctrl, bool capsLock);
// What the key types with the key state `keys`: Shift, Ctrl and Caps Lock
// count; the layout has no AltGr level, so the right Alt gives nothing.
std::string ToAscii(std::uint8_t vk, const KeyboardState& keys);
}  // namespace us_layout

// Follows the key events that reach a window and yields the characters they
// type, as the system's translation of key messages does.
class CharComposer {
 public:
  struct Modifiers {
    bool Shift = false, Ctrl = false, Alt = false, CapsLock = false;
  };
  // `mods` is the modifier state once the event has happened.
  std::optional<unsigned char> Key(std::uint8_t vk, bool up, const Modifiers& mods);

 private:
  std::string altDigits_;  // keypad digits typed while Alt is held
};

}  // namespace platform::sim
