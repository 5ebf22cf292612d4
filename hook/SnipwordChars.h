#pragma once
// The characters of a Snipword. One set serves every place that checks a
// Snipword text (the activation dialogs, the prefix keys, the text import)
// and the tray program's matcher, so that a Snipword the editor accepts is
// one the tray program can see typed. The apostrophe belongs to it: the
// message that lists the valid characters names it, and the matcher has
// always taken it as part of a word.
#include <cstdint>
#include <string_view>

namespace hook {

// Besides the letters A … Z, a … z and the digits.
inline constexpr std::string_view kSnipwordSigns = "'!#$%&*+,-./;<=>?@\\^_";
// Closing signs the matcher keeps in its buffer as well, so that a Snipword
// typed inside brackets or quotes is still found; no Snipword holds them.
inline constexpr std::string_view kSnipwordClosingSigns = ")]`\"";

constexpr bool IsSnipwordTextChar(std::uint8_t c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
         (c != 0 && kSnipwordSigns.find(static_cast<char>(c)) != std::string_view::npos);
}

}  // namespace hook
