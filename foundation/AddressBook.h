#pragma once
// The e-mail address book: a text file of lines, each a recipient's name,
// "|" and address, read by the e-mail windows of both programs.
#include <string>
#include <string_view>
#include <vector>

namespace foundation {

// The address book: lines of name "|" address (the name is empty without
// "|"), each kept whole however long. A missing file is an empty book; a file
// that is there but cannot be read gives no lines and sets `unreadable`, so
// that nobody writes the empty book over it.
std::vector<std::string> ReadAddressBook(const std::string& file, bool* unreadable = nullptr);
struct AddressEntry {
  std::string Name, Address;
};
AddressEntry SplitAddressLine(std::string_view line);

}  // namespace foundation
