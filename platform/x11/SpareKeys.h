#pragma once
// Spare keycodes (free ones bound for a moment to a character the layout
// lacks) are listed in a property of the root window with the program that
// bound them, so that a program killed before it could put them back does
// not keep them from everyone for the rest of the X session: the next of our
// programs to start finds the owner gone and frees them.
//
// The owner is a window that the binding program's own connection made and
// marked with a number of its own; the server destroys the window when the
// connection ends, however the program ended, and a window id used again by
// a later client does not carry the number. The property is a list of
// 32-bit numbers, four for each keycode: owner window, owner's number,
// keycode, keysym.
//
// No X or Qt here: the reader is fuzzed on its own.
#include <cstddef>
#include <functional>
#include <optional>
#include <vector>

namespace platform::x11 {

inline constexpr const char* kSpareKeysProperty = "_KEYLOOM_SPARE_KEYS";
inline constexpr const char* kSpareOwnerProperty = "_KEYLOOM_SPARE_OWNER";

struct SpareKey {
  unsigned long Owner = 0;  // the owner's window
  unsigned long Mark = 0;   // the number on it
  unsigned char Code = 0;
  unsigned long Sym = 0;
  bool operator==(const SpareKey&) const = default;
};

// Any program on the display may have written the property: a list that
// does not keep the format gives none.
std::optional<std::vector<SpareKey>> ParseSpareKeys(const long* data, std::size_t count);
std::vector<long> FormatSpareKeys(const std::vector<SpareKey>& keys);

// Takes the entries of owners that are gone out of `keys` and gives the
// keycodes they left, each once with the keysym its last entry names. A
// keycode that a living owner lists too is left to that owner.
std::vector<SpareKey> TakeAbandoned(std::vector<SpareKey>& keys, const std::function<bool(const SpareKey&)>& ownerLives);

}  // namespace platform::x11
