// The key-remap file (.KLS).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "foundation/CompanionFiles.h"

// Only input shorter than a whole table may be refused; the table decoded from anything else must
// equal its leading bytes, and extra bytes go uncompared.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const auto table = foundation::SwapTableOfBytes(bytes);
  if (!table) {
    if (size >= foundation::kSwapTableSize) std::abort();
    return 0;
  }
  if (!std::equal(table->begin(), table->end(), data)) std::abort();
  // The result is dropped: the call only has to return.
  foundation::SwapsInUse(*table);
  return 0;
}
