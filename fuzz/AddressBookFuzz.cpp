// The address book's reader: any bytes give lines that the book's writer
// puts back into bytes the reader reads as the same lines, and each line
// splits into a name and an address that join back into it.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "editor/commands/EmailState.h"
#include "foundation/AddressBook.h"

namespace {

std::string Scratch(const char* name) {
  const char* dir = std::getenv("TMPDIR");
  return std::string(dir ? dir : "/tmp") + "/" + name + "-" + std::to_string(getpid());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string file = Scratch("fuzz-klemail");
  {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    if (!out) return 0;
  }
  bool unreadable = true;
  const std::vector<std::string> lines = foundation::ReadAddressBook(file, &unreadable);
  if (unreadable) std::abort();
  for (const std::string& line : lines) {
    const foundation::AddressEntry e = foundation::SplitAddressLine(line);
    const bool bar = line.find('|') != std::string::npos;
    if ((bar ? e.Name + "|" + e.Address : e.Address) != line || e.Name.find('|') != std::string::npos) std::abort();
  }
  if (!editor::commands::WriteAddressBook(file, lines)) return 0;
  if (foundation::ReadAddressBook(file) != lines) std::abort();
  return 0;
}
