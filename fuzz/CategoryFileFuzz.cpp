// The category file (.KLC).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "foundation/CompanionFiles.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  foundation::TCategoryList list;
  list.ParseCatFile(std::string_view(reinterpret_cast<const char*>(data), size));
  // Holds for empty input too: parsing must leave at least two entries.
  if (list.Items.size() < 2 || list.HighestId < 1) std::abort();
  // The first two entries are exempt from the id check; each later id must lie in 1 … HighestId.
  for (std::size_t i = 2; i < list.Items.size(); ++i)
    if (list.Items[i].Id <= 0 || list.Items[i].Id > list.HighestId) std::abort();
  // What is saved reads back as the same list.
  foundation::TCategoryList again;
  again.ParseCatFile(list.CatFileText());
  if (again.Items != list.Items || again.HighestId != list.HighestId) std::abort();
  return 0;
}
