// Desktop entries of the installed-program scan, and the program of their
// Exec lines.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "editor/main/ProgramCache.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const auto entry = editor::ReadDesktopEntry(bytes);
  if (entry && entry->Exec.size() > size) std::abort();
  const std::string program = editor::ExecProgram(bytes);
  if (program.size() > size) std::abort();
  return 0;
}
