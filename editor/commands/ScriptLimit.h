#pragma once
// A macro's script holds at most 5000 characters. Where a text must be made to
// fit, it is cut between two of the player's steps (never inside a token, a
// variable reference or a CR LF pair), so the part kept plays as written.
#include <cstddef>
#include <string>
#include <string_view>

namespace editor::commands {

inline constexpr std::size_t kScriptLimit = 5000;

// The longest beginning of `text` of at most `limit` characters that ends
// where a step of the player's walk ends.
std::string CutToLimit(std::string_view text, std::size_t limit = kScriptLimit);

}  // namespace editor::commands
