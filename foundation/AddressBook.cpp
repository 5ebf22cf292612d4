/*
 * Reads the address book into lines and splits a line into name and address. ReadAddressBook keeps
 * lines unparsed, blank ones included; SplitAddressLine is applied to one line at a time.
 */
#include "foundation/AddressBook.h"

#include <filesystem>
#include <optional>

#include "base/OsPath.h"
#include "foundation/FileBytes.h"

namespace foundation {

std::vector<std::string> ReadAddressBook(const std::string& file, bool* unreadable) {
  if (unreadable) *unreadable = false;
  std::vector<std::string> lines;
  const std::optional<std::string> bytes = ReadFileBytes(file);
  if (!bytes) {
    // Only a file that is not there at all is an empty book.
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(base::ToOsPath(file), error);
    // Any status but not_found counts as unreadable, including a failed status query.
    if (unreadable) *unreadable = status.type() != std::filesystem::file_type::not_found;
    return lines;
  }
  std::string_view rest = *bytes;
  while (!rest.empty()) {
    const std::size_t end = rest.find('\n');
    std::string_view line = rest.substr(0, end);
    // A final line end leaves nothing behind it, so it adds no empty line.
    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.emplace_back(line);
  }
  return lines;
}

AddressEntry SplitAddressLine(std::string_view line) {
  // Only the first bar divides: "a|b|c" gives name "a" and address "b|c".
  std::size_t bar = line.find('|');
  if (bar == std::string_view::npos) return {"", std::string(line)};
  return {std::string(line.substr(0, bar)), std::string(line.substr(bar + 1))};
}

}  // namespace foundation
