// The token walk over arbitrary script bytes: at every "<" the recogniser
// either declines or gives a token inside the text; its fields read, write
// back as a token of exactly the written length, and that token is stable:
// reading and writing it again gives the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "foundation/TokenFields.h"
#include "foundation/TokenGrammar.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace foundation;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  for (std::size_t pos = text.find('<'); pos != std::string_view::npos; pos = text.find('<', pos + 1)) {
    const TokenMatch m = MatchToken(text, pos);
    if (!m) continue;
    Check(m.Length >= 1 && m.Length <= size - pos);
    if (m.Def->CloseChecked) Check(text[pos + static_cast<std::size_t>(m.Def->CloseAt)] == '>');

    const TokenFields fields = ReadToken(text, pos, m);
    const std::optional<std::string> written = WriteToken(fields);
    // Values read from a token that closes inside the text always travel;
    // one cut off by the end of the text may hold what would end it early.
    if (!written) {
      Check(pos + m.Length == size);
      continue;
    }
    const TokenMatch again = MatchToken(*written, 0);
    Check(again && again.Def == m.Def && again.Format == m.Format && again.Length == written->size());
    const std::optional<std::string> rewritten = WriteToken(ReadToken(*written, 0, again));
    Check(rewritten && *rewritten == *written);
  }
  return 0;
}
