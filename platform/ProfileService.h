#pragma once
// Settings files with private-profile semantics: sections and keys compared
// case-insensitively, a default when the file, section or key is missing,
// values cut to the reader's buffer, the file created on the first write, and
// no caching: every call reads the file, so two programs see each other's
// writes at once.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

class ProfileService {
 public:
  virtual ~ProfileService() = default;
  // `capacity` is the number of characters the reader's buffer holds.
  virtual std::string GetString(std::string_view section, std::string_view key, std::string_view defaultValue,
                                std::size_t capacity, std::string_view file) = 0;
  // Writes or replaces the key; a missing value removes it. False when the
  // file cannot be written.
  virtual bool WriteString(std::string_view section, std::string_view key, std::optional<std::string_view> value,
                           std::string_view file) = 0;
  // Where a file named without a folder lives (the settings folder).
  virtual std::string ResolvePath(std::string_view file) = 0;
};

}  // namespace platform
