/*
 * Tests or repairs a text byte by byte with IsSnipwordTextChar, so both functions agree on which
 * characters count.
 */
#include "foundation/SnipwordText.h"

#include <algorithm>

namespace foundation {

bool IsSnipwordText(std::string_view text) {
  return std::all_of(text.begin(), text.end(),
                     [](char c) { return hook::IsSnipwordTextChar(static_cast<std::uint8_t>(c)); });
}

std::string WithSnipwordChars(std::string_view text) {
  std::string out(text);
  // Replacing in place keeps the length and the other characters' positions.
  for (char& c : out)
    if (!hook::IsSnipwordTextChar(static_cast<std::uint8_t>(c))) c = '#';
  return out;
}

}  // namespace foundation
