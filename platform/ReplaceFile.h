#pragma once
// Writing files: all of a buffer to an open file, and replacing a whole file
// at once (a sibling file is written and moved over the target, so a reader
// sees the old file or the new one, never half of either).
#include <string_view>

namespace platform {

// Writes all of `bytes` to `fd`, again after an interrupted call; false when
// the file stops taking them.
bool WriteAll(int fd, std::string_view bytes);

// `osPath` is the operating system's form of the path. The file gets `mode`
// (or the mode of the file it replaces) from its first byte. A path that is a
// symbolic link stays one: the file it points to is replaced, beside itself. False when
// nothing could be written; the old file is then untouched.
// A new file is private to the user unless `mode` says otherwise.
bool ReplaceFileAtomically(std::string_view osPath, std::string_view bytes, unsigned mode = 0600);

}  // namespace platform
