#pragma once
// Registered message ids shared by every program of this user: a table file
// in the runtime folder, appended under a file lock, so the same name (case
// ignored) gets the same id in every program for as long as the folder lives.
#include <cstdint>
#include <string>
#include <string_view>

namespace platform::x11 {

// The id for `name` from kFirstRegisteredMessage upwards; 0 for a name that
// cannot be registered (empty, too long, a line break) or when the table is
// full or cannot be opened.
// The table lives in the runtime folder `folder`.
std::uint32_t RegisterMessageName(const std::string& folder, std::string_view name);

}  // namespace platform::x11
