#pragma once
// The one walk over a token's layout that both the recogniser (for the
// token's length) and the field reader (for the field places) use.
#include <array>
#include <cstddef>
#include <string_view>

#include "foundation/TokenGrammar.h"

namespace foundation::detail {

struct FieldSpan {
  const LayoutItem* Spec = nullptr;
  std::size_t Begin = 0;  // offset in the text
  std::size_t Length = 0;
};

// More than any layout has: the e-mail token with every part holds 13.
inline constexpr std::size_t kMaxFields = 16;

struct FieldSpans {
  std::array<FieldSpan, kMaxFields> Items{};
  std::size_t Count = 0;
  void Add(const LayoutItem& spec, std::size_t begin, std::size_t length) {
    if (Count < Items.size()) Items[Count++] = {&spec, begin, length};
  }
};

// Walks the fields of `def` for the token at text[pos] (its name already
// matched) and returns the token's length; `spans`, when given, receives the
// place of every field.
std::size_t WalkToken(const TokenDef& def, std::uint8_t format, std::string_view text, std::size_t pos,
                      FieldSpans* spans);

}  // namespace foundation::detail
