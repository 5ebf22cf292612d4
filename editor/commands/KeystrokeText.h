#pragma once
// The text of a "Text Type" line away from its dialog: what Update makes of
// the typed text, what may not stand in it, and find and replace over it.
// No widgets, so the fuzz build takes it with the script-length cut.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace editor::commands {

// The text with each tab as the key "<TAB>", the way the line plays it.
std::string TabsAsKeys(std::string_view text);

// The first piece of `text` that cannot stay inside one "Text Type" line: a
// character with code 1 or 2 (they end the tokens that carry a line's text,
// such as a switched-off line), or a command token, which the script reads as
// a line of its own. Nothing when the whole text is one run of characters,
// named keys and Alt codes.
struct TextIntruder {
  std::size_t Pos = 0;
  std::string Piece;
};
std::optional<TextIntruder> FirstIntruder(std::string_view text);

// Where `pattern` first stands in `text` at or after `from`, letters
// compared without regard to case; nothing for an empty pattern.
std::optional<std::size_t> FindNoCase(std::string_view text, std::string_view pattern, std::size_t from);

// Every `find` in `text` (without regard to case) replaced by `replace`,
// left to right; a replacement is never searched again.
struct Replaced {
  std::string Text;
  int Count = 0;
};
Replaced ReplaceNoCase(std::string_view text, std::string_view find, std::string_view replace);

}  // namespace editor::commands
