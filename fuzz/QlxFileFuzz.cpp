// The single-macro file (.QLX), imported into a macro record.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "foundation/QlxFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto script = foundation::QlxScriptOfBytes(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!script) {
    if (size <= foundation::kMaxScriptLength) std::abort();
    return 0;
  }
  // The record keeps the script whole, and its length says so.
  const auto rec = foundation::TMacroRec::Decode(foundation::QlxImportRecord(*script, 46000.25).Encode().data());
  if (rec.Script != *script || rec.ScriptLength != script->size()) std::abort();
  return 0;
}
