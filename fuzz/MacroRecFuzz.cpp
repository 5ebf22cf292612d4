// The macro record decoder on whatever a macro file may hold.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "base/DateTime.h"
#include "foundation/MacroRec.h"

using foundation::kMacroRecSize;
using foundation::TMacroRec;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::uint8_t bytes[kMacroRecSize] = {};
  std::memcpy(bytes, data, size < kMacroRecSize ? size : kMacroRecSize);
  const TMacroRec rec = TMacroRec::Decode(bytes);
  (void)base::DecodeDateTime(rec.LastModified);
  (void)rec.ProgramName();
  // What is written back reads back as itself.
  const auto once = rec.Encode();
  const auto twice = TMacroRec::Decode(once.data()).Encode();
  if (once != twice) std::abort();
  return 0;
}
