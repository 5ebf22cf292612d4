// The e-mail token read back into the e-mail dialog's state and built again.
// Input: address-book lines, byte 0, then the token. Whenever the state
// passes the dialog's checks a token is built, it keeps every recipient of
// the groups it read in their order, and built once more it gives the same
// bytes: a command the dialog wrote reopens and confirms unchanged.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "editor/commands/EmailState.h"
#include "foundation/TokenFields.h"

namespace {

using namespace editor::commands;

// The entries of each group code in the fields, in the token's order.
std::vector<std::vector<std::string>> Groups(const foundation::TokenFields& f) {
  std::vector<std::vector<std::string>> out(kEmailGroupCodes.size());
  for (std::size_t i = 0; i + 1 < f.Values.size(); ++i)
    for (std::size_t g = 0; g < kEmailGroupCodes.size(); ++g)
      if (f.Values[i].Spec == &foundation::layout::EmailGroup && f.Values[i].Text == kEmailGroupCodes[g])
        out[g] = SplitEmailEntries(f.Values[i + 1].Text);
  return out;
}

std::optional<std::string> Built(const EmailState& s, const std::vector<std::string>& book) {
  return foundation::WriteToken(EmailFields(s, book));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::size_t split = input.find('\0');
  if (split == std::string_view::npos) return 0;
  std::vector<std::string> book;
  for (std::string_view rest = input.substr(0, split); !rest.empty();) {
    const std::size_t end = rest.find('\n');
    book.emplace_back(rest.substr(0, end));
    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
  }
  const std::string token(input.substr(split + 1));
  const foundation::TokenMatch m = foundation::MatchToken(token, 0);
  if (!m || m.Id() != foundation::TokenId::Email) return 0;
  const foundation::TokenFields fields = foundation::ReadToken(token, 0, m);
  const EmailState state = ReadEmail(fields, book);
  if (CheckEmail(state, book)) return 0;
  const std::optional<std::string> once = Built(state, book);
  if (!once) std::abort();
  const foundation::TokenMatch again = foundation::MatchToken(*once, 0);
  if (!again || again.Length != once->size()) std::abort();
  const foundation::TokenFields reread = foundation::ReadToken(*once, 0, again);
  if (state.RecipientMode == 1 && Groups(reread) != Groups(fields)) std::abort();
  const EmailState second = ReadEmail(reread, book);
  if (Built(second, book) != once) std::abort();
  return 0;
}
