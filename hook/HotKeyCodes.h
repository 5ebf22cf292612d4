#pragma once
// Hot-key codes: a hot key is stored as a code 0 … 720, and each code names
// one combination of a key (or mouse button) and modifiers. The same code
// indexes the activation table's in-use bytes and travels in the hot-key
// messages, so turning a key event into its code (and back) lives here.
#include <cstdint>

namespace hook {

inline constexpr int kHotKeyCodeCount = 721;

struct THotKeyCombo {
  std::uint16_t Key = 0;     // virtual key; 0 for a mouse button
  bool Ctrl = false;
  bool Alt = false;
  bool Shift = false;
  bool Win = false;
  std::uint16_t Button = 0;  // 0 no mouse button, 1 left, 2 right, 3 middle
  friend bool operator==(const THotKeyCombo&, const THotKeyCombo&) = default;
};

// The combination code `code` names; all zero for a code outside 0 … 720.
THotKeyCombo HotKeyCombo(std::int64_t code);

// The code that names a combination, or -1 when none does.
int HotKeyCodeOf(const THotKeyCombo& combo);

}  // namespace hook
