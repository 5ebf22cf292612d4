// The script-length cut over arbitrary script bytes and limits: the text kept
// is a beginning of the script within the limit, the cut never falls inside a
// step of the player's walk, and cutting again changes nothing.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "editor/commands/ScriptLimit.h"
#include "foundation/ScriptWalk.h"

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
  // The player's steps follow one another from the first byte to the last,
  // each within the text it was walked in.
  std::size_t at = 0;
  for (const foundation::ScriptStep& step : foundation::ScriptSteps(text)) {
    Check(step.Pos == at && step.Length > 0 && step.Pos + step.Length <= step.End && step.End <= text.size());
    at += step.Length;
  }
  Check(at == text.size());
  // Walking the original text step by step as the player does reaches the cut exactly.
  std::size_t pos = 0;
  for (const foundation::ScriptStep& step : foundation::ScriptSteps(text)) {
    if (pos >= kept.size()) break;
    pos = step.Pos + step.Length;
  }
  Check(pos == kept.size());
  Check(editor::commands::CutToLimit(kept, limit) == kept);
  return 0;
}
