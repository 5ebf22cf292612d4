#pragma once
// The keysyms that a remap table replaced, kept in a property of the root
// window so that any of our programs can put them back, and so that every
// program answers layout questions with the keys as printed. The property
// is a list of 32-bit numbers: the owner's window and the number on it (the
// owner of the spare keys, see SpareKeys.h: a program killed with its remap
// in place is told by its window being gone), then for each key its
// keycode, the number of its keysyms and the keysyms.
//
// No X or Qt here: the reader is fuzzed on its own.
#include <cstddef>
#include <optional>
#include <vector>

namespace platform::x11 {

inline constexpr const char* kSavedLayoutProperty = "_KEYLOOM_REMAP_SAVED";

struct SavedLayout {
  struct Key {
    unsigned char Code = 0;
    std::vector<unsigned long> Syms;
  };
  unsigned long Owner = 0;  // the owner's window
  unsigned long Mark = 0;   // the number on it
  std::vector<Key> Keys;
};

// Any program on the display may have written the property: a list that
// does not keep the format gives none.
std::optional<SavedLayout> ParseSavedLayout(const long* data, std::size_t count);
std::vector<long> FormatSavedLayout(const SavedLayout& layout);

}  // namespace platform::x11
