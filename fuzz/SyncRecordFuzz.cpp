// The sync file (.KLN) record as another user's program left it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "foundation/SyncRec.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto rec = foundation::TSyncRec::Decode(data, size);
  if (!rec) {
    if (size >= foundation::kSyncRecSize) std::abort();
    return 0;
  }
  // The record is written back exactly as it was read.
  const auto bytes = rec->Encode();
  if (std::memcmp(bytes.data(), data, bytes.size()) != 0) std::abort();
  return 0;
}
