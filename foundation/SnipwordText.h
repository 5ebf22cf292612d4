#pragma once
// Checks of a Snipword text as the user or a file gives it, over the one set
// of Snipword characters that the tray program's matcher uses too.
#include <string>
#include <string_view>

#include "hook/SnipwordChars.h"

namespace foundation {

inline constexpr std::size_t kMaxSnipwordLength = 10;

// The message of the activation dialogs (it ends with one backslash).
inline constexpr std::string_view kSnipwordInvalidText =
    "The Snipword name has invalid characters in it.  Valid characters are A - Z, a - z, 0 - 9 and ' ! @ # $ % ^ & "
    "_ = < > ? . ; , * - / + \\";

// True when every character may be part of a Snipword (an empty text too).
bool IsSnipwordText(std::string_view text);
// The text with every character that may not be part of a Snipword as "#".
std::string WithSnipwordChars(std::string_view text);

}  // namespace foundation
