#pragma once
// Settings files with private-profile semantics: sections and keys compared
// case-insensitively, a default when the file, section or key is missing,
// values cut to the reader's buffer, the file created on the first write, and
// no caching: every call reads the file, so two programs see each other's
// writes at once. Many reads of one file can share one read of it, and many
// writes one write, with the same results as one call each.
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/ProfileText.h"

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
  // The whole file as it is now; a missing file reads as an empty one.
  virtual ProfileText ReadText(std::string_view file) = 0;
  // One read-modify-write of the file, safe against the other program's:
  // `change` edits the file's text and says whether to keep its edits; the
  // file is written once when it did and something changed. False when the
  // file cannot be written or `change` said no.
  virtual bool ChangeText(std::string_view file, const std::function<bool(ProfileText&)>& change) = 0;
  // Where a file named without a folder lives (the settings folder).
  virtual std::string ResolvePath(std::string_view file) = 0;
};

}  // namespace platform
