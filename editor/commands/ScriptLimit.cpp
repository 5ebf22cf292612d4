#include "editor/commands/ScriptLimit.h"

#include "foundation/TokenGrammar.h"

namespace editor::commands {

std::string CutToLimit(std::string_view text, std::size_t limit) {
  if (text.size() <= limit) return std::string(text);
  std::size_t pos = 0;
  while (pos < limit) {
    std::size_t next = pos + 1;
    if (text[pos] == '<') {
      const foundation::TokenMatch m = foundation::MatchToken(text, pos);
      if (m) next = pos + m.Length;
    }
    if (next > limit) break;
    pos = next;
  }
  return std::string(text.substr(0, pos));
}

}  // namespace editor::commands
