// The script-length cut over arbitrary script bytes and limits: the text kept
// is a beginning of the script within the limit, the cut never falls inside a
// token, and cutting again changes nothing.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "editor/commands/ScriptLimit.h"
#include "foundation/TokenGrammar.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const std::size_t limit = (std::size_t{data[0]} << 8 | data[1]) % 6000;
  const std::string_view text(reinterpret_cast<const char*>(data + 2), size - 2);
  const std::string kept = editor::commands::CutToLimit(text, limit);
  Check(kept.size() <= std::max(limit, text.size() <= limit ? text.size() : 0));
  Check(text.substr(0, kept.size()) == kept);
  if (text.size() <= limit) Check(kept.size() == text.size());
  // Walking the original text token by token reaches the cut exactly.
  std::size_t pos = 0;
  while (pos < kept.size()) {
    std::size_t next = pos + 1;
    if (text[pos] == '<')
      if (const foundation::TokenMatch m = foundation::MatchToken(text, pos)) next = pos + m.Length;
    pos = next;
  }
  Check(pos == kept.size());
  Check(editor::commands::CutToLimit(kept, limit) == kept);
  return 0;
}
