#pragma once
// A macro's script holds at most 5000 characters. Where a text must be made to
// fit, it is cut where neither a token nor a character is split, so the part
// kept still plays as written.
#include <cstddef>
#include <string>
#include <string_view>

namespace editor::commands {

inline constexpr std::size_t kScriptLimit = 5000;

// The longest beginning of `text` of at most `limit` characters that ends
// between two characters of plain text or after a whole token.
std::string CutToLimit(std::string_view text, std::size_t limit = kScriptLimit);

}  // namespace editor::commands
