// Parameters from a macro split into program arguments: any bytes, and the
// arguments never hold more characters than the line.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/CommandLine.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view line(reinterpret_cast<const char*>(data), size);
  std::size_t total = 0;
  for (const std::string& arg : platform::SplitCommandLine(line)) total += arg.size();
  if (total > size) std::abort();
  return 0;
}
