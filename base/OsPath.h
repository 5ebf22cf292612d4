#pragma once
// Paths are Windows-1252 text inside the programs, like all their text, and
// UTF-8 where they meet the operating system. These two calls are the only
// crossing: every open, stat and lookup of an environment variable that
// yields a path goes through them.
#include <optional>
#include <string>
#include <string_view>

namespace base {

// The operating system's form of a path; every 1252 path has one.
std::string ToOsPath(std::string_view path);
// The programs' form of a path the operating system gave; nothing when it
// holds a character that 1252 lacks (or bytes that are not UTF-8), so that
// such a path is refused rather than damaged.
std::optional<std::string> FromOsPath(std::string_view osPath);
// The message that refuses such a path.
std::string PathRefusedText(std::string_view osPath);

}  // namespace base
